// font.cpp - placeholder until the font and text writer land: no font, nothing drawn.
#include "text/font.h"

// Keeps the font and colour state in globals that the setters store unchecked and the getters read
// back, while loading and drawing leave that state alone.
uint8_t* font_glyphs;
uint16_t glyph_width;
uint16_t glyph_height;
uint16_t draw_mode;
uint16_t fore_colour = 1;
uint16_t back_colour;

// The 1 does not mean a font is present: font_glyphs stays as it was.
uint16_t load_font(const char*) { return 1; }
void draw_glyph(int16_t, int16_t, uint8_t) {}
void draw_text(int16_t, int16_t, const char*) {}
void set_draw_mode(uint16_t mode) { draw_mode = mode; }
void set_fore_colour(uint16_t colour) { fore_colour = colour; }
void set_back_colour(uint16_t colour) { back_colour = colour; }
uint16_t get_fore_colour() { return fore_colour; }
uint16_t get_back_colour() { return back_colour; }
// Restores the start values above, ink 1 included; the table pointer is dropped without freeing.
void reset_font_state() {
  font_glyphs = nullptr;
  glyph_width = glyph_height = 0;
  draw_mode = 0;
  fore_colour = 1;
  back_colour = 0;
}
