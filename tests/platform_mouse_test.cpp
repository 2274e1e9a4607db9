// The mouse driver behind INT 0x33 and the keyboard queue, as programs see
// them and as hosts feed them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/services.h>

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

// ---- What the driver reports as buttons change, on the host's clock --------

// One step of a driver case at at_ms of the clock: a feed, as a host makes
// it, or a call, as a program makes it. A call that finds nothing new since
// the one before idles to the next frame first, so it may answer up to a
// frame later than at_ms; a step never comes earlier than at_ms.
struct DriverStep {
  enum Kind { FEED, MOVE, RESET, READ, PRESSES, RELEASES } kind;
  uint32_t at_ms;
  uint16_t value;    // FEED: the buttons now held; MOVE: x (y stays); PRESSES, RELEASES: the button asked about
  uint16_t buttons;  // READ: BX; PRESSES, RELEASES: AX (the buttons held)
  int count;         // PRESSES, RELEASES: BX, the count since the last such call
  int x;             // READ: the pointer's x; PRESSES, RELEASES: x at that button's last press or release; -1: any
};

constexpr DriverStep fed(uint32_t ms, uint16_t held) { return {DriverStep::FEED, ms, held, 0, 0, -1}; }
constexpr DriverStep moved(uint32_t ms, uint16_t x) { return {DriverStep::MOVE, ms, x, 0, 0, -1}; }
constexpr DriverStep reset(uint32_t ms) { return {DriverStep::RESET, ms, 0, 0, 0, -1}; }
constexpr DriverStep reads(uint32_t ms, uint16_t buttons, int x = -1) {
  return {DriverStep::READ, ms, 0, buttons, 0, x};
}
constexpr DriverStep presses(uint32_t ms, uint16_t button, uint16_t held, int count, int x = -1) {
  return {DriverStep::PRESSES, ms, button, held, count, x};
}
constexpr DriverStep releases(uint32_t ms, uint16_t button, uint16_t held, int count, int x = -1) {
  return {DriverStep::RELEASES, ms, button, held, count, x};
}

struct DriverCase {
  const char* name;
  std::vector<DriverStep> steps;
};

// Buttons: 1 left, 2 right, 4 middle. A feed of the same mask twice at one
// moment is a press and release as one batch of events gives them.
const DriverCase kDriverCases[] = {
    // Every change is taken when fed, as a driver's interrupt takes it.
    {"MiddleHeldAfterUnreadClicksIsReadHeld",
     {fed(500, 1), fed(530, 0), fed(540, 1), fed(560, 0), fed(800, 4), reads(850, 4), fed(900, 0), reads(950, 0)}},
    {"PressInfoGivesTheButtonsHeldNow",
     {fed(100, 1), fed(160, 0), fed(400, 1), fed(400, 0), presses(470, 0, 0, 2), releases(470, 0, 0, 2)}},
    {"CountsAreThoseSinceTheLastCall",
     {fed(100, 1), fed(200, 0), presses(300, 0, 0, 1), fed(500, 1), fed(530, 0), fed(540, 1), fed(560, 0),
      presses(800, 0, 0, 2), releases(800, 0, 0, 3), presses(810, 0, 0, 0), releases(810, 0, 0, 0)}},
    {"ClickWhileNoReadComesIsLost", {fed(100, 2), fed(150, 0), reads(700, 0), presses(700, 1, 0, 1)}},
    {"LongPressIsReadWhileHeld", {fed(100, 1), reads(110, 1), reads(110, 1), fed(300, 0), reads(310, 0)}},
    {"TwoButtonsPressedTogether", {fed(100, 3), reads(110, 3), fed(200, 0), reads(210, 0)}},
    {"PressDuringAHeldButtonIsReadAtOnce",
     {fed(100, 1), reads(110, 1), fed(200, 3), fed(200, 2), reads(210, 2), fed(300, 0), reads(310, 0)}},
    {"ReleaseAndPressAgainBetweenReadsIsNotSeen",
     {fed(100, 1), reads(110, 1), fed(200, 0), fed(200, 1), reads(210, 1), fed(300, 0), reads(310, 0),
      presses(320, 0, 0, 2)}},
    {"QuickReleaseOfOneOfTwoIsNoTap",
     {fed(100, 3), fed(100, 1), reads(110, 1), reads(110, 1), fed(200, 0), reads(210, 0)}},
    // A tap: press and release under 1/70 s apart, before any read saw the press.
    {"TapIsReadOnceThenReleased", {fed(100, 1), fed(100, 0), reads(110, 1), reads(110, 0), reads(110, 0)}},
    {"RightTap", {fed(100, 2), fed(100, 0), reads(110, 2), reads(110, 0)}},
    {"MiddleTap", {fed(100, 4), fed(100, 0), reads(110, 4), reads(110, 0)}},
    {"PressAndReleaseUnderAFrameApartAreATap", {fed(100, 1), fed(114, 0), reads(150, 1), reads(150, 0)}},
    {"PressAndReleaseAFrameApartAreNoTap", {fed(100, 1), fed(115, 0), reads(150, 0)}},
    {"TapIsShownUpTo100MsAfterItsPress", {fed(100, 1), fed(110, 0), reads(200, 1), reads(200, 0)}},
    {"TapReadLaterIsLost", {fed(100, 1), fed(110, 0), reads(201, 0)}},
    {"PressSeenByAReadIsNoTap", {fed(100, 1), reads(105, 1), fed(110, 0), reads(120, 0), reads(120, 0)}},
    {"TwoTapsAreShownInOrder",
     {fed(100, 1), fed(100, 0), fed(100, 1), fed(100, 0), reads(100, 1), reads(100, 0), reads(100, 1), reads(100, 0),
      reads(100, 0)}},
    {"BothButtonsTappedTogetherAreOneTap",
     {fed(100, 1), fed(100, 3), fed(100, 2), fed(100, 0), reads(110, 3), reads(110, 0)}},
    {"PressOfAnotherButtonDropsAWaitingTap",
     {fed(100, 1), fed(100, 0), fed(105, 2), reads(110, 2), fed(300, 0), reads(310, 0)}},
    {"TapOfTheSameButtonAgainStillWaits",
     {fed(100, 1), fed(100, 0), fed(105, 1), reads(110, 1), reads(110, 0), reads(110, 1), fed(300, 0), reads(310, 0)}},
    {"TapAfterAPressSeenHeldComesAfterItsRelease",
     {fed(100, 1), reads(105, 1), fed(200, 0), fed(200, 1), fed(200, 0), reads(210, 0), reads(210, 1), reads(210, 0)}},
    {"TapIsNeverJoinedToAButtonHeldBefore",
     {fed(100, 1), reads(105, 1), fed(200, 3), fed(200, 1), reads(210, 1), fed(400, 0), reads(410, 0)}},
    {"AnotherButtonIsNotDelayedByATap",
     {fed(100, 1), fed(100, 0), reads(110, 1), fed(120, 2), reads(130, 2), fed(200, 0), reads(210, 0)}},
    {"TapShowsTheCurrentPosition",
     {moved(100, 10), fed(100, 1), fed(100, 0), moved(100, 300), reads(110, 1, 300), releases(120, 0, 0, 1, 10),
      presses(120, 0, 0, 1, 10)}},
    {"PressInfoNeverUsesATapUp",
     {fed(100, 1), fed(100, 0), presses(105, 0, 0, 1), releases(105, 0, 0, 1), reads(110, 1), reads(110, 0)}},
    {"ResetForgetsAWaitingTap", {fed(100, 1), fed(100, 0), reset(105), reads(110, 0)}},
};

