// fresh_machine.h - a new stand-in PC for every test.
#pragma once

#include <gtest/gtest.h>

// Power-on machine and every module's state back to its start value.
void reset_everything();

// reset_everything, then mode 0x13 and init_screen_target, as the guide's
// start-up leaves them: the linear screen ready to draw on.
void start_mode13();

class FreshMachine : public ::testing::Test {
 protected:
  void SetUp() override { start_mode13(); }
};
