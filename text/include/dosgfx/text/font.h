// font.h - the bitmap font, the text writer and the drawing state that goes
// with it (draw_mode, fore_colour, back_colour).
//
// A font is 256 glyphs of glyph_width x glyph_height bytes, glyph k at byte
// k * glyph_width * glyph_height of the table; 0 is background, any other
// byte ink. ".tf8" file: 16-bit W, 16-bit H (little-endian), the table.
//
// load_font returns 1 and changes nothing when the file cannot be opened or
// its header is unusable (W or H of 0, W x H above FONT_CELL_MAX, fewer than
// 4 bytes); a file shorter than its header announces leaves the rest of the
// table 0. A glyph is drawn with the transfer of draw_mode (DRAW_COPY ..
// DRAW_NOT, on the unchained page only DRAW_COPY and DRAW_KEYED) or as a
// DRAW_TEXT cell; other modes draw nothing. Nothing is clipped. Without a
// font, the glyph and text writers and recolour_font do nothing.
//
// DRAW_TEXT cell (blit_text): ink in the low byte of fore_colour on the low
// byte of back_colour; afterwards every background byte of the buffer is 0
// and every ink byte the last ink value in row order. With equal colours the
// cell is drawn as a solid rectangle and the buffer is left alone. On the
// unchained page only direction 1 draws, as for its transfers.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/text/state.h>

namespace dosgfx {

inline constexpr size_t FONT_GLYPHS = 256;     // codes 0..255
inline constexpr size_t FONT_HEADER_SIZE = 4;  // W and H in front of a ".tf8" file's table

// A ".tf8" header's W and H, and the header written from them.
inline uint16_t font_file_width(const uint8_t* file) { return static_cast<uint16_t>(file[0] | file[1] << 8); }
inline uint16_t font_file_height(const uint8_t* file) { return static_cast<uint16_t>(file[2] | file[3] << 8); }
inline void store_font_header(uint8_t* file, uint16_t width, uint16_t height) {
  file[0] = static_cast<uint8_t>(width & 0xFF);
  file[1] = static_cast<uint8_t>(width >> 8);
  file[2] = static_cast<uint8_t>(height & 0xFF);
  file[3] = static_cast<uint8_t>(height >> 8);
}

uint16_t load_font(const char* name);                 // 0 when the glyph table cannot be allocated, else 1
void draw_glyph(int16_t x, int16_t y, uint8_t code);  // one glyph in draw_mode, linear screen
void draw_glyph_unchained(int16_t x, int16_t y, uint8_t code);
void draw_text(int16_t x, int16_t y,
               const char* text);  // every byte a glyph; wraps to column 0 one text line down at x >= 320
void draw_text_unchained(int16_t x, int16_t y, const char* text);
void blit_text(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
               uint16_t direction);  // recolour, blit_copy, restore
void blit_text_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction);
void recolour_font(uint16_t colour);  // all ink to colour; 0 swaps ink (becoming 1) and background
void set_draw_mode(uint16_t mode);
void set_fore_colour(uint16_t colour);
void set_back_colour(uint16_t colour);
uint16_t get_fore_colour();
uint16_t get_back_colour();

}  // namespace dosgfx