class DriverButtons : public testing::TestWithParam<DriverCase> {
 protected:
  void SetUp() override {
    pc::reset_machine();
    bios_set_mode(0x13);
  }
  static void wait_until_ms(uint32_t ms) {
    const uint64_t at_us = uint64_t{ms} * 1000;
    const uint64_t now = pc::now_us();
    if (now < at_us) pc::delay_ms(static_cast<uint16_t>((at_us - now + 999) / 1000));
  }
};

TEST_P(DriverButtons, ReportsAsADriverDoes) {
  const std::vector<DriverStep>& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const DriverStep& s = steps[i];
    wait_until_ms(s.at_ms);
    SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(pc::now_us() / 1000) + " ms");
    switch (s.kind) {
      case DriverStep::FEED:
        pc::feed_mouse_buttons(s.value);
        break;
      case DriverStep::MOVE:
        pc::feed_mouse_position(s.value, 50);
        break;
      case DriverStep::RESET:
        mouse_call(pc::MOUSE_FN_RESET);
        break;
      case DriverStep::READ: {
        const pc::Regs read = mouse_call(pc::MOUSE_FN_READ);
        EXPECT_EQ(read.bx, s.buttons);
        if (s.x >= 0) {
          EXPECT_EQ(read.cx, s.x);
        }
        break;
      }
      case DriverStep::PRESSES:
      case DriverStep::RELEASES: {
        const pc::Regs info =
            mouse_call(s.kind == DriverStep::PRESSES ? pc::MOUSE_FN_PRESS_INFO : pc::MOUSE_FN_RELEASE_INFO, s.value);
        EXPECT_EQ(info.ax, s.buttons);
        EXPECT_EQ(info.bx, s.count);
        if (s.x >= 0) {
          EXPECT_EQ(info.cx, s.x);
        }
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Timelines, DriverButtons, testing::ValuesIn(kDriverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that never reads the buttons cannot make the driver keep more
// than its ring of taps; what it shows later is taps of that button, then
// nothing once they are too old.
TEST_F(MouseDriver, EndlessTapsWithoutReadsStayBounded) {
  for (int i = 0; i < 10'000; ++i) {
    pc::feed_mouse_buttons(0x01);
    pc::feed_mouse_buttons(0);
  }
  std::vector<uint16_t> reads;
  while (pc::now_us() < pc::TAP_SHOWN_WITHIN_US + 50'000) reads.push_back(mouse_call(pc::MOUSE_FN_READ).bx);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ(reads.front(), 1);
  EXPECT_EQ(reads.back(), 0);
  EXPECT_EQ(std::count(reads.begin(), reads.end(), 0) + std::count(reads.begin(), reads.end(), 1),
            static_cast<std::ptrdiff_t>(reads.size()));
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
