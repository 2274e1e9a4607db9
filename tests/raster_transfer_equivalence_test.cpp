// Every rectangle transfer, on the adapter's plain ways (with and without
// the processor's wide vectors) and byte by byte,
// against the transfer walked pixel by pixel through read_byte/write_byte
// (linear) or put_pixel_unchained/get_pixel_unchained (unchained): the
// planes, the registers and latches, the buffer, the interrupt flag and
// whether the display generation moved must all come out the same. The
// rectangles take in the edges, the wrap at column 319 and at offset 65535,
// negative corners, a buffer longer than 64 KiB, one pixel and the screen.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>

#include "support/adapter_access.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using Transfer = void (*)(int16_t, int16_t, uint16_t, uint16_t, uint8_t*, uint16_t);

struct Rect {
  const char* name;
  int16_t x, y;
  uint16_t width, height;
};
const Rect RECTS[] = {
    {"OnePixel", 10, 20, 1, 1},
    {"TopLeft", 0, 0, 16, 16},
    {"BottomRight", 304, 184, 16, 16},
    {"PastColumn319", 300, 50, 40, 10},
    {"PastOffset65535", 290, 200, 64, 8},
    {"NegativeCorner", -5, -3, 21, 10},
    {"OneColumn", 7, 0, 1, 200},
    {"WiderThanTheScreen", 11, 10, 700, 3},
    {"OddSizes", 3, 5, 37, 23},
    {"FullScreen", 0, 0, 320, 200},
    {"BufferPast64KiB", 0, 0, 320, 210},
    // Rows that start off the unchained layout's blocks of 64 pixels, hold
    // some of them and end with a part of one.
    {"RowsAcrossPixelBlocks", 5, 3, 203, 4},
    {"RowsOfWholePixelBlocks", 64, 1, 192, 3},
    // Unchained rows 80 bytes apart that pass offset 65535.
    {"RowsPastOffset65535", 0, 818, 320, 3},
    // Columns from 65530 on that wrap to 0 in rows near the top.
    {"ColumnsPastColumn65535", -6, 4, 30, 3},
    // Rows as short as a glyph's and shorter, each size moved its own way.
    {"GlyphSized", 13, 7, 8, 9},
    {"FiveWide", 2, 9, 5, 6},
    {"TwelveWide", 1, 2, 12, 4},
};
constexpr size_t BUFFER_BYTES = 320 * 210 + 64;

// The adapter state a transfer meets. `unchained` says which transfers
// belong to it.
struct Layout {
  const char* name;
  bool unchained;
  std::function<void()> prepare;  // after the mode set and the fill
};

void go_unchained() { set_unchained_mode(); }

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"Mode13", false, [] {}},
      // Set/Reset for all planes: not the plain state, every byte goes through the pipeline.
      {"Mode13SetReset", false,
       [] {
         out_gc(vga::GC_SET_RESET, 0x05);
         out_gc(vga::GC_ENABLE_SET_RESET, 0x0F);
       }},
      // The window as seen from 0xA800: the upper half of the offsets lies past it.
      {"Mode13SegmentA800", false, [] { screen_segment = 0xA800; }},
      {"Unchained", true, go_unchained},
      // XOR with the latches: the unchained writes depend on the last read.
      {"UnchainedXorLatches", true,
       [] {
         go_unchained();
         out_gc(vga::GC_DATA_ROTATE, 0x18);
       }},
      // Page 3: offsets from 0x4000 on lie past the window.
      {"UnchainedPage3", true,
       [] {
         go_unchained();
         set_draw_page(3);
       }},
      // Every plane enabled and another plane to read before the transfer.
      {"UnchainedAllPlanesEnabled", true,
       [] {
         go_unchained();
         out_seq(vga::SEQ_MAP_MASK, 0x0F);
         out_gc(vga::GC_READ_MAP, 2);
       }},
      // Read mode 1: a read gives the colour compare, not a plane's byte.
      {"UnchainedReadMode1", true,
       [] {
         go_unchained();
         out_gc(vga::GC_MODE, static_cast<uint8_t>(pc::vga_registers().gc[vga::GC_MODE] | 0x08));
         out_gc(vga::GC_COLOR_COMPARE, 0x05);
       }},
  };
  return all;
}

// ---- The transfers walked pixel by pixel ---------------------------------------

enum class Rule { COPY, KEYED, XOR, OR, AND, NOT };

