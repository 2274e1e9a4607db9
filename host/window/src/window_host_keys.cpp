// window_host_keys.cpp - the host's own keys, which the program never sees:
// Alt+Enter and F11 switch fullscreen (window_fullscreen.cpp), Ctrl+F5 saves
// a screenshot, Ctrl+Shift+F5 starts and stops a recording
// (window_recording.cpp); and the notice that tells of it over the picture
// and in the title.
#include <filesystem>
#include <iostream>

#include <dosgfx/host/screenshot.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {

bool WindowHost::host_key(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  // A held key repeats; the host acts on the first press only, and keeps
  // the repeats from the program as well.
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    if (key.repeat == 0) toggle_fullscreen();
    return true;
  }
  if (ctrl && shift && sym == SDLK_F5) {
    if (key.repeat == 0) toggle_recording();
    return true;
  }
  if (ctrl && sym == SDLK_F5) {
    if (key.repeat == 0) save_screenshot();
    return true;
  }
  return false;
}

void WindowHost::save_screenshot() {
  std::error_code fs_error;
  const std::filesystem::path folder = options_.screenshots_dir.empty()
                                           ? std::filesystem::current_path(fs_error)
                                           : std::filesystem::path(options_.screenshots_dir);
  std::string error;
  SavedScreenshot saved;
  const ScreenshotOptions shot{.aspect = options_.aspect, .copy_scale = options_.screenshot_scale};
  bool all_saved = false;
  if (fs_error) {
    error = "cannot tell the current folder: " + fs_error.message();
  } else {
    all_saved = host::save_screenshot(folder, title_, pc::scan_out(), shot, &saved, &error);
  }
  // The path on stdout, for whoever started the program; reasons on stderr.
  if (!saved.path.empty()) std::cout << saved.path.string() << std::endl;
  if (!saved.copy.empty()) std::cout << saved.copy.string() << std::endl;
  if (all_saved) {
    notify("Screenshot saved: " + saved.path.string());
    return;
  }
  std::cerr << title_ << ": screenshot " << (saved.path.empty() ? "not saved" : "copy not saved") << ": " << error
            << "\n";
  notify(std::string(saved.path.empty() ? "Screenshot not saved: " : "Screenshot copy not saved: ") + error);
}

void WindowHost::notify(const std::string& notice) {
  if (window_ == nullptr) return;
  notice_ = notice;
  notice_end_us_ = now_us() + static_cast<uint64_t>(SCREENSHOT_NOTICE_MS) * 1000;
  SDL_SetWindowTitle(window_, (title_ + " - " + notice).c_str());
  repaint_ = true;
}

void WindowHost::end_notice_if_due() {
  if (notice_end_us_ == UINT64_MAX || now_us() < notice_end_us_) return;
  notice_end_us_ = UINT64_MAX;
  repaint_ = true;
  if (recorder_.active()) {
    // While a recording is on, a short notice and the title say so (the
    // recording takes the adapter's picture, never the notice).
    notice_ = RECORDING_ON_NOTICE;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, (title_ + " - recording").c_str());
    return;
  }
  notice_.clear();
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

}  // namespace dosgfx::host::window
