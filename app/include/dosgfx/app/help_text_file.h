// help_text_file.h - the help texts as a file of their own: the guide's help
// tables written out as UTF-8 text, and such a file read back, checked
// against every limit of the tables, in place of the built-in ones.
//
// The format (docs/file-formats.md, "Help texts"), one statement a line:
//
//   help-texts 1               the first line that is not blank or a comment
//   page N                     pages 0 to 4, each once, in this order
//   region X1 Y1 X2 Y2         a rectangle on the screen, inclusive
//   | TEXT                     one help line of the region above it
//   # ...                      a comment; blank lines are passed over
//
// Spaces and tabs before a statement are passed over; the text of a help
// line is everything after "|" and the one space that may follow it. The
// reader is given untrusted bytes: every fault is refused with the line it
// is on, and nothing it accepts can make show_help read or write outside
// its tables or the screen.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <dosgfx/app/help_texts.h>

namespace dosgfx {

inline constexpr int MAX_HELP_REGIONS = 64;                 // regions of one page in a file
inline constexpr size_t MAX_HELP_TEXT_FILE_SIZE = 1 << 20;  // bytes of a help-texts file
inline constexpr int HELP_TEXT_FORMAT_VERSION = 1;          // the number after "help-texts"

// Where each part of a region stood in its file, for messages.
struct HelpRegionSource {
  int region_line = 0;                  // the "region" statement
  int text_lines[MAX_HELP_LINES] = {};  // its help lines, first to last
};

// Help tables read from a file: the regions of each page with where they
// stood. pages() views them as the guide's tables; the view stays valid
// while this object lives and is not changed.
struct HelpTextFile {
  std::array<std::vector<HelpRegion>, HELP_PAGES> regions;
  std::array<std::vector<HelpRegionSource>, HELP_PAGES> sources;
  HelpPages pages() const;
};

// A fault in a file: its line (0 for the file as a whole) and the reason.
struct HelpTextFault {
  int line = 0;
  std::string reason;
};

// Parses the bytes of a help-texts file into *out. False with *fault at the
// first fault; *out is then unspecified.
bool parse_help_texts(std::string_view text, HelpTextFile* out, HelpTextFault* fault);

// Reads the file at path (a regular file of at most MAX_HELP_TEXT_FILE_SIZE
// bytes) and parses it.
bool read_help_texts(const std::string& path, HelpTextFile* out, HelpTextFault* fault);

// The help tables as a help-texts file; what parse_help_texts makes of it
// holds exactly these regions and lines. about is said in the file's first
// comment ("the German help lines, the guide's own").
std::string format_help_texts(const HelpPages& pages, std::string_view about);

// ---- Fitting the lines into the popup --------------------------------------------

// What the popup is drawn with: the font's glyph cell and the popup's area
// (popup_size_of, popup.h).
struct HelpFitGeometry {
  int glyph_width = 0;  // a glyph's cell, pixels
  int glyph_height = 0;
  int popup_width = 0;  // the popup's area, pixels
  int popup_height = 0;
};

// A help line that does not fit the popup: a warning when it only runs past
// the scroll's edge, a refusal (off_screen) when wherever the popup opens
// some glyph of it would lie below the screen's last row.
struct HelpFitNote {
  int line = 0;             // the help line's line in its file
  bool off_screen = false;  // refused: it would draw below the screen
  std::string reason;
};

// Every help line of file measured against geometry, in file order.
std::vector<HelpFitNote> check_help_fit(const HelpTextFile& file, const HelpFitGeometry& geometry);

}  // namespace dosgfx
