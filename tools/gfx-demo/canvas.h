// canvas.h - pictures composed in memory before a scene puts them on the
// screen with the library's transfers: a plain block of palette indices and
// a few shapes, every one clipped to the block.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indices, top row first
};

Canvas make_canvas(int width, int height, uint8_t colour);

void plot(Canvas& canvas, int x, int y, uint8_t colour);                        // ignored off the canvas
void fill_box(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);  // inclusive corners
void fill_disc(Canvas& canvas, int cx, int cy, int radius, uint8_t colour);
void draw_segment(Canvas& canvas, int x1, int y1, int x2, int y2, uint8_t colour);
// Rows y1..y2 shaded from ramp index first to last (inclusive), with an
// ordered dither so that a ramp of few entries still looks smooth.
void vertical_ramp(Canvas& canvas, int y1, int y2, uint8_t first, uint8_t last);
// Text from the current font (font_glyphs) with each glyph pixel a
// scale x scale block; ink only, background untouched.
void stamp_text(Canvas& canvas, int x, int y, int scale, const char* text, uint8_t colour);

// An ordered-dither threshold for (x, y), 0 <= value < 1.
double dither(int x, int y);
// Deterministic noise, the same on every run.
uint32_t next_random(uint32_t& state);

}  // namespace demo
