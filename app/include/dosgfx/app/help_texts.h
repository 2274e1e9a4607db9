// help_texts.h - the guide's help regions: for each of the five pictures a
// table of screen rectangles, each with the German lines that explain it,
// and our English version of the same lines over the same rectangles.
//
// The guide speaks German, as it always did; help_text_pages (state.h)
// points at the German tables unless the program's main has chosen the
// English ones, or tables read from a help-texts file (help_text_file.h),
// before the guide starts. Nothing in the guide changes it.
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
#include <optional>
#include <span>
#include <string_view>

#include <dosgfx/platform/cp437.h>

namespace dosgfx {

inline constexpr int HELP_PAGES = 5;             // one table per picture
inline constexpr int MAX_HELP_LINES = 10;        // lines of one region
inline constexpr int MAX_HELP_LINE_LENGTH = 21;  // characters of one line, NUL not counted

struct HelpRegion {
  int16_t x1, y1, x2, y2;                                // inclusive screen rectangle
  uint16_t line_count;                                   // 1..MAX_HELP_LINES
  char lines[MAX_HELP_LINES][MAX_HELP_LINE_LENGTH + 1];  // code page 437, NUL-terminated, first to last
};

// pages[page]: the regions of help_page, in the order they are tested.
using HelpPages = std::array<std::span<const HelpRegion>, HELP_PAGES>;

extern const HelpPages help_pages;          // the German lines, the guide's own
extern const HelpPages help_pages_english;  // the same regions, our English lines
// The tables show_help writes from, help_pages at start, is part of the
// guide's state: app_state.help_text_pages (state.h).

// Copies the UTF-8 line utf8 into out as code page 437, NUL-terminated.
// A character the code page lacks, malformed UTF-8 or a line over 21
// characters is a compile-time error where this runs.
consteval void utf8_to_cp437(const char* utf8, char (&out)[MAX_HELP_LINE_LENGTH + 1]) {
  std::string_view rest(utf8);
  int length = 0;
  while (!rest.empty()) {
    char32_t character = 0;
    const size_t bytes = cp437::decode_utf8(rest, &character);
    if (bytes == 0) throw "help line is not UTF-8";
    const std::optional<uint8_t> code = cp437::from_unicode(character);
    if (!code) throw "character without a code page 437 byte in a help line";
    if (length == MAX_HELP_LINE_LENGTH) throw "help line longer than 21 characters";
    out[length++] = static_cast<char>(*code);
    rest.remove_prefix(bytes);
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

}  // namespace dosgfx
