// tf8_font.cpp - ".tf8" fonts read, written and laid out as glyph sheets.
//
// The header's sides are checked (non-zero, cell at most 255 bytes) before
// the table's length is computed, so every size below is small and exact.
#include "common/tf8_font.h"

using namespace dosgfx;

namespace tools {
namespace {

constexpr uint8_t SHEET_WHITE = 0xFF;  // 8-bit component of entry 1

std::string bytes_text(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Why glyphs of width x height cannot be, or "" when they can.
std::string cell_problem(size_t width, size_t height) {
  // The text is a fragment that both callers finish: parse_tf8 puts "the header gives " before it,
  // font_from_glyph_sheet its own words about the sheet.
  const std::string glyphs = "glyphs of " + std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) return glyphs + ", which are empty: both sides must be 1 or more";
  // An 8x16 cell takes 128 bytes and passes; 16x16 takes 256 and is refused, since 256 such glyphs
  // would need 65536 bytes.
  if (width * height > TF8_CELL_MAX) {
    return glyphs + " (" + bytes_text(width * height) + " each), more than the " + std::to_string(TF8_CELL_MAX) +
           " that let all 256 be read in one 65535-byte request";
  }
  return "";
}

// Callers that size a buffer or a file by this run cell_problem first, which keeps the result at
// 256 * 255 = 65280 or less.
size_t table_bytes(const Tf8Font& font) {
  return static_cast<size_t>(TF8_GLYPHS) * static_cast<size_t>(font.width) * static_cast<size_t>(font.height);
}

}  // namespace

bool parse_tf8(const uint8_t* data, size_t size, Tf8Font* font, std::string* why) {
  // This comes before the sides are read, because they are taken from the first four bytes of
  // data.
  if (size < FONT_HEADER_SIZE) {
    *why = "is " + bytes_text(size) + ", too short for the 4-byte font header";
    return false;
  }
  const size_t width = font_file_width(data);
  const size_t height = font_file_height(data);
  const std::string problem = cell_problem(width, height);
  if (!problem.empty()) {
    *why = "the header gives " + problem;
    return false;
  }
  Tf8Font read;
  read.width = static_cast<int>(width);
  read.height = static_cast<int>(height);
  const size_t expected = FONT_HEADER_SIZE + table_bytes(read);
  // Both a short file and trailing bytes are refused. An 8x16 font must be 4 + 256 * 128 = 32772
  // bytes, so the copy below takes exactly the table.
  if (size != expected) {
    *why = "the header gives " + std::to_string(width) + "x" + std::to_string(height) + " glyphs (" +
           bytes_text(expected) + " in all) but the file holds " + (size < expected ? "only " : "") + bytes_text(size);
    return false;
  }
  read.glyphs.assign(data + FONT_HEADER_SIZE, data + size);
  *font = std::move(read);
  return true;
}

// Nothing is checked here: the glyph bytes are appended as they stand, so the length agrees with
// the header only when glyphs holds 256 * W * H bytes.
std::vector<uint8_t> build_tf8(const Tf8Font& font) {
  std::vector<uint8_t> bytes;
  bytes.resize(FONT_HEADER_SIZE);
  store_font_header(bytes.data(), static_cast<uint16_t>(font.width), static_cast<uint16_t>(font.height));
  bytes.insert(bytes.end(), font.glyphs.begin(), font.glyphs.end());
  return bytes;
}

host::IndexedImage font_to_glyph_sheet(const Tf8Font& font, const Palette6& colours) {
  host::IndexedImage sheet;
  sheet.width = font.width * SHEET_COLUMNS;
  sheet.height = font.height * SHEET_ROWS;
  sheet.indices.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), 0);
  const size_t glyph_width = static_cast<size_t>(font.width), sheet_width = static_cast<size_t>(sheet.width);
  const size_t cell = glyph_width * static_cast<size_t>(font.height);
  // A glyph is drawn only if the table holds all of it; the cells of the others stay background.
  // With 8x8 glyphs and 100 bytes, glyph 0 is drawn and glyph 1, which needs 128, ends the loop.
  for (int code = 0; code < TF8_GLYPHS && (static_cast<size_t>(code) + 1) * cell <= font.glyphs.size(); ++code) {
    const size_t left = static_cast<size_t>(code % SHEET_COLUMNS) * static_cast<size_t>(font.width);
    const size_t top = static_cast<size_t>(code / SHEET_COLUMNS) * static_cast<size_t>(font.height);
    for (size_t row = 0; row < static_cast<size_t>(font.height); ++row) {
      // A glyph's rows are contiguous in the font but sheet_width apart in the sheet. For glyph 65
      // of an 8x16 font, left is 8, top is 64 and the sheet 128 wide, so its first row goes to
      // index 64 * 128 + 8 = 8200.
      const uint8_t* source = font.glyphs.data() + static_cast<size_t>(code) * cell + row * glyph_width;
      std::copy(source, source + glyph_width, sheet.indices.data() + (top + row) * sheet_width + left);
    }
  }
  sheet.palette = widen_palette(colours);
  // This must follow widen_palette, whose result replaces the whole palette. Entry 0 is bytes 0 to
  // 2 and entry 1 bytes 3 to 5.
  for (size_t i = 0; i < 3; ++i) {
    sheet.palette[i] = 0;
    sheet.palette[3 + i] = SHEET_WHITE;
  }
  return sheet;
}

