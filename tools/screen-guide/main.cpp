// screen-guide: the picture guide to the dungeon game's screens.
//
// Beside the guide's own behaviour, which takes no command line, main
// offers choices the original never had: --language en writes the help
// lines in our English version instead of the German ones; --help-texts
// FILE takes them from a help-texts file, checked before the guide starts;
// --export-help-texts FILE writes the built-in ones as such a file; and
// --show-regions outlines the help regions. The choices are made here,
// before the guide starts; the guide itself has no settings.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/guide.h>
#include <dosgfx/app/help_text_file.h>
#include <dosgfx/app/help_texts.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/app/state.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/raster/sprite_header.h>
#include <dosgfx/text/font.h>

#include "common/guarded_main.h"

using namespace dosgfx;

namespace {

constexpr int USAGE_STATUS = 2;

// A file named on the command line: as given (for messages) and where it
// lies, fixed when the option is read, before --data changes the folder.
struct NamedFile {
  std::string given;
  std::string path;
};

struct Choices {
  const char* language = "de";            // of the built-in help lines
  std::optional<NamedFile> help_texts;    // --help-texts FILE
  std::optional<NamedFile> export_texts;  // --export-help-texts FILE
  HelpTextFile loaded;                    // what --help-texts gave; help_text_pages points into it
};
Choices choices;

bool choose_language(const std::string& value, std::string* error) {
  if (value == "de") {
    help_text_pages = &help_pages;
  } else if (value == "en") {
    help_text_pages = &help_pages_english;
  } else {
    *error = "--language takes de or en, not '" + value + "'";
    return false;
  }
  choices.language = value == "de" ? "de" : "en";
  return true;
}

// The file an option names, pinned to the folder the program started in.
bool name_file(const char* option, const std::string& value, std::optional<NamedFile>* file, std::string* error) {
  if (value.empty()) {
    *error = std::string(option) + " needs a file";
    return false;
  }
  // getcwd, not std::filesystem: the web program stays free of the
  // standard library's path and stream code (some hundred KB of WebAssembly).
  std::string path = value;
  if (value.front() != '/') {
    char folder[4096];
    if (::getcwd(folder, sizeof folder) == nullptr) {
      *error = std::string(option) + ": cannot tell where '" + value + "' is: " + std::strerror(errno);
      return false;
    }
    path = std::string(folder) + "/" + value;
  }
  *file = NamedFile{value, path};
  return true;
}

// --export-help-texts: the built-in tables of the chosen language, written
// whole by NewFile; status 0, or 1 when the file could not be written.
std::optional<int> export_help_texts() {
  if (!choices.export_texts) return std::nullopt;
  if (choices.help_texts) {
    std::fputs("screen-guide: --export-help-texts writes the built-in help lines; it takes no --help-texts\n", stderr);
    return USAGE_STATUS;
  }
  const bool english = help_text_pages == &help_pages_english;
  const std::string text = format_help_texts(
      *help_text_pages, english ? "our English version (--language en)" : "the German ones, the guide's own");
  std::string failure;
  if (!pc::write_whole_file(choices.export_texts->path, text.data(), text.size(), &failure)) {
    std::fprintf(stderr, "screen-guide: %s: %s\n", choices.export_texts->given.c_str(), failure.c_str());
    return 1;
  }
  return 0;
}

// The glyph cell of the font file and the popup's area for the scroll file
// in the current folder, as the guide will read them; nullopt without a
// usable font (then nothing is drawn to measure).
std::optional<HelpFitGeometry> popup_geometry() {
  uint8_t font_header[FONT_HEADER_SIZE] = {};
  if (!read_start_file(FONT_FILE, font_header, sizeof font_header)) return std::nullopt;
  const uint16_t glyph_width = font_file_width(font_header);
  const uint16_t glyph_height = font_file_height(font_header);
  if (glyph_width == 0 || glyph_height == 0 || size_t{glyph_width} * glyph_height > FONT_CELL_MAX) return std::nullopt;
  HelpFitGeometry geometry;
  geometry.glyph_width = glyph_width;
  geometry.glyph_height = glyph_height;
  // The scroll's header, as popup_step reads it: a short file leaves zeros.
  uint8_t scroll_header[SPRITE_HEADER_SIZE] = {};
  const bool scroll_read = read_start_file(SCROLL_FILE, scroll_header, sizeof scroll_header);
  const PopupSize size = popup_size_of(scroll_header, scroll_read);
  geometry.popup_width = size.width;
  geometry.popup_height = size.height;
  return geometry;
}

// --help-texts: the file read and checked, in the data folder (the current
// folder now), before any host starts. Each fault as FILE:LINE: reason and
// status 2; a line past the scroll is said as a warning.
int load_help_texts(std::span<const std::string>) {
  if (!choices.help_texts) return 0;
  const NamedFile& file = *choices.help_texts;
  HelpTextFault fault;
  if (!read_help_texts(file.path, &choices.loaded, &fault)) {
    const std::string where = fault.line > 0 ? std::to_string(fault.line) + ":" : "";
    std::fprintf(stderr, "%s:%s %s\n", file.given.c_str(), where.c_str(), fault.reason.c_str());
    return USAGE_STATUS;
  }
  if (const std::optional<HelpFitGeometry> geometry = popup_geometry()) {
    bool refused = false;
    for (const HelpFitNote& note : check_help_fit(choices.loaded, *geometry)) {
      std::fprintf(stderr, "%s:%d: %s%s\n", file.given.c_str(), note.line,
                   note.off_screen ? "" : "warning: ", note.reason.c_str());
      refused = refused || note.off_screen;
    }
    if (refused) return USAGE_STATUS;
  }
  static HelpPages pages;
  pages = choices.loaded.pages();
  help_text_pages = &pages;
  return 0;
}

// Said after the hosts' common help.
constexpr const char* GUIDE_HELP =
    "\n"
    "Controls:\n"
    "  right button, upper half of the picture   the next picture\n"
    "  right button, lower half of the picture   the picture before\n"
    "                                            (the five pictures wrap round)\n"
    "  left button       opens the help scroll for what lies under the arrow;\n"
    "                    the next click or key closes it\n"
    "  Escape, or both buttons together          end the guide\n"
    "  without a mouse   the arrow keys move the arrow (Shift: further), Space or\n"
    "                    Enter is the left button, Page Up and Page Down the\n"
    "                    right one in the upper and lower half (above)\n"
    "  Alt+Enter or F11  fullscreen on and off (the window's own keys)\n"
    "  Ctrl+F5           save a screenshot (the window's own key)\n"
    "\n"
    "\n"
    "Help texts: a help-texts file is UTF-8 text, one statement a line, '#'\n"
    "starting a comment line: 'help-texts 1' first, then 'page 0' to 'page 4'\n"
    "in order, each followed by its regions, 'region X1 Y1 X2 Y2' (corners\n"
    "included, 0..319 and 0..199), each followed by its lines, '| TEXT' (1 to\n"
    "10 lines of at most 21 characters of code page 437); at most 64 regions a\n"
    "page. --export-help-texts writes the built-in lines in this form.\n"
    "\n"
    "Exit status: 0 when the guide ends or the help texts were written; 1 when\n"
    "they could not be written; 2 for a help-texts file refused; the host's\n"
    "statuses as above.\n";

}  // namespace

