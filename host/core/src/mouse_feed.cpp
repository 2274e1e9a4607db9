// mouse_feed.cpp - pointer moves and buttons to the stand-in driver, as the
// host takes them.
#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/mouse_driver.h>

namespace dosgfx::host {

bool MouseFeed::move(DriverPoint at) {
  pc::feed_mouse_position(at.x, at.y);
  return true;
}

bool MouseFeed::buttons(uint16_t held, std::optional<DriverPoint> at) {
  held &= 0x07;
  const bool moved = at && move(*at);
  if (held == pc::mouse_driver_state().buttons) return moved;
  pc::feed_mouse_buttons(held);
  return true;
}

}  // namespace dosgfx::host
