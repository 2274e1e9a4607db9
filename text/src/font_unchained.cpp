// font_unchained.cpp - the text writer on the unchained screen: glyphs,
// strings and the DRAW_TEXT cell, on the page at video_segment.
//
// Depends on the unchained transfers (raster/unchained.h) and the font
// state of text/font.cpp; the cell and string logic is the linear writer's,
// shared through text/font_internal.h.
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>

#include "font_internal.h"

namespace dosgfx {

namespace {

constexpr uint8_t UNCHAINED_DRAW = 1;  // the only direction the unchained transfers draw with

}  // namespace

void draw_glyph_unchained(int16_t x, int16_t y, uint8_t code) {
  uint8_t* glyph = font_internal::glyph_of(code);
  if (glyph == nullptr) return;
  switch (draw_mode) {
    case DRAW_COPY:
      blit_copy_unchained(x, y, glyph_width, glyph_height, glyph, DIR_DRAW);
      break;
    case DRAW_KEYED:
      blit_keyed_unchained(x, y, glyph_width, glyph_height, glyph, DIR_DRAW);
      break;
    case DRAW_TEXT:
      blit_text_unchained(x, y, glyph_width, glyph_height, glyph, DIR_DRAW);
      break;
    default:
      break;
  }
}

void draw_text_unchained(int16_t x, int16_t y, const char* text) {
  font_internal::walk_text(x, y, text,
                           [](int16_t gx, int16_t gy, uint8_t code) { draw_glyph_unchained(gx, gy, code); });
}

void blit_text_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  const bool drawing = static_cast<uint8_t>(direction) == UNCHAINED_DRAW;
  font_internal::blit_text_through(blit_copy_unchained, drawing, x, y, width, height, buffer, direction);
}

}  // namespace dosgfx
