// rectangle.h - the picture both example programs draw and check: one
// filled rectangle on the black 320x200 screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <dosgfx/platform/scanout.h>
#include <dosgfx/raster/linear.h>

namespace example {

inline constexpr int16_t RECT_X = 100, RECT_Y = 60;  // top-left corner
inline constexpr uint16_t RECT_WIDTH = 40, RECT_HEIGHT = 25;
inline constexpr uint8_t RECT_COLOUR = 42;  // a palette index

// Copies a filled RECT_WIDTH x RECT_HEIGHT block to the linear screen.
inline void draw_rectangle() {
  std::vector<uint8_t> block(size_t{RECT_WIDTH} * RECT_HEIGHT, RECT_COLOUR);
  dosgfx::blit_copy(RECT_X, RECT_Y, RECT_WIDTH, RECT_HEIGHT, block.data(), dosgfx::DIR_DRAW);
}

// True when picture is 320x200 and shows exactly the rectangle on black.
inline bool shows_rectangle(const dosgfx::pc::Picture& picture) {
  if (picture.width != dosgfx::SCREEN_WIDTH || picture.height != dosgfx::SCREEN_HEIGHT) {
    std::fprintf(stderr, "picture is %dx%d, not 320x200\n", picture.width, picture.height);
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool inside = x >= RECT_X && x < RECT_X + RECT_WIDTH && y >= RECT_Y && y < RECT_Y + RECT_HEIGHT;
      const uint8_t want = inside ? RECT_COLOUR : 0;
      const uint8_t got = picture.pixels[static_cast<size_t>(y) * picture.width + x];
      if (got != want) {
        std::fprintf(stderr, "pixel (%d, %d) is %d, not %d\n", x, y, got, want);
        return false;
      }
    }
  }
  return true;
}

}  // namespace example
