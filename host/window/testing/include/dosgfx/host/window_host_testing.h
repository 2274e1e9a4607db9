// window_host_testing.h - for tests only: input as the window receives it,
// what the window shows, and a virtual clock. They act on the window host
// that run_window is running, from the program's own thread (its main
// routine). Not installed; programs never use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dosgfx::host {

// From the next run_window on: the host's clock is virtual (true) or real.
// On the virtual clock a wait passes at once (events are looked at, due
// frames shown, the clock moves to its end) and every poll point looks at
// the events, so a test sees what its input did at the next poll point and
// never waits on real time.
void use_virtual_window_clock(bool on);

struct WindowInput {
  enum Kind { Motion, ButtonDown, ButtonUp, Key, KeyUp, Text, Close, Resize, FocusLost };
  Kind kind = Motion;
  int x = 0, y = 0;     // Motion, ButtonDown, ButtonUp: position in window points; Resize: the new size
  uint16_t button = 0;  // ButtonDown, ButtonUp: 1 left, 2 right, 4 middle
  std::string text;     // Key, KeyUp: a key name as in scripts (esc, enter, f1 ... and the host's f11); Text: UTF-8
  bool ctrl = false;    // Key: held with Ctrl
  bool alt = false;     // Key: held with Alt
  bool shift = false;   // Key: held with Shift
  bool repeat = false;  // Key: the system's repeat of a held key
};

// Queues the input as the window system would deliver it; the host sees it
// at the next poll point that looks at events. False when no window runs or
// the key is unknown.
bool push_window_input(const WindowInput& input);

// The window's current frame as shown (renderer output, 0xAARRGGBB) and its
// size in pixels; false when no window is open.
bool read_window_frame(std::vector<uint32_t>* argb, int* width, int* height);

// Where the picture lies in that frame (x, y, w, h); false when none.
bool window_picture_box(int* x, int* y, int* w, int* h);

// Whether the window is open (a text mode set closes it).
bool window_open();

// The window's title now ("" when no window is open).
std::string window_title();

// Whether the window fills the desktop.
bool window_fullscreen();

// Whether the system pointer is shown (it hides over the picture only).
bool system_pointer_shown();

}  // namespace dosgfx::host
