// canvas.h - drawing helpers for the demo pictures, on the stand-in PC's
// linear screen, built on the library's own routines (draw_line,
// put_pixel, get_pixel, blit_copy, save_sprite, the font and text writer).
//
// Unlike the raw library routines these clip to the 320x200 screen: a demo
// picture never relies on rows wrapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A fresh stand-in PC in mode 0x13 with a black screen, the screen target
// set, and (when font_path names one) the font loaded for the labels;
// throws std::runtime_error when that font cannot be read back whole.
void begin_canvas(const std::string& font_path);
std::vector<uint8_t> capture_screen();  // the 64000 pixels now on screen

// Deterministic noise: the same picture on every run.
void seed(uint32_t value);
uint32_t random_u32();
double random_unit();                                // 0 <= value < 1
double bayer(int x, int y);                          // ordered-dither threshold, 0 <= value < 1
uint8_t dithered(int ramp, double s, int x, int y);  // shade s (fractional) of a ramp, dithered

// Pixels and lines.
void plot(int x, int y, uint8_t colour);
uint8_t pixel_at(int x, int y);
void line(int x1, int y1, int x2, int y2, uint8_t colour);
void box(int x1, int y1, int x2, int y2, uint8_t colour);    // filled, inclusive corners
void frame(int x1, int y1, int x2, int y2, uint8_t colour);  // outline, inclusive corners
void disc(int cx, int cy, int radius, uint8_t colour);
void ring(int cx, int cy, int radius, uint8_t colour);

// Surfaces.
void gradient_box(int x1, int y1, int x2, int y2, int ramp, double shade_top, double shade_bottom);
void stone_box(int x1, int y1, int x2, int y2, int ramp, double base, double spread);  // rough blocks
void bevel(int x1, int y1, int x2, int y2, int ramp, int face, bool raised);           // 2-pixel bevel, filled
void inset(int x1, int y1, int x2, int y2, int ramp, int fill);                        // sunken well, filled
void button(int x1, int y1, int x2, int y2);                                           // raised steel button

// Pixel art: one string per row; legend maps a character to a colour; a
// character not in the legend (and '.') is transparent.
struct Legend {
  char key;
  uint8_t colour;
};
using Art = std::vector<std::string>;
void icon(int x, int y, const Art& rows, const std::vector<Legend>& legend);
void icon_centred(int x1, int y1, int x2, int y2, const Art& rows, const std::vector<Legend>& legend);
Art flipped_vertically(const Art& rows);
Art flipped_horizontally(const Art& rows);
Art transposed(const Art& rows);

// Text in the loaded font; strings are UTF-8 and go to the font as code
// page 437. Each label is one call.
std::string cp437(const std::string& utf8);
int text_width(const std::string& utf8);
void text(int x, int y, uint8_t colour, const std::string& utf8);
void text_shadowed(int x, int y, uint8_t colour, uint8_t shadow, const std::string& utf8);
void text_centred(int x1, int x2, int y, uint8_t colour, const std::string& utf8);
// Enlarged text from the font's glyphs, each glyph pixel a scale x scale
// block, shaded top to bottom in a ramp, with a dark drop shadow.
void big_text(int x, int y, int scale, int ramp, const std::string& utf8);
int big_text_width(int scale, const std::string& utf8);

}  // namespace demo
