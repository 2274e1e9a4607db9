// window_host.h - the SDL2 window host as the runner sees it. Nothing here
// names SDL; window_host.cpp holds all of it and is left out of builds
// without a window (GUIDE_HAVE_WINDOW undefined).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <dosgfx/host/letterbox.h>

namespace host {

struct WindowOptions {
  int scale = 3;                // window points per picture pixel across (down: times 1.2 with the 4:3 look),
                                // less where the screen is smaller
  bool fullscreen = false;      // start filling the desktop
  Aspect aspect = Aspect::Vga;  // the shape picture pixels show in
  std::string screenshots_dir;  // where Ctrl+F5 saves pictures; "" is the current folder
};

// How long the window title tells of a saved screenshot.
inline constexpr int SCREENSHOT_NOTICE_MS = 2000;

// Opens the window, runs main on a fresh stand-in PC attached to it and
// returns its exit status (closing the window gives 0). When no display can
// be opened: a message saying so on stderr, and 2, before main runs.
// The host's own keys, never fed to the program: Alt+Enter and F11 switch
// desktop fullscreen on and off; Ctrl+F5 saves the picture as an indexed PNG
// (as a headless snapshot) named PROGRAM-NNNN.png, the first unused number,
// in options.screenshots_dir, and the title says so for a while.
int run_window(const WindowOptions& options, const std::string& program_name, const std::function<int()>& main);

// ---- For tests: input as the window receives it, and what it shows --------
// They act on the window host that run_window is running, from the
// program's own thread (its main routine).

struct WindowInput {
  enum Kind { Motion, ButtonDown, ButtonUp, Key, Text, Close, Resize };
  Kind kind = Motion;
  int x = 0, y = 0;     // Motion, ButtonDown, ButtonUp: position in window points; Resize: the new size
  uint16_t button = 0;  // ButtonDown, ButtonUp: 1 left, 2 right, 4 middle
  std::string text;     // Key: a key name as in scripts (esc, enter, f1 ... f11); Text: UTF-8 as typed
  bool ctrl = false;    // Key: held with Ctrl
  bool alt = false;     // Key: held with Alt
};

// Queues the input as the window system would deliver it; the host sees it
// at the next poll point. False when no window runs or the key is unknown.
bool push_window_input(const WindowInput& input);

// The window's current frame as shown (renderer output, 0xAARRGGBB) and its
// size in pixels; false when no window is open.
bool read_window_frame(std::vector<uint32_t>* argb, int* width, int* height);

// Whether the window is open (a text mode set closes it).
bool window_open();

// The window's title now ("" when no window is open).
std::string window_title();

// Whether the window fills the desktop.
bool window_fullscreen();

// Whether the system pointer is shown (it hides over the picture only).
bool system_pointer_shown();

}  // namespace host
