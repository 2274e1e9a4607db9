// The adapter model behind the ports and the display window: addressing,
// the write pipeline, latches, DAC and attribute controller.

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/case_names.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// What the library's switch to the unchained layout changes.
void go_unchained() {
  // The reference sees the live registers, so each write below changes only the bits it names and
  // keeps the rest of the value the mode set left. Clearing bit 4 of the mode register and bit 1
  // of the miscellaneous register turns odd/even addressing off.
  const auto& r = pc::vga_registers();
  out_gc(vga::GC_MODE, r.gc[vga::GC_MODE] & 0xEF);
  out_gc(vga::GC_MISC, r.gc[vga::GC_MISC] & 0xFD);
  // Bit 3 is chain-four and goes off; bit 2 goes on so that offsets reach the planes in sequence
  // instead of by odd and even.
  out_seq(vga::SEQ_MEMORY_MODE, (r.seq[vga::SEQ_MEMORY_MODE] & 0xF7) | 0x04);
}

// Sum over all 256 KiB, to show that nothing at all was written.
uint64_t memory_checksum() {
  // Multiplying by 31 makes the sum depend on position, so a byte that moved shows as well as one
  // that changed. Overflow just wraps, and because 31 is odd a change to one single byte can't
  // cancel out.
  uint64_t sum = 0;
  // The address counter is 32 bits wide because a 16-bit one could never reach 0x10000 and the
  // loop would not end.
  for (unsigned p = 0; p < 4; ++p)
    for (uint32_t a = 0; a < 0x10000; ++a) sum = sum * 31 + pc::plane_byte(p, static_cast<uint16_t>(a));
  return sum;
}

// The machine is global state behind free functions, so every test starts from a reset followed by
// a mode set. Tests that need another mode or layout switch from there.
class Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    bios_set_mode(0x13);
  }
};

// The offsets 0x1234 to 0x1237 have low bits 0 to 3, so they share plane address 0x1234, and each
// stores its own low byte: 0x34 in plane 0 up to 0x37 in plane 3.
TEST_F(Adapter, ChainFourSpreadsConsecutiveOffsetsOverThePlanes) {
  for (uint16_t offset = 0x1234; offset < 0x1238; ++offset)
    pc::write_byte(pc::VIDEO_SEGMENT, offset, static_cast<uint8_t>(offset));
  // Offset o is plane o & 3 at plane address o & ~3, as the adapter does it.
  for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(pc::plane_byte(p, 0x1234), 0x34 + p);
  // Chained offsets reach only plane addresses divisible by four, so the address next door keeps
  // the zero it had after the mode set.
  EXPECT_EQ(pc::plane_byte(0, 0x1235), 0);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 0x1236), 0x36);
  // A block transfer lands in the same places as single bytes.
  std::vector<uint8_t> row(320);
  // The values wrap after 255, so pixel 256 of the row is 0 again.
  std::iota(row.begin(), row.end(), 0);
  pc::write_bytes(pc::VIDEO_SEGMENT, 6400, row.data(), row.size());
  // Pixel 43 of the row has offset 6443, whose low bits are 3: it lies in plane 3 at 6440.
  EXPECT_EQ(pc::plane_byte(3, 6400 + 4 * 10), 43);
  std::vector<uint8_t> back(320);
  pc::read_bytes(pc::VIDEO_SEGMENT, 6400, back.data(), back.size());
  EXPECT_EQ(back, row);
}

TEST_F(Adapter, ChainFourWritesHonourTheMapMask) {
  out_seq(vga::SEQ_MAP_MASK, 0x05);  // planes 0 and 2 only
  const std::array<uint8_t, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, bytes.data(), bytes.size());
  std::array<uint8_t, 8> back{};
  pc::read_bytes(pc::VIDEO_SEGMENT, 0, back.data(), back.size());
  // The dropped bytes are those whose offset has low bits 1 or 3, so they read as the zeros left
  // by the mode set. The mask affects writes only, which is why the read needs no change to it.
  EXPECT_EQ(back, (std::array<uint8_t, 8>{1, 0, 3, 0, 5, 0, 7, 0}));
}

class UnchainedPage : public Adapter, public ::testing::WithParamInterface<int> {};

