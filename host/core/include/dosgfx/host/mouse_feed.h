// mouse_feed.h - the mouse as both hosts feed it to the stand-in driver: the
// pointer where the window system saw it, then the buttons held.
//
// Every change goes to the driver the moment the host takes it from the
// window system, as a driver's interrupt takes it. The driver keeps a quick
// click from being lost between two reads of a program that polls once a
// frame: a press and release fed less than 1/70 s apart, before the program
// read the press, are shown to function 3 as a click of one read
// (<dosgfx/platform/mouse_driver.h>). So a host feeds what it takes in one
// batch of events at one moment, and nothing holds a change back.
#pragma once

#include <cstdint>
#include <optional>

namespace dosgfx::host {

// A pointer position in driver units.
struct DriverPoint {
  int x = 0, y = 0;
};

class MouseFeed {
 public:
  // The pointer is now at (x, y) in driver units. True: something was fed.
  bool move(DriverPoint at);
  // The buttons held now (bit 0 left, 1 right, 2 middle), the pointer at
  // `at` when the host knows where: the position first, so that a press or
  // release counts where it happened. True when anything was fed.
  bool buttons(uint16_t held, std::optional<DriverPoint> at);
};

}  // namespace dosgfx::host
