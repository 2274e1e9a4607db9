// help_texts_fuzz - one input as a help-texts file through
// parse_help_texts. A file it accepts must hold only what show_help can
// write (rectangles on the screen, 1 to 10 lines a region of at most 21
// code page 437 bytes, NUL-terminated, at most MAX_HELP_REGIONS a page),
// must be written back by format_help_texts into a file that reads as the
// same tables, and must have its lines measured and its regions outlined
// without a step outside the screen; one it refuses must say which line.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <dosgfx/app/help_text_file.h>
#include <dosgfx/app/region_outlines.h>
#include <dosgfx/app/state.h>

#include "fuzz_support.h"

using namespace dosgfx;

namespace {

bool same_region(const HelpRegion& a, const HelpRegion& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.line_count == b.line_count &&
         std::memcmp(a.lines, b.lines, sizeof a.lines) == 0;
}

void require_sound(const HelpTextFile& file) {
  for (size_t page = 0; page < file.regions.size(); ++page) {
    fuzz::require(file.regions[page].size() <= static_cast<size_t>(MAX_HELP_REGIONS), "a page with too many regions");
    fuzz::require(file.regions[page].size() == file.sources[page].size(), "a region without its place in the file");
    for (const HelpRegion& region : file.regions[page]) {
      fuzz::require(region.x1 >= 0 && region.x1 <= region.x2 && region.x2 < 320, "a region off the screen across");
      fuzz::require(region.y1 >= 0 && region.y1 <= region.y2 && region.y2 < 200, "a region off the screen down");
      fuzz::require(region.line_count >= 1 && region.line_count <= MAX_HELP_LINES, "a region of 0 or 11+ lines");
      for (int k = 0; k < MAX_HELP_LINES; ++k) {
        fuzz::require(region.lines[k][MAX_HELP_LINE_LENGTH] == '\0', "a help line without its NUL");
        if (k >= region.line_count) fuzz::require(region.lines[k][0] == '\0', "a line beyond the region's count");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HelpTextFile file;
  HelpTextFault fault;
  if (!parse_help_texts(text, &file, &fault)) {
    fuzz::require(fault.line >= 1 && !fault.reason.empty(), "a refused file without its line and reason");
    return 0;
  }
  require_sound(file);

  // Written back and read again: the same tables.
  const HelpPages pages = file.pages();
  HelpTextFile again;
  fuzz::require(parse_help_texts(format_help_texts(pages, "fuzz"), &again, &fault),
                "an accepted file not written back");
  for (size_t page = 0; page < pages.size(); ++page) {
    fuzz::require(again.regions[page].size() == file.regions[page].size(), "a page changed by writing it back");
    for (size_t r = 0; r < file.regions[page].size(); ++r)
      fuzz::require(same_region(again.regions[page][r], file.regions[page][r]), "a region changed by writing it back");
  }

  // Measured in the demo font and scroll, in a 1 x 1 scroll and in tall glyphs.
  for (const HelpFitGeometry geometry :
       {HelpFitGeometry{8, 9, 178, 124}, HelpFitGeometry{8, 9, 1, 1}, HelpFitGeometry{15, 17, 256, 200}}) {
    for (const HelpFitNote& note : check_help_fit(file, geometry))
      fuzz::require(note.line >= 1 && !note.reason.empty(), "a line that does not fit, without its line");
  }

  // Every page's regions outlined on the screen.
  fuzz::fresh_machine();
  help_text_pages = &pages;
  show_regions = true;
  for (int16_t page = 0; page < HELP_PAGES; ++page) {
    help_page = page;
    outline_help_regions();
  }
  reset_app();
  return 0;
}