// target <- f(target, source); false where nothing is written.
bool combine(Rule rule, uint8_t target, uint8_t source, uint8_t& out) {
  switch (rule) {
    case Rule::COPY:
      out = source;
      return true;
    case Rule::KEYED:
      out = source;
      return source != 0;
    case Rule::XOR:
      out = static_cast<uint8_t>(target ^ source);
      return true;
    case Rule::OR:
      out = static_cast<uint8_t>(target | source);
      return true;
    case Rule::AND:
      out = static_cast<uint8_t>(target & source);
      return true;
    case Rule::NOT:
      out = static_cast<uint8_t>(~source);
      return true;
  }
  return false;
}
bool reads_target(Rule rule) { return rule == Rule::XOR || rule == Rule::OR || rule == Rule::AND; }

// The linear transfer as the routine's own steps: 16-bit screen offset and
// buffer position, row skip 320 - width, one read and one write per pixel.
void linear_by_pixels(Rule rule, int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                      uint16_t direction) {
  uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(y) * 320 + static_cast<uint16_t>(x));
  pc::disable_interrupts();
  const uint16_t row_skip = static_cast<uint16_t>(320 - width);
  const bool capture = (direction & 0xFF) == 0;
  uint16_t position = 0;
  for (uint16_t rows = height; rows != 0; --rows) {
    for (uint16_t count = width; count != 0; --count, ++offset, ++position) {
      uint8_t out = 0;
      if (capture) {
        const uint8_t source = pc::read_byte(screen_segment, offset);
        if (combine(rule, buffer[position], source, out)) buffer[position] = out;
      } else {
        const uint8_t source = buffer[position];
        const uint8_t target = reads_target(rule) ? pc::read_byte(screen_segment, offset) : 0;
        if (combine(rule, target, source, out)) pc::write_byte(screen_segment, offset, out);
      }
    }
    offset = static_cast<uint16_t>(offset + row_skip);
  }
  pc::enable_interrupts();
}

void unchained_by_pixels(bool keyed, int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                         uint16_t direction) {
  pc::disable_interrupts();
  const int16_t end_column = static_cast<int16_t>(x + width), end_row = static_cast<int16_t>(y + height);
  for (int16_t row = y; row != end_row; row = static_cast<int16_t>(row + 1)) {
    for (int16_t column = x; column != end_column; column = static_cast<int16_t>(column + 1), ++buffer) {
      if ((direction & 0xFF) == 1) {
        if (!keyed || *buffer != 0) put_pixel_unchained(column, row, *buffer);
      } else {
        const uint8_t pixel = static_cast<uint8_t>(get_pixel_unchained(column, row));
        if (!keyed || pixel != 0) *buffer = pixel;
      }
    }
  }
  pc::enable_interrupts();
}

struct NamedTransfer {
  const char* name;
  bool unchained;
  Transfer transfer;
  std::function<void(int16_t, int16_t, uint16_t, uint16_t, uint8_t*, uint16_t)> by_pixels;
};

const std::vector<NamedTransfer>& transfers() {
  using namespace std::placeholders;
  auto linear = [](Rule rule) { return std::bind(linear_by_pixels, rule, _1, _2, _3, _4, _5, _6); };
  static const std::vector<NamedTransfer> all = {
      {"Copy", false, blit_copy, linear(Rule::COPY)},
      {"Keyed", false, blit_keyed, linear(Rule::KEYED)},
      {"Xor", false, blit_xor, linear(Rule::XOR)},
      {"Or", false, blit_or, linear(Rule::OR)},
      {"And", false, blit_and, linear(Rule::AND)},
      {"Not", false, blit_not, linear(Rule::NOT)},
      {"CopyUnchained", true, blit_copy_unchained, std::bind(unchained_by_pixels, false, _1, _2, _3, _4, _5, _6)},
      {"KeyedUnchained", true, blit_keyed_unchained, std::bind(unchained_by_pixels, true, _1, _2, _3, _4, _5, _6)},
  };
  return all;
}

// ---- One run and what it leaves ----------------------------------------------

struct Outcome {
  std::vector<uint8_t> planes;
  pc::VgaRegisters registers;
  std::vector<uint8_t> buffer;
  bool interrupts_enabled;
  bool generation_moved;
};

uint8_t buffer_pattern(size_t i) { return i % 7 == 3 ? 0 : static_cast<uint8_t>(i * 29 + i / 320); }

