// mouse_driver.h - the stand-in mouse driver's state as tests see it, and
// its rule for taps.
//
// Programs reach the driver only through int33 (bios.h); hosts feed it
// through input.h. Positions are in the driver's units.
//
// The driver takes every change when it is fed, as its interrupt would: the
// buttons, the position, and the counts and last positions of functions 5
// and 6 are exact at every call. Function 3 adds one thing, so that a quick
// click is not lost between two reads of a program that polls once a frame:
// a tap (every button of a press let go again less than TAP_SHORTER_THAN_US
// after it was fed down, before any function 3 saw it held: a touchpad's
// click, a synthetic one) is shown held by the first function 3 that comes
// within TAP_SHOWN_WITHIN_US of its first press, and released by the next.
// Taps are shown in order, one read each, and a tap of a button the read
// before reported held comes one read later, after a read that reports it
// up; a tap that no read reaches in time is lost, as a real click that
// short would be. A press of a button that is
// not part of a waiting tap drops the tap, so that a tap never joins another
// button into a report of both. Functions 5 and 6 never show a tap.
#pragma once

#include <array>
#include <cstdint>

namespace dosgfx::pc {

inline constexpr int MOUSE_BUTTONS = 3;  // left, right, middle
// The horizontal range a reset or mode set gives, in every mode: 0..639,
// two units per column of a 320-pixel picture. Hosts map the pointer onto it.
inline constexpr int16_t MOUSE_UNITS_ACROSS = 640;
// A press and its release fed closer together than this (under 1/70 s) are
// a tap, if no function 3 saw the press.
inline constexpr uint64_t TAP_SHORTER_THAN_US = 14'286;
// A tap is shown by the first function 3 at most this long after its press.
inline constexpr uint64_t TAP_SHOWN_WITHIN_US = 100'000;

struct MouseDriverState {
  int16_t x = 0, y = 0;                                         // pointer position
  int16_t min_x = 0, max_x = MOUSE_UNITS_ACROSS - 1;            // horizontal range (function 7)
  int16_t min_y = 0, max_y = 199;                               // vertical range (function 8)
  uint16_t buttons = 0;                                         // held now: bit 0 left, 1 right, 2 middle
  std::array<uint16_t, MOUSE_BUTTONS> presses{};                // since the last function 5 for that button
  std::array<uint16_t, MOUSE_BUTTONS> releases{};               // since the last function 6 for that button
  std::array<int16_t, MOUSE_BUTTONS> press_x{}, press_y{};      // position at the last press
  std::array<int16_t, MOUSE_BUTTONS> release_x{}, release_y{};  // position at the last release
  int hide_counter = -1;                                        // 0: pointer shown; below 0: hidden
  int16_t hot_x = 0, hot_y = 0;                                 // pointer hot spot (function 9)
  std::array<uint16_t, 32> shape{};                             // 16 rows screen mask, then 16 rows pointer mask
  bool exclusion_active = false;                                // function 0x10's rectangle in force
  int16_t exclusion_left = 0, exclusion_top = 0, exclusion_right = 0, exclusion_bottom = 0;
};

const MouseDriverState& mouse_driver_state();

}  // namespace dosgfx::pc
