// font_internal.h - what the linear and the unchained text writers share:
// the DRAW_TEXT cell (recolour, transfer, restore), the solid cell drawn
// when ink and background have the same colour, and the string walk.
//
// Internal to text/: each writer passes its own transfer or glyph drawer,
// so the two screens run one algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <dosgfx/raster/linear.h>
#include <dosgfx/text/font.h>

namespace dosgfx::font_internal {

// A rectangle transfer: (x, y, width, height, buffer, direction).
using Transfer = void (*)(int16_t, int16_t, uint16_t, uint16_t, uint8_t*, uint16_t);

inline constexpr int16_t TEXT_LINE_END = SCREEN_WIDTH;  // after a glyph, x at or past this wraps to column 0

// Draws a width x height rectangle of one colour through transfer, in
// strips that fit solid_cell; the pixels are those one transfer would set.
inline void draw_solid_cell(Transfer transfer, int16_t x, int16_t y, uint16_t width, uint16_t height,
                            uint16_t direction, uint8_t colour) {
  uint8_t* const solid_cell = text_state.solid_cell;
  std::memset(solid_cell, colour, FONT_CELL_MAX);
  for (uint32_t column = 0; column < width; column += FONT_CELL_MAX) {
    const uint16_t strip = static_cast<uint16_t>(width - column < FONT_CELL_MAX ? width - column : FONT_CELL_MAX);
    const uint16_t rows_per_call = static_cast<uint16_t>(FONT_CELL_MAX / strip);
    for (uint32_t row = 0; row < height; row += rows_per_call) {
      const uint16_t rows = static_cast<uint16_t>(height - row < rows_per_call ? height - row : rows_per_call);
      transfer(static_cast<int16_t>(x + static_cast<int>(column)), static_cast<int16_t>(y + static_cast<int>(row)),
               strip, rows, solid_cell, direction);
    }
  }
}

// buffer[at..at + sizeof V) <- each byte == match ? if_match : otherwise.
template <class V>
[[gnu::always_inline]] inline void replace_matching_vector(uint8_t* at, uint8_t match, uint8_t if_match,
                                                           uint8_t otherwise) {
  V v;
  std::memcpy(&v, at, sizeof v);
  const V matches = (V)(v == (match - V{}));
  v = (matches & (if_match - V{})) | (~matches & (otherwise - V{}));
  std::memcpy(at, &v, sizeof v);
}

// buffer[i] <- buffer[i] == match ? if_match : otherwise, for i < count;
// sixteen bytes at a time, in the vectors every processor has (a glyph of
// 8 x 9 is four of them and eight bytes).
inline void replace_matching(uint8_t* buffer, size_t count, uint8_t match, uint8_t if_match, uint8_t otherwise) {
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  typedef uint8_t Bytes8 __attribute__((vector_size(8)));
  size_t i = 0;
  for (; i + sizeof(Bytes16) <= count; i += sizeof(Bytes16))
    replace_matching_vector<Bytes16>(buffer + i, match, if_match, otherwise);
  if (i + sizeof(Bytes8) <= count) {
    replace_matching_vector<Bytes8>(buffer + i, match, if_match, otherwise);
    i += sizeof(Bytes8);
  }
  for (; i < count; ++i) buffer[i] = buffer[i] == match ? if_match : otherwise;
}

// DRAW_TEXT through transfer: ink in the low byte of fore_colour on the
// low byte of back_colour; afterwards every background byte is 0 and every
// ink byte the last ink value in row order. drawing says whether direction
// draws for this transfer. When drawing with equal colours the cell is a
// solid rectangle and the buffer is left alone: the restore could not tell
// ink from background.
inline void blit_text_through(Transfer transfer, bool drawing, int16_t x, int16_t y, uint16_t width, uint16_t height,
                              uint8_t* buffer, uint16_t direction) {
  const uint8_t ink_colour = static_cast<uint8_t>(fore_colour);
  const uint8_t background_colour = static_cast<uint8_t>(back_colour);
  if (drawing && ink_colour == background_colour) {
    draw_solid_cell(transfer, x, y, width, height, direction, background_colour);
    return;
  }
  const size_t count = static_cast<size_t>(width) * height;
  size_t last_ink = count;  // one past the last ink byte
  while (last_ink != 0 && buffer[last_ink - 1] == 0) --last_ink;
  const uint8_t ink_value = last_ink != 0 ? buffer[last_ink - 1] : 0;
  replace_matching(buffer, count, 0, background_colour, ink_colour);
  transfer(x, y, width, height, buffer, direction);
  replace_matching(buffer, count, background_colour, 0, ink_value);
}

// The glyph of code in the current font; null when no font is loaded.
inline uint8_t* glyph_of(uint8_t code) {
  if (font_glyphs == nullptr) return nullptr;
  return font_glyphs + static_cast<size_t>(code) * glyph_width * glyph_height;
}

// Draws text glyph after glyph through draw_one(x, y, code); after each
// glyph x steps by glyph_width and wraps to 0 one text line down at 320.
// The length is taken once; every byte is a glyph.
template <typename DrawOne>
void walk_text(int16_t x, int16_t y, const char* text, DrawOne&& draw_one) {
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    draw_one(x, y, static_cast<uint8_t>(text[i]));
    x = static_cast<int16_t>(x + glyph_width);
    if (x >= TEXT_LINE_END) {
      x = 0;
      y = static_cast<int16_t>(y + glyph_height);
    }
  }
}

}  // namespace dosgfx::font_internal