TEST_P(UnchainedPage, SegmentOfPageAddressesItsQuarterOfEveryPlane) {
  go_unchained();
  const int page = GetParam();
  // A segment step is 16 bytes, so 0x400 steps move the start by 0x4000, a quarter of a plane.
  // Page 3 is segment 0xAC00.
  const auto segment = static_cast<uint16_t>(pc::VIDEO_SEGMENT + page * 0x400);
  out_seq(vga::SEQ_MAP_MASK, 0x02);  // plane 1
  pc::write_byte(segment, 81, 7);
  EXPECT_EQ(pc::plane_byte(1, static_cast<uint16_t>(page * 0x4000 + 81)), 7);
  EXPECT_EQ(pc::plane_byte(0, static_cast<uint16_t>(page * 0x4000 + 81)), 0);
  // Reads take one plane, chosen here and not by the map mask. Plane 1 gives the 7 and plane 0 the
  // untouched zero, so the two reads tell the selections apart.
  out_gc(vga::GC_READ_MAP, 1);
  EXPECT_EQ(pc::read_byte(segment, 81), 7);
  out_gc(vga::GC_READ_MAP, 0);
  EXPECT_EQ(pc::read_byte(segment, 81), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnchainedPage, ::testing::Values(0, 1, 2, 3));

TEST_F(Adapter, UnchainedMapMaskWritesSeveralPlanesAtOnce) {
  go_unchained();
  out_seq(vga::SEQ_MAP_MASK, 0x0F);
  pc::write_word(pc::VIDEO_SEGMENT, 0xFFFF, 0x0201);  // the high byte wraps to offset 0
  for (unsigned p = 0; p < 4; ++p) {
    // The low byte 0x01 goes to the given offset and the high byte 0x02 to the one after it.
    EXPECT_EQ(pc::plane_byte(p, 0xFFFF), 1);
    EXPECT_EQ(pc::plane_byte(p, 0), 2);
  }
}

struct OutsideCase {
  const char* name;
  uint16_t segment, offset;
};

class OutsideWindow : public Adapter, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideWindow, TouchesNoMemoryAndReadsFF) {
  // Unchained with all planes enabled, a stray write could not be hidden by the map mask.
  go_unchained();
  out_seq(vga::SEQ_MAP_MASK, 0x0F);
  // Taken after the register setup, so only the three writes below can account for a difference.
  const uint64_t before = memory_checksum();
  const auto& c = GetParam();
  pc::write_byte(c.segment, c.offset, 0x5A);
  pc::write_word(c.segment, c.offset, 0x5A5A);
  const std::array<uint8_t, 3> bytes = {1, 2, 3};
  pc::write_bytes(c.segment, c.offset, bytes.data(), bytes.size());
  EXPECT_EQ(memory_checksum(), before);
  EXPECT_EQ(pc::read_byte(c.segment, c.offset), 0xFF);
}

// The address is segment * 16 + offset, and the window is 0xA0000 to 0xAFFFF. JustBelow starts at
// 0x9FFFC so that even its three-byte block ends before the window; 0xAC00:0x4000 is 0xB0000, the
// first byte after it.
INSTANTIATE_TEST_SUITE_P(Addresses, OutsideWindow,
                         ::testing::ValuesIn(std::vector<OutsideCase>{{"JustBelow", 0x9FFF, 0x000C},
                                                                      {"JustAbove", 0xB000, 0x0000},
                                                                      {"PageThreePastItsQuarter", 0xAC00, 0x4000},
                                                                      {"TopOfMemory", 0xFFFF, 0xFFF0},
                                                                      {"LowMemory", 0x0000, 0x0400}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adapter, BlockTransfersStopAtTheWindowEndAndWrapAtTheSegment) {
  // Page 3's segment reaches past 0xAFFFF: the part beyond is dropped.
  const std::array<uint8_t, 4> bytes = {1, 2, 3, 4};
  // 0xAC00:0x3FFE is 0xAFFFE, so bytes 1 and 2 fill the last two places of the window and 3 and 4
  // fall at 0xB0000 and beyond, where reads give 0xFF.
  pc::write_bytes(0xAC00, 0x3FFE, bytes.data(), bytes.size());
  std::array<uint8_t, 4> back{};
  pc::read_bytes(0xAC00, 0x3FFE, back.data(), back.size());
  EXPECT_EQ(back, (std::array<uint8_t, 4>{1, 2, 0xFF, 0xFF}));
  // Offsets wrap within the segment, as a 16-bit index register does.
  pc::write_bytes(pc::VIDEO_SEGMENT, 0xFFFE, bytes.data(), bytes.size());
  // Single-byte reads check the wrap, so a block read that wrapped wrongly in the same way could
  // not hide an error.
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 0xFFFF), 2);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 0x0000), 3);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 0x0001), 4);
}

