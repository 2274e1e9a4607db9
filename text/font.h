// font.h - the bitmap font, the text writer and the drawing state that goes
// with it (draw_mode, fore_colour, back_colour).
//
// A font is 256 glyphs of glyph_width x glyph_height bytes, glyph k at byte
// k * glyph_width * glyph_height of the table; 0 is background, any other
// byte ink. ".tf8" file: 16-bit W, 16-bit H (little-endian), the table.
#pragma once

#include <cstdint>

#include <dosgfx/text/state.h>


uint16_t load_font(const char* name);                   // 0 when the glyph table cannot be allocated, else 1
void draw_glyph(int16_t x, int16_t y, uint8_t code);    // one glyph in draw_mode, linear screen
void draw_glyph_unchained(int16_t x, int16_t y, uint8_t code);
void draw_text(int16_t x, int16_t y, const char* text); // glyph after glyph; wraps to column 0 one text line down at x >= 320
void draw_text_unchained(int16_t x, int16_t y, const char* text);
void blit_text(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction);  // recolour, blit_copy, restore
void blit_text_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction);
void recolour_font(uint16_t colour);                    // all ink to colour; colour 0 swaps ink and background
void set_draw_mode(uint16_t mode);
void set_fore_colour(uint16_t colour);
void set_back_colour(uint16_t colour);
uint16_t get_fore_colour();
uint16_t get_back_colour();

