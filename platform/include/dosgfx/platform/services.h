// services.h - the numbers both sides of a software interrupt agree on: the
// video modes, the video BIOS's services (INT 0x10) and the mouse driver's
// functions (INT 0x33). The library loads them into the registers; the
// stand-in BIOS and driver (bios.cpp, mouse_driver.cpp) answer them.
#pragma once

#include <cstdint>

namespace dosgfx::pc {

// Video modes: AL of a mode set, and what the BIOS reports as current.
inline constexpr uint8_t MODE_TEXT = 0x03;            // 80x25 colour text: no graphics picture
inline constexpr uint8_t MODE_PLANAR_320X200 = 0x0D;  // 320x200, 16 colours, four planes
inline constexpr uint8_t MODE_PLANAR_640X480 = 0x12;  // 640x480, 16 colours, four planes
inline constexpr uint8_t MODE_256_COLOUR = 0x13;      // 320x200, 256 colours, chain 4 (linear)

// Video BIOS services (INT 0x10): AH, or all of AX where AL is part of the request.
inline constexpr uint8_t VIDEO_SET_MODE = 0x00;                // AH; AL = mode; answers AX = 0
inline constexpr uint8_t VIDEO_KEEP_MEMORY = 0x80;             // AL bit 7 of a mode set: display memory kept
inline constexpr uint8_t VIDEO_GET_MODE = 0x0F;                // AH; answers AL = mode, AH = text columns
inline constexpr uint16_t VIDEO_DISPLAY_COMBINATION = 0x1A00;  // AX; answers AL = VIDEO_SERVICE_PRESENT on a VGA
inline constexpr uint8_t VIDEO_SERVICE_PRESENT = 0x1A;         // AL after a display combination call: it exists
inline constexpr uint16_t VIDEO_FONT_INFO = 0x1130;            // AX; BH = table; answers ES:BP, CX bytes, DL rows - 1
inline constexpr uint8_t VIDEO_FONT_ROM_8X8 = 3;               // BH: the ROM's 8x8 table, characters 0..127

// Mouse driver functions (INT 0x33): AX on entry.
inline constexpr uint16_t MOUSE_FN_RESET = 0x00;          // centres and hides the pointer; AX <- MOUSE_INSTALLED
inline constexpr uint16_t MOUSE_FN_SHOW = 0x01;           // show the driver's pointer (count up to 0)
inline constexpr uint16_t MOUSE_FN_HIDE = 0x02;           // hide the driver's pointer (count down)
inline constexpr uint16_t MOUSE_FN_READ = 0x03;           // answers BX = buttons, CX = x, DX = y
inline constexpr uint16_t MOUSE_FN_SET_POSITION = 0x04;   // CX = x, DX = y
inline constexpr uint16_t MOUSE_FN_PRESS_INFO = 0x05;     // BX = button; answers AX mask, BX count, CX, DX
inline constexpr uint16_t MOUSE_FN_RELEASE_INFO = 0x06;   // as MOUSE_FN_PRESS_INFO, for releases
inline constexpr uint16_t MOUSE_FN_X_RANGE = 0x07;        // CX, DX = the two ends of the horizontal range
inline constexpr uint16_t MOUSE_FN_Y_RANGE = 0x08;        // CX, DX = the two ends of the vertical range
inline constexpr uint16_t MOUSE_FN_POINTER_SHAPE = 0x09;  // BX, CX = hot spot; ES:DX = 32 mask words
inline constexpr uint16_t MOUSE_FN_HIDE_IN_RECT = 0x10;   // CX, DX, SI, DI = left, top, right, bottom
inline constexpr uint16_t MOUSE_FN_SOFT_RESET = 0x21;     // software reset: here the same as MOUSE_FN_RESET
inline constexpr uint16_t MOUSE_INSTALLED = 0xFFFF;       // AX after a reset: a driver is there (BX: its buttons)

}  // namespace dosgfx::pc