bool font_from_glyph_sheet(const host::IndexedImage& sheet, Tf8Font* font, std::string* why) {
  // A negative side counts as 0 instead of wrapping to a huge size_t. Zero passes the
  // multiple-of-16 test and is then refused by cell_problem as an empty glyph.
  const size_t sheet_width = sheet.width > 0 ? static_cast<size_t>(sheet.width) : 0;
  const size_t sheet_height = sheet.height > 0 ? static_cast<size_t>(sheet.height) : 0;
  if (sheet_width % SHEET_COLUMNS != 0 || sheet_height % SHEET_ROWS != 0) {
    *why = "is " + std::to_string(sheet_width) + "x" + std::to_string(sheet_height) +
           "; a glyph sheet is 16 x 16 cells, so both sides must be multiples of 16";
    return false;
  }
  const size_t width = sheet_width / SHEET_COLUMNS;
  const size_t height = sheet_height / SHEET_ROWS;
  const std::string problem = cell_problem(width, height);
  if (!problem.empty()) {
    *why = "as a sheet of 16 x 16 cells it gives " + problem;
    return false;
  }
  // The row copies below index by the sheet's sides alone, so the pixel count must match them
  // exactly.
  if (sheet.indices.size() != sheet_width * sheet_height) {
    *why = "holds " + bytes_text(sheet.indices.size()) + " of pixels for " + std::to_string(sheet_width) + "x" +
           std::to_string(sheet_height);
    return false;
  }
  Tf8Font made;
  made.width = static_cast<int>(width);
  made.height = static_cast<int>(height);
  // The table gets its full length first because std::copy overwrites existing elements and does
  // not grow the vector.
  made.glyphs.resize(table_bytes(made));
  const size_t cell = width * height;
  for (size_t code = 0; code < static_cast<size_t>(TF8_GLYPHS); ++code) {
    const size_t left = (code % SHEET_COLUMNS) * width;
    const size_t top = (code / SHEET_COLUMNS) * height;
    for (size_t row = 0; row < height; ++row) {
      // The same placement as in font_to_glyph_sheet, read the other way; the two must change
      // together for a font to survive the round trip.
      const auto source = sheet.indices.begin() + static_cast<std::ptrdiff_t>((top + row) * sheet_width + left);
      std::copy(source, source + static_cast<std::ptrdiff_t>(width),
                made.glyphs.begin() + static_cast<std::ptrdiff_t>(code * cell + row * width));
    }
  }
  *font = std::move(made);
  return true;
}

}  // namespace tools
