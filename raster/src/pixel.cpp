// pixel.cpp - the vertical retrace wait, single pixels and straight lines on
// the linear (mode 0x13) screen.
//
// Depends on platform/ports.h (Input Status 1, the interrupt flag) and
// platform/memory.h (the display window). Nothing is clipped.

#include <cstdint>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>

namespace dosgfx {

namespace {

bool in_retrace() { return (pc::inb(vga::INPUT_STATUS_1) & vga::STATUS_VRETRACE) != 0; }

}  // namespace

// A retrace under way is let pass first, so the return is always at a start.
void wait_vretrace() {
  while (in_retrace()) {
  }
  while (!in_retrace()) {
  }
}

void put_pixel(int16_t x, int16_t y, uint16_t colour) {
  pc::write_byte(screen_segment, screen_offset(x, y), static_cast<uint8_t>(colour));
  pc::enable_interrupts();
}

uint16_t get_pixel(int16_t x, int16_t y) {
  const uint8_t value = pc::read_byte(screen_segment, screen_offset(x, y));
  pc::enable_interrupts();
  return value;
}

// The offset is y * 256 + y * 64 + x (320 y as shifts), all modulo 65536,
// so rows beyond the window simply wrap.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  const uint8_t value = static_cast<uint8_t>(colour);
  walk_line(x1, y1, x2, y2, [value](int16_t x, int16_t y) {
    const uint16_t row = static_cast<uint16_t>(y);
    const uint16_t offset = static_cast<uint16_t>((row << 8) + (row << 6) + static_cast<uint16_t>(x));
    pc::write_byte(pc::VIDEO_SEGMENT, offset, value);
  });
  pc::enable_interrupts();
}

}  // namespace dosgfx
