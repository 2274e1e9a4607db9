// mouse_driver.cpp - the stand-in mouse driver behind INT 0x33: position
// in driver units within its ranges, buttons with press and release counts,
// the show/hide counter, the pointer shape and the exclusion rectangle, and
// the taps that function 3 shows as clicks of one read (mouse_driver.h).
//
// The driver draws no pointer of its own (the guide draws its own and
// never shows the driver's); shape and exclusion are kept for those who ask.

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/clock.h>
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

// ---- Taps -------------------------------------------------------------------

uint16_t bit_of(size_t button) { return static_cast<uint16_t>(1u << button); }

void forget_taps(detail::MouseDriver& d) {
  d.taps.first = d.taps.waiting = 0;
  d.tap_shown = 0;
  d.reported = 0;
  d.chord.quick_and_unseen = false;  // a press begun before this is no tap after it
}

detail::MouseTap& tap_at(detail::MouseTaps& taps, size_t i) {
  return taps.ring[(taps.first + i) % detail::MouseTaps::CAPACITY];
}

void drop_oldest_tap(detail::MouseTaps& taps) {
  taps.first = (taps.first + 1) % detail::MouseTaps::CAPACITY;
  --taps.waiting;
}

void add_tap(detail::MouseTaps& taps, const detail::MouseTap& tap) {
  if (taps.waiting == detail::MouseTaps::CAPACITY) drop_oldest_tap(taps);
  tap_at(taps, taps.waiting++) = tap;
}

// A button goes down: the waiting taps it is no part of are dropped, so
// that none of them is shown together with it.
void drop_taps_without(detail::MouseTaps& taps, uint16_t bit) {
  size_t kept = 0;
  for (size_t i = 0; i < taps.waiting; ++i) {
    const detail::MouseTap tap = tap_at(taps, i);
    if (tap.buttons & bit) tap_at(taps, kept++) = tap;
  }
  taps.waiting = kept;
}

void note_press(detail::MouseDriver& d, size_t button, uint16_t held_before, uint64_t now) {
  detail::MouseChord& chord = d.chord;
  if (held_before == 0) chord = {0, now, true, chord.down_us};
  chord.buttons = static_cast<uint16_t>(chord.buttons | bit_of(button));
  chord.down_us[button] = now;
  drop_taps_without(d.taps, bit_of(button));
}

void note_release(detail::MouseDriver& d, size_t button, uint16_t held_after, uint64_t now) {
  detail::MouseChord& chord = d.chord;
  if (now - chord.down_us[button] >= TAP_SHORTER_THAN_US) chord.quick_and_unseen = false;
  if (held_after != 0 || !chord.quick_and_unseen) return;
  add_tap(d.taps, {chord.buttons, chord.pressed_us});
  chord.quick_and_unseen = false;
}

// What function 3 reports of the buttons: those held, or the next tap for
// one read and its release at the read after. A tap of a button the last
// read reported held waits one read more, which reports that button up: a
// press seen held and a tap fed with its release are two clicks, not one.
uint16_t buttons_for_read(detail::MouseDriver& d) {
  const uint16_t held = d.state.buttons;
  uint16_t reported = held;
  if (d.tap_shown != 0) {
    reported = static_cast<uint16_t>(held & ~d.tap_shown);
    d.tap_shown = 0;
  } else {
    const uint64_t now = now_us();
    detail::MouseTaps& taps = d.taps;
    while (taps.waiting != 0 && now - tap_at(taps, 0).pressed_us > TAP_SHOWN_WITHIN_US) drop_oldest_tap(taps);
    if (taps.waiting != 0) {
      const uint16_t tapped = tap_at(taps, 0).buttons;
      if (d.reported & tapped) {
        reported = static_cast<uint16_t>(held & ~tapped);
      } else {
        // Whatever is held belongs to the tap: a press of another button dropped it.
        drop_oldest_tap(taps);
        d.tap_shown = tapped;
        d.reported = static_cast<uint16_t>(tapped | held);
        return d.reported;
      }
    }
  }
  if (reported & held) d.chord.quick_and_unseen = false;  // the press was seen: no tap
  d.reported = reported;
  return reported;
}

// ---- Driver functions ---------------------------------------------------------

void software_reset() {
  detail::MouseDriver& d = driver();
  d.state = reset_state(d.state.buttons, d.mode);
  forget_taps(d);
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
    detail::idle_empty_poll();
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

// Releases are taken before presses, so that a change from one button to
// another in one feed ends the press in progress before the next begins.
void feed_mouse_buttons(uint16_t mask) {
  detail::MouseDriver& d = driver();
  MouseDriverState& m = d.state;
  mask &= 0x07;
  const uint64_t now = now_us();
  const uint16_t released = static_cast<uint16_t>(m.buttons & ~mask);
  const uint16_t pressed = static_cast<uint16_t>(mask & ~m.buttons);
  for (size_t b = 0; b < MOUSE_BUTTONS; ++b) {
    if (!(released & bit_of(b))) continue;
    ++d.events;
    ++m.releases[b];
    m.release_x[b] = m.x;
    m.release_y[b] = m.y;
    m.buttons = static_cast<uint16_t>(m.buttons & ~bit_of(b));
    note_release(d, b, m.buttons, now);
  }
  for (size_t b = 0; b < MOUSE_BUTTONS; ++b) {
    if (!(pressed & bit_of(b))) continue;
    ++d.events;
    ++m.presses[b];
    m.press_x[b] = m.x;
    m.press_y[b] = m.y;
    note_press(d, b, m.buttons, now);
    m.buttons = static_cast<uint16_t>(m.buttons | bit_of(b));
  }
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
      regs.bx = buttons_for_read(d);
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
