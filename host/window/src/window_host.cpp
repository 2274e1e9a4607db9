// window_host.cpp - the window host's opening and closing: which display to
// open (and what to say when there is none), the window, run_window, and
// the mode sets that open and close the window.
//
// The host in full: one resizable window showing the adapter's picture in
// the shape a VGA monitor gives it (or square pixels), letterboxed and
// scaled sharply; real time; input from the window system; the host's own
// keys for fullscreen and screenshots. window_host_internal.h lists the
// files that make it up.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "window_host_internal.h"

namespace dosgfx {

namespace host {

namespace window {
namespace {

constexpr uint8_t TEXT_MODE = 0x03;     // mode_set(3): graphics end, the window closes
constexpr int DEFAULT_REFRESH_HZ = 60;  // when the display does not say

// An environment variable that is set and not empty, else null.
const char* set_variable(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// "the X display ':1' (DISPLAY)", "the Wayland display 'wayland-0' (WAYLAND_DISPLAY)", or both.
std::string displays_named(const char* x11, const char* wayland) {
  std::string named;
  if (x11 != nullptr) named += "the X display '" + std::string(x11) + "' named by DISPLAY";
  if (wayland != nullptr) {
    named +=
        (named.empty() ? "" : " and ") + std::string("the Wayland display '") + wayland + "' named by WAYLAND_DISPLAY";
  }
  return named;
}

}  // namespace

WindowHost* g_running = nullptr;
bool g_virtual_clock = false;

WindowHost::WindowHost(const WindowOptions& options, std::string title, bool virtual_time)
    : options_(options),
      title_(std::move(title)),
      clock_(virtual_time),
      fullscreen_(options.fullscreen),
      recorder_(RecordingOptions{.aspect = options.aspect, .scale = options.screenshot_scale}) {}

bool WindowHost::open(std::string* error) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Sized for the 320x200 picture every program starts with; a picture of
  // another size resizes it when it first shows.
  const Box size = display_size(320, 200, options_.aspect);
  const int scale = fitting_scale(0, size, options_.scale, 0, 0);
  sized_width_ = size.w * scale;
  sized_height_ = size.h * scale;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sized_width_,
                             sized_height_, flags);
  if (window_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  choose_fullscreen_way();
  if (!view_.open(window_, error)) {
    close_window();
    return false;
  }
  present_interval_us_ = 1'000'000 / DEFAULT_REFRESH_HZ;
  SDL_DisplayMode display{};
  const int display_index = SDL_GetWindowDisplayIndex(window_);
  if (display_index >= 0 && SDL_GetDesktopDisplayMode(display_index, &display) == 0 && display.refresh_rate > 0) {
    present_interval_us_ = 1'000'000 / static_cast<uint64_t>(display.refresh_rate);
  }
  // The program draws its own pointer over the picture; the system's shows
  // over the bars. Until the pointer moves, SDL's own state holds.
  system_pointer_shown_ = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  notice_.clear();
  notice_end_us_ = UINT64_MAX;
  SDL_StartTextInput();
  trace_.open(now_us(), present_interval_us_);
  return true;
}

void WindowHost::close_window() {
  view_.close();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_ = false;
}

void WindowHost::mode_set(uint8_t mode) {
  // A recording's file ends with the mode; it goes on in the next.
  if (recorder_.active()) {
    recorder_.mode_changed(now_us());
    report_recording();
  }
  if (mode == TEXT_MODE) {
    // Graphics are over: the window goes, as the monitor would leave the
    // picture. A later graphics mode opens it again.
    close_window();
    return;
  }
  if (window_ == nullptr) {
    std::string error;
    if (!open(&error)) {
      std::cerr << title_ << ": cannot open the window again: " << error << "\n";
      throw pc::ProgramExit{1};
    }
  }
  repaint_ = true;
}

}  // namespace window

int run_window(const WindowOptions& options, const std::string& program_name, const std::function<int()>& main) {
  using namespace window;
  // The picture is at most 640x480 and changes a few times a second: the
  // software renderer draws it with room to spare and opens in a fraction of
  // the time an OpenGL context takes to start (the window is up in well
  // under 100 ms). The environment variables SDL_RENDER_DRIVER and
  // SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const std::string no_display = program_name + ": cannot open a display: ";
  const std::string headless_hint = "; to run without one, use --headless SCRIPT\n";
  // Unless SDL_VIDEODRIVER names a driver, only the window systems the
  // environment names are tried: SDL would otherwise try them all, and one
  // that is not there can print its own complaint before ours (Wayland's
  // "XDG_RUNTIME_DIR is invalid"), or fall back to drivers that show nothing.
  const char* chosen = set_variable("SDL_VIDEODRIVER");
  const char* x11 = set_variable("DISPLAY");
  const char* wayland = set_variable("WAYLAND_DISPLAY");
  if (chosen == nullptr) {
    // A Wayland display named by a bare name lies in XDG_RUNTIME_DIR.
    if (wayland != nullptr && wayland[0] != '/' && set_variable("XDG_RUNTIME_DIR") == nullptr) {
      if (x11 == nullptr) {
        std::cerr << no_display << "the Wayland display '" << wayland
                  << "' named by WAYLAND_DISPLAY cannot be found, as XDG_RUNTIME_DIR is not set" << headless_hint;
        return 2;
      }
      wayland = nullptr;
    }
    if (x11 == nullptr && wayland == nullptr) {
      std::cerr << no_display << "no window system found (DISPLAY and WAYLAND_DISPLAY are not set)" << headless_hint;
      return 2;
    }
    const char* drivers = x11 != nullptr && wayland != nullptr ? "x11,wayland" : x11 != nullptr ? "x11" : "wayland";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (chosen == nullptr) {
      std::cerr << no_display << displays_named(x11, wayland) << " does not answer" << headless_hint;
    } else {
      std::cerr << no_display << "the video driver '" << chosen
                << "' named by SDL_VIDEODRIVER failed: " << SDL_GetError() << headless_hint;
    }
    return 2;
  }
  struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
  } session;
  WindowHost window(options, program_name, g_virtual_clock);
  std::string error;
  if (!window.open(&error)) {
    std::cerr << program_name << ": cannot open a window: " << error << headless_hint;
    return 2;
  }
  pc::reset_machine();
  struct Detach {
    ~Detach() {
      pc::attach_host(nullptr);
      g_running = nullptr;
    }
  } detach;
  pc::attach_host(&window);
  g_running = &window;
  int status = 0;
  try {
    status = main();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  window.end_recording();
  return status;
}

}  // namespace host

}  // namespace dosgfx
