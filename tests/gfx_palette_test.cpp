// Palette access through the DAC ports: round trips, the grey ramp, and a
// black palette that hides the picture without touching display memory.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// Every value stays within 0 to 63, the range of a six-bit DAC component, so a palette can be
// compared byte for byte after loading. Neighbouring bytes differ by 7 modulo 64, which exposes a
// load that is off by one component.
std::array<uint8_t, PALETTE_SIZE> test_palette(unsigned seed) {
  std::array<uint8_t, PALETTE_SIZE> p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + seed * 13) % 64);
  return p;
}

class PaletteTest : public FreshMachine {};

TEST_F(PaletteTest, SetThenGetGivesBackTheSameBytes) {
  // Leave both DAC positions mid-entry: every entry writes its own index.
  pc::outb(vga::DAC_WRITE_INDEX, 9);
  // Only one of entry 9's three components is sent, so a load that relied on the current position
  // would start at the wrong component.
  pc::outb(vga::DAC_DATA, 1);
  pc::outb(vga::DAC_READ_INDEX, 4);
  (void)pc::inb(vga::DAC_DATA);

  const auto palette = test_palette(1);
  set_palette(palette.data());
  // Checking the registers directly keeps a matching mistake in set_palette and get_palette from
  // cancelling out in the round trip below.
  EXPECT_EQ(pc::vga_registers().dac, palette);
  // One component of entry 77 is consumed, so get_palette must set the read index itself to start
  // at entry 0.
  pc::outb(vga::DAC_READ_INDEX, 77);
  (void)pc::inb(vga::DAC_DATA);
  std::array<uint8_t, PALETTE_SIZE> read{};
  get_palette(read.data());
  EXPECT_EQ(read, palette);
}

TEST_F(PaletteTest, GetThenSetLeavesTheColoursUnchanged) {
  const auto palette = test_palette(2);
  set_palette(palette.data());
  std::array<uint8_t, PALETTE_SIZE> read{};
  get_palette(read.data());
  set_palette(read.data());
  EXPECT_EQ(pc::vga_registers().dac, palette);
}

TEST_F(PaletteTest, GreyRampReplacesTheTopTenEntriesAndReadsOnly738Bytes) {
  // A block of exactly 738 bytes: a read past it is a fault under the sanitizers.
  const auto full = test_palette(3);
  auto head = std::make_unique<uint8_t[]>(738);
  std::copy(full.begin(), full.begin() + 738, head.get());
  // Seeds 3 and 9 give bytes that differ by 14 modulo 64 at every position, so the first 738 can
  // match only if the ramp call wrote them.
  set_palette(test_palette(9).data());
  set_palette_grey_ramp(head.get());
  const auto now = pc::vga_registers().dac;
  for (size_t i = 0; i < 738; ++i) ASSERT_EQ(now[i], full[i]) << "byte " << i;
  // 738 bytes are 246 entries of three, so the ramp starts at entry 246 with 0 and ends at entry
  // 255 with 54 in all three components.
  for (unsigned k = 0; k < 10; ++k)
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(now[3 * (246 + k) + c], 6 * k) << "entry " << 246 + k;
}

TEST_F(PaletteTest, BlackPaletteHidesThePictureAndItsOwnPaletteShowsItAgain) {
  std::vector<uint8_t> picture(64000);
  // The row number is added so that rows differ: row 0 starts with 0, row 1 with 961 modulo 256,
  // which is 193.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 3 + i / 320);
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  const auto own = test_palette(4);
  set_palette(own.data());

  const std::array<uint8_t, PALETTE_SIZE> black{};
  set_palette(black.data());
  pc::Picture shown = pc::scan_out();
  EXPECT_EQ(shown.pixels, picture) << "display memory untouched";
  for (uint8_t index : shown.pixels)
    ASSERT_EQ(shown.dac[3 * index] | shown.dac[3 * index + 1] | shown.dac[3 * index + 2], 0);

  set_palette(own.data());
  shown = pc::scan_out();
  EXPECT_EQ(shown.pixels, picture);
  EXPECT_TRUE(std::equal(own.begin(), own.end(), shown.dac.begin()));
}

// The loads as the port pattern they stand for: every entry's index, then
// its red, green and blue, one outb each.
void load_by_ports(const uint8_t* palette, unsigned entries) {
  // With 256 entries the last index is 255, so the cast to a byte loses nothing.
  for (unsigned i = 0; i < entries; ++i) {
    pc::outb(vga::DAC_WRITE_INDEX, static_cast<uint8_t>(i));
    for (unsigned c = 0; c < 3; ++c) pc::outb(vga::DAC_DATA, palette[3 * i + c]);
  }
}

struct LoadCase {
  const char* name;
  void (*load)(const uint8_t* palette);
  void (*by_ports)(const uint8_t* palette);
};
const LoadCase LOAD_CASES[] = {
    {"SetPalette", set_palette, [](const uint8_t* p) { load_by_ports(p, 256); }},
    {"SetPaletteGreyRamp", set_palette_grey_ramp,
     [](const uint8_t* p) {
       // The reference spells out the whole result: 738 bytes from the caller, then ten greys, the
       // last filling bytes 765 to 767 with 54.
       std::array<uint8_t, PALETTE_SIZE> ramped{};
       std::copy(p, p + 738, ramped.begin());
       for (unsigned k = 0; k < 10; ++k) std::fill_n(ramped.begin() + 3 * (246 + k), 3, static_cast<uint8_t>(6 * k));
       load_by_ports(ramped.data(), 256);
     }},
};

class PaletteLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PaletteLoad, LeavesTheDacAsItsIndexBeforeEveryEntryPortWritesDo) {
  auto palette = test_palette(5);
  // This is byte 766, the green of entry 255: 0xC7 is 199, and its low six bits are 7. The ramp
  // replaces that entry, so the value matters only to SetPalette.
  palette[3 * 255 + 1] = 0xC7;  // a component past 63: the DAC keeps six bits
  auto run = [&](void (*load)(const uint8_t*)) {
    // Each run restarts the mode, so the second load doesn't begin from what the first left
    // behind.
    start_mode13();
    // Both positions mid-entry, the read index last set.
    pc::outb(vga::DAC_WRITE_INDEX, 9);
    pc::outb(vga::DAC_DATA, 1);
    pc::outb(vga::DAC_READ_INDEX, 4);
    (void)pc::inb(vga::DAC_DATA);
    // Taken after the setup writes, so the difference counts only what the load itself adds.
    const uint64_t before = pc::display_generation();
    load(palette.data());
    // The pair holds its own copy of the registers, so the second run cannot alter the first
    // result.
    return std::pair{pc::vga_registers(), pc::display_generation() - before};
  };
  const auto [by_ports, port_moves] = run(GetParam().by_ports);
  const auto [loaded, moves] = run(GetParam().load);
  EXPECT_EQ(loaded.dac, by_ports.dac);
  EXPECT_EQ(loaded.dac_write_index, by_ports.dac_write_index);
  EXPECT_EQ(loaded.dac_pending, by_ports.dac_pending);
  // The whole-state comparison comes after the DAC fields, so a failure there is already named by
  // the checks above.
  EXPECT_TRUE(loaded == by_ports) << "another register differs";
  EXPECT_EQ(moves, port_moves);
}

INSTANTIATE_TEST_SUITE_P(Loads, PaletteLoad, ::testing::ValuesIn(LOAD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
