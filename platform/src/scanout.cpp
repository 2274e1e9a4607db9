// scanout.cpp - the picture a monitor would show, produced the way the
// adapter's CRT controller and attribute controller produce it:
//
//  - size from Horizontal Display End (characters of 8 dots; 4 pixels per
//    character in the 256-colour shift mode, 8 in the 16-colour modes) and
//    Vertical Display End, divided by the scan lines per row (Maximum Scan
//    Line: its row count and its double-scan bit);
//  - row r starts at Start Address (as latched at the last vertical retrace;
//    during a retrace the frame before it shows, start_latch.cpp) +
//    r * 2 * Offset, in CRTC address units,
//    which byte, word or double-word addressing turns into plane addresses;
//  - horizontal pel panning shifts each line (in 256-colour mode in steps
//    of two pel values per pixel);
//  - 256-colour pixels go to the DAC as they are; 16-colour pixels pass the
//    attribute palette, Color Plane Enable and Color Select;
//  - with the palette address source bit clear the screen shows the
//    overscan colour, as it does on the adapter; the DAC pixel mask applies.
// Not modelled: the line-compare split screen, preset row scan, the
// 9-dot character clock, and text modes (which show no picture here).

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"
#include "scanout_kernels.h"

namespace dosgfx::pc {
namespace {

using detail::store_index;

// The adapter as the scan-out reads it.
const VgaRegisters& registers() { return detail::g_machine.adapter.vga; }
const uint8_t* store() { return detail::g_machine.adapter.store; }

constexpr uint8_t CRTC_H_DISPLAY_END = 0x01;    // characters per line - 1
constexpr uint8_t CRTC_OVERFLOW = 0x07;         // bit 1: VDE bit 8, bit 6: VDE bit 9
constexpr uint8_t CRTC_V_DISPLAY_END = 0x12;    // scan lines - 1, low 8 bits
constexpr uint8_t CRTC_MSL_DOUBLE_SCAN = 0x80;  // Maximum Scan Line bit 7
constexpr uint8_t CRTC_MSL_ROWS = 0x1F;         // Maximum Scan Line bits 0..4: scan lines per row - 1
constexpr uint8_t CRTC_MC_ADDRESS_WRAP = 0x20;  // Mode Control bit 5: word mode rotates MA15, else MA13
constexpr uint8_t ATTR_MC_GRAPHICS = 0x01;      // Attribute Mode Control bit 0: graphics
constexpr uint8_t ATTR_MC_P54S = 0x80;          // bit 7: Color Select supplies palette bits 4..5
constexpr uint8_t ATTR_OVERSCAN = 0x11;         // Overscan Color
constexpr uint8_t ATTR_PLANE_ENABLE = 0x12;     // Color Plane Enable
constexpr int MAX_SIDE = 2048;                  // no register set makes a larger picture

enum class Addressing { Byte, Word, DoubleWord };

struct Geometry {
  int width = 0, height = 0;
  bool colour256 = false;  // 256-colour shift mode
  bool picture_on = true;  // palette address source bit set
  Addressing addressing = Addressing::Byte;
  uint32_t start = 0;  // Start Address, CRTC units
  uint32_t pitch = 0;  // CRTC units per row: 2 * Offset
  int pan = 0;         // pixels the line is shifted left
};

bool graphics_on() { return registers().attr[vga::ATTR_MODE_CONTROL] & ATTR_MC_GRAPHICS; }

Geometry geometry() {
  const VgaRegisters& v = registers();
  const auto& crtc = v.crtc;
  Geometry g;
  g.colour256 = v.gc[vga::GC_MODE] & vga::GC_MODE_SHIFT256;
  const int characters = crtc[CRTC_H_DISPLAY_END] + 1;
  g.width = std::min(characters * (g.colour256 ? 4 : 8), MAX_SIDE);
  const int scan_lines =
      (crtc[CRTC_V_DISPLAY_END] | ((crtc[CRTC_OVERFLOW] & 0x02) << 7) | ((crtc[CRTC_OVERFLOW] & 0x40) << 3)) + 1;
  const uint8_t msl = crtc[vga::CRTC_MAX_SCAN_LINE];
  const int lines_per_row = ((msl & CRTC_MSL_ROWS) + 1) * ((msl & CRTC_MSL_DOUBLE_SCAN) ? 2 : 1);
  g.height = std::min(scan_lines / lines_per_row, MAX_SIDE);
  g.picture_on = v.attr_index & vga::ATTR_PALETTE_SOURCE;
  if (crtc[vga::CRTC_UNDERLINE] & vga::CRTC_UL_DWORD)
    g.addressing = Addressing::DoubleWord;
  else if (crtc[vga::CRTC_MODE_CONTROL] & vga::CRTC_MC_BYTE_MODE)
    g.addressing = Addressing::Byte;
  else
    g.addressing = Addressing::Word;
  // The start address as latched at the last retrace; during a retrace, the frame before it.
  const detail::DisplayedScroll shown = detail::displayed_scroll();
  g.start = shown.start;
  g.pitch = 2u * crtc[vga::CRTC_OFFSET];
  const int pel = shown.pel_panning & 0x07;
  g.pan = g.colour256 ? pel >> 1 : pel;
  return g;
}

// The plane address the CRTC fetches for address counter value c.
uint16_t memory_address(const Geometry& g, uint32_t c) {
  switch (g.addressing) {
    case Addressing::DoubleWord:
      return static_cast<uint16_t>(c << 2);
    case Addressing::Word: {
      const bool wrap15 = registers().crtc[vga::CRTC_MODE_CONTROL] & CRTC_MC_ADDRESS_WRAP;
      return static_cast<uint16_t>((c << 1) | ((c >> (wrap15 ? 15 : 13)) & 1));
    }
    default:
      return static_cast<uint16_t>(c);
  }
}

// The 16-colour attribute path: 4-bit pixel to DAC index.
std::array<uint8_t, 16> attribute_palette() {
  const auto& attr = registers().attr;
  const uint8_t select = attr[vga::ATTR_COLOR_SELECT];
  std::array<uint8_t, 16> map{};
  for (size_t v = 0; v < 16; ++v) {
    const uint8_t entry = attr[v & attr[ATTR_PLANE_ENABLE]] & 0x3F;
    const uint8_t low = (attr[vga::ATTR_MODE_CONTROL] & ATTR_MC_P54S)
                            ? static_cast<uint8_t>(((select & 0x03) << 4) | (entry & 0x0F))
                            : entry;
    map[v] = static_cast<uint8_t>(((select & 0x0C) << 4) | low);
  }
  return map;
}

// DAC indices of picture row `row` into out[0..width).
void render_row(const Geometry& g, int row, const std::array<uint8_t, 16>& palette, uint8_t* out) {
  const VgaRegisters& v = registers();
  const uint8_t* const planes = store();
  const uint8_t mask = v.pel_mask;
  if (!g.picture_on) {
    std::memset(out, v.attr[ATTR_OVERSCAN] & mask, static_cast<size_t>(g.width));
    return;
  }
  const uint32_t row_start = g.start + static_cast<uint32_t>(row) * g.pitch;
  if (g.colour256) {
    if (g.addressing == Addressing::DoubleWord) {
      // Double-word rows are one run of the chain-4 store, wrapping at 64 KiB.
      uint32_t at = (memory_address(g, row_start) + static_cast<uint32_t>(g.pan)) & 0xFFFF;
      for (int x = 0; x < g.width;) {
        const int n = std::min<int>(g.width - x, static_cast<int>(PLANE_SIZE - at));
        std::memcpy(out + x, planes + at, static_cast<size_t>(n));
        x += n;
        at = 0;
      }
    } else {
      // Each address gives four pixels, one from each plane; the pan drops
      // the first pan pixels of the line.
      uint8_t line[MAX_SIDE + 8];
      const uint32_t first = row_start + static_cast<uint32_t>(g.pan) / 4;
      const int skip = g.pan % 4, quads = (g.width + skip + 3) / 4;
      const uint16_t first_address = memory_address(g, first);
      if (g.addressing == Addressing::Byte && (first_address & 3) == 0 &&
          first_address + static_cast<uint32_t>(quads) <= PLANE_SIZE) {
        // Consecutive addresses from a multiple of 4: whole groups of planes.
        if (skip == 0 && g.width == 4 * quads) {
          detail::unchained_line(first_address, static_cast<size_t>(quads), out);
        } else {
          detail::unchained_line(first_address, static_cast<size_t>(quads), line);
          std::memcpy(out, line + skip, static_cast<size_t>(g.width));
        }
        if (mask != 0xFF)
          for (int x = 0; x < g.width; ++x) out[x] &= mask;
        return;
      }
      for (int q = 0; q < quads; ++q) {
        const uint16_t address = memory_address(g, first + static_cast<uint32_t>(q));
        uint8_t* quad = line + 4 * q;
        if ((address & 3) == 0) {
          std::memcpy(quad, planes + address, 4);
        } else {
          const size_t base = store_index(0, address);
          for (unsigned p = 0; p < PLANE_COUNT; ++p) quad[p] = planes[base + p * detail::OFF_RUN_PLANE_BYTES];
        }
      }
      std::memcpy(out, line + skip, static_cast<size_t>(g.width));
    }
    if (mask != 0xFF)
      for (int x = 0; x < g.width; ++x) out[x] &= mask;
    return;
  }
  // 16 colours: each address gives 8 pixels, one bit of each plane, MSB leftmost.
  for (int x = 0; x < g.width; ++x) {
    const uint32_t m = static_cast<uint32_t>(x + g.pan);
    const uint16_t address = memory_address(g, row_start + m / 8);
    const unsigned bit = 7 - (m & 7);
    unsigned value = 0;
    for (unsigned p = 0; p < PLANE_COUNT; ++p) value |= ((unsigned{planes[store_index(p, address)]} >> bit) & 1u) << p;
    out[x] = palette[value] & mask;
  }
}

bool has_picture(const Geometry& g) { return graphics_on() && g.width > 0 && g.height > 0; }

}  // namespace

Picture scan_out() {
  Picture picture;
  const Geometry g = geometry();
  if (!has_picture(g)) return picture;
  picture.width = g.width;
  picture.height = g.height;
  picture.pixels.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  picture.dac = registers().dac;
  const auto palette = attribute_palette();
  for (int y = 0; y < g.height; ++y)
    render_row(g, y, palette, picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width));
  return picture;
}

