// The mouse driver behind INT 0x33 and the keyboard queue, as programs see
// them and as hosts feed them.

#include <array>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/mouse_driver.h>

#include "support/adapter_access.h"
#include "support/case_names.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    bios_set_mode(0x13);
  }
};

TEST_F(MouseDriver, ResetAnswersInstalledAndCentresThePointer) {
  mouse_call(0x0007, 0, 10, 20);
  mouse_call(0x0001);
  const pc::Regs reset = mouse_call(0x0000);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 3);
  const pc::Regs read = mouse_call(0x0003);
  EXPECT_EQ(read.cx, 320);
  EXPECT_EQ(read.dx, 100);
  EXPECT_EQ(pc::mouse_driver_state().min_x, 0);
  EXPECT_EQ(pc::mouse_driver_state().max_x, 639);
  EXPECT_EQ(pc::mouse_driver_state().hide_counter, -1);
  EXPECT_EQ(mouse_call(0x0021).ax, 0xFFFF);
}

TEST_F(MouseDriver, ReadGivesPositionAndHeldButtons) {
  feed_mouse(123, 45, 0x01);
  pc::Regs read = mouse_call(0x0003);
  EXPECT_EQ(read.bx, 1);
  EXPECT_EQ(read.cx, 123);
  EXPECT_EQ(read.dx, 45);
  pc::feed_mouse_buttons(0x03);
  EXPECT_EQ(mouse_call(0x0003).bx, 3);
  pc::feed_mouse_buttons(0xFF);  // only three buttons exist
  EXPECT_EQ(mouse_call(0x0003).bx, 7);
}

TEST_F(MouseDriver, PressAndReleaseInfoCountSinceTheLastAskAndKeepPositions) {
  feed_mouse(10, 20, 0x02);      // right down at (10, 20)
  feed_mouse(30, 40, 0x00);      // right up at (30, 40)
  pc::feed_mouse_buttons(0x02);  // right down at (30, 40)
  pc::Regs press = mouse_call(0x0005, 1);
  EXPECT_EQ(press.ax, 0x02);  // buttons held now
  EXPECT_EQ(press.bx, 2);     // presses since the last ask
  EXPECT_EQ(press.cx, 30);
  EXPECT_EQ(press.dx, 40);
  EXPECT_EQ(mouse_call(0x0005, 1).bx, 0);  // the ask cleared the count
  const pc::Regs release = mouse_call(0x0006, 1);
  EXPECT_EQ(release.bx, 1);
  EXPECT_EQ(release.cx, 30);
  EXPECT_EQ(mouse_call(0x0005, 0).bx, 0);  // the left button was never pressed
  EXPECT_EQ(mouse_call(0x0005, 7).bx, 0);  // no such button
}

struct RangeCase {
  const char* name;
  uint16_t function, from, to;  // function 7 or 8, CX, DX
  int16_t lo, hi;               // range in force afterwards
  int16_t x, y;                 // pointer afterwards, starting from (320, 100)
};

class MouseRange : public MouseDriver, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(MouseRange, IsOrderedAndClampsThePointer) {
  const auto& c = GetParam();
  mouse_call(c.function, 0, c.from, c.to);
  const auto& s = pc::mouse_driver_state();
  EXPECT_EQ(c.function == 7 ? s.min_x : s.min_y, c.lo);
  EXPECT_EQ(c.function == 7 ? s.max_x : s.max_y, c.hi);
  const pc::Regs read = mouse_call(0x0003);
  EXPECT_EQ(static_cast<int16_t>(read.cx), c.x);
  EXPECT_EQ(static_cast<int16_t>(read.dx), c.y);
}

