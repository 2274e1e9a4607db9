// The video BIOS: mode sets, display combination, ROM font table.

#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fake_host.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// Drives the emulated video BIOS through INT 10h and checks what a program and its host can see
// afterwards. Each test starts on a freshly reset machine with a recording host attached. call()
// issues one interrupt and hands back the registers as the BIOS left them, while side effects are
// read from the VGA registers, plane memory, the mouse driver's state and the recorder's list of
// modes.
class VideoBios : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset detaches any host, so it has to come before the attach or the recorder would hear
    // nothing.
    pc::reset_machine();
    pc::attach_host(&recorder);
  }
  // The recorder dies with the fixture, so the machine must drop its pointer first.
  void TearDown() override { pc::attach_host(nullptr); }
  pc::Regs call(uint16_t ax, uint16_t bx = 0) {
    pc::Regs regs;
    regs.ax = ax;
    regs.bx = bx;
    pc::int10(regs);
    return regs;
  }
  FakeHost recorder;
};

struct ModeCase {
  const char* name;
  uint8_t mode;
  bool graphics;
  // Size of the scanned-out picture; 0 by 0 for text, which yields no graphics picture.
  int width, height;
  bool chain4, dword;
  // CRTC row offset, whose unit depends on the addressing: 20 words is 40 bytes a plane, or 320
  // planar pixels, while 40 doublewords is 160 bytes, stretched by chain-4 to 320 one-byte pixels.
  uint8_t offset;
};

