// wait_input.cpp - waiting for a key or a click on the stand-in PC.
//
// Every key test and mouse query that finds nothing new lets the host idle
// until the next frame, so this loop costs no CPU while the picture is shown.
#include "wait_input.h"

#include <cstdint>

#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/console.h>

using namespace dosgfx;

namespace {

// The driver's button numbers for its press counts: left, right, middle.
constexpr int16_t BUTTONS[] = {0, 1, 2};

// Presses of button since the driver was last asked about it.
int16_t presses_of(int16_t button) {
  int16_t x = 0, y = 0, which = button, count = 0;
  mouse_press_info(&x, &y, &which, &count);
  return count;
}

}  // namespace

void wait_for_key_or_click() {
  mouse_reset();
  for (;;) {
    if (pc::key_waiting()) {
      if (pc::read_key() == 0) (void)pc::read_key();  // a key without a character: its scan code follows
      return;
    }
    for (int16_t button : BUTTONS) {
      if (presses_of(button) > 0) return;
    }
  }
}
