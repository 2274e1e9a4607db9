// make-demo-data DIR - writes a complete data set of our own for the screen
// guide: the font, the title picture and its palette, the three picture
// palettes, the parchment scroll and the five game screens.
//
// The pictures are drawn with the library's routines on a stand-in PC and
// read back from its screen. The output is the same, byte for byte, on
// every run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_palette.h"
#include "screens.h"
#include "common/psf.h"

namespace {

constexpr const char* PROGRAM = "make-demo-data";
constexpr const char* CONSOLE_FONT = "/usr/share/consolefonts/default8x9.psf.gz";

void print_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: %s DIR\n"
               "Writes the screen guide's data files, drawn by the library itself, into DIR\n"
               "(created if missing): tt.tf8 (from %s), KURZ.TPA, KURZ.TSC,\n"
               "STD.TPA, HLDPAL.TPA, NEWGAME.TPA, ROLLE.TIM, SCREEN.TSC, SCREENHG.TSC,\n"
               "B5.TSC, HLDDEF.TSC and NEWGAME.TSC.\n"
               "\n"
               "  --help  show this text\n",
               PROGRAM, CONSOLE_FONT);
}

// Writes bytes to path whole; on failure prints a message naming the file.
bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", PROGRAM, path.c_str(), std::strerror(errno));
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
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      std::fprintf(stderr, "%s: unknown option %s\n", PROGRAM, arg.c_str());
      print_usage(stderr);
      return 2;
    }
    if (arg != "--") positional.push_back(arg);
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

  // The font first: the labels of the pictures are written in it.
  std::vector<uint8_t> font;
  std::string font_error;
  if (!tools::psf_to_tf8(CONSOLE_FONT, font, font_error)) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, font_error.c_str());
    return 1;
  }
  const std::filesystem::path font_path = dir / "tt.tf8";
  if (!write_file(font_path, font)) return 1;
  const std::string labels = font_path.string();

  struct Output {
    const char* name;
    std::vector<uint8_t> (*make)(const std::string& font);
  };
  static const Output PICTURES[] = {
      {"KURZ.TSC", demo::title_picture},   {"ROLLE.TIM", demo::scroll_sprite},
      {"SCREEN.TSC", demo::main_screen},   {"SCREENHG.TSC", demo::hero_page},
      {"B5.TSC", demo::spell_screen},      {"HLDDEF.TSC", demo::hero_definition},
      {"NEWGAME.TSC", demo::new_game_menu},
  };
  struct PaletteOutput {
    const char* name;
    demo::Tint tint;
  };
  static const PaletteOutput PALETTES[] = {
      {"KURZ.TPA", demo::Tint::Sepia},
      {"STD.TPA", demo::Tint::Standard},
      {"HLDPAL.TPA", demo::Tint::Moonlight},
      {"NEWGAME.TPA", demo::Tint::Crimson},
  };
  for (const PaletteOutput& p : PALETTES)
    if (!write_file(dir / p.name, palette_bytes(p.tint))) return 1;
  for (const Output& o : PICTURES)
    if (!write_file(dir / o.name, o.make(labels))) return 1;
  return 0;
}
