// window_host.h - the SDL2 window host as the runner sees it. Nothing here
// names SDL; the window_*.cpp files hold all of it (window_host_internal.h
// says which does what) and are left out of builds without a window
// (GUIDE_HAVE_WINDOW undefined). Tests reach into a running window through
// window_host_testing.h.
#pragma once

#include <functional>
#include <string>

#include <dosgfx/host/window_options.h>

namespace dosgfx::host {

// How long the notice of a saved screenshot shows, over the foot of the
// picture and in the window title.
inline constexpr int SCREENSHOT_NOTICE_MS = 2000;

// Opens the window, runs main on a fresh stand-in PC attached to it and
// returns its exit status (closing the window gives 0). When no display can
// be opened: a message saying why on stderr, and 2, before main runs.
// The host's own keys, never fed to the program: Alt+Enter and F11 switch
// desktop fullscreen on and off; Ctrl+F5 saves the picture (screenshot.h)
// as PROGRAM-NNNN.png, the first unused number, in options.screenshots_dir,
// writes its path to stdout, and shows a notice for a moment.
int run_window(const WindowOptions& options, const std::string& program_name, const std::function<int()>& main);

}  // namespace dosgfx::host
