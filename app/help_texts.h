// help_texts.h - the guide's help regions: for each of the five pictures a
// table of screen rectangles, each with the German lines that explain it.
//
// The lines are written in the source as UTF-8, so a reader can check them
// against the German text, and turned into code page 437 at compile time:
// the font picks a glyph by the byte value (ä 0x84, ö 0x94, ü 0x81,
// Ü 0x9A, ° 0xF8). A character the converter does not know, a line longer
// than 21 characters or a region of more than ten lines stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

inline constexpr int HELP_PAGES = 5;             // one table per picture
inline constexpr int MAX_HELP_LINES = 10;        // lines of one region
inline constexpr int MAX_HELP_LINE_LENGTH = 21;  // characters of one line, NUL not counted

struct HelpRegion {
  int16_t x1, y1, x2, y2;                                // inclusive screen rectangle
  uint16_t line_count;                                   // 1..MAX_HELP_LINES
  char lines[MAX_HELP_LINES][MAX_HELP_LINE_LENGTH + 1];  // code page 437, NUL-terminated, first to last
};

// help_pages[page]: the regions of help_page, in the order they are tested.
extern const std::array<std::span<const HelpRegion>, HELP_PAGES> help_pages;

// The code page 437 byte of one Unicode character of the help texts. Only
// plain ASCII and the German letters and signs are known; anything else is
// a compile-time error where this runs in a constant expression.
consteval char cp437_of(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  switch (character) {
    case U'ä':
      return static_cast<char>(0x84);
    case U'ö':
      return static_cast<char>(0x94);
    case U'ü':
      return static_cast<char>(0x81);
    case U'Ä':
      return static_cast<char>(0x8E);
    case U'Ö':
      return static_cast<char>(0x99);
    case U'Ü':
      return static_cast<char>(0x9A);
    case U'ß':
      return static_cast<char>(0xE1);
    case U'°':
      return static_cast<char>(0xF8);
    default:
      throw "character without a code page 437 byte in a help line";
  }
}

// Copies the UTF-8 line utf8 into out as code page 437, NUL-terminated.
consteval void utf8_to_cp437(const char* utf8, char (&out)[MAX_HELP_LINE_LENGTH + 1]) {
  int length = 0;
  for (const char* p = utf8; *p != '\0';) {
    const auto lead = static_cast<unsigned char>(*p);
    char32_t character;
    if (lead < 0x80) {
      character = lead;
      p += 1;
    } else if ((lead & 0xE0) == 0xC0 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      character = static_cast<char32_t>((lead & 0x1F) << 6 | (static_cast<unsigned char>(p[1]) & 0x3F));
      p += 2;
    } else {
      throw "help line is not UTF-8 of the Latin-1 range";
    }
    if (length == MAX_HELP_LINE_LENGTH) throw "help line longer than 21 characters";
    out[length++] = cp437_of(character);
  }
  for (; length <= MAX_HELP_LINE_LENGTH; ++length) out[length] = '\0';
}

// One region: its rectangle and its lines, given in UTF-8.
consteval HelpRegion help_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                 std::initializer_list<const char*> lines) {
  if (lines.size() < 1 || lines.size() > MAX_HELP_LINES) throw "a help region has 1 to 10 lines";
  HelpRegion region{x1, y1, x2, y2, static_cast<uint16_t>(lines.size()), {}};
  int k = 0;
  for (const char* line : lines) utf8_to_cp437(line, region.lines[k++]);
  for (; k < MAX_HELP_LINES; ++k) utf8_to_cp437("", region.lines[k]);
  return region;
}
