// notice.h - a line of text that the window host lays over the foot of the
// picture for a moment (a screenshot saved, say), so that it shows in
// fullscreen as well as in a window. Drawn here in the video BIOS's 8x8
// characters, light on a dark band; no window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dosgfx::host {

inline constexpr int NOTICE_GLYPH = 8;  // the characters are 8 x 8 pixels
inline constexpr int NOTICE_PAD_X = 4;  // band around the text, in bitmap pixels
inline constexpr int NOTICE_PAD_Y = 3;
inline constexpr uint32_t NOTICE_INK = 0xFFFFFFFFu;   // 0xAARRGGBB
inline constexpr uint32_t NOTICE_BAND = 0xE0181820u;  // nearly opaque, blended over the picture

// The text cut to at most max_columns characters: a longer one loses its
// middle to "..." so that its start (what happened) and its end (the file
// name) both show. Bytes outside printable ASCII become '?'.
std::string fit_notice(std::string_view text, size_t max_columns);

struct NoticeBitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // width * height, top row first
};

// The band with the (already fitted) text on it, one bitmap pixel per font
// pixel; the caller scales it by whole factors.
NoticeBitmap notice_bitmap(std::string_view text);

}  // namespace dosgfx::host
