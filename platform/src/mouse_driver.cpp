// mouse_driver.cpp - the stand-in mouse driver behind INT 0x33: position
// in driver units within its ranges, buttons with press and release counts,
// the show/hide counter, the pointer shape and the exclusion rectangle.
//
// The driver draws no pointer of its own (the guide draws its own and
// never shows the driver's); shape and exclusion are kept for those who ask.

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/input.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/services.h>

#include "adapter.h"

namespace dosgfx {

namespace pc {
namespace {

constexpr uint16_t BUTTON_COUNT = MOUSE_BUTTONS;  // BX after a reset

// The driver's own arrow: screen mask (AND) rows, then pointer mask (XOR) rows.
constexpr std::array<uint16_t, 32> DEFAULT_SHAPE = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                                    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
                                                    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                                    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

MouseDriverState g_mouse;    // the driver's state
uint8_t g_mode = MODE_TEXT;  // video mode the ranges were last set for
// What the last query reported, to tell a fruitless poll from a fresh one.
struct Seen {
  int16_t x, y;
  uint16_t buttons;
  uint32_t events;  // presses and releases ever counted
  uint64_t serial;  // input feeds ever made
  bool operator==(const Seen&) const = default;
};
Seen g_seen{};
uint32_t g_events = 0;        // presses and releases since power-on
uint32_t g_button_reads = 0;  // queries that reported the buttons since power-on

int16_t clamp_to(int value, int16_t lo, int16_t hi) {
  return static_cast<int16_t>(std::clamp(value, int{lo}, int{hi}));
}

void clamp_position() {
  g_mouse.x = clamp_to(g_mouse.x, g_mouse.min_x, g_mouse.max_x);
  g_mouse.y = clamp_to(g_mouse.y, g_mouse.min_y, g_mouse.max_y);
}

// The ranges and centred pointer a mode set or a reset gives.
void set_ranges_for_mode(uint8_t mode) {
  g_mode = mode;
  g_mouse.min_x = 0;
  g_mouse.max_x = MOUSE_UNITS_ACROSS - 1;
  g_mouse.min_y = 0;
  g_mouse.max_y = mode == MODE_PLANAR_640X480 ? 479 : 199;
  g_mouse.x = static_cast<int16_t>((g_mouse.max_x + 1) / 2);
  g_mouse.y = static_cast<int16_t>((g_mouse.max_y + 1) / 2);
}

// Function 0 and 0x21: everything back but the buttons physically held.
void software_reset() {
  const uint16_t held = g_mouse.buttons;
  g_mouse = MouseDriverState{};
  g_mouse.buttons = held;
  g_mouse.shape = DEFAULT_SHAPE;
  set_ranges_for_mode(g_mode);
}

Seen current_view() { return {g_mouse.x, g_mouse.y, g_mouse.buttons, g_events, detail::input_serial()}; }

// A query is a poll point; if nothing changed since the last query, idle
// to the next frame before answering. A key still waiting to be read counts
// as news: the program is about to read it (the second code of a key
// without a character, say), so this is no time to sleep.
void poll_for_query() {
  detail::poll_host();
  if (current_view() == g_seen && !detail::key_queued()) {
    detail::idle_until_next_frame();
    detail::poll_host();
  }
  g_seen = current_view();
}

void button_info(Regs& regs, bool presses) {
  poll_for_query();
  const uint16_t button = regs.bx;
  regs.ax = g_mouse.buttons;
  ++g_button_reads;
  if (button >= MOUSE_BUTTONS) {
    regs.bx = 0;
    regs.cx = static_cast<uint16_t>(g_mouse.x);
    regs.dx = static_cast<uint16_t>(g_mouse.y);
    return;
  }
  auto& count = presses ? g_mouse.presses[button] : g_mouse.releases[button];
  regs.bx = count;
  regs.cx = static_cast<uint16_t>(presses ? g_mouse.press_x[button] : g_mouse.release_x[button]);
  regs.dx = static_cast<uint16_t>(presses ? g_mouse.press_y[button] : g_mouse.release_y[button]);
  count = 0;
}

void set_range(uint16_t a, uint16_t b, int16_t& lo, int16_t& hi) {
  const auto first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
  lo = std::min(first, second);
  hi = std::max(first, second);
  clamp_position();
}

}  // namespace

const MouseDriverState& mouse_driver_state() { return g_mouse; }

uint32_t mouse_button_reads() { return g_button_reads; }

void feed_mouse_position(int x, int y) {
  g_mouse.x = clamp_to(x, g_mouse.min_x, g_mouse.max_x);
  g_mouse.y = clamp_to(y, g_mouse.min_y, g_mouse.max_y);
  detail::note_mouse_input();
}

void feed_mouse_buttons(uint16_t mask) {
  mask &= 0x07;
  const unsigned changed = g_mouse.buttons ^ mask;
  for (size_t b = 0; b < MOUSE_BUTTONS; ++b) {
    if (!((changed >> b) & 1u)) continue;
    ++g_events;
    if ((unsigned{mask} >> b) & 1u) {
      ++g_mouse.presses[b];
      g_mouse.press_x[b] = g_mouse.x;
      g_mouse.press_y[b] = g_mouse.y;
    } else {
      ++g_mouse.releases[b];
      g_mouse.release_x[b] = g_mouse.x;
      g_mouse.release_y[b] = g_mouse.y;
    }
  }
  g_mouse.buttons = mask;
  detail::note_mouse_input();
}

namespace detail {

void mouse_driver_call(Regs& regs) {
  switch (regs.ax) {
    case MOUSE_FN_RESET:
    case MOUSE_FN_SOFT_RESET:
      poll_host();
      software_reset();
      regs.ax = MOUSE_INSTALLED;
      regs.bx = BUTTON_COUNT;
      break;
    case MOUSE_FN_SHOW:
      poll_host();
      if (g_mouse.hide_counter < 0) ++g_mouse.hide_counter;
      g_mouse.exclusion_active = false;  // showing ends an exclusion area
      break;
    case MOUSE_FN_HIDE:
      poll_host();
      if (g_mouse.hide_counter > -32768) --g_mouse.hide_counter;
      break;
    case MOUSE_FN_READ:
      poll_for_query();
      regs.bx = g_mouse.buttons;
      ++g_button_reads;
      regs.cx = static_cast<uint16_t>(g_mouse.x);
      regs.dx = static_cast<uint16_t>(g_mouse.y);
      break;
    case MOUSE_FN_SET_POSITION:
      poll_host();
      g_mouse.x = clamp_to(static_cast<int16_t>(regs.cx), g_mouse.min_x, g_mouse.max_x);
      g_mouse.y = clamp_to(static_cast<int16_t>(regs.dx), g_mouse.min_y, g_mouse.max_y);
      break;
    case MOUSE_FN_PRESS_INFO:
      button_info(regs, true);
      break;
    case MOUSE_FN_RELEASE_INFO:
      button_info(regs, false);
      break;
    case MOUSE_FN_X_RANGE:
      poll_host();
      set_range(regs.cx, regs.dx, g_mouse.min_x, g_mouse.max_x);
      break;
    case MOUSE_FN_Y_RANGE:
      poll_host();
      set_range(regs.cx, regs.dx, g_mouse.min_y, g_mouse.max_y);
      break;
    case MOUSE_FN_POINTER_SHAPE:
      poll_host();
      g_mouse.hot_x = static_cast<int16_t>(regs.bx);
      g_mouse.hot_y = static_cast<int16_t>(regs.cx);
      // The masks are the program's 64 bytes at ES:DX, little-endian words.
      if (regs.far_data) {
        const auto* bytes = static_cast<const uint8_t*>(regs.far_data);
        for (size_t i = 0; i < g_mouse.shape.size(); ++i)
          g_mouse.shape[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      }
      break;
    case MOUSE_FN_HIDE_IN_RECT:
      poll_host();
      g_mouse.exclusion_active = true;
      g_mouse.exclusion_left = static_cast<int16_t>(regs.cx);
      g_mouse.exclusion_top = static_cast<int16_t>(regs.dx);
      g_mouse.exclusion_right = static_cast<int16_t>(regs.si);
      g_mouse.exclusion_bottom = static_cast<int16_t>(regs.di);
      break;
    default:
      poll_host();  // a function this driver lacks changes nothing
      break;
  }
}

void mouse_driver_reset_for_mode(uint8_t mode) { set_ranges_for_mode(mode); }

void mouse_driver_power_on() {
  g_mouse = MouseDriverState{};
  g_mode = MODE_TEXT;
  g_events = 0;
  g_button_reads = 0;
  software_reset();
  g_mouse.buttons = 0;
  g_seen = Seen{};
}

}  // namespace detail

namespace {
const bool g_mouse_powered_on = (detail::mouse_driver_power_on(), true);
}  // namespace

}  // namespace pc

}  // namespace dosgfx
