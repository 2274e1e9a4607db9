// help_text_file.cpp - the help tables written as a help-texts file, and
// such a file read and checked (help_text_file.h).
//
// The reader takes untrusted bytes. It works on one line at a time, keeps
// nothing of a line it refuses, and fills a HelpRegion only through the
// checks of its limits: a line of at most 21 code page 437 bytes, at most
// ten lines, a rectangle on the screen, at most MAX_HELP_REGIONS a page.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/help_text_file.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/app/state.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/dosfile.h>

namespace dosgfx {

namespace {

constexpr std::string_view FORMAT_KEYWORD = "help-texts";
constexpr std::string_view PAGE_KEYWORD = "page";
constexpr std::string_view REGION_KEYWORD = "region";
// The mark is tested on the first non-blank character only, so a '#' later in a help line is plain
// text, as in '| # 5'.
constexpr char TEXT_MARK = '|';
constexpr char COMMENT_MARK = '#';
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// These bound the corners a file may give and are also the screen edges check_help_fit measures
// against, so both uses change together.
constexpr int SCREEN_COLUMNS = 320;  // the rectangles' screen: x 0..319, y 0..199
constexpr int SCREEN_ROWS = 200;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_front(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// The blank-separated words of text.
std::vector<std::string_view> words_of(std::string_view text) {
  // The words are views into text and stay valid only as long as the storage behind it; nothing is
  // copied.
  std::vector<std::string_view> words;
  for (text = trim_front(text); !text.empty(); text = trim_front(text)) {
    // trim_front has left a non-blank character in front, so end grows to at least 1 and every
    // pass shortens text.
    size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// A whole decimal number from 0 to max written in full, digits only.
std::optional<int> number_at_most(std::string_view word, int max) {
  // Six digits at most keep the value within int. Leading zeros count towards the six: '000319' is
  // 319, while '0000319' is refused.
  if (word.empty() || word.size() > 6) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character it can't use, so '12x' is caught by end falling short
  // of the word's end. It accepts a minus sign, and '-0' would pass the range test as 0, hence the
  // look at the first character.
  if (error != std::errc{} || end != word.data() + word.size() || word.front() == '-' || word.front() == '+')
    return std::nullopt;
  if (value < 0 || value > max) return std::nullopt;
  return value;
}

// How a character is named in a message: U+00E9 'é' or U+0009.
std::string character_name(char32_t character, std::string_view utf8) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  // Control characters are named by their code alone, so that a message never carries one to the
  // terminal; others are also shown as written.
  if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) return code;
  return std::string(code) + " '" + std::string(utf8) + "'";
}

// The reader's state between lines.
class Reader {
 public:
  // The reader fills *out directly and does not own it, so it must outlive the reader.
  explicit Reader(HelpTextFile* out) : out_(out) {}

  // Lines must come in file order. Once line or end returns false, fault() tells why and the
  // caller stops.
  bool line(int number, std::string_view text);  // one line, without its end
  bool end(int last_line);                       // after the last line

  const HelpTextFault& fault() const { return fault_; }

 private:
  // The result is false in every case, so a check can record its fault and leave in one return
  // statement.
  bool refuse(int line, std::string reason) {
    fault_ = {line, std::move(reason)};
    return false;
  }
  bool format_line(int number, const std::vector<std::string_view>& words);
  bool page_line(int number, const std::vector<std::string_view>& words);
  bool region_line(int number, const std::vector<std::string_view>& words);
  bool text_line(int number, std::string_view text);
  bool close_region();

  // sources runs parallel to regions: entry r of a page in one belongs to entry r of the same page
  // in the other.
  HelpTextFile* out_;
  HelpTextFault fault_;
  bool format_seen_ = false;
  int page_ = -1;             // the page being read; -1 before the first
  // While this is true, page_ is at least 0 and its region list is not empty, which is what lets
  // text_line and close_region use back().
  bool region_open_ = false;  // the last region of page_ may take more lines
};

// Sorts a line by its first character or word and hands it on. Blank lines and comments pass
// anywhere, even before the format line or between the help lines of a region, and leave an open
// region open.
bool Reader::line(int number, std::string_view text) {
  // A file with CR LF line ends leaves the CR here, since parse_help_texts cuts at the LF only;
  // without this it would count as a character of a help line.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::string_view statement = trim_front(text);
  if (statement.empty() || statement.front() == COMMENT_MARK) return true;
  if (statement.front() == TEXT_MARK) {
    // An empty word list can't match the format line, so this gives the 'not a help-texts file'
    // refusal.
    if (!format_seen_) return format_line(number, {});
    return text_line(number, statement.substr(1));
  }
  // The statement is not empty and starts with a non-blank, so there is at least one word and
  // front() below is valid.
  const std::vector<std::string_view> words = words_of(statement);
  if (!format_seen_) return format_line(number, words);
  if (words.front() == PAGE_KEYWORD) return page_line(number, words);
  if (words.front() == REGION_KEYWORD) return region_line(number, words);
  return refuse(number, "neither 'page N', 'region X1 Y1 X2 Y2', a help line '| TEXT' nor a comment '# ...'");
}

bool Reader::format_line(int number, const std::vector<std::string_view>& words) {
  const std::string expected = std::string(FORMAT_KEYWORD) + " " + std::to_string(HELP_TEXT_FORMAT_VERSION);
  if (words.size() == 2 && words[0] == FORMAT_KEYWORD) {
    // The version is compared as text, so a leading zero is refused too.
    if (words[1] != std::to_string(HELP_TEXT_FORMAT_VERSION))
      return refuse(number, "help-texts format " + std::string(words[1]) + " is not known here; this guide reads '" +
                                expected + "'");
    format_seen_ = true;
    return true;
  }
  return refuse(number,
                "not a help-texts file: its first line that is not blank or a comment must be '" + expected + "'");
}

bool Reader::page_line(int number, const std::vector<std::string_view>& words) {
  // The region before is closed first, so that a region without lines is reported at its own line
  // and not at this one.
  if (!close_region()) return false;
  const std::optional<int> page = words.size() == 2 ? number_at_most(words[1], HELP_PAGES - 1) : std::nullopt;
  if (!page) return refuse(number, "a page is 'page N' with N from 0 to " + std::to_string(HELP_PAGES - 1));
  // page_ starts at -1, so the first page must be 0; after page 1 only page 2 passes, which rules
  // out gaps, repeats and a wrong order alike.
  if (*page != page_ + 1)
    return refuse(number, "page " + std::to_string(*page) + " where page " + std::to_string(page_ + 1) +
                              " comes: the pages go from 0 to " + std::to_string(HELP_PAGES - 1) +
                              ", each once, in order");
  page_ = *page;
  return true;
}

bool Reader::region_line(int number, const std::vector<std::string_view>& words) {
  if (!close_region()) return false;
  // This must come before page_ is cast to size_t: -1 would index far outside the page lists.
  if (page_ < 0) return refuse(number, "a region before the first 'page N'");
  if (words.size() != 5) return refuse(number, "a region is 'region X1 Y1 X2 Y2'");
  const std::optional<int> x1 = number_at_most(words[1], SCREEN_COLUMNS - 1);
  const std::optional<int> y1 = number_at_most(words[2], SCREEN_ROWS - 1);
  const std::optional<int> x2 = number_at_most(words[3], SCREEN_COLUMNS - 1);
  const std::optional<int> y2 = number_at_most(words[4], SCREEN_ROWS - 1);
  if (!x1 || !y1 || !x2 || !y2)
    return refuse(number, "a region's corners lie on the screen: X1 and X2 from 0 to " +
                              std::to_string(SCREEN_COLUMNS - 1) + ", Y1 and Y2 from 0 to " +
                              std::to_string(SCREEN_ROWS - 1) + ", whole numbers");
  // Equal corners are allowed, a region of one pixel or one row. Swapped ones would make a
  // rectangle that point_in_rect finds no point in.
  if (*x1 > *x2 || *y1 > *y2) return refuse(number, "a region's first corner is its top left: X1 <= X2 and Y1 <= Y2");
  std::vector<HelpRegion>& regions = out_->regions[static_cast<size_t>(page_)];
  if (regions.size() >= static_cast<size_t>(MAX_HELP_REGIONS))
    return refuse(number,
                  "page " + std::to_string(page_) + " has more than " + std::to_string(MAX_HELP_REGIONS) + " regions");
  // Zeroed, so line_count starts at 0 and text_line fills lines from the first.
  HelpRegion region{};
  region.x1 = static_cast<int16_t>(*x1);
  region.y1 = static_cast<int16_t>(*y1);
  region.x2 = static_cast<int16_t>(*x2);
  region.y2 = static_cast<int16_t>(*y2);
  regions.push_back(region);
  HelpRegionSource source;
  source.region_line = number;
  // Pushed together with the region to keep the two lists in step; close_region and check_help_fit
  // find the line numbers through it.
  out_->sources[static_cast<size_t>(page_)].push_back(source);
  region_open_ = true;
  return true;
}

bool Reader::text_line(int number, std::string_view text) {
  if (!region_open_) return refuse(number, "a help line before the first 'region X1 Y1 X2 Y2' of its page");
  // Only one blank after the mark is a separator; further ones are indentation and count towards
  // the length. A bare '|' gives an empty help line, which still takes up a row.
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  HelpRegion& region = out_->regions[static_cast<size_t>(page_)].back();
  if (region.line_count >= MAX_HELP_LINES)
    return refuse(number, "a region has at most " + std::to_string(MAX_HELP_LINES) + " help lines");
  // line_count is both the number of lines held and the index of the next free one; it is raised
  // only once the whole line has passed.
  char* const out = region.lines[region.line_count];
  size_t length = 0;
  // column counts characters, not bytes, for the messages: an 'é' takes two bytes of UTF-8 but
  // moves it on by one.
  for (size_t column = 1; !text.empty(); ++column) {
    char32_t character = 0;
    const size_t bytes = cp437::decode_utf8(text, &character);
    if (bytes == 0) return refuse(number, "the help line is not UTF-8 at character " + std::to_string(column));
    const std::optional<uint8_t> code = cp437::from_unicode(character);
    if (!code)
      return refuse(number, "character " + std::to_string(column) + ", " +
                                character_name(character, text.substr(0, bytes)) + ", is not in code page 437");
    // Tested before the store, so the last byte written is at index MAX_HELP_LINE_LENGTH - 1 and
    // the one after stays free for the terminator.
    if (length == static_cast<size_t>(MAX_HELP_LINE_LENGTH))
      return refuse(number, "the help line is longer than " + std::to_string(MAX_HELP_LINE_LENGTH) + " characters");
    out[length++] = static_cast<char>(*code);
    text.remove_prefix(bytes);
  }
  // Clears the rest of the line and its terminator: 'Gold' fills bytes 0 to 3 and zeros 4 to 21. A
  // refused line may have left bytes here, but they are not counted.
  std::fill(out + length, out + MAX_HELP_LINE_LENGTH + 1, '\0');
  out_->sources[static_cast<size_t>(page_)].back().text_lines[region.line_count] = number;
  ++region.line_count;
  return true;
}

// The open region, if any, ends: it must have a line.
bool Reader::close_region() {
  if (!region_open_) return true;
  // Cleared before the check, so the region is closed whichever way this returns.
  region_open_ = false;
  const HelpRegion& region = out_->regions[static_cast<size_t>(page_)].back();
  if (region.line_count == 0)
    return refuse(out_->sources[static_cast<size_t>(page_)].back().region_line,
                  "a region has 1 to " + std::to_string(MAX_HELP_LINES) + " help lines '| TEXT', this one none");
  return true;
}

// The checks that need the whole file: the format line was seen, the last region has a line, and
// the last page was reached. A page without regions is accepted.
bool Reader::end(int last_line) {
  if (!format_seen_) return format_line(last_line, {});
  if (!close_region()) return false;
  if (page_ != HELP_PAGES - 1)
    return refuse(last_line, "the file ends before page " + std::to_string(page_ + 1) + ": it holds pages 0 to " +
                                 std::to_string(HELP_PAGES - 1) + ", one for each picture");
  return true;
}

}  // namespace

HelpPages HelpTextFile::pages() const {
  HelpPages pages;
  for (size_t page = 0; page < pages.size(); ++page) pages[page] = regions[page];
  return pages;
}

// Cuts the text at each LF and feeds the reader until it refuses. *out is emptied first; on false
// it may hold the regions read before the refused line, so use it only on true.
bool parse_help_texts(std::string_view text, HelpTextFile* out, HelpTextFault* fault) {
  *out = HelpTextFile{};
  if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM) text.remove_prefix(UTF8_BOM.size());
  Reader reader(out);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a further LF, end is npos and substr takes all that is left, so a last line without
    // a line end is read too. A final LF adds no empty line.
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!reader.line(++number, line)) {
      *fault = reader.fault();
      return false;
    }
  }
  if (!reader.end(std::max(number, 1))) {
    *fault = reader.fault();
    return false;
  }
  return true;
}

