// linear.cpp - the six rectangle transfers between a packed pixel buffer and
// the linear (chained, mode 0x13) screen.
//
// Depends on platform/memory.h (the display window) and platform/ports.h
// (the interrupt flag). blit_copy moves whole rows as block moves; the five
// combining transfers walk the row pixel by pixel and read the target only
// where their rule needs it.

#include <dosgfx/raster/linear.h>

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------

namespace {

constexpr uint16_t ROW_BYTES = SCREEN_WIDTH; // bytes from one screen row to the next
constexpr size_t BUFFER_SPAN = 0x10000;      // the buffer is walked with a 16-bit offset
constexpr uint16_t DIRECTION_MASK = 0x00FF;  // only the low byte of direction is tested

}  // namespace

// ---------------------------------------------------------------------------
// Internal helpers
// ---------------------------------------------------------------------------

namespace {

// Offset of pixel (x, y) in the window, with 16-bit unsigned arithmetic so
// negative coordinates wrap exactly as the 16-bit multiply and add do.
uint16_t screen_offset(int16_t x, int16_t y) {
  return static_cast<uint16_t>(static_cast<uint16_t>(y) * ROW_BYTES + static_cast<uint16_t>(x));
}

bool is_capture(uint16_t direction) { return (direction & DIRECTION_MASK) == 0; }

// Combining rules. reads_target says whether the rule looks at the target
// at all (XOR, OR, AND); combine returns false where nothing is written.
struct KeyedRule {
  static constexpr bool reads_target = false;
  static bool combine(uint8_t, uint8_t source, uint8_t& out) {
    out = source;
    return source != 0;
  }
};
struct XorRule {
  static constexpr bool reads_target = true;
  static bool combine(uint8_t target, uint8_t source, uint8_t& out) {
    out = static_cast<uint8_t>(target ^ source);
    return true;
  }
};
struct OrRule {
  static constexpr bool reads_target = true;
  static bool combine(uint8_t target, uint8_t source, uint8_t& out) {
    out = static_cast<uint8_t>(target | source);
    return true;
  }
};
struct AndRule {
  static constexpr bool reads_target = true;
  static bool combine(uint8_t target, uint8_t source, uint8_t& out) {
    out = static_cast<uint8_t>(target & source);
    return true;
  }
};
struct NotRule {
  static constexpr bool reads_target = false;
  static bool combine(uint8_t, uint8_t source, uint8_t& out) {
    out = static_cast<uint8_t>(~source);
    return true;
  }
};

// Pixel-by-pixel transfer under Rule. Rows start 320 bytes apart on the
// screen (modulo 65536) and follow each other without gaps in the buffer,
// whose position wraps at 64 KiB like the 16-bit index that walks it, so
// no access can leave [buffer, buffer + 65536). Width or height 0 moves
// nothing.
template <typename Rule>
void blit_pixels(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  uint16_t offset = screen_offset(x, y);
  pc::disable_interrupts();
  const uint16_t row_skip = static_cast<uint16_t>(ROW_BYTES - width);
  const uint16_t segment = screen_segment;
  const bool capture = is_capture(direction);
  uint16_t position = 0;  // 16-bit buffer offset
  if (width != 0) {
    for (uint16_t rows = height; rows != 0; --rows) {
      for (uint16_t count = width; count != 0; --count, ++offset, ++position) {
        uint8_t out = 0;
        if (capture) {
          const uint8_t source = pc::read_byte(segment, offset);
          const uint8_t target = Rule::reads_target ? buffer[position] : 0;
          if (Rule::combine(target, source, out)) buffer[position] = out;
        } else {
          const uint8_t source = buffer[position];
          const uint8_t target = Rule::reads_target ? pc::read_byte(segment, offset) : 0;
          if (Rule::combine(target, source, out)) pc::write_byte(segment, offset, out);
        }
      }
      offset = static_cast<uint16_t>(offset + row_skip);
    }
  }
  pc::enable_interrupts();
}

// Moves n bytes between consecutive screen offsets (wrapping at 65536 in
// the platform) and the buffer from `position` on, split wherever the
// buffer's 16-bit position wraps. Returns the buffer position after it.
size_t move_run(uint16_t segment, uint16_t offset, uint8_t* buffer, size_t position, size_t n, bool capture) {
  while (n != 0) {
    const size_t run = n < BUFFER_SPAN - position ? n : BUFFER_SPAN - position;
    if (capture)
      pc::read_bytes(segment, offset, buffer + position, run);
    else
      pc::write_bytes(segment, offset, buffer + position, run);
    offset = static_cast<uint16_t>(offset + run);
    position = (position + run) % BUFFER_SPAN;
    n -= run;
  }
  return position;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------

// One block move per row. A rectangle as wide as the screen has no row
// skip, so its rows form one ascending run on both sides and go as a single
// block move with exactly the same effect.
void blit_copy(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  uint16_t offset = screen_offset(x, y);
  pc::disable_interrupts();
  const uint16_t row_skip = static_cast<uint16_t>(ROW_BYTES - width);
  const uint16_t segment = screen_segment;
  const bool capture = is_capture(direction);
  if (width != 0 && height != 0) {
    if (row_skip == 0) {
      move_run(segment, offset, buffer, 0, size_t{width} * height, capture);
    } else {
      size_t position = 0;  // buffer offset, kept below 65536
      for (uint16_t rows = height; rows != 0; --rows) {
        position = move_run(segment, offset, buffer, position, width, capture);
        offset = static_cast<uint16_t>(offset + width + row_skip);
      }
    }
  }
  pc::enable_interrupts();
}

void blit_keyed(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_pixels<KeyedRule>(x, y, width, height, buffer, direction);
}

void blit_xor(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_pixels<XorRule>(x, y, width, height, buffer, direction);
}

void blit_or(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_pixels<OrRule>(x, y, width, height, buffer, direction);
}

void blit_and(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_pixels<AndRule>(x, y, width, height, buffer, direction);
}

void blit_not(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_pixels<NotRule>(x, y, width, height, buffer, direction);
}
