// make-icons DIR - draws the desktop icons of the guide and of gfx-demo with
// the library's own routines on a stand-in PC, and writes them into DIR in
// the freedesktop hicolor layout: DIR/SIZExSIZE/apps/NAME.png for the sizes
// 32, 48, 64, 128 and 256.
//
// Each icon is drawn once as 32 x 32 pixel art at the top left of the
// 320x200 screen and read back through the scan-out; the larger sizes
// repeat every pixel (sharp, as the guide shows its pictures). Colour 0 is
// the transparent background. The output is the same on every run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include <dosgfx/dosgfx.h>
#include <dosgfx/platform/dosfile.h>

#include "common/guarded_main.h"

using namespace dosgfx;

namespace {

constexpr const char* PROGRAM = "make-icons";
constexpr int SIDE = 32;                     // the drawn icon
constexpr int SIZES[] = {32, 64, 128, 256};  // the sizes written: whole multiples, so every pixel stays square

// The icons' colours (6-bit DAC values); 0 stays the background.
enum Colour : uint8_t {
  CLEAR = 0,
  INK = 1,  // outlines
  PARCHMENT = 2,
  PARCHMENT_DARK = 3,
  PARCHMENT_LIGHT = 4,
  SCRIPT = 5,  // the lines written on the scroll
  WHITE = 6,
  STONE = 7,
  STONE_DARK = 8,
  RAMP = 16,  // 16..31: a blue-to-gold ramp for gfx-demo's bar
};

void set_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  pc::outb(vga::DAC_WRITE_INDEX, index);
  pc::outb(vga::DAC_DATA, r);
  pc::outb(vga::DAC_DATA, g);
  pc::outb(vga::DAC_DATA, b);
}

void set_colours() {
  set_colour(CLEAR, 0, 0, 0);
  set_colour(INK, 8, 5, 3);
  set_colour(PARCHMENT, 55, 47, 31);
  set_colour(PARCHMENT_DARK, 42, 32, 18);
  set_colour(PARCHMENT_LIGHT, 61, 56, 42);
  set_colour(SCRIPT, 24, 14, 8);
  set_colour(WHITE, 63, 63, 63);
  set_colour(STONE, 34, 34, 38);
  set_colour(STONE_DARK, 20, 20, 24);
  for (int i = 0; i < 16; ++i) {
    set_colour(static_cast<uint8_t>(RAMP + i), static_cast<uint8_t>(8 + i * 3), static_cast<uint8_t>(10 + i * 3),
               static_cast<uint8_t>(60 - i * 3));
  }
}

void box(int x1, int y1, int x2, int y2, uint8_t colour) {
  set_fore_colour(colour);
  fill_rect(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2));
}

void line(int x1, int y1, int x2, int y2, uint8_t colour) {
  draw_line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2),
            colour);
}

// The guide's own arrow pointer, tip at (x, y): outline and white body.
void arrow(int x, int y) {
  static const char* const SHAPE[] = {
      "X.......", "XX......", "XWX.....", "XWWX....", "XWWWX...", "XWWWWX..", "XWWWWWX.",
      "XWWWWWWX", "XWWWXXXX", "XWXWX...", "XX.XWX..", "X...XWX.", ".....XX.",
  };
  for (int row = 0; row < 13; ++row) {
    for (int col = 0; SHAPE[row][col] != '\0'; ++col) {
      const char c = SHAPE[row][col];
      if (c != '.') put_pixel(static_cast<int16_t>(x + col), static_cast<int16_t>(y + row), c == 'X' ? INK : WHITE);
    }
  }
}

// The guide: the help scroll, written on, with the arrow that opened it.
void draw_guide_icon() {
  box(4, 5, 27, 26, PARCHMENT);  // the sheet
  line(4, 5, 4, 26, INK);
  line(27, 5, 27, 26, INK);
  line(5, 6, 5, 25, PARCHMENT_LIGHT);
  for (int y : {3, 25}) {  // the two rolls
    box(2, y, 29, y + 3, PARCHMENT_DARK);
    line(3, y + 1, 28, y + 1, PARCHMENT_LIGHT);
    line(2, y, 29, y, INK);
    line(2, y + 3, 29, y + 3, INK);
    line(2, y, 2, y + 3, INK);
    line(29, y, 29, y + 3, INK);
  }
  const int lengths[] = {17, 14, 18, 11, 15};
  for (int k = 0; k < 5; ++k) line(8, 9 + 3 * k, 8 + lengths[k], 9 + 3 * k, SCRIPT);
  arrow(18, 15);
}

