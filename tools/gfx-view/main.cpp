// gfx-view [--headless SCRIPT] [--palette FILE.TPA] FILE - shows one picture
// file (TSC, TPA, TIM, TPI or TPS) on the stand-in PC's 320x200 256-colour
// screen, through the library's own show_picture_file, until a key or a click.
//
// A TSC or TIM carries no palette: --palette loads one first (through
// show_picture_file too). A TPA, which holds only colours, is shown as a
// 16 x 16 swatch of them.
//
// The library decides everything about the file: the format by the path's
// last three letters, a file it cannot measure ends the program with 255,
// an extension it does not know shows nothing. The viewer looks first: a
// file that cannot be read or would show nothing is refused, with its name
// and the reason, before any window opens; what else would leave a user
// guessing is said on standard error.
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/raster/linear.h>

#include "common/guarded_main.h"
#include "file_check.h"
#include "info.h"
#include "wait_input.h"

using namespace dosgfx;

namespace {

constexpr const char* PROGRAM = "gfx-view";

// The folder the program was started in, taken before the host may change
// to a --data folder, so a relative FILE always means what the user typed.
std::filesystem::path g_start_dir;

// Large enough for any Sprite show_picture_file will read: it refuses
// Sprites over 65535 bytes.
std::vector<uint8_t> g_sprite_buffer(PICTURE_FILE_MAX);

std::optional<std::string> g_palette;  // --palette FILE.TPA, as the user wrote it

// The swatch of a palette file: 16 x 16 cells of 20 x 12 pixels, colour
// row * 16 + column, centred on the screen.
constexpr int SWATCH_CELL_WIDTH = 20;
constexpr int SWATCH_CELL_HEIGHT = 12;
constexpr int SWATCH_TOP = (200 - 16 * SWATCH_CELL_HEIGHT) / 2;

std::string absolute_from_start(const std::string& path) {
  if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (g_start_dir / path).lexically_normal().string();
}

std::string upper_ending(const std::string& path) {
  std::string ending = path.size() < 3 ? path : path.substr(path.size() - 3);
  for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ending;
}

void draw_swatch() {
  std::vector<uint8_t> picture(320 * 200, 0);
  for (int y = 0; y < 16 * SWATCH_CELL_HEIGHT; ++y) {
    for (int x = 0; x < 16 * SWATCH_CELL_WIDTH; ++x) {
      picture[static_cast<size_t>((SWATCH_TOP + y) * 320 + x)] =
          static_cast<uint8_t>(y / SWATCH_CELL_HEIGHT * 16 + x / SWATCH_CELL_WIDTH);
    }
  }
  blit_copy(0, 0, 320, 200, picture.data(), DIR_DRAW);
}

bool set_palette_option(const std::string& value, std::string* error) {
  if (upper_ending(value) != "TPA") {
    *error = "--palette takes a TPA palette file, not '" + value + "'";
    return false;
  }
  g_palette = value;
  return true;
}

// Before any window opens: a FILE (or FILE.TPA) that cannot be read or
// would show nothing is refused with its name; what else is odd about it is
// said, and it is shown.
int check(std::span<const std::string> arguments) {
  const std::string path = absolute_from_start(arguments[0]);
  const std::string kind = upper_ending(path);
  if (g_palette && kind != "TSC" && kind != "TIM") {
    std::cerr << PROGRAM << ": --palette is for TSC and TIM files, which carry no palette of their own; "
              << arguments[0] << " is not one\n";
    return 2;
  }
  const FileCheck file = check_picture_file(path);
  if (!file.message.empty()) std::cerr << PROGRAM << ": " << arguments[0] << ": " << file.message << "\n";
  if (file.refused != 0) return file.refused;
  if (g_palette) {
    const FileCheck palette = check_picture_file(absolute_from_start(*g_palette));
    if (!palette.message.empty()) std::cerr << PROGRAM << ": " << *g_palette << ": " << palette.message << "\n";
    if (palette.refused != 0) return palette.refused;
  }
  return 0;
}

int view(std::span<const std::string> arguments) {
  const std::string path = absolute_from_start(arguments[0]);
  const std::string kind = upper_ending(path);
  const std::string palette_path = g_palette ? absolute_from_start(*g_palette) : "";

  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
  set_sprite_load_buffer(g_sprite_buffer.data(), g_sprite_buffer.size());
  if (g_palette) show_picture_file(palette_path.c_str());  // the colours first; 255 if it cannot be measured
  show_picture_file(path.c_str());                         // ends the program with 255 if the file cannot be measured
  if (kind == "TPA") draw_swatch();

  // The wait's empty polls only wait for input: the host may sleep until some comes.
  pc::declare_empty_polls_wait_for_input();
  wait_for_key_or_click();
  set_video_mode(pc::MODE_TEXT);  // back to text when the viewer ends
  return 0;
}

// Said after the hosts' common help.
constexpr const char* VIEWER_HELP =
    "\n"
    "What FILE holds is told by the last three letters of its name, in any\n"
    "case: TSC a 320x200 picture, TPA a palette, TIM a sprite and TPI a sprite\n"
    "with its palette (both drawn at the top left corner), TPS a picture with\n"
    "its palette; any other ending is refused (below). A TPA is shown as a 16 x 16\n"
    "swatch of its colours, colour row x 16 + column in each cell. A TSC or\n"
    "TIM carries no palette and shows in the colours mode 0x13 starts with,\n"
    "or in those of --palette FILE.TPA. A relative FILE (or FILE.TPA) counts\n"
    "from the folder gfx-view was started in, also with --data.\n"
    "\n"
    "Escape, any other key or a click of any mouse button ends the viewer with\n"
    "status 0; in the window and the web page the arrow keys move the pointer\n"
    "instead, and Space, Enter, Page Up and Page Down are clicks (above). Before\n"
    "any window opens, a FILE (or FILE.TPA) is refused with\n"
    "its name and a reason: status 1 when it cannot be opened or read, 2 when\n"
    "it would show nothing (a name without one of the five endings, a sprite\n"
    "larger than its file); --palette for a file that has a palette of its\n"
    "own, 2. A file that goes missing after that check ends the viewer with\n"
    "status 255, as the library ends a program whose file it cannot measure.\n"
    "\n"
    "gfx-view --info FILE... opens no window and needs no display: for each\n"
    "FILE it tells the format and size, the palette (its own, or the one the\n"
    "guide shows a picture of that name with), and whether the library's\n"
    "show_picture_file and the guide take it, with the reason when not. Any\n"
    "file may be given: an image (PNG, JPEG, ...) is named as one, to be made\n"
    "into a picture file with gfx-convert. Status 0, or 1 when a FILE cannot\n"
    "be read.\n";

// gfx-view --info FILE...: the arguments after --info (or before it) are
// files; any other option is refused.
std::optional<int> run_info(int argc, char** argv) {
  bool info = false;
  std::vector<std::string> files;
  std::string other_option;  // the first option besides --info, refused with it
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_done && argument == "--info") {
      info = true;
    } else if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      if (other_option.empty()) other_option = argument;
    } else {
      files.push_back(argument);
    }
  }
  if (!info) return std::nullopt;
  if (!other_option.empty()) {
    std::cerr << PROGRAM << ": --info takes only files, not " << other_option << " (see --help)\n";
    return 2;
  }
  if (files.empty()) {
    std::cerr << PROGRAM << ": --info needs at least one FILE (see --help)\n";
    return 2;
  }
  return print_file_info(files);
}

}  // namespace

static int run_view_tool(int argc, char** argv) {
  if (const std::optional<int> status = run_info(argc, argv)) return *status;
  std::error_code error;
  g_start_dir = std::filesystem::current_path(error);
  host::ProgramInfo program{
      .name = PROGRAM,
      .summary = "shows a TSC, TPA, TIM, TPI or TPS picture file until a key or a click",
      .arguments = "FILE",
      .min_arguments = 1,
      .max_arguments = 1,
      .details = VIEWER_HELP,
      .options = {{.name = "--palette",
                   .value = "FILE.TPA",
                   .help = "the colours for a TSC or TIM file, which has none",
                   .set = set_palette_option}},
      .keys_as_mouse = true,
      .main = view,
      .check = check,
  };
  return host::run_program(argc, argv, program);
}

int main(int argc, char** argv) { return tools::guarded_main("gfx-view", run_view_tool, argc, argv); }
