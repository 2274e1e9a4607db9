// tf8_font.h - ".tf8" bitmap fonts as byte images, and as PNG glyph sheets.
//
// ".tf8": 16-bit W, 16-bit H (little-endian), then 256 glyphs of W x H
// bytes, glyph k at byte 4 + k * W * H, rows top first; 0 is background,
// any other byte ink (a font may carry colours of its own). The library
// reads the table in one request of at most 65535 bytes, so W x H <= 255.
//
// A glyph sheet is a PNG of 16 x 16 cells of W x H pixels, glyph k in column
// k % 16 and row k / 16, each pixel's index the glyph byte itself, so a font
// made into a sheet and back is byte for byte what it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/text/font.h>

#include "common/picture_formats.h"

namespace tools {

// The library's ".tf8" layout (text/font.h) in the types counted in here.
inline constexpr int TF8_GLYPHS = static_cast<int>(dosgfx::FONT_GLYPHS);
inline constexpr size_t TF8_CELL_MAX = dosgfx::FONT_CELL_MAX;  // W x H: 256 glyphs in one 65535-byte read
inline constexpr int SHEET_COLUMNS = 16;                       // glyphs per sheet row
inline constexpr int SHEET_ROWS = 16;

struct Tf8Font {
  int width = 0;                // W, pixels
  int height = 0;               // H, pixels
  std::vector<uint8_t> glyphs;  // 256 * W * H bytes, glyph 0 first
};

// Reads a ".tf8" file's bytes. False with *why (without the file's name)
// when a side is 0, W x H exceeds 255, or the file is not exactly as long as
// its header says; *font is then untouched.
bool parse_tf8(const uint8_t* data, size_t size, Tf8Font* font, std::string* why);

// The ".tf8" bytes of a font whose sizes parse_tf8 would accept.
std::vector<uint8_t> build_tf8(const Tf8Font& font);

// The font as a glyph sheet. Palette: 0 black, 1 white (the usual ink), the
// other entries from colours so that coloured ink shows as the screen would.
dosgfx::host::IndexedImage font_to_glyph_sheet(const Tf8Font& font, const Palette6& colours);

// A glyph sheet as a font, W = width / 16 and H = height / 16. False with
// *why when the sides are not multiples of 16 or the cell exceeds 255 bytes.
bool font_from_glyph_sheet(const dosgfx::host::IndexedImage& sheet, Tf8Font* font, std::string* why);

}  // namespace tools