// gfx-demo: a bevelled stone panel with a colour ramp, a line and a sprite-like gem.
void draw_demo_icon() {
  box(1, 3, 30, 28, STONE);
  line(1, 3, 30, 3, WHITE);
  line(1, 3, 1, 28, WHITE);
  line(1, 28, 30, 28, STONE_DARK);
  line(30, 3, 30, 28, STONE_DARK);
  line(0, 2, 31, 2, INK);
  line(0, 29, 31, 29, INK);
  line(0, 2, 0, 29, INK);
  line(31, 2, 31, 29, INK);
  for (int i = 0; i < 16; ++i)
    box(4 + (i * 24) / 16, 6, 4 + ((i + 1) * 24) / 16 - 1, 11, static_cast<uint8_t>(RAMP + i));
  line(4, 25, 27, 14, WHITE);
  line(4, 26, 27, 15, INK);
  // A diamond "sprite" drawn over the line.
  for (int r = 0; r < 9; ++r) {
    const int half = r < 5 ? r : 8 - r;
    line(20 - half, 15 + r, 20 + half, 15 + r, static_cast<uint8_t>(RAMP + 15 - r));
  }
}

struct Rgba {
  std::vector<uint8_t> bytes;  // SIDE x SIDE x 4
};

Rgba read_back() {
  const pc::Picture picture = pc::scan_out();
  Rgba icon{std::vector<uint8_t>(SIDE * SIDE * 4, 0)};
  for (int y = 0; y < SIDE; ++y) {
    for (int x = 0; x < SIDE; ++x) {
      const uint8_t index = picture.pixels[static_cast<size_t>(y * picture.width + x)];
      uint8_t* out = &icon.bytes[static_cast<size_t>(y * SIDE + x) * 4];
      if (index == CLEAR) continue;
      for (size_t c = 0; c < 3; ++c) out[c] = pc::widen_dac(picture.dac[size_t{index} * 3 + c]);
      out[3] = 255;
    }
  }
  return icon;
}

bool write_png(const std::filesystem::path& path, const Rgba& icon, int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const size_t from = static_cast<size_t>((y * SIDE / size) * SIDE + x * SIDE / size) * 4;
      std::memcpy(&pixels[static_cast<size_t>(y * size + x) * 4], &icon.bytes[from], 4);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  // Whole or not at all (pc::NewFile): never half an icon, never through a link.
  pc::NewFile file;
  if (!file.create(path.string())) {
    std::fprintf(stderr, "%s: %s %s: %s\n", PROGRAM, file.failure_action().c_str(), path.c_str(),
                 file.failure_reason().c_str());
    return false;
  }
  errno = 0;
  if (png_image_write_to_stdio(&image, file.stream(), 0, pixels.data(), 0, nullptr) == 0) {
    const int reason = errno;  // a failed write says why, not libpng's "Write Error"
    const bool system = std::ferror(file.stream()) != 0 && reason != 0;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, path.c_str(),
                 system ? std::strerror(reason) : image.message);
    return false;
  }
  if (!file.commit()) {
    std::fprintf(stderr, "%s: %s %s: %s\n", PROGRAM, file.failure_action().c_str(), path.c_str(),
                 file.failure_reason().c_str());
    return false;
  }
  return true;
}

}  // namespace

static int run_icons(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: %s DIR\nDraws the icons of screen-guide and gfx-demo into DIR/SIZExSIZE/apps/.\n", PROGRAM);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", PROGRAM);
    return 2;
  }
  struct Icon {
    const char* name;
    void (*draw)();
  };
  const Icon icons[] = {{"screen-guide", draw_guide_icon}, {"gfx-demo", draw_demo_icon}};
  for (const Icon& icon : icons) {
    pc::reset_machine();
    set_video_mode(0x13);
    init_screen_target();
    set_colours();
    icon.draw();
    const Rgba drawn = read_back();
    for (int size : SIZES) {
      const std::filesystem::path folder =
          std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", PROGRAM, folder.c_str(), error.message().c_str());
        return 1;
      }
      if (!write_png(folder / (std::string(icon.name) + ".png"), drawn, size)) return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) { return tools::guarded_main("make-icons", run_icons, argc, argv); }
