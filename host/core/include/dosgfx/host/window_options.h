// window_options.h - what a program asks of the window: its first size,
// fullscreen, the picture's shape, where screenshots go and whether keys
// stand for the mouse. The runner reads
// them from the command line in every build, with or without the window
// host (window_host.h), so that a build without one still takes and checks
// the same options.
#pragma once

#include <string>

#include <dosgfx/host/letterbox.h>

namespace dosgfx::host {

struct WindowOptions {
  int scale = 3;                // window points per picture pixel across (down: times 1.2 with the 4:3 look),
                                // less where the screen is smaller
  bool fullscreen = false;      // start filling the desktop
  Aspect aspect = Aspect::Vga;  // the shape picture pixels show in
  std::string screenshots_dir;  // where Ctrl+F5 saves pictures (made if missing); "" is the current folder
  int screenshot_scale = 0;     // 1..8: each screenshot also as an upscaled copy (screenshot.h); 0: none
  bool keys_as_mouse = false;   // the program asked for keys as the mouse (key_mouse.h)
};

}  // namespace dosgfx::host
