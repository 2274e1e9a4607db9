// fresh_guide.h - a new stand-in PC and a guide that has not started, for
// the tests of the guide's own pieces.
#pragma once

#include <dosgfx/app/state.h>
#include <dosgfx/dosgfx.h>

#include "support/fresh_machine.h"

// The guide's buffers released and its state zeroed, then a fresh machine.
inline void reset_guide_and_library() {
  dosgfx::reset_app();
  dosgfx::reset_library();
}

class FreshGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    dosgfx::reset_app();
    start_mode13();
  }
};