bool read_help_texts(const std::string& path, HelpTextFile* out, HelpTextFault* fault) {
  // Closed on every way out, a failed allocation of the text included.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(pc::open_file(path.c_str()), std::fclose);
  if (file == nullptr) {
    *fault = {0, "cannot be read: " + pc::open_failure(path.c_str(), errno)};
    return false;
  }
  // In pieces, so a small file takes a small buffer; one byte more than
  // the limit tells a file that is too large.
  std::string text;
  char piece[16384];
  // Cleared so that strerror below can't report an error left over from an earlier call.
  errno = 0;
  size_t got = 0;
  // The loop ends once the limit is passed, so however large the file, at most one piece beyond
  // the limit is held.
  while (text.size() <= MAX_HELP_TEXT_FILE_SIZE && (got = std::fread(piece, 1, sizeof piece, file.get())) > 0)
    text.append(piece, got);
  // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart, and
  // a file cut off by an error must not be parsed.
  if (std::ferror(file.get()) != 0) {
    *fault = {0, std::string("cannot be read: ") + std::strerror(errno)};
    return false;
  }
  if (text.size() > MAX_HELP_TEXT_FILE_SIZE) {
    *fault = {0, "larger than a help-texts file may be (" + std::to_string(MAX_HELP_TEXT_FILE_SIZE) + " bytes)"};
    return false;
  }
  return parse_help_texts(text, out, fault);
}

