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

detail::MouseDriver& driver() { return detail::g_machine.mouse; }

int16_t clamp_to(int value, int16_t lo, int16_t hi) {
  return static_cast<int16_t>(std::clamp(value, int{lo}, int{hi}));
}

void clamp_position(MouseDriverState& m) {
  m.x = clamp_to(m.x, m.min_x, m.max_x);
  m.y = clamp_to(m.y, m.min_y, m.max_y);
}

// The ranges and centred pointer a mode set or a reset gives.
void set_ranges_for_mode(MouseDriverState& m, uint8_t mode) {
  m.min_x = 0;
  m.max_x = MOUSE_UNITS_ACROSS - 1;
  m.min_y = 0;
  m.max_y = mode == MODE_PLANAR_640X480 ? 479 : 199;
  m.x = static_cast<int16_t>((m.max_x + 1) / 2);
  m.y = static_cast<int16_t>((m.max_y + 1) / 2);
}

// What functions 0 and 0x21 leave: everything back but the buttons
// physically held.
MouseDriverState reset_state(uint16_t held, uint8_t mode) {
  MouseDriverState m;
  m.buttons = held;
  m.shape = DEFAULT_SHAPE;
  set_ranges_for_mode(m, mode);
  return m;
}

void software_reset() {
  detail::MouseDriver& d = driver();
  d.state = reset_state(d.state.buttons, d.mode);
}

detail::MouseSeen current_view() {
  const detail::MouseDriver& d = driver();
  return {d.state.x, d.state.y, d.state.buttons, d.events, detail::input_serial()};
}

// A query is a poll point; if nothing changed since the last query, idle
// to the next frame before answering. A key still waiting to be read counts
// as news: the program is about to read it (the second code of a key
// without a character, say), so this is no time to sleep.
void poll_for_query() {
  detail::poll_host();
  if (current_view() == driver().seen && !detail::key_queued()) {
    detail::idle_until_next_frame();
    detail::poll_host();
  }
  driver().seen = current_view();
}

void button_info(Regs& regs, bool presses) {
  poll_for_query();
  detail::MouseDriver& d = driver();
  MouseDriverState& m = d.state;
  const uint16_t button = regs.bx;
  regs.ax = m.buttons;
  ++d.button_reads;
  if (button >= MOUSE_BUTTONS) {
    regs.bx = 0;
    regs.cx = static_cast<uint16_t>(m.x);
    regs.dx = static_cast<uint16_t>(m.y);
    return;
  }
  auto& count = presses ? m.presses[button] : m.releases[button];
  regs.bx = count;
  regs.cx = static_cast<uint16_t>(presses ? m.press_x[button] : m.release_x[button]);
  regs.dx = static_cast<uint16_t>(presses ? m.press_y[button] : m.release_y[button]);
  count = 0;
}

void set_range(MouseDriverState& m, uint16_t a, uint16_t b, int16_t& lo, int16_t& hi) {
  const auto first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
  lo = std::min(first, second);
  hi = std::max(first, second);
  clamp_position(m);
}

}  // namespace

const MouseDriverState& mouse_driver_state() { return driver().state; }

uint32_t mouse_button_reads() { return driver().button_reads; }

void feed_mouse_position(int x, int y) {
  MouseDriverState& m = driver().state;
  m.x = clamp_to(x, m.min_x, m.max_x);
  m.y = clamp_to(y, m.min_y, m.max_y);
  detail::note_mouse_input();
}

void feed_mouse_buttons(uint16_t mask) {
  detail::MouseDriver& d = driver();
  MouseDriverState& m = d.state;
  mask &= 0x07;
  const unsigned changed = m.buttons ^ mask;
  for (size_t b = 0; b < MOUSE_BUTTONS; ++b) {
    if (!((changed >> b) & 1u)) continue;
    ++d.events;
    if ((unsigned{mask} >> b) & 1u) {
      ++m.presses[b];
      m.press_x[b] = m.x;
      m.press_y[b] = m.y;
    } else {
      ++m.releases[b];
      m.release_x[b] = m.x;
      m.release_y[b] = m.y;
    }
  }
  m.buttons = mask;
  detail::note_mouse_input();
}

namespace detail {

MouseDriverState power_on_mouse_state() noexcept { return reset_state(0, MODE_TEXT); }

void mouse_driver_call(Regs& regs) {
  MouseDriver& d = driver();
  MouseDriverState& m = d.state;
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
      if (m.hide_counter < 0) ++m.hide_counter;
      m.exclusion_active = false;  // showing ends an exclusion area
      break;
    case MOUSE_FN_HIDE:
      poll_host();
      if (m.hide_counter > -32768) --m.hide_counter;
      break;
    case MOUSE_FN_READ:
      poll_for_query();
      regs.bx = m.buttons;
      ++d.button_reads;
      regs.cx = static_cast<uint16_t>(m.x);
      regs.dx = static_cast<uint16_t>(m.y);
      break;
    case MOUSE_FN_SET_POSITION:
      poll_host();
      m.x = clamp_to(static_cast<int16_t>(regs.cx), m.min_x, m.max_x);
      m.y = clamp_to(static_cast<int16_t>(regs.dx), m.min_y, m.max_y);
      break;
    case MOUSE_FN_PRESS_INFO:
      button_info(regs, true);
      break;
    case MOUSE_FN_RELEASE_INFO:
      button_info(regs, false);
      break;
    case MOUSE_FN_X_RANGE:
      poll_host();
      set_range(m, regs.cx, regs.dx, m.min_x, m.max_x);
      break;
    case MOUSE_FN_Y_RANGE:
      poll_host();
      set_range(m, regs.cx, regs.dx, m.min_y, m.max_y);
      break;
    case MOUSE_FN_POINTER_SHAPE:
      poll_host();
      m.hot_x = static_cast<int16_t>(regs.bx);
      m.hot_y = static_cast<int16_t>(regs.cx);
      // The masks are the program's 64 bytes at ES:DX, little-endian words.
      if (regs.far_data) {
        const auto* bytes = static_cast<const uint8_t*>(regs.far_data);
        for (size_t i = 0; i < m.shape.size(); ++i)
          m.shape[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      }
      break;
    case MOUSE_FN_HIDE_IN_RECT:
      poll_host();
      m.exclusion_active = true;
      m.exclusion_left = static_cast<int16_t>(regs.cx);
      m.exclusion_top = static_cast<int16_t>(regs.dx);
      m.exclusion_right = static_cast<int16_t>(regs.si);
      m.exclusion_bottom = static_cast<int16_t>(regs.di);
      break;
    default:
      poll_host();  // a function this driver lacks changes nothing
      break;
  }
}

void mouse_driver_reset_for_mode(uint8_t mode) {
  MouseDriver& d = driver();
  d.mode = mode;
  set_ranges_for_mode(d.state, mode);
}

}  // namespace detail
}  // namespace pc

}  // namespace dosgfx
