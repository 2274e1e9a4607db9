// font.cpp - the bitmap font, the text writer on the linear screen, and the
// drawing state (draw_mode, fore_colour, back_colour) they share.
//
// Depends on the linear-screen transfers (raster/linear.h). The unchained
// twins of draw_glyph, draw_text and blit_text live in font_unchained.cpp;
// the DRAW_TEXT cell and the string walk are shared with them through
// font_internal.h.
//
// The ".tf8" file is untrusted: its header is checked before anything is
// allocated, and the table is always exactly 256 x W x H bytes, however
// short the file. Drawing never allocates: DRAW_TEXT recolours the glyph
// inside the table and restores it afterwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/text/font.h>

#include "font_internal.h"

namespace dosgfx {

namespace {

// Releases the table load_font allocated, if there is one.
void release_owned_table() {
  uint8_t*& owned_table = text_state.owned_table;
  if (owned_table == nullptr) return;
  if (font_glyphs == owned_table) font_glyphs = nullptr;
  std::free(owned_table);
  owned_table = nullptr;
}

}  // namespace

uint16_t load_font(const char* name) {
  if (name == nullptr) return 1;
  std::FILE* file = pc::dos_fopen(name, "rb");
  if (file == nullptr) return 1;

  uint8_t header[FONT_HEADER_SIZE] = {};
  const bool header_read = std::fread(header, 1, sizeof header, file) == sizeof header;
  const uint16_t width = font_file_width(header);
  const uint16_t height = font_file_height(header);
  const size_t cell = static_cast<size_t>(width) * height;
  if (!header_read || cell == 0 || cell > FONT_CELL_MAX) {
    // Not a font this module can hold: treat it like a file that is not there.
    std::fclose(file);
    return 1;
  }

  // The old table goes before the new one is allocated.
  release_owned_table();
  font_glyphs = nullptr;
  const size_t table_bytes = cell * FONT_GLYPHS;
  // calloc, so the part of the table a short file does not reach is background.
  uint8_t* table = static_cast<uint8_t*>(std::calloc(table_bytes, 1));
  if (table == nullptr) {
    std::fclose(file);
    return 0;
  }
  text_state.owned_table = table;
  font_glyphs = table;
  (void)std::fread(table, 1, table_bytes, file);
  std::fclose(file);
  glyph_width = width;
  glyph_height = height;
  return 1;
}

void draw_glyph(int16_t x, int16_t y, uint8_t code) {
  uint8_t* glyph = font_internal::glyph_of(code);
  if (glyph == nullptr) return;
  if (draw_mode == DRAW_TEXT) {
    blit_text(x, y, glyph_width, glyph_height, glyph, DIR_DRAW);
  } else if (const LinearTransfer transfer = linear_transfer_for(draw_mode)) {
    transfer(x, y, glyph_width, glyph_height, glyph, DIR_DRAW);
  }
}

void draw_text(int16_t x, int16_t y, const char* text) {
  font_internal::walk_text(x, y, text, [](int16_t gx, int16_t gy, uint8_t code) { draw_glyph(gx, gy, code); });
}

void blit_text(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  const bool drawing = static_cast<uint8_t>(direction) != DIR_CAPTURE;
  font_internal::blit_text_through(blit_copy, drawing, x, y, width, height, buffer, direction);
}

void recolour_font(uint16_t colour) {
  if (font_glyphs == nullptr) return;
  const uint8_t value = static_cast<uint8_t>(colour);
  const size_t table_bytes = static_cast<size_t>(glyph_width) * glyph_height * FONT_GLYPHS;
  for (size_t i = 0; i < table_bytes; ++i) {
    if (value != 0) {
      if (font_glyphs[i] != 0) font_glyphs[i] = value;
    } else {
      font_glyphs[i] = font_glyphs[i] == 0 ? 1 : 0;
    }
  }
}

void set_draw_mode(uint16_t mode) { draw_mode = mode; }
void set_fore_colour(uint16_t colour) { fore_colour = colour; }
void set_back_colour(uint16_t colour) { back_colour = colour; }
uint16_t get_fore_colour() { return fore_colour; }
uint16_t get_back_colour() { return back_colour; }

}  // namespace dosgfx