// Writes what parse_help_texts reads back. about goes into a comment line, so it must hold no line
// break, or its rest would be read as a statement.
std::string format_help_texts(const HelpPages& pages, std::string_view about) {
  std::string text;
  text += "# The help lines of screen-guide: " + std::string(about) + ".\n";
  text += "# Read with: screen-guide --help-texts FILE (the format: docs/file-formats.md).\n";
  text += "# 'page N' for picture N, 'region X1 Y1 X2 Y2' for a rectangle of it (inclusive),\n";
  text += "# then its lines, one '| TEXT' each: at most 10, each at most 21 characters of\n";
  text += "# code page 437. Every region under the arrow's tip is shown, in this order.\n";
  text += std::string(FORMAT_KEYWORD) + " " + std::to_string(HELP_TEXT_FORMAT_VERSION) + "\n";
  for (size_t page = 0; page < pages.size(); ++page) {
    text += "\n# " + std::string(PICTURE_FILES[page]) + "\npage " + std::to_string(page) + "\n";
    for (const HelpRegion& region : pages[page]) {
      text += "\nregion " + std::to_string(region.x1) + " " + std::to_string(region.y1) + " " +
              std::to_string(region.x2) + " " + std::to_string(region.y2) + "\n";
      const int count = std::clamp<int>(region.line_count, 0, MAX_HELP_LINES);
      for (int k = 0; k < count; ++k) {
        const char* line = region.lines[k];
        text += "|";
        const size_t length = strnlen(line, MAX_HELP_LINE_LENGTH + 1);
        // The blank written here is the one text_line takes off, so a line's own leading blanks
        // survive being written and read; an empty line is a bare '|'.
        if (length > 0) text += " ";
        for (size_t i = 0; i < length; ++i) {
          char utf8[cp437::MAX_UTF8_BYTES];
          text.append(utf8, cp437::encode_utf8(static_cast<uint8_t>(line[i]), utf8));
        }
        text += "\n";
      }
    }
  }
  return text;
}