// Write mode 0 with every register that shapes it. Planes hold `before`,
// the latches are loaded by a read, then `data` is written.
struct WriteCase {
  const char* name;
  // In the two set/reset fields bit p belongs to plane p: where enabled, the plane gets 0x00 or
  // 0xFF instead of the data. Bits clear in bit_mask come from the latch. The low three bits of
  // data_rotate are the rotate count, bits 3 and 4 the function: 0 replace, 1 AND, 2 OR, 3 XOR.
  uint8_t set_reset, enable_set_reset, bit_mask, data_rotate, data;
  std::array<uint8_t, 4> before, after;
};

class WriteModeZero : public Adapter, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteModeZero, CombinesDataSetResetLatchesAndBitMask) {
  // Replaces the fixture's chained mode by a planar one, where offset 100 is byte 100 of all four
  // planes.
  bios_set_mode(0x12);
  const auto& c = GetParam();
  for (unsigned p = 0; p < 4; ++p) pc::set_plane_byte(p, 100, c.before[p]);
  (void)pc::read_byte(pc::VIDEO_SEGMENT, 100);
  out_gc(vga::GC_SET_RESET, c.set_reset);
  out_gc(vga::GC_ENABLE_SET_RESET, c.enable_set_reset);
  out_gc(vga::GC_BIT_MASK, c.bit_mask);
  out_gc(vga::GC_DATA_ROTATE, c.data_rotate);
  pc::write_byte(pc::VIDEO_SEGMENT, 100, c.data);
  for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(pc::plane_byte(p, 100), c.after[p]) << "plane " << p;
}

// BitMaskKeepsLatchedPixels traced for plane 0: set/reset supplies 0xFF, of which mask 0x18 lets
// through 0x18; the latch 0x81 supplies the other bits, giving 0x99. In SetResetForAllPlanes the
// value 0x06 has bits 1 and 2 set, so planes 1 and 2 become 0xFF. For AndWithLatch, 0x0F AND 0x3C
// leaves 0x0C in plane 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteModeZero,
    ::testing::ValuesIn(std::vector<WriteCase>{
        {"PlainData", 0, 0, 0xFF, 0, 0xA5, {1, 2, 3, 4}, {0xA5, 0xA5, 0xA5, 0xA5}},
        {"SetResetForAllPlanes", 0x06, 0x0F, 0xFF, 0, 0x00, {9, 9, 9, 9}, {0x00, 0xFF, 0xFF, 0x00}},
        {"SetResetForSomePlanes", 0x0F, 0x03, 0xFF, 0, 0x3C, {0, 0, 0, 0}, {0xFF, 0xFF, 0x3C, 0x3C}},
        {"BitMaskKeepsLatchedPixels", 0x0F, 0x0F, 0x18, 0, 0, {0x81, 0, 0x81, 0}, {0x99, 0x18, 0x99, 0x18}},
        {"ZeroBitMaskRestoresLatches", 0x0F, 0x0F, 0x00, 0, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"RotateRightByFour", 0, 0, 0xFF, 0x04, 0x12, {0, 0, 0, 0}, {0x21, 0x21, 0x21, 0x21}},
        {"AndWithLatch", 0, 0, 0xFF, 0x08, 0x0F, {0xFF, 0xF0, 0x3C, 0}, {0x0F, 0x00, 0x0C, 0}},
        {"OrWithLatch", 0, 0, 0xFF, 0x10, 0x0F, {0xF0, 0, 0x80, 0x0F}, {0xFF, 0x0F, 0x8F, 0x0F}},
        {"XorWithLatch", 0, 0, 0xFF, 0x18, 0xFF, {0xF0, 0, 0xFF, 0x0F}, {0x0F, 0xFF, 0x00, 0xF0}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adapter, EveryReadLoadsAllFourLatches) {
  bios_set_mode(0x12);
  for (unsigned p = 0; p < 4; ++p) pc::set_plane_byte(p, 10, static_cast<uint8_t>(0x10 + p));
  out_gc(vga::GC_READ_MAP, 2);
  // The read map picks only the byte returned; the latches take all four planes whatever it says.
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 10), 0x12);
  EXPECT_EQ(pc::vga_registers().latch, (std::array<uint8_t, 4>{0x10, 0x11, 0x12, 0x13}));
  // Write mode 1 stores the latches: a four-plane copy of byte 10 to byte 20.
  out_gc(vga::GC_MODE, 0x01);
  // The data byte is ignored in this mode. Zero is written so that using it by mistake would show
  // in every plane.
  pc::write_byte(pc::VIDEO_SEGMENT, 20, 0);
  for (unsigned p = 0; p < 4; ++p) EXPECT_EQ(pc::plane_byte(p, 20), 0x10 + p);
}

