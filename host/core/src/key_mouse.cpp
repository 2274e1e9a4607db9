// key_mouse.cpp - the keys that stand for the mouse: the arrows move the
// driver's pointer, Space and Enter hold the left button, Page Up and Page
// Down the right one in the half that pages that way.
#include <algorithm>
#include <iterator>

#include <dosgfx/host/key_mouse.h>
#include <dosgfx/platform/mouse_driver.h>

namespace dosgfx::host {
namespace {

enum class Does { Move, LeftButton, RightUpper, RightLower };

struct MappedKey {
  std::string_view name;  // keys.h's name
  Does does;
  int dx = 0, dy = 0;  // Move: the direction
};

constexpr std::array<MappedKey, KeyMouse::KEYS> MAPPED_KEYS{{
    {"up", Does::Move, 0, -1},
    {"down", Does::Move, 0, 1},
    {"left", Does::Move, -1, 0},
    {"right", Does::Move, 1, 0},
    {"space", Does::LeftButton},
    {"enter", Does::LeftButton},
    {"pgup", Does::RightUpper},
    {"pgdn", Does::RightLower},
}};

constexpr uint16_t LEFT_BUTTON = 1, RIGHT_BUTTON = 2;

const MappedKey* find(std::string_view name) {
  const auto key =
      std::find_if(MAPPED_KEYS.begin(), MAPPED_KEYS.end(), [&](const MappedKey& k) { return k.name == name; });
  return key == MAPPED_KEYS.end() ? nullptr : &*key;
}

// The pointer one step (or a big one) on from the driver's position; the
// driver clamps it to its range.
void step(const MappedKey& key, bool big, MouseFeed& feed) {
  const pc::MouseDriverState& state = pc::mouse_driver_state();
  const int steps = big ? KEY_BIG_STEP : 1;
  feed.move({state.x + key.dx * KEY_STEP_ACROSS * steps, state.y + key.dy * KEY_STEP_DOWN * steps});
}

// The pointer into the upper or lower half of the driver's vertical range,
// unless it is there already; the middle row is neither half's.
void into_half(bool upper, MouseFeed& feed) {
  const pc::MouseDriverState& state = pc::mouse_driver_state();
  const int middle = (state.min_y + state.max_y + 1) / 2;
  if (upper && state.y < middle) return;
  if (!upper && state.y > middle) return;
  const int y = upper ? state.min_y + (middle - state.min_y) / 2 : middle + (state.max_y - middle + 1) / 2;
  feed.move({state.x, y});
}

}  // namespace

bool KeyMouse::maps(std::string_view name) { return find(name) != nullptr; }

uint16_t KeyMouse::buttons() const {
  uint16_t held = 0;
  for (size_t i = 0; i < KEYS; ++i) {
    if (!held_[i]) continue;
    const Does does = MAPPED_KEYS[i].does;
    if (does != Does::Move)
      held = static_cast<uint16_t>(held | (does == Does::LeftButton ? LEFT_BUTTON : RIGHT_BUTTON));
  }
  return held;
}

bool KeyMouse::key(std::string_view name, KeyEdge edge, bool big, MouseFeed& feed, uint16_t mouse_buttons) {
  const MappedKey* key = find(name);
  if (key == nullptr) return false;
  bool& held = held_[static_cast<size_t>(key - MAPPED_KEYS.data())];
  if (key->does == Does::Move) {
    held = edge != KeyEdge::Up;
    if (edge != KeyEdge::Up) step(*key, big, feed);
    return true;
  }
  // A button: its key's repeats change nothing; a release of a key that
  // was never taken down here (pressed before, or on a page control) none.
  if (edge == KeyEdge::Repeat || held == (edge == KeyEdge::Down)) return true;
  if (edge == KeyEdge::Down && key->does != Does::LeftButton) into_half(key->does == Does::RightUpper, feed);
  held = edge == KeyEdge::Down;
  feed.buttons(static_cast<uint16_t>(mouse_buttons | buttons()), std::nullopt);
  return true;
}

void KeyMouse::release_all(MouseFeed& feed, uint16_t mouse_buttons) {
  const uint16_t before = buttons();
  held_.fill(false);
  if (before != 0) feed.buttons(mouse_buttons, std::nullopt);
}

std::string key_mouse_help() {
  return "  arrow keys        move the pointer two pixels (with Shift sixteen); held,\n"
         "                    they move on\n"
         "  Space or Enter    the left button, held as long as the key is\n"
         "  Page Up           the right button in the upper half of the picture (the\n"
         "                    pointer goes into that half first if it is not there)\n"
         "  Page Down         the right button in the lower half, likewise\n";
}

}  // namespace dosgfx::host
