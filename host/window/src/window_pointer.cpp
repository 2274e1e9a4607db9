// window_pointer.cpp - where the pointer is: window points to the picture
// pixel under them (through the letterbox, on high-density displays too), to
// the driver's units, and the system's pointer shown over the bars only.
#include <algorithm>
#include <climits>

#include <dosgfx/platform/mouse_driver.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {

bool WindowHost::map_to_picture(int window_x, int window_y, int* x, int* y, bool* inside) const {
  if (window_ == nullptr || !view_.has_picture()) return false;
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  if (!view_.output_size(&output_w, &output_h) || window_w <= 0 || window_h <= 0) return false;
  // Window points to output pixels (they differ on high-density displays).
  const int64_t out_x = static_cast<int64_t>(window_x) * output_w / window_w;
  const int64_t out_y = static_cast<int64_t>(window_y) * output_h / window_h;
  // The box as the output's size now gives it, not as last drawn: a resize
  // can come before the frame that shows it.
  const int picture_w = view_.picture_width(), picture_h = view_.picture_height();
  const Box box = letterbox(output_w, output_h, picture_w, picture_h, options_.aspect);
  *inside = picture_pixel_at(box, picture_w, picture_h,
                             static_cast<int>(std::clamp<int64_t>(out_x, INT32_MIN / 2, INT32_MAX / 2)),
                             static_cast<int>(std::clamp<int64_t>(out_y, INT32_MIN / 2, INT32_MAX / 2)), x, y);
  return box.w > 0;
}

std::optional<DriverPoint> WindowHost::pointer_at(int window_x, int window_y) {
  int x = 0, y = 0;
  bool inside = false;
  if (!map_to_picture(window_x, window_y, &x, &y, &inside)) return std::nullopt;
  show_system_pointer(!inside);
  // The driver counts 640 units across the picture (two per pixel at 320).
  return DriverPoint{x * pc::MOUSE_UNITS_ACROSS / view_.picture_width(), y};
}

void WindowHost::show_system_pointer(bool show) {
  // Only changes go to SDL: each call reaches the window system.
  if (show == system_pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  system_pointer_shown_ = show;
}

void WindowHost::refresh_pointer(bool feed) {
  if (window_ == nullptr || SDL_GetMouseFocus() != window_) return;
  int window_x = 0, window_y = 0;
  SDL_GetMouseState(&window_x, &window_y);
  if (feed) {
    if (const auto at = pointer_at(window_x, window_y)) {
      mouse_.move(*at);
      input_arrived_ = true;
    }
    return;
  }
  int x = 0, y = 0;
  bool inside = false;
  if (map_to_picture(window_x, window_y, &x, &y, &inside)) show_system_pointer(!inside);
}

}  // namespace dosgfx::host::window
