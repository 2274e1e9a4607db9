// The INT 0x33 wrappers against the stand-in driver: buttons and position
// fed as a host would, ranges, press and release records, and the calls
// whose only effect is on the driver's own state.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/mouse_driver.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

struct ButtonCase {
  const char* name;
  uint16_t held;
};

// Case names, not bytes, in test listings.
const ButtonCase kButtons[] = {
    {"None", 0}, {"Left", 1}, {"Right", 2}, {"LeftAndRight", 3}, {"Middle", 4}, {"All", 7},
};

class MouseReadTest : public FreshMachine, public testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseReadTest, ReportsPositionAndHeldButtons) {
  feed_mouse(123, 45, GetParam().held);
  int16_t x = -1, y = -1, buttons = -1;
  mouse_read(&x, &y, &buttons);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(buttons, GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseReadTest, testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

class MouseWrapperTest : public FreshMachine {
 protected:
  static void read(int16_t& x, int16_t& y) {
    int16_t buttons = 0;
    mouse_read(&x, &y, &buttons);
  }
};

TEST_F(MouseWrapperTest, SetPositionReadsBackWithinTheRanges) {
  int16_t x = 0, y = 0;
  mouse_set_position(500, 150);
  read(x, y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 150);

  mouse_set_x_range(200, 400);
  mouse_set_y_range(10, 20);
  EXPECT_EQ(pc::mouse_driver_state().min_x, 200);
  EXPECT_EQ(pc::mouse_driver_state().max_x, 400);
  EXPECT_EQ(pc::mouse_driver_state().min_y, 10);
  EXPECT_EQ(pc::mouse_driver_state().max_y, 20);
  mouse_set_position(100, 5);
  read(x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 10);
  mouse_set_position(300, 15);
  read(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 15);
}

TEST_F(MouseWrapperTest, PressInfoStoresTheButtonMaskLast) {
  feed_mouse(60, 30, 1);
  pc::feed_mouse_buttons(0);
  feed_mouse(80, 40, 1);  // two presses of the left button, the left one held

  // One variable for button and count: the mask (1) wins over the count (2).
  int16_t x = 0, y = 0, shared = 0;
  mouse_press_info(&x, &y, &shared, &shared);
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 40);

  // The driver clears the count on every ask.
  pc::feed_mouse_buttons(0);
  pc::feed_mouse_buttons(1);
  int16_t button = 0, count = -1;
  mouse_press_info(&x, &y, &button, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(button, 1);
}

TEST_F(MouseWrapperTest, ReleaseInfoAsksAboutTheButtonGiven) {
  feed_mouse(10, 20, 2);
  feed_mouse(30, 40, 1);  // right released at (30, 40), left now held
  int16_t x = 0, y = 0, button = 1, count = 0;
  mouse_release_info(&x, &y, &button, &count);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(button, 1);  // the mask now: left held
  button = 0;            // the left button was never released
  mouse_release_info(&x, &y, &button, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(MouseWrapperTest, ShowHideShapeAndExclusionReachTheDriver) {
  const int start = pc::mouse_driver_state().hide_counter;
  mouse_show();
  EXPECT_EQ(pc::mouse_driver_state().hide_counter, start + 1);
  mouse_hide();
  EXPECT_EQ(pc::mouse_driver_state().hide_counter, start);

  std::array<uint16_t, 32> masks{};
  for (size_t i = 0; i < masks.size(); ++i) masks[i] = static_cast<uint16_t>(0x1111 * (i % 16) + i);
  mouse_set_pointer_shape(3, 7, masks.data());
  EXPECT_EQ(pc::mouse_driver_state().hot_x, 3);
  EXPECT_EQ(pc::mouse_driver_state().hot_y, 7);
  EXPECT_EQ(pc::mouse_driver_state().shape, masks);

  mouse_hide_in_rect(11, 22, 33, 44);
  const auto& state = pc::mouse_driver_state();
  EXPECT_TRUE(state.exclusion_active);
  EXPECT_EQ(state.exclusion_left, 11);
  EXPECT_EQ(state.exclusion_top, 22);
  EXPECT_EQ(state.exclusion_right, 33);
  EXPECT_EQ(state.exclusion_bottom, 44);
}

TEST_F(MouseWrapperTest, BothResetsRestoreRangesAndCentreThePointer) {
  for (void (*reset)() : {mouse_reset, mouse_soft_reset}) {
    mouse_set_x_range(100, 110);
    mouse_set_position(105, 3);
    reset();
    int16_t x = 0, y = 0;
    read(x, y);
    EXPECT_EQ(pc::mouse_driver_state().max_x, 639);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 100);
  }
}

}  // namespace