INSTANTIATE_TEST_SUITE_P(Ranges, MouseRange,
                         ::testing::ValuesIn(std::vector<RangeCase>{
                             {"XInside", 7, 100, 500, 100, 500, 320, 100},
                             {"XBelowPointer", 7, 0, 200, 0, 200, 200, 100},
                             {"XReversed", 7, 500, 400, 400, 500, 400, 100},
                             {"YReversed", 8, 150, 120, 120, 150, 320, 120},
                             {"YNegative", 8, static_cast<uint16_t>(-50), 50, -50, 50, 320, 50},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseDriver, SetPositionAndFedPositionsAreClampedToTheRanges) {
  mouse_call(0x0007, 0, 100, 200);
  mouse_call(0x0008, 0, 10, 20);
  mouse_call(0x0004, 0, 150, 15);
  pc::Regs read = mouse_call(0x0003);
  EXPECT_EQ(read.cx, 150);
  EXPECT_EQ(read.dx, 15);
  mouse_call(0x0004, 0, 900, static_cast<uint16_t>(-5));
  read = mouse_call(0x0003);
  EXPECT_EQ(read.cx, 200);
  EXPECT_EQ(read.dx, 10);
  pc::feed_mouse_position(-100, 1000);
  read = mouse_call(0x0003);
  EXPECT_EQ(read.cx, 100);
  EXPECT_EQ(read.dx, 20);
}

TEST_F(MouseDriver, ShowCountsUpToZeroAndHideCountsDown) {
  const auto& s = pc::mouse_driver_state();
  mouse_call(0x0002);
  mouse_call(0x0002);
  EXPECT_EQ(s.hide_counter, -3);
  mouse_call(0x0001);
  mouse_call(0x0001);
  EXPECT_EQ(s.hide_counter, -1);
  mouse_call(0x0001);
  mouse_call(0x0001);
  EXPECT_EQ(s.hide_counter, 0);
  mouse_call(0x0002);
  EXPECT_EQ(s.hide_counter, -1);
}

TEST_F(MouseDriver, KeepsThePointerShapeAndExclusionRectangle) {
  std::array<uint8_t, 64> masks{};
  for (size_t i = 0; i < masks.size(); ++i) masks[i] = static_cast<uint8_t>(i);
  pc::Regs regs;
  regs.ax = 0x0009;
  regs.bx = 3;
  regs.cx = 4;
  regs.far_data = masks.data();
  pc::int33(regs);
  const auto& s = pc::mouse_driver_state();
  EXPECT_EQ(s.hot_x, 3);
  EXPECT_EQ(s.hot_y, 4);
  EXPECT_EQ(s.shape[0], 0x0100);  // words are little-endian
  EXPECT_EQ(s.shape[31], 0x3F3E);

  mouse_call(0x0010, 0, 10, 20, 30, 40);
  EXPECT_TRUE(s.exclusion_active);
  EXPECT_EQ(s.exclusion_left, 10);
  EXPECT_EQ(s.exclusion_bottom, 40);
  mouse_call(0x0001);  // showing the pointer ends the exclusion
  EXPECT_FALSE(s.exclusion_active);
}

TEST(Keyboard, CharactersQueueInOrderAndScanKeysComeAsZeroThenCode) {
  pc::reset_machine();
  EXPECT_FALSE(pc::key_waiting());
  pc::feed_key('a');
  pc::feed_scan_key(0x48);  // up arrow
  pc::feed_key(27);
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 'a');
  EXPECT_EQ(pc::read_key(), 0);
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(pc::read_key(), 0x48);
  EXPECT_EQ(pc::read_key(), 27);
  EXPECT_FALSE(pc::key_waiting());
}

TEST(Keyboard, InputArrivedIsTakenOnce) {
  pc::reset_machine();
  EXPECT_FALSE(pc::take_input_arrived());
  pc::feed_mouse_position(5, 5);
  EXPECT_TRUE(pc::take_input_arrived());
  EXPECT_FALSE(pc::take_input_arrived());
  pc::feed_key('x');
  EXPECT_TRUE(pc::take_input_arrived());
}

TEST(Keyboard, ReadingAnEmptyQueueWithNoHostEndsTheProgramInsteadOfHanging) {
  pc::reset_machine();
  try {
    (void)pc::read_key();
    FAIL() << "read_key returned without a key";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 124);
  }
}

TEST(Keyboard, PowerOnEmptiesTheQueue) {
  pc::feed_key('q');
  pc::reset_machine();
  EXPECT_FALSE(pc::key_waiting());
}

}  // namespace
