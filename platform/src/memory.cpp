// memory.cpp - the real-mode address space: segment:offset to a physical
// address, the display window routed to the adapter, the ROM font table,
// and nothing else (writes dropped, reads 0xFF).

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/memory.h>

#include "adapter.h"

namespace dosgfx::pc {
namespace {

constexpr uint32_t WINDOW_END = WINDOW_BASE + WINDOW_SIZE;

uint32_t physical(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

// The part [begin, end) of a physical range that lies in [lo, hi).
struct Overlap {
  uint32_t begin, end;
};
Overlap overlap(uint32_t begin, uint32_t end, uint32_t lo, uint32_t hi) {
  const uint32_t b = std::max(begin, lo), e = std::min(end, hi);
  return b < e ? Overlap{b, e} : Overlap{b, b};
}

// Reads physical [begin, end), which does not cross a segment's offset wrap.
void read_physical(uint32_t begin, uint32_t end, uint8_t* dst) {
  std::memset(dst, 0xFF, end - begin);
  const Overlap window = overlap(begin, end, WINDOW_BASE, WINDOW_END);
  if (window.begin < window.end)
    detail::window_read_run(static_cast<uint16_t>(window.begin - WINDOW_BASE), dst + (window.begin - begin),
                            window.end - window.begin);
  const Overlap rom = overlap(begin, end, detail::ROM_FONT_ADDRESS, detail::ROM_FONT_ADDRESS + detail::ROM_FONT_SIZE);
  if (rom.begin < rom.end)
    std::memcpy(dst + (rom.begin - begin), detail::ROM_FONT_8X8 + (rom.begin - detail::ROM_FONT_ADDRESS),
                rom.end - rom.begin);
}

void write_physical(uint32_t begin, uint32_t end, const uint8_t* src) {
  const Overlap window = overlap(begin, end, WINDOW_BASE, WINDOW_END);
  if (window.begin < window.end)
    detail::window_write_run(static_cast<uint16_t>(window.begin - WINDOW_BASE), src + (window.begin - begin),
                             window.end - window.begin);
}

}  // namespace

uint8_t read_byte(uint16_t segment, uint16_t offset) {
  const uint32_t address = physical(segment, offset);
  // The display window first: the pixel-by-pixel transfers live here.
  if (address >= WINDOW_BASE && address < WINDOW_END)
    return detail::window_read(static_cast<uint16_t>(address - WINDOW_BASE));
  uint8_t value;
  read_physical(address, address + 1, &value);
  return value;
}

void write_byte(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t address = physical(segment, offset);
  if (address < WINDOW_BASE || address >= WINDOW_END) return;
  detail::window_write(static_cast<uint16_t>(address - WINDOW_BASE), value);
}

void write_word(uint16_t segment, uint16_t offset, uint16_t value) {
  write_byte(segment, offset, static_cast<uint8_t>(value));
  write_byte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void read_bytes(uint16_t segment, uint16_t offset, uint8_t* dst, size_t n) {
  const uint32_t start = physical(segment, offset) - WINDOW_BASE;  // wraps for addresses below
  if (n <= size_t{0x10000} - offset && start < WINDOW_SIZE && n <= WINDOW_SIZE - start) {
    detail::window_read_run(static_cast<uint16_t>(start), dst, n);  // the common case: all in the window
    return;
  }
  while (n > 0) {
    // Consecutive offsets up to the segment's wrap are consecutive addresses.
    const size_t run = std::min(n, size_t{0x10000} - offset);
    const uint32_t begin = physical(segment, offset);
    read_physical(begin, begin + static_cast<uint32_t>(run), dst);
    dst += run;
    n -= run;
    offset = static_cast<uint16_t>(offset + run);
  }
}

void write_bytes(uint16_t segment, uint16_t offset, const uint8_t* src, size_t n) {
  const uint32_t start = physical(segment, offset) - WINDOW_BASE;
  if (n <= size_t{0x10000} - offset && start < WINDOW_SIZE && n <= WINDOW_SIZE - start) {
    detail::window_write_run(static_cast<uint16_t>(start), src, n);  // the common case: all in the window
    return;
  }
  while (n > 0) {
    const size_t run = std::min(n, size_t{0x10000} - offset);
    const uint32_t begin = physical(segment, offset);
    write_physical(begin, begin + static_cast<uint32_t>(run), src);
    src += run;
    n -= run;
    offset = static_cast<uint16_t>(offset + run);
  }
}

}  // namespace dosgfx::pc