class ModeSet : public VideoBios, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSet, LeavesTheModesRegistersClearedMemoryAndAxZero) {
  const auto& c = GetParam();
  // Plane 2 lies outside the text mode's map mask of 0x03, so the text case also proves that
  // clearing ignores the mask.
  pc::set_plane_byte(2, 0x8000, 0x77);
  // The low byte picks the register and the high byte is its value, so the start address is 0x4000
  // before the mode set.
  pc::outw(vga::CRTC_INDEX, 0x4000 | vga::CRTC_START_HIGH);
  EXPECT_EQ(call(0x0000 | c.mode).ax, 0);
  const auto& r = pc::vga_registers();
  EXPECT_EQ(r.mode, c.mode);
  EXPECT_EQ(pc::plane_byte(2, 0x8000), 0);
  EXPECT_EQ(pc::crtc_start_address(), 0);
  EXPECT_EQ(r.seq[vga::SEQ_MAP_MASK] & 0x0F, c.mode == 0x03 ? 0x03 : 0x0F);
  EXPECT_EQ((r.seq[vga::SEQ_MEMORY_MODE] & vga::SEQ_MM_CHAIN4) != 0, c.chain4);
  EXPECT_EQ((r.crtc[vga::CRTC_UNDERLINE] & vga::CRTC_UL_DWORD) != 0, c.dword);
  EXPECT_EQ(r.crtc[vga::CRTC_OFFSET], c.offset);
  EXPECT_EQ(r.attr[vga::ATTR_PEL_PANNING], c.mode == 0x03 ? 8 : 0);  // 9-dot text characters pan by 8
  // The next attribute port write must be taken as an index, whatever came before.
  EXPECT_FALSE(r.attr_expects_data);
  EXPECT_EQ(pc::graphics_active(), c.graphics);
  const pc::Picture picture = pc::scan_out();
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  // Exactly one entry: the host hears of each mode set once, and of the reset not at all.
  EXPECT_EQ(recorder.modes, std::vector<uint8_t>{c.mode});
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSet,
                         ::testing::ValuesIn(std::vector<ModeCase>{
                             {"Text", 0x03, false, 0, 0, false, false, 40},
                             {"Planar320", 0x0D, true, 320, 200, false, false, 20},
                             {"Planar640", 0x12, true, 640, 480, false, false, 40},
                             {"Colour256", 0x13, true, 320, 200, true, true, 40},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoBios, ModeThirteenLoadsTheStandardColoursFirst) {
  call(0x0013);
  // Levels are six-bit: 21 and 42 are one and two thirds of 63. Entry 6 has its green halved,
  // giving brown instead of dark yellow.
  const uint8_t expected[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                                   {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                   {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  const auto& dac = pc::vga_registers().dac;
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(dac[i * 3 + k], expected[i][k]) << "entry " << i;
  // Then a grey ramp from black to white, and every entry within six bits.
  EXPECT_EQ(dac[16 * 3], 0);
  // Entry 31 closes the 16-step ramp; its red byte is at index 93.
  EXPECT_EQ(dac[31 * 3], 63);
  for (uint8_t v : dac) EXPECT_LE(v, 63);
}

TEST_F(VideoBios, OnlyTheModeByteCountsAndItsTopBitKeepsMemory) {
  call(0x0013);
  pc::write_byte(pc::VIDEO_SEGMENT, 5, 9);
  // 0x93 is 0x80 | 0x13; the stored mode must come back without the flag.
  call(0x0093);  // mode 0x13 again, memory kept
  EXPECT_EQ(pc::vga_registers().mode, 0x13);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 5), 9);
  // The same mode without the flag clears the byte, so it was the flag that kept it.
  call(0x0013);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 5), 0);
}

TEST_F(VideoBios, UnknownModeChangesNothing) {
  call(0x0013);
  pc::write_byte(pc::VIDEO_SEGMENT, 5, 9);
  const pc::Regs regs = call(0x0077);
  // A successful set returns AX as 0; an unknown mode leaves the caller's value.
  EXPECT_EQ(regs.ax, 0x0077);
  EXPECT_EQ(pc::vga_registers().mode, 0x13);
  EXPECT_EQ(pc::read_byte(pc::VIDEO_SEGMENT, 5), 9);
  EXPECT_EQ(recorder.modes, std::vector<uint8_t>{0x13});
}

TEST_F(VideoBios, ModeSetPutsTheMouseInTheModesRange) {
  mouse_call(0x0007, 0, 100, 200);  // a horizontal range of 100..200
  call(0x0013);
  const auto& mouse = pc::mouse_driver_state();
  // Mouse columns run to 639 even though this mode is 320 pixels wide, and the narrowed range is
  // gone.
  EXPECT_EQ(mouse.max_x, 639);
  EXPECT_EQ(mouse.max_y, 199);
  // The pointer is recentred: half of 640 columns and half of 200 rows.
  EXPECT_EQ(mouse.x, 320);
  EXPECT_EQ(mouse.y, 100);
  call(0x0012);
  EXPECT_EQ(pc::mouse_driver_state().max_y, 479);
}

TEST_F(VideoBios, DisplayCombinationAnswersVgaColour) {
  const pc::Regs regs = call(0x1A00);
  // AL echoing the function number is how a caller knows the call is supported.
  EXPECT_EQ(regs.ax & 0xFF, 0x1A);
  EXPECT_EQ(regs.bx, 0x0008);
}

TEST_F(VideoBios, RomFontPointsAtAReadableCharacterTable) {
  const pc::Regs regs = call(0x1130, 0x0300);
  EXPECT_EQ(regs.es, 0xF000);
  // ES:BP is the address a DOS program would use; far_data is the same table as a host pointer,
  // and the two are compared below.
  EXPECT_EQ(regs.bp, 0xFA6E);
  ASSERT_NE(regs.far_data, nullptr);
  const auto* table = static_cast<const uint8_t*>(regs.far_data);
  // 128 characters of 8 rows, one byte a row: 1024 bytes.
  std::vector<uint8_t> rom(128 * 8);
  pc::read_bytes(regs.es, regs.bp, rom.data(), rom.size());
  EXPECT_TRUE(std::equal(rom.begin(), rom.end(), table));
  auto ink = [&](int ch) {
    int bits = 0;
    for (int row = 0; row < 8; ++row) bits += __builtin_popcount(table[ch * 8 + row]);
    return bits;
  };
  EXPECT_EQ(ink(0), 0);
  EXPECT_EQ(ink(' '), 0);
  EXPECT_GT(ink('A'), 10);
  EXPECT_NE(std::vector<uint8_t>(table + 'A' * 8, table + 'A' * 8 + 8),
            std::vector<uint8_t>(table + 'B' * 8, table + 'B' * 8 + 8));
  // The row with the bar of 'H' is full width across its two strokes, the
  // leftmost pixel in the top bit.
  EXPECT_EQ(pc::read_byte(0xF000, static_cast<uint16_t>(0xFA6E + 'H' * 8 + 3)) & 0x80, 0x80);
  // ROM is read only; the byte past the table is no memory.
  pc::write_byte(0xF000, 0xFA6E + 'A' * 8, 0);
  EXPECT_EQ(pc::read_byte(0xF000, 0xFA6E + 'A' * 8), table['A' * 8]);
  EXPECT_EQ(pc::read_byte(0xF000, 0xFA6E + 1024), 0xFF);
}

TEST_F(VideoBios, OtherFontTablesAreNotOffered) {
  const pc::Regs regs = call(0x1130, 0x0600);
  // A null pointer and a zero segment tell the caller that no table was returned.
  EXPECT_EQ(regs.far_data, nullptr);
  EXPECT_EQ(regs.es, 0);
}

}  // namespace