static int run_guide(int argc, char** argv) {
  host::ProgramInfo program{
      .name = "screen-guide",
      .summary = "an interactive picture guide to the screens of a dungeon role-playing game",
      .arguments = "",
      .min_arguments = 0,
      .max_arguments = 0,
      .details = GUIDE_HELP,
      .options = {{.name = "--language",
                   .value = "de|en",
                   .help = "the language of the help lines: de, German, the guide's\n"
                           "own (the default), or en, our English version",
                   .set = choose_language},
                  {.name = "--help-texts",
                   .value = "FILE",
                   .help = "show the help lines of the help-texts FILE (UTF-8 text,\n"
                           "see the manual) in place of the built-in ones; every\n"
                           "line is checked before the guide starts, and a fault is\n"
                           "named as FILE:LINE: with status 2; with the font and the\n"
                           "scroll there, a line past the scroll is named too",
                   .set =
                       [](const std::string& value, std::string* error) {
                         return name_file("--help-texts", value, &choices.help_texts, error);
                       }},
                  {.name = "--export-help-texts",
                   .value = "FILE",
                   .help = "write the built-in help lines (of --language) to FILE as\n"
                           "a help-texts file, and exit",
                   .set =
                       [](const std::string& value, std::string* error) {
                         return name_file("--export-help-texts", value, &choices.export_texts, error);
                       }},
                  {.name = "--show-regions",
                   .value = "",
                   .help = "outline every help region of the picture shown, to check\n"
                           "a help-texts file's rectangles against it",
                   .set = [](const std::string&, std::string*) { return show_regions = true; },
                   .flag = true}},
      .data_files = {std::begin(DATA_FILES), std::end(DATA_FILES)},
      .demo_data = true,
      .keys_as_mouse = true,
      .main =
          [](std::span<const std::string>) {
            // Between its input polls the guide only waits for input (its
            // loops count nothing and look at no clock): the host may sleep
            // until some comes.
            pc::declare_empty_polls_wait_for_input();
            return guide_main();
          },
      .check = load_help_texts,
      .instead = export_help_texts,
  };
  return host::run_program(argc, argv, program);
}

int main(int argc, char** argv) { return tools::guarded_main("screen-guide", run_guide, argc, argv); }
