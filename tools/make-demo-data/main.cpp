// make-demo-data DIR - writes a complete data set of our own for the screen
// guide: the font, the title picture and its palette, the three picture
// palettes, the parchment scroll and the five game screens.
//
// The pictures are drawn with the library's routines on a stand-in PC and
// read back from its screen. The output is the same, byte for byte, on
// every run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dosgfx/app/data_files.h>
#include <dosgfx/platform/dosfile.h>

#include "common/guarded_main.h"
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
               "set of your own, say), is left untouched unless --force is given. The set\n"
               "is written whole or not at all: a full disk, or a name that cannot be\n"
               "replaced (a folder, FIFO or device), leaves DIR as it was. Once it is\n"
               "written, the folder and each file's path are listed on standard output.\n"
               "\n"
               "  --force    replace the files DIR already holds (a link as a link, never\n"
               "             written through)\n"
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

// The twelve files, each written whole beside its name before any is
// moved into DIR, then moved in together: a full disk, a failed draw or a
// name that cannot be replaced leaves DIR as it was. Each name is a file of
// that name in another case where there is one, so that a folder never ends
// up with two files the guide cannot tell apart. What stands at a name is
// replaced as it is (a link as a link, a hard link cut from its other
// names), never written through; a folder, FIFO, device or socket there is
// refused before anything is written.
class DataSet {
 public:
  // Makes the temporaries beside every name in dir; false with a message.
  bool begin(const std::filesystem::path& dir) {
    for (int i = 0; i < DATA_FILE_COUNT; ++i) {
      const std::string path = pc::dos_path((dir / DATA_FILES[i]).c_str());
      if (!files_[i].create(path)) return failed(files_[i]);
    }
    return true;
  }

  // The bytes of one file, written and synced; false with a message.
  bool write(const char* name, const std::vector<uint8_t>& bytes) {
    pc::NewFile& file = files_[index_of(name)];
    return (file.write(bytes.data(), bytes.size()) && file.finish()) || failed(file);
  }

  // Where a file written lies until the set is moved in.
  const std::string& written(const char* name) const { return files_[index_of(name)].temporary_path(); }

  // Moves every file to its name, the old entries set aside; when one
  // cannot be moved, those moved before it are put back. False with a message.
  bool move_in() {
    for (int i = 0; i < DATA_FILE_COUNT; ++i) {
      if (files_[i].place({}, pc::Existing::SetAside)) continue;
      failed(files_[i]);
      bool restored = true;
      for (int j = i - 1; j >= 0; --j) {
        if (!files_[j].unplace()) {
          restored = false;
          std::fprintf(stderr, "%s: cannot put back the old %s: %s\n", PROGRAM, files_[j].path().c_str(),
                       files_[j].failure_reason().c_str());
        }
      }
      std::fprintf(stderr, restored ? "%s: nothing written\n" : "%s: the folder holds a mixed set now\n", PROGRAM);
      return false;
    }
    return true;  // the old entries go as files_ does
  }

 private:
  static size_t index_of(const char* name) {
    for (int i = 0; i < DATA_FILE_COUNT; ++i) {
      if (std::strcmp(DATA_FILES[i], name) == 0) return static_cast<size_t>(i);
    }
    std::abort();  // only the twelve names are asked for
  }

  static bool failed(const pc::NewFile& file) {
    std::fprintf(stderr, "%s: %s %s: %s\n", PROGRAM, file.failure_action().c_str(), file.path().c_str(),
                 file.failure_reason().c_str());
    return false;
  }

  pc::NewFile files_[DATA_FILE_COUNT];  // in the order of DATA_FILES
};

// The folders of dir (dir first) that do not exist yet: the ones
// create_directories will make.
std::vector<std::filesystem::path> missing_folders(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (std::filesystem::path at = dir.lexically_normal(); !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (at.filename().empty()) continue;  // "dir/" normalised
    if (std::filesystem::exists(std::filesystem::symlink_status(at, error))) break;
    missing.push_back(at);
    if (!at.has_parent_path()) break;
  }
  return missing;
}

// A set not written leaves no folder it made: each goes if it is empty.
void remove_made_folders(const std::vector<std::filesystem::path>& made) {
  std::error_code ignored;
  for (const std::filesystem::path& folder : made) std::filesystem::remove(folder, ignored);
}

std::vector<uint8_t> palette_bytes(demo::Tint tint) {
  const demo::Palette p = demo::make_palette(tint);
  return {p.begin(), p.end()};
}

// Draws the twelve files and moves them into dir together (DataSet).
// 0, or 1 after a message.
int write_set(const std::filesystem::path& dir) {
  DataSet set;
  if (!set.begin(dir)) return 1;
  // The font first: the labels of the pictures are written in it.
  std::vector<uint8_t> font;
  std::string font_error;
  if (!tools::psf_to_tf8(CONSOLE_FONT, font, font_error)) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, font_error.c_str());
    return 1;
  }
  if (!set.write(FONT_FILE, font)) return 1;
  const std::string labels = set.written(FONT_FILE);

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
    if (!set.write(p.name, palette_bytes(p.tint))) return 1;
  for (const Output& o : PICTURES)
    if (!set.write(o.name, o.make(labels))) return 1;
  if (!set.move_in()) return 1;
  return 0;
}

}  // namespace

static int run_make(int argc, char** argv) {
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
      std::printf("%s %s\n%s\n", PROGRAM, GUIDE_VERSION, GUIDE_LICENCE_LINE);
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
  const std::vector<std::filesystem::path> made = missing_folders(dir);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error)) {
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
  const int status = write_set(dir);
  if (status != 0) {
    remove_made_folders(made);
    return status;
  }
  // What was written, for whoever runs it by hand: the folder, and the
  // twelve files in the order the guide reads them.
  std::printf("%s: wrote the guide's %d data files to %s:\n", PROGRAM, DATA_FILE_COUNT, dir.c_str());
  for (const char* name : DATA_FILES) std::printf("  %s\n", (dir / name).c_str());
  return 0;
}

int main(int argc, char** argv) { return tools::guarded_main("make-demo-data", run_make, argc, argv); }
