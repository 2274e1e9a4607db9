// gfx-view [--headless SCRIPT] FILE - shows one picture file (TSC, TPA, TIM,
// TPI or TPS) on the stand-in PC's 320x200 256-colour screen, through the
// library's own show_picture_file, until a key or a click.
//
// The library decides everything about the file: the format by the path's
// last three letters, a file it cannot measure ends the program with 255,
// an extension it does not know shows nothing. The viewer adds only a
// message on standard error where a user would otherwise be left guessing.
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/host/runner.h>
#include "file_check.h"
#include "wait_input.h"

namespace {

constexpr const char* PROGRAM = "gfx-view";

// The folder the program was started in, taken before the host may change
// to a --data folder, so a relative FILE always means what the user typed.
std::filesystem::path g_start_dir;

// Large enough for any Sprite show_picture_file will read: it refuses files
// over 65535 bytes.
std::vector<uint8_t> g_sprite_buffer(PICTURE_FILE_MAX);

std::string absolute_from_start(const std::string& path) {
  if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (g_start_dir / path).lexically_normal().string();
}

int view(std::span<const std::string> arguments) {
  const std::string path = absolute_from_start(arguments[0]);
  const FileCheck check = check_picture_file(path);
  if (!check.message.empty()) std::cerr << PROGRAM << ": " << arguments[0] << ": " << check.message << "\n";

  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
  set_sprite_load_buffer(g_sprite_buffer.data(), g_sprite_buffer.size());
  show_picture_file(path.c_str());  // ends the program with 255 if the file cannot be measured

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
    "its palette. Any other ending shows nothing. A relative FILE counts from\n"
    "the folder gfx-view was started in, also with --data.\n"
    "\n"
    "Escape, any other key or a click of any mouse button ends the viewer with\n"
    "status 0. A FILE that cannot be opened ends it at once with status 255.\n";

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  g_start_dir = std::filesystem::current_path(error);
  host::ProgramInfo program{
      .name = PROGRAM,
      .summary = "shows a TSC, TPA, TIM, TPI or TPS picture file until a key or a click",
      .arguments = "FILE",
      .min_arguments = 1,
      .max_arguments = 1,
      .details = VIEWER_HELP,
      .main = view,
  };
  return host::run_program(argc, argv, program);
}