TEST_F(Adapter, DacAdvancesAfterEachTripleWithSeparateReadAndWritePositions) {
  pc::outb(vga::DAC_WRITE_INDEX, 254);
  for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) pc::outb(vga::DAC_DATA, v);  // 254, 255, then wraps to 0
  pc::outb(vga::DAC_READ_INDEX, 255);
  pc::outb(vga::DAC_DATA, 63);  // starts a triple for entry 1: moves no read position
  // A reference to the live table, so the checks at the end of the test see the later writes too.
  const auto& dac = pc::vga_registers().dac;
  EXPECT_EQ(dac[254 * 3], 1);
  EXPECT_EQ(dac[255 * 3 + 2], 6);
  EXPECT_EQ(dac[0], 7);
  EXPECT_EQ(dac[2], 9);
  std::vector<uint8_t> read;
  // Six reads cross from entry 255 to entry 0. They start at the red of 255 although a data byte
  // was written after the read index was set.
  for (int i = 0; i < 6; ++i) read.push_back(pc::inb(vga::DAC_DATA));
  EXPECT_EQ(read, (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
  // Three complete triples moved the index from 254 to 1; the single 63 did not move it further.
  EXPECT_EQ(pc::inb(vga::DAC_WRITE_INDEX), 1);
  // The DAC keeps six bits of each component.
  pc::outb(vga::DAC_WRITE_INDEX, 9);
  for (uint8_t v : {0x40, 0xFF, 0x3F}) pc::outb(vga::DAC_DATA, v);
  // Entry 9 starts at 9 * 3 = 27. Setting the index began a new triple, so 0x40 counts as red
  // despite the unfinished one before it, and its low six bits are 0.
  EXPECT_EQ(dac[27], 0);
  EXPECT_EQ(dac[28], 63);
  EXPECT_EQ(dac[29], 63);
}

// ---- The DAC's block service ------------------------------------------------

// A run of DAC entry loads, and what the DAC was doing before it.
struct DacBlockCase {
  const char* name;
  std::vector<pc::DacEntryWrite> entries;
  bool half_triple_before;  // a triple half written and the read index set before the loads
};

// Blue wraps at 256: entry 37 gets 259 - 256 = 3.
std::vector<pc::DacEntryWrite> whole_palette() {
  std::vector<pc::DacEntryWrite> all;
  for (unsigned i = 0; i < 256; ++i)
    all.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                   static_cast<uint8_t>(i * 7)});  // components past 63 among them
  return all;
}

// In EntryTwiceLastWins the second load of entry 9 must leave 63, 0, 63, the low six bits of its
// bytes. Nothing checks that an empty run leaves the pending state alone.
const DacBlockCase DAC_BLOCK_CASES[] = {
    {"WholePalette", whole_palette(), false},
    {"WholePaletteAfterAHalfTriple", whole_palette(), true},
    {"Nothing", {}, true},
    {"OneEntry", {{17, 1, 2, 3}}, false},
    {"EntryTwiceLastWins", {{9, 10, 20, 30}, {200, 5, 5, 5}, {9, 0x7F, 0xC0, 0x3F}}, false},
    {"EndingAtEntry255WrapsTheIndex", {{3, 1, 1, 1}, {255, 63, 62, 61}}, true},
};

// Not built on Adapter, because the test needs two equal starting states and calls prepare once
// for each.
class DacBlock : public ::testing::TestWithParam<DacBlockCase> {
 protected:
  // A fresh machine in mode 0x13, optionally with a triple pending.
  static void prepare(bool half_triple) {
    pc::reset_machine();
    bios_set_mode(0x13);
    if (!half_triple) return;
    // Two of the three components are written, then the read index is set last, so the loads begin
    // with both a partial triple and a read state to deal with.
    pc::outb(vga::DAC_WRITE_INDEX, 40);
    pc::outb(vga::DAC_DATA, 11);
    pc::outb(vga::DAC_DATA, 12);
    pc::outb(vga::DAC_READ_INDEX, 77);
  }
};