// A fresh machine in the layout, every plane byte set (zeros among them),
// latches loaded by a read, interrupts off; then `run` with the buffer.
Outcome run_in(const Layout& layout, const std::function<void(uint8_t*)>& run) {
  start_mode13();
  for (unsigned p = 0; p < 4; ++p)
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a)
      pc::set_plane_byte(p, static_cast<uint16_t>(a), window_pattern(a * 4 + p, 7));
  layout.prepare();
  if (layout.unchained) {
    // set_unchained_mode cleared the planes: fill them again.
    for (unsigned p = 0; p < 4; ++p)
      for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a)
        pc::set_plane_byte(p, static_cast<uint16_t>(a), window_pattern(a * 4 + p, 9));
  }
  (void)pc::read_byte(pc::VIDEO_SEGMENT, 4321);
  pc::disable_interrupts();
  std::vector<uint8_t> buffer(BUFFER_BYTES);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = buffer_pattern(i);
  const uint64_t generation = pc::display_generation();
  run(buffer.data());
  Outcome outcome;
  outcome.planes.resize(4 * pc::PLANE_SIZE);
  for (unsigned p = 0; p < 4; ++p)
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a)
      outcome.planes[p * pc::PLANE_SIZE + a] = pc::plane_byte(p, static_cast<uint16_t>(a));
  outcome.registers = pc::vga_registers();
  outcome.buffer = std::move(buffer);
  outcome.interrupts_enabled = pc::interrupts_enabled();
  outcome.generation_moved = pc::display_generation() != generation;
  return outcome;
}

// "" when equal, else where the first difference is.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
  return a.size() == b.size() ? "" : "sizes differ";
}

void expect_same(const Outcome& got, const Outcome& want, const char* way) {
  SCOPED_TRACE(way);
  EXPECT_EQ(first_difference(got.planes, want.planes), "") << "planes";
  EXPECT_EQ(first_difference(got.buffer, want.buffer), "") << "buffer";
  const pc::VgaRegisters &g = got.registers, &w = want.registers;
  EXPECT_EQ(g.latch, w.latch);
  EXPECT_EQ(g.seq, w.seq);
  EXPECT_EQ(g.seq_index, w.seq_index);
  EXPECT_EQ(g.gc, w.gc);
  EXPECT_EQ(g.gc_index, w.gc_index);
  EXPECT_EQ(g.crtc, w.crtc);
  EXPECT_EQ(g.attr_expects_data, w.attr_expects_data);
  EXPECT_TRUE(g == w) << "another register differs";
  EXPECT_EQ(got.interrupts_enabled, want.interrupts_enabled);
  EXPECT_EQ(got.generation_moved, want.generation_moved);
}

struct Case {
  std::string name;
  const NamedTransfer* transfer;
  const Layout* layout;
  Rect rect;
  uint16_t direction;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const NamedTransfer& t : transfers())
    for (const Layout& layout : layouts()) {
      if (layout.unchained != t.unchained) continue;
      for (const uint16_t direction : {uint16_t{DIR_DRAW}, uint16_t{DIR_CAPTURE}})
        for (const Rect& rect : RECTS)
          cases.push_back({std::string(t.name) + (direction == DIR_DRAW ? "Draw" : "Capture") + layout.name + rect.name,
                           &t, &layout, rect, direction});
    }
  return cases;
}

class TransferEquivalence : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    pc::use_plain_window_rows(true);
    pc::use_wide_vectors(true);
  }
};

TEST_P(TransferEquivalence, PlainAndByteByByteWaysLeaveWhatThePixelWalkLeaves) {
  const Case& c = GetParam();
  const Rect r = c.rect;
  const Outcome reference = run_in(
      *c.layout, [&](uint8_t* buffer) { c.transfer->by_pixels(r.x, r.y, r.width, r.height, buffer, c.direction); });
  const Outcome plain = run_in(
      *c.layout, [&](uint8_t* buffer) { c.transfer->transfer(r.x, r.y, r.width, r.height, buffer, c.direction); });
  const Outcome narrow = run_in(*c.layout, [&](uint8_t* buffer) {
    pc::use_wide_vectors(false);
    c.transfer->transfer(r.x, r.y, r.width, r.height, buffer, c.direction);
    pc::use_wide_vectors(true);
  });
  const Outcome exact = run_in(*c.layout, [&](uint8_t* buffer) {
    pc::use_plain_window_rows(false);
    c.transfer->transfer(r.x, r.y, r.width, r.height, buffer, c.direction);
    pc::use_plain_window_rows(true);
  });
  expect_same(plain, reference, "plain ways");
  expect_same(narrow, reference, "plain ways without wide vectors");
  expect_same(exact, reference, "byte by byte");
}

INSTANTIATE_TEST_SUITE_P(AllRules, TransferEquivalence, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
