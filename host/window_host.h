// window_host.h - the SDL2 window host as the runner sees it. Nothing here
// names SDL; window_host.cpp holds all of it and is left out of builds
// without a window (GUIDE_HAVE_WINDOW undefined).
#pragma once

#include <functional>
#include <string>

namespace host {

struct WindowOptions {
  int scale = 3;            // window pixels per picture pixel
  bool fullscreen = false;  // fill the desktop, picture scaled by the largest whole factor that fits
};

// Opens the window, runs main on a fresh stand-in PC attached to it and
// returns its exit status (closing the window gives 0). When no display can
// be opened: a message saying so on stderr, and 2, before main runs.
int run_window(const WindowOptions& options, const std::string& program_name, const std::function<int()>& main);

}  // namespace host