// The port sequence serves as the reference: it runs first on a prepared machine, then the block
// service runs on another prepared the same way, and registers and display generation are
// compared.
TEST_P(DacBlock, LeavesWhatTheSeparatePortWritesLeave) {
  const DacBlockCase& c = GetParam();
  prepare(c.half_triple_before);
  uint64_t before = pc::display_generation();
  for (const pc::DacEntryWrite& e : c.entries) {
    pc::outb(vga::DAC_WRITE_INDEX, e.index);
    pc::outb(vga::DAC_DATA, e.red);
    pc::outb(vga::DAC_DATA, e.green);
    pc::outb(vga::DAC_DATA, e.blue);
  }
  // This must be a copy, since the second prepare overwrites the live registers.
  const pc::VgaRegisters separate = pc::vga_registers();
  const uint64_t separate_moves = pc::display_generation() - before;

  prepare(c.half_triple_before);
  before = pc::display_generation();
  pc::out_dac_entries(c.entries);
  const pc::VgaRegisters& block = pc::vga_registers();
  // The DAC fields are compared one by one so that a failure names the field; the whole comparison
  // after them catches anything else.
  EXPECT_EQ(block.dac, separate.dac);
  EXPECT_EQ(block.dac_pending, separate.dac_pending);
  EXPECT_EQ(block.dac_write_index, separate.dac_write_index);
  EXPECT_EQ(block.dac_write_component, separate.dac_write_component);
  EXPECT_EQ(block.dac_read_index, separate.dac_read_index);
  EXPECT_EQ(block.dac_last_was_read, separate.dac_last_was_read);
  EXPECT_TRUE(block == separate) << "some other register differs";
  EXPECT_EQ(pc::display_generation() - before, separate_moves);
  // What the ports answer next: the write position, the read/write state
  // and the data the read position gives.
  EXPECT_EQ(pc::inb(vga::DAC_WRITE_INDEX), separate.dac_write_index);
  // The port answers 3 after a read index and 0 after a write index. Any load sets the write
  // index; with no loads, the read index from prepare still stands.
  EXPECT_EQ(pc::inb(vga::DAC_READ_INDEX), separate.dac_last_was_read ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Loads, DacBlock, ::testing::ValuesIn(DAC_BLOCK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adapter, AttributeFlipFlopIsResetByReadingInputStatusOne) {
  pc::outb(vga::ATTR_PORT, 0x33);  // index: pel panning, picture on
  pc::outb(vga::ATTR_PORT, 5);     // data
  EXPECT_EQ(pc::vga_registers().attr[vga::ATTR_PEL_PANNING], 5);
  pc::outb(vga::ATTR_PORT, 0x33);  // an index again: the flip-flop toggles
  EXPECT_TRUE(pc::vga_registers().attr_expects_data);
  (void)pc::inb(vga::INPUT_STATUS_1);  // abandons the pending data write
  EXPECT_FALSE(pc::vga_registers().attr_expects_data);
  pc::outb(vga::ATTR_PORT, 0x34);  // taken as an index: Color Select
  pc::outb(vga::ATTR_PORT, 0x0C);
  EXPECT_EQ(pc::vga_registers().attr[vga::ATTR_COLOR_SELECT], 0x0C);
  // Had the flip-flop not been reset, 0x34 would have been stored here as data.
  EXPECT_EQ(pc::vga_registers().attr[vga::ATTR_PEL_PANNING], 5);
  // The index reads back whole, with bit 5 (picture on) above the register number 0x14.
  EXPECT_EQ(pc::inb(vga::ATTR_PORT), 0x34);
  EXPECT_EQ(pc::inb(vga::ATTR_DATA_READ), 0x0C);
}

TEST_F(Adapter, RegisterFilesReadBackThroughIndexAndData) {
  // A word write puts the low byte in the index port and the high byte in the data port after it,
  // so this sets the start address high byte to 0x80.
  pc::outw(vga::CRTC_INDEX, 0x8000 | vga::CRTC_START_HIGH);
  pc::outb(vga::CRTC_INDEX, vga::CRTC_START_LOW);
  pc::outb(vga::CRTC_DATA, 0x12);
  EXPECT_EQ(pc::crtc_start_address(), 0x8012);
  pc::outb(vga::CRTC_INDEX, vga::CRTC_START_HIGH);
  EXPECT_EQ(pc::inb(vga::CRTC_INDEX), vga::CRTC_START_HIGH);
  EXPECT_EQ(pc::inb(vga::CRTC_DATA), 0x80);
  pc::outb(vga::SEQ_INDEX, vga::SEQ_MAP_MASK);
  // The data port answers for the register last indexed; the value is the one the mode set left,
  // all planes enabled.
  EXPECT_EQ(pc::inb(vga::SEQ_DATA), 0x0F);
  pc::outb(vga::GC_INDEX, vga::GC_BIT_MASK);
  EXPECT_EQ(pc::inb(vga::GC_DATA), 0xFF);
}

TEST_F(Adapter, InterruptFlagReadsBackAsLastSet) {
  EXPECT_TRUE(pc::interrupts_enabled());
  pc::disable_interrupts();
  EXPECT_FALSE(pc::interrupts_enabled());
  pc::enable_interrupts();
  EXPECT_TRUE(pc::interrupts_enabled());
}

}  // namespace