bool scan_out_argb(std::span<uint32_t> dst, int* width, int* height) {
  const Geometry g = geometry();
  const bool shown = has_picture(g);
  if (width) *width = shown ? g.width : 0;
  if (height) *height = shown ? g.height : 0;
  if (!shown || dst.size() < static_cast<size_t>(g.width) * static_cast<size_t>(g.height)) return false;
  const VgaRegisters& v = registers();
  const uint8_t* const planes = store();
  detail::ColourTable colours;
  for (size_t i = 0; i < DAC_ENTRIES; ++i) {
    const uint8_t* e = &v.dac[i * 3];
    colours.colour[i] =
        0xFF000000u | (uint32_t{widen_dac(e[0])} << 16) | (uint32_t{widen_dac(e[1])} << 8) | widen_dac(e[2]);
  }
  detail::prepare_colour_table(colours);
  const auto palette = attribute_palette();
  const bool direct = g.colour256 && g.picture_on && g.addressing == Addressing::DoubleWord && v.pel_mask == 0xFF;
  if (direct) {
    // Rows that follow each other in the chain-4 run without a wrap: one lookup.
    const uint32_t first = (memory_address(g, g.start) + static_cast<uint32_t>(g.pan)) & 0xFFFF;
    const size_t pixels = static_cast<size_t>(g.width) * static_cast<size_t>(g.height);
    if (memory_address(g, g.pitch) == static_cast<uint32_t>(g.width) && first + pixels <= PLANE_SIZE) {
      detail::colours_of(planes + first, dst.data(), pixels, colours);
      return true;
    }
  }
  uint8_t row[MAX_SIDE];
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* src = row;
    if (direct) {
      const uint32_t at =
          (memory_address(g, g.start + static_cast<uint32_t>(y) * g.pitch) + static_cast<uint32_t>(g.pan)) & 0xFFFF;
      if (at + static_cast<uint32_t>(g.width) <= PLANE_SIZE)
        src = planes + at;  // the row lies in the chain-4 run as it is
      else
        render_row(g, y, palette, row);
    } else {
      render_row(g, y, palette, row);
    }
    detail::colours_of(src, dst.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width),
                       static_cast<size_t>(g.width), colours);
  }
  return true;
}

uint64_t display_generation() {
  (void)detail::displayed_scroll();  // a start address that came into effect moves the generation
  return detail::g_machine.adapter.generation;
}

bool graphics_active() { return graphics_on(); }

}  // namespace dosgfx::pc
