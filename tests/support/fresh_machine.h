// fresh_machine.h - a new stand-in PC for every test.
//
// support/fresh_machine.cpp is built once for each floor a unit test may
// stand on (tests/CMakeLists.txt): test_machine_platform, _raster, _gfx and
// _text reset that floor and the ones below it and nothing else, so that a
// unit test of a floor links no floor above it; test_machine resets the
// whole library, for the guide's tests. A test includes the headers of
// what it uses itself.
#pragma once

#include <gtest/gtest.h>

// The state of the floors this fixture stands on reset (the machine as at
// power-on), then mode 0x13 set through the BIOS and, from the raster floor
// up, the linear screen at 0xA000 as the guide's start-up leaves it
// (init_screen_target): ready to draw on.
void start_mode13();

class FreshMachine : public ::testing::Test {
 protected:
  void SetUp() override { start_mode13(); }
};
