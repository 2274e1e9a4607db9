// vga_regs.h - port numbers and register indices of the VGA adapter.
//
// Shared by the library (which programs the adapter) and the stand-in
// adapter model (which answers). No bare port numbers elsewhere.
#pragma once

#include <cstdint>

namespace dosgfx::vga {

// Ports.
inline constexpr uint16_t ATTR_PORT = 0x3C0;          // Attribute Controller index/data (flip-flop)
inline constexpr uint16_t ATTR_DATA_READ = 0x3C1;     // Attribute Controller data read
inline constexpr uint16_t MISC_OUTPUT_WRITE = 0x3C2;  // Miscellaneous Output, write
inline constexpr uint16_t INPUT_STATUS_0 = 0x3C2;     // Input Status 0, read
inline constexpr uint16_t SEQ_INDEX = 0x3C4;          // Sequencer index
inline constexpr uint16_t SEQ_DATA = 0x3C5;           // Sequencer data
inline constexpr uint16_t DAC_PEL_MASK = 0x3C6;       // DAC pixel mask
inline constexpr uint16_t DAC_READ_INDEX = 0x3C7;     // DAC Address Read Mode
inline constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;    // DAC Address Write Mode
inline constexpr uint16_t DAC_DATA = 0x3C9;           // DAC Data (red, green, blue in turn)
inline constexpr uint16_t MISC_OUTPUT_READ = 0x3CC;   // Miscellaneous Output, read
inline constexpr uint16_t GC_INDEX = 0x3CE;           // Graphics Controller index
inline constexpr uint16_t GC_DATA = 0x3CF;            // Graphics Controller data
inline constexpr uint16_t CRTC_INDEX = 0x3D4;         // CRT Controller index (colour addressing)
inline constexpr uint16_t CRTC_DATA = 0x3D5;          // CRT Controller data
inline constexpr uint16_t INPUT_STATUS_1 = 0x3DA;     // Input Status 1 (colour addressing)

// Input Status 1 bits.
inline constexpr uint8_t STATUS_VRETRACE = 0x08;     // bit 3: vertical retrace in progress
inline constexpr uint8_t STATUS_DISPLAY_OFF = 0x01;  // bit 0: display disabled (blanking)

// Sequencer registers.
inline constexpr uint8_t SEQ_RESET = 0x00;            // Reset
inline constexpr uint8_t SEQ_CLOCKING = 0x01;         // Clocking Mode
inline constexpr uint8_t SEQ_MAP_MASK = 0x02;         // Map Mask: planes written
inline constexpr uint8_t SEQ_CHAR_MAP = 0x03;         // Character Map Select
inline constexpr uint8_t SEQ_MEMORY_MODE = 0x04;      // Memory Mode
inline constexpr uint8_t SEQ_MM_EXTENDED = 0x02;      //   bit 1: extended memory (256 KiB)
inline constexpr uint8_t SEQ_MM_ODD_EVEN_OFF = 0x04;  //   bit 2: odd/even disable
inline constexpr uint8_t SEQ_MM_CHAIN4 = 0x08;        //   bit 3: chain 4

// Graphics controller registers.
inline constexpr uint8_t GC_SET_RESET = 0x00;            // Set/Reset
inline constexpr uint8_t GC_ENABLE_SET_RESET = 0x01;     // Enable Set/Reset
inline constexpr uint8_t GC_COLOR_COMPARE = 0x02;        // Color Compare
inline constexpr uint8_t GC_DATA_ROTATE = 0x03;          // Data Rotate / function select
inline constexpr uint8_t GC_READ_MAP = 0x04;             // Read Map Select
inline constexpr uint8_t GC_MODE = 0x05;                 // Graphics Mode
inline constexpr uint8_t GC_MODE_HOST_ODD_EVEN = 0x10;   //   bit 4: host odd/even
inline constexpr uint8_t GC_MODE_SHIFT256 = 0x40;        //   bit 6: 256-colour shift mode
inline constexpr uint8_t GC_MISC = 0x06;                 // Miscellaneous
inline constexpr uint8_t GC_MISC_CHAIN_ODD_EVEN = 0x02;  // bit 1: chain odd/even
inline constexpr uint8_t GC_COLOR_DONT_CARE = 0x07;      // Color Don't Care
inline constexpr uint8_t GC_BIT_MASK = 0x08;             // Bit Mask

// CRT controller registers.
inline constexpr uint8_t CRTC_MAX_SCAN_LINE = 0x09;  // Maximum Scan Line (bit 7: double scan)
inline constexpr uint8_t CRTC_START_HIGH = 0x0C;     // Start Address High
inline constexpr uint8_t CRTC_START_LOW = 0x0D;      // Start Address Low
inline constexpr uint8_t CRTC_OFFSET = 0x13;         // Offset: logical line width
inline constexpr uint8_t CRTC_UNDERLINE = 0x14;      // Underline Location
inline constexpr uint8_t CRTC_UL_DWORD = 0x40;       //   bit 6: double-word addressing
inline constexpr uint8_t CRTC_MODE_CONTROL = 0x17;   // Mode Control
inline constexpr uint8_t CRTC_MC_BYTE_MODE = 0x40;   //   bit 6: byte mode

// Attribute controller registers.
inline constexpr uint8_t ATTR_PALETTE_SOURCE = 0x20;  // index bit 5: picture on (palette address source)
inline constexpr uint8_t ATTR_MODE_CONTROL = 0x10;    // Attribute Mode Control
inline constexpr uint8_t ATTR_PEL_PANNING = 0x13;     // Horizontal Pel Panning
inline constexpr uint8_t ATTR_COLOR_SELECT = 0x14;    // Color Select

}  // namespace dosgfx::vga
