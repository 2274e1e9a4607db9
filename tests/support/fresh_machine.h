// fresh_machine.h - a new stand-in PC for every test.
#pragma once

#include <gtest/gtest.h>

#include <dosgfx/dosgfx.h>

// reset_library, then mode 0x13 and init_screen_target, as the guide's
// start-up leaves them: the linear screen ready to draw on.
void start_mode13();

class FreshMachine : public ::testing::Test {
 protected:
  void SetUp() override { start_mode13(); }
};
