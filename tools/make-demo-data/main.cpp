// make-demo-data DIR - writes a complete data set of our own for the screen
// guide: the font, the title picture and its palette, the three picture
// palettes, the parchment scroll and the five game screens.
//
// The pictures are drawn with the library's routines on a stand-in PC and
// read back from its screen. The output is the same, byte for byte, on
// every run.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dosgfx/app/data_files.h>
#include <dosgfx/platform/dosfile.h>

#include "common/psf.h"
#include "demo_palette.h"
#include "screens.h"

using namespace dosgfx;

namespace {

constexpr const char* PROGRAM = "make-demo-data";
constexpr const char* CONSOLE_FONT = "/usr/share/consolefonts/default8x9.psf.gz";

// The guide's twelve files in the order it reads them, on three lines.
std::string data_file_list() {
  std::string list;
  for (int i = 0; i < DATA_FILE_COUNT; ++i) {
    if (i > 0) list += i == DATA_FILE_COUNT - 1 ? " and " : i == 3 || i == 9 ? ",\n" : ", ";
    list += DATA_FILES[i];
    if (std::strcmp(DATA_FILES[i], FONT_FILE) == 0) list += std::string(" (from ") + CONSOLE_FONT + ")";
  }
  return list + ".";
}

void print_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: %s [--force] DIR\n"
               "Writes the screen guide's data files, drawn by the library itself, into DIR\n"
               "(created if missing): %s\n"
               "\n"
               "A DIR that already holds any of these files, in any case of its name (a\n"
               "set of your own, say), is left untouched unless --force is given.\n"
               "\n"
               "  --force    replace the files DIR already holds\n"
               "  --help     show this text\n"
               "  --version  show the version\n"
               "\n"
               "Exit status: 0 when every file is written, 1 when DIR holds data files\n"
               "already (without --force) or a file cannot be written, 2 on bad usage.\n",
               PROGRAM, data_file_list().c_str());
}

// The names of the data files dir already holds, matched without regard to
// case as the guide opens them (so "kurz.tsc" counts as KURZ.TSC).
std::vector<std::string> existing_data_files(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const char* name : DATA_FILES) {
    const std::string wanted = (dir / name).string();
    const std::string on_disk = pc::dos_path(wanted.c_str());
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(on_disk, error))) {
      found.push_back(std::filesystem::path(on_disk).filename().string());
    }
  }
  return found;
}

// Writes bytes to path whole; on failure prints a message naming the file.
// A file of that name in another case is the one replaced, so that a folder
// never ends up with two files the guide cannot tell apart. A regular file
// only: a FIFO or device standing there is refused, never waited on.
bool write_file(const std::filesystem::path& wanted, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = pc::dos_path(wanted.c_str());
  const int fd = pc::create_regular_file(path.c_str());
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!file) {
    const int reason = errno;
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "%s: cannot create %s: %s\n", PROGRAM, path.c_str(),
                 pc::open_failure(path.c_str(), reason).c_str());
    return false;
  }
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  const int write_error = written != bytes.size() ? errno : 0;
  if (std::fclose(file) != 0 || written != bytes.size()) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, path.c_str(),
                 std::strerror(write_error ? write_error : errno));
    return false;
  }
  return true;
}

std::vector<uint8_t> palette_bytes(demo::Tint tint) {
  const demo::Palette p = demo::make_palette(tint);
  return {p.begin(), p.end()};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  bool force = false;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_ended) {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", PROGRAM, GUIDE_VERSION);
      return 0;
    }
    if (arg == "--force") {
      force = true;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      std::fprintf(stderr, "%s: unknown option %s\n", PROGRAM, arg.c_str());
      print_usage(stderr);
      return 2;
    }
    positional.push_back(arg);
  }
  if (positional.size() != 1) {
    print_usage(stderr);
    return 2;
  }

  const std::filesystem::path dir = positional[0];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "%s: cannot create the directory %s: %s\n", PROGRAM, dir.c_str(),
                 error ? error.message().c_str() : "not a directory");
    return 1;
  }

  if (!force) {
    const std::vector<std::string> existing = existing_data_files(dir);
    if (!existing.empty()) {
      std::string names;
      for (const std::string& name : existing) names += (names.empty() ? "" : ", ") + name;
      std::fprintf(stderr,
                   "%s: %s already holds data files (%s); nothing written. Give --force to replace them, "
                   "or choose an empty folder.\n",
                   PROGRAM, dir.c_str(), names.c_str());
      return 1;
    }
  }

  // The font first: the labels of the pictures are written in it.
  std::vector<uint8_t> font;
  std::string font_error;
  if (!tools::psf_to_tf8(CONSOLE_FONT, font, font_error)) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, font_error.c_str());
    return 1;
  }
  const std::filesystem::path font_path = dir / FONT_FILE;
  if (!write_file(font_path, font)) return 1;
  const std::string labels = font_path.string();

  struct Output {
    const char* name;
    std::vector<uint8_t> (*make)(const std::string& font);
  };
  static const Output PICTURES[] = {
      {TITLE_PICTURE_FILE, demo::title_picture}, {SCROLL_FILE, demo::scroll_sprite},
      {PICTURE_FILES[0], demo::main_screen},     {PICTURE_FILES[1], demo::hero_page},
      {PICTURE_FILES[2], demo::spell_screen},    {PICTURE_FILES[3], demo::hero_definition},
      {PICTURE_FILES[4], demo::new_game_menu},
  };
  struct PaletteOutput {
    const char* name;
    demo::Tint tint;
  };
  static const PaletteOutput PALETTES[] = {
      {TITLE_PALETTE_FILE, demo::Tint::Sepia},
      {STD_PALETTE_FILE, demo::Tint::Standard},
      {HLDPAL_PALETTE_FILE, demo::Tint::Moonlight},
      {NEWGAME_PALETTE_FILE, demo::Tint::Crimson},
  };
  for (const PaletteOutput& p : PALETTES)
    if (!write_file(dir / p.name, palette_bytes(p.tint))) return 1;
  for (const Output& o : PICTURES)
    if (!write_file(dir / o.name, o.make(labels))) return 1;
  return 0;
}
