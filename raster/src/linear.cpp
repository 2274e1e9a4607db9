// linear.cpp - the six rectangle transfers between a packed pixel buffer and
// the linear (chained, mode 0x13) screen.
//
// Depends on platform/memory.h (the display window and its row transfers)
// and platform/ports.h (the interrupt flag). Each transfer hands its rows
// and its combining rule to the adapter, which moves every byte as the
// program's own reads and writes would (the target read only where the rule
// needs it) and, in the plain chain-4 state, at the speed of memory.

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/raster/linear.h>

namespace dosgfx {

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

namespace {

constexpr uint16_t ROW_BYTES = SCREEN_WIDTH;  // bytes from one screen row to the next
constexpr size_t BUFFER_SPAN = 0x10000;       // the buffer is walked with a 16-bit offset
constexpr uint16_t DIRECTION_MASK = 0x00FF;   // only the low byte of direction is tested

}  // namespace

// ---------------------------------------------------------------------------
// Internal helpers
// ---------------------------------------------------------------------------

namespace {

bool is_capture(uint16_t direction) { return (direction & DIRECTION_MASK) == 0; }

void move_rows(const pc::WindowRows& rows, bool capture, pc::Combine rule) {
  capture ? pc::capture_rows(rows, rule) : pc::draw_rows(rows, rule);
}

// A rectangle of more than 64 KiB of buffer: row by row, each row split
// where the 16-bit buffer position wraps.
[[gnu::noinline]] void move_wrapping_rows(uint16_t offset, uint16_t width, uint16_t height, uint8_t* buffer,
                                          bool capture, pc::Combine rule) {
  size_t position = 0;  // buffer offset, kept below 65536
  uint16_t row_offset = offset;
  for (uint16_t rows = height; rows != 0; --rows) {
    uint16_t at = row_offset;
    for (size_t left = width; left != 0;) {
      const size_t run = left < BUFFER_SPAN - position ? left : BUFFER_SPAN - position;
      move_rows(pc::WindowRows{screen_segment, at, ROW_BYTES, static_cast<uint16_t>(run), 1, buffer + position, run, 1},
                capture, rule);
      at = static_cast<uint16_t>(at + run);
      position = (position + run) % BUFFER_SPAN;
      left -= run;
    }
    row_offset = static_cast<uint16_t>(row_offset + ROW_BYTES);
  }
}

// Moves the rectangle under rule: rows 320 bytes apart on the screen
// (modulo 65536), packed in the buffer, whose 16-bit position wraps at
// 64 KiB like the index that walks it, so no access can leave [buffer,
// buffer + 65536). The adapter combines the rows; a rectangle whose buffer
// position never wraps goes to it whole (the common case, kept short: glyphs
// and sprites come here by the hundred). Width or height 0 moves nothing.
void blit_rows(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction,
               pc::Combine rule) {
  const uint16_t offset = screen_offset(x, y);
  const bool capture = is_capture(direction);
  pc::disable_interrupts();
  if (width != 0 && height != 0) {
    if (size_t{width} * height <= BUFFER_SPAN)
      move_rows(pc::WindowRows{screen_segment, offset, ROW_BYTES, width, height, buffer, width, 1}, capture, rule);
    else
      move_wrapping_rows(offset, width, height, buffer, capture, rule);
  }
  pc::enable_interrupts();
}

}  // namespace

// ---------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------

// One block move per row; rows that follow each other without a gap go
// as one.
void blit_copy(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::COPY);
}

void blit_keyed(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::KEYED);
}

void blit_xor(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::XOR);
}

void blit_or(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::OR);
}

void blit_and(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::AND);
}

void blit_not(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_rows(x, y, width, height, buffer, direction, pc::Combine::NOT);
}

}  // namespace dosgfx