// Notes each help line that would not fit the popup, in page, region and line order. The notes are
// advice: file is left as it is.
std::vector<HelpFitNote> check_help_fit(const HelpTextFile& file, const HelpFitGeometry& geometry) {
  std::vector<HelpFitNote> notes;
  if (geometry.glyph_width <= 0 || geometry.glyph_height <= 0) return notes;
  // The popup opens at the arrow's tip, moved left and up just enough to
  // fit; the lowest it can stand is against the screen's bottom right.
  const int lowest_x = SCREEN_COLUMNS - geometry.popup_width;
  const int lowest_y = SCREEN_ROWS - geometry.popup_height;
  for (size_t page = 0; page < file.regions.size(); ++page) {
    for (size_t r = 0; r < file.regions[page].size(); ++r) {
      const HelpRegion& region = file.regions[page][r];
      // k counts from 1 as in popup.h, where line k stands HELP_LINE_STEP * k below the popup's
      // top; the arrays take k - 1.
      for (int k = 1; k <= region.line_count; ++k) {
        const int length = static_cast<int>(strnlen(region.lines[k - 1], MAX_HELP_LINE_LENGTH + 1));
        if (length == 0) continue;
        const int right = HELP_TEXT_INDENT + length * geometry.glyph_width;
        const int bottom = HELP_LINE_STEP * k + geometry.glyph_height;
        if (right <= geometry.popup_width && bottom <= geometry.popup_height) continue;
        // Past the scroll's bottom is below the screen for the lowest popup;
        // past its right edge, the glyphs go on as draw_text walks them: one
        // at x >= 320 starts again at 0 one glyph row down.
        int x = lowest_x + HELP_TEXT_INDENT, y = lowest_y + HELP_LINE_STEP * k, lowest_row = y;
        for (int i = 0; i < length; ++i) {
          lowest_row = y;
          x += geometry.glyph_width;
          if (x >= SCREEN_COLUMNS) {
            x = 0;
            y += geometry.glyph_height;
          }
        }
        HelpFitNote note;
        note.line = file.sources[page][r].text_lines[k - 1];
        note.off_screen = lowest_row + geometry.glyph_height > SCREEN_ROWS;
        const std::string size = std::to_string(geometry.popup_width) + " x " + std::to_string(geometry.popup_height);
        if (note.off_screen) {
          note.reason = "help line " + std::to_string(k) + " would be drawn below the screen where the popup (" + size +
                        ") opens low on it, in the font's " + std::to_string(geometry.glyph_width) + " x " +
                        std::to_string(geometry.glyph_height) + " glyphs";
        } else {
          // Here the line is too wide, never too low: a bottom past the popup's is also past row
          // 200 for the lowest popup and took the branch above. So the difference from the popup's
          // width is positive.
          note.reason = "help line " + std::to_string(k) + " is " + std::to_string(right) +
                        " pixels wide from the popup's left edge in the font, " +
                        std::to_string(right - geometry.popup_width) + " past the scroll (" + size +
                        "); the picture is put back under the scroll only";
        }
        notes.push_back(std::move(note));
      }
    }
  }
  return notes;
}

}  // namespace dosgfx
