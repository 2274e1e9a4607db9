// linear.h - rectangle transfers between a packed pixel buffer and the
// 320x200 linear (chained, mode 0x13) screen, in six combining modes.
//
// Pixel (x, y) is the byte at offset (y * 320 + x) mod 65536 of the window
// at screen_segment. Nothing is clipped: columns past 319 continue on the
// next row, offsets past 65535 wrap to the window's start. The buffer is
// width * height bytes, rows without gaps; exactly that many are read or
// written. Direction: low byte 0 captures (screen to buffer), any other
// value draws (buffer to screen); every rule is target <- f(target, source).
// Interrupts are disabled during the transfer and enabled on return.
#pragma once

#include <cstdint>

#include <dosgfx/raster/state.h>

namespace dosgfx {

enum TransferDirection : uint16_t {
  DIR_CAPTURE = 0,  // screen to buffer
  DIR_DRAW = 1,     // buffer to screen
};

inline constexpr int16_t SCREEN_WIDTH = 320;   // pixels per row of the linear screen
inline constexpr int16_t SCREEN_HEIGHT = 200;  // rows of the linear screen

// The window offset of pixel (x, y): (y * 320 + x) mod 65536, in 16-bit
// unsigned arithmetic, so negative coordinates wrap as the 16-bit multiply
// and add do.
inline uint16_t screen_offset(int16_t x, int16_t y) {
  return static_cast<uint16_t>(static_cast<uint16_t>(y) * static_cast<uint16_t>(SCREEN_WIDTH) +
                               static_cast<uint16_t>(x));
}

void blit_copy(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
               uint16_t direction);  // target <- source
void blit_keyed(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                uint16_t direction);  // target <- source where source != 0
void blit_xor(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
              uint16_t direction);  // target <- target XOR source
void blit_or(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
             uint16_t direction);  // target <- target OR source
void blit_and(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
              uint16_t direction);  // target <- target AND source
void blit_not(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
              uint16_t direction);  // target <- NOT source (the target is not read)

}  // namespace dosgfx
