// window_fullscreen.cpp - the window filling the screen and back (Alt+Enter,
// F11, --fullscreen). Where a window manager makes windows fullscreen, SDL's
// desktop fullscreen asks it to; on a bare X server (window_x11.cpp) the
// host does it itself: the window moved and sized to the display's bounds
// and raised, then put back where and as large as it was.
#include "window_host_internal.h"

namespace dosgfx::host::window {

bool WindowHost::is_fullscreen() const {
  if (window_ == nullptr) return false;
  if (fullscreen_by_hand_) return fullscreen_;
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowHost::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool want = !fullscreen_;
  // Asked anew each time: a window manager may have come or gone. Leaving
  // goes the way the window went in.
  if (want) fullscreen_by_hand_ = !desktop_fullscreen_works(window_);
  if (fullscreen_by_hand_) {
    if (want) {
      if (!fill_screen_by_hand(current_window_box())) return;
    } else {
      put_window_back();
    }
    fullscreen_ = want;
    repaint_ = true;
    return;
  }
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    notify(std::string("Fullscreen not available: ") + SDL_GetError());
    return;
  }
  fullscreen_ = want;
  repaint_ = true;
}

void WindowHost::choose_fullscreen_way() {
  fullscreen_by_hand_ = !desktop_fullscreen_works(window_);
  if (!fullscreen_by_hand_ || !fullscreen_) return;
  // Made to start fullscreen, which nobody will grant: SDL forgets it, and
  // the window returns to the centre of the display when it leaves.
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, sized_width_, sized_height_);
  Box windowed{0, 0, sized_width_, sized_height_};
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
    windowed.x = bounds.x + (bounds.w - sized_width_) / 2;
    windowed.y = bounds.y + (bounds.h - sized_height_) / 2;
  }
  SDL_SetWindowPosition(window_, windowed.x, windowed.y);
  if (!fill_screen_by_hand(windowed)) fullscreen_ = false;
}

Box WindowHost::current_window_box() const {
  Box box;
  SDL_GetWindowPosition(window_, &box.x, &box.y);
  SDL_GetWindowSize(window_, &box.w, &box.h);
  return box;
}

bool WindowHost::fill_screen_by_hand(const Box& windowed) {
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
    notify(std::string("Fullscreen not available: ") + SDL_GetError());
    return false;
  }
  windowed_ = windowed;
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_RaiseWindow(window_);
  return true;
}

void WindowHost::put_window_back() {
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

}  // namespace dosgfx::host::window
