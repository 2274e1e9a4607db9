// canvas.cpp - shapes on an in-memory picture, clipped to it.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <dosgfx/text/font.h>

using namespace dosgfx;

namespace demo {
namespace {

// The pixel at (x, y), which the caller has clipped to the canvas.
uint8_t& pixel(Canvas& canvas, int x, int y) {
  return canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)];
}

}  // namespace

Canvas make_canvas(int width, int height, uint8_t colour) {
  Canvas canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  return canvas;
}

void plot(Canvas& canvas, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  pixel(canvas, x, y) = colour;
}

void fill_box(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  // With inclusive corners on both sides, a box wholly off the canvas ends up with x1 > x2 or y1 >
  // y2, so the loops run zero times.
  x2 = std::min(x2, canvas.width - 1);
  y2 = std::min(y2, canvas.height - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixel(canvas, x, y) = colour;
  }
}

void fill_disc(Canvas& canvas, int cx, int cy, int radius, uint8_t colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Half-width of this row by Pythagoras, rounded down: radius 5 at dy 3 gives sqrt(25 - 9) = 4,
    // so the row spans cx - 4 to cx + 4. Clipping is left to fill_box.
    const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    fill_box(canvas, cx - half, cy + dy, cx + half, cy + dy, colour);
  }
}

void draw_segment(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // Bresenham's line with dy held negative, so one error term serves all directions. From (0, 0)
  // to (3, 1) it starts at 3 - 1 = 2 and plots (0, 0), (1, 0), (2, 1), (3, 1).
  int error = dx + dy;
  for (;;) {
    plot(canvas, x1, y1, colour);
    if (x1 == x2 && y1 == y2) return;
    // Taken once, before either step changes error; both tests must see the same value, and both
    // may pass for a diagonal move.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

double dither(int x, int y) {
  static constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half centres each threshold in its sixteenth, giving 0.03125 to 0.96875, so a whole number
  // plus a threshold still truncates to itself.
  return (BAYER[y & 3][x & 3] + 0.5) / 16.0;
}

void vertical_ramp(Canvas& canvas, int y1, int y2, uint8_t first, uint8_t last) {
  const int steps = last - first;
  for (int y = std::max(y1, 0); y <= std::min(y2, canvas.height - 1); ++y) {
    // Measured from the unclipped y1, so a ramp starting above the canvas keeps its shading. A
    // single row takes 0 to avoid dividing by zero.
    const double at = y2 == y1 ? 0.0 : static_cast<double>(y - y1) / (y2 - y1) * steps;
    for (int x = 0; x < canvas.width; ++x) {
      // At 2.25, thresholds of 0.75 and up reach index 3: 4 pixels in each 4 x 4 tile, the rest
      // staying at 2.
      const int index = std::min(steps, static_cast<int>(at + dither(x, y)));
      pixel(canvas, x, y) = static_cast<uint8_t>(first + index);
    }
  }
}

void stamp_text(Canvas& canvas, int x, int y, int scale, const char* text, uint8_t colour) {
  if (font_glyphs == nullptr) return;
  const size_t cell = static_cast<size_t>(glyph_width) * glyph_height;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    // The cast keeps codes above 127 from becoming negative offsets where char is signed.
    const uint8_t* glyph = font_glyphs + static_cast<uint8_t>(text[i]) * cell;
    const int left = x + static_cast<int>(i) * glyph_width * scale;
    for (int row = 0; row < glyph_height; ++row) {
      for (int column = 0; column < glyph_width; ++column) {
        if (glyph[row * glyph_width + column] == 0) continue;
        fill_box(canvas, left + column * scale, y + row * scale, left + column * scale + scale - 1,
                 y + row * scale + scale - 1, colour);
      }
    }
  }
}

uint32_t next_random(uint32_t& state) {
  // Xorshift: a state of 0 would stay 0 forever, so seed it with anything else.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace demo
