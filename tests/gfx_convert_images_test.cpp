// gfx-convert from images of anyone's own to picture files: every format
// read (PNG, JPEG, GIF, BMP, WebP, written here with Leptonica), the fits'
// geometry, the palette chosen, dithering, the messages that lead to the
// fix, and the colour error of a photo as the guide shows it against
// ImageMagick's Floyd-Steinberg remap into the same palette.
#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dither.h"
#include "common/image_import.h"
#include "common/png_colours.h"
#include "support/colour_error.h"
#include "support/headless_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

Bytes read_bytes(const fs::path& path) {
  const std::string text = read_file(path.string());
  return Bytes(text.begin(), text.end());
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
  ASSERT_TRUE(write_file(path.string(), std::string(bytes.begin(), bytes.end()))) << path;
}

ProgramRun convert(const fs::path& dir, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.working_dir = dir.string();
  return run_binary("gfx-convert", arguments, options);
}

// A width x height picture whose colour at (x, y) is colour(x, y), written
// as format by Leptonica.
template <typename ColourAt>
void write_image(const fs::path& path, int format, int width, int height, ColourAt colour) {
  PIX* pix = pixCreate(width, height, 32);
  ASSERT_NE(pix, nullptr);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      pixSetPixel(
          pix, x, y,
          (l_uint32{c[0]} << L_RED_SHIFT) | (l_uint32{c[1]} << L_GREEN_SHIFT) | (l_uint32{c[2]} << L_BLUE_SHIFT));
    }
  }
  PIX* written = pix;
  if (format == IFF_GIF) written = pixOctreeColorQuant(pix, 240, 0);  // a GIF holds a palette
  ASSERT_NE(written, nullptr);
  l_uint8* data = nullptr;
  size_t size = 0;
  ASSERT_EQ(pixWriteMem(&data, &size, written, format), 0) << path;
  write_bytes(path, Bytes(data, data + size));
  lept_free(data);
  if (written != pix) pixDestroy(&written);
  pixDestroy(&pix);
}

// A palette of one colour everywhere but entry `at`, which is `colour`;
// 6-bit components.
Bytes palette_with(int at, Rgb colour6, Rgb elsewhere6 = {63, 63, 63}) {
  Bytes palette;
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = i == at ? colour6 : elsewhere6;
    palette.insert(palette.end(), c.begin(), c.end());
  }
  return palette;
}

// Four quadrants of colours far apart: red, green, blue, yellow.
constexpr Rgb QUADRANT_COLOURS[4] = {{252, 0, 0}, {0, 252, 0}, {0, 0, 252}, {252, 252, 0}};
Rgb quadrant_colour(int x, int y, int width, int height) {
  return QUADRANT_COLOURS[(x < width / 2 ? 0 : 1) + (y < height / 2 ? 0 : 2)];
}

// Entries 1..4 the quadrants' colours, the rest white.
Bytes quadrant_palette() {
  Bytes palette = palette_with(-1, {0, 0, 0});
  for (int q = 0; q < 4; ++q) {
    for (int c = 0; c < 3; ++c) palette[static_cast<size_t>(q + 1) * 3 + c] = QUADRANT_COLOURS[q][c] >> 2;
  }
  return palette;
}

class GfxConvertImages : public testing::Test {
 protected:
  void SetUp() override { dir_ = make_temp_dir("images"); }
  fs::path dir_;
};

// ---- Each format read --------------------------------------------------------

struct FormatCase {
  const char* name;
  const char* file_name;
  int format;  // Leptonica's IFF_*
};

const FormatCase FORMAT_CASES[] = {
    {"Png", "in.png", IFF_PNG}, {"Jpeg", "in.jpg", IFF_JFIF_JPEG}, {"Gif", "in.gif", IFF_GIF},
    {"Bmp", "in.bmp", IFF_BMP}, {"WebP", "in.webp", IFF_WEBP},     {"Tiff", "in.tif", IFF_TIFF},
};

class ImageFormats : public GfxConvertImages, public testing::WithParamInterface<FormatCase> {};

TEST_P(ImageFormats, QuadrantsBecomeTheirPaletteEntries) {
  const FormatCase& c = GetParam();
  constexpr int WIDTH = 64, HEIGHT = 40;
  write_image(dir_ / c.file_name, c.format, WIDTH, HEIGHT,
              [](int x, int y) { return quadrant_colour(x, y, WIDTH, HEIGHT); });
  write_bytes(dir_ / "quadrants.tpa", quadrant_palette());
  const ProgramRun run = convert(dir_, {"--palette", "quadrants.tpa", "--dither", "none", c.file_name, "out.tim"});
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes tim = read_bytes(dir_ / "out.tim");
  ASSERT_EQ(tim.size(), 4u + WIDTH * HEIGHT) << "a TIM keeps the image's size";
  for (int q = 0; q < 4; ++q) {
    const int x = (q % 2) * WIDTH / 2 + WIDTH / 4, y = (q / 2) * HEIGHT / 2 + HEIGHT / 4;
    EXPECT_EQ(tim[4 + static_cast<size_t>(y) * WIDTH + x], q + 1) << "quadrant " << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormats, testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Each fit's geometry -----------------------------------------------------

struct FitCase {
  const char* name;
  const char* fit;  // nullptr: the default
  int width, height;
  std::array<int, 4> white;  // the white rectangle on the screen: x, y, width, height
  bool left_half_red;        // the image's left quarter is red: kept (contain, stretch) or cut (cover)
};

// clang-format off
const FitCase FIT_CASES[] = {
    // 4:3 fills the 320x200 screen, as its pixels are 1.2 times taller than wide.
    {"FourByThreeFillsTheScreen", nullptr, 800, 600, {0, 0, 320, 200}, false},
    // 4:1: 320 wide, 80 square pixels tall, 80 / 1.2 = 67 rows, centred.
    {"ContainWideIsCentredOnBlack", "contain", 400, 100, {0, 66, 320, 67}, false},
    // 1:4: 200 rows are 240 square pixels, 60 wide, centred.
    {"ContainTallIsCentredOnBlack", "contain", 100, 400, {130, 0, 60, 200}, false},
    {"CoverFillsTheScreen", "cover", 400, 100, {0, 0, 320, 200}, true},
    {"StretchFillsTheScreen", "stretch", 100, 400, {0, 0, 320, 200}, false},
};
// clang-format on

class Fits : public GfxConvertImages, public testing::WithParamInterface<FitCase> {};

TEST_P(Fits, PutThePictureWhereTheModeSays) {
  const FitCase& c = GetParam();
  const int width = c.width;
  // White, but for a red left eighth when the case asks (cover cuts it off).
  write_image(dir_ / "in.png", IFF_PNG, c.width, c.height, [&](int x, int) {
    return c.left_half_red && x < width / 8 ? Rgb{255, 0, 0} : Rgb{255, 255, 255};
  });
  Bytes palette = palette_with(1, {63, 63, 63}, {0, 0, 0});
  palette[6] = 63;  // entry 2 red
  write_bytes(dir_ / "p.tpa", palette);
  std::vector<std::string> arguments = {"--palette", "p.tpa", "--dither", "none", "in.png", "out.tsc"};
  if (c.fit != nullptr) arguments.insert(arguments.begin(), {"--fit", c.fit});
  const ProgramRun run = convert(dir_, arguments);
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes tsc = read_bytes(dir_ / "out.tsc");
  ASSERT_EQ(tsc.size(), 64000u);
  int min_x = 320, min_y = 200, max_x = -1, max_y = -1, red = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t index = tsc[static_cast<size_t>(y) * 320 + x];
      red += index == 2;
      if (index == 0) continue;
      min_x = std::min(min_x, x), min_y = std::min(min_y, y), max_x = std::max(max_x, x), max_y = std::max(max_y, y);
    }
  }
  EXPECT_EQ((std::array<int, 4>{min_x, min_y, max_x - min_x + 1, max_y - min_y + 1}), c.white);
  if (c.left_half_red) {
    EXPECT_EQ(red, 0) << "cover cuts off the sides of a wide picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Fits, testing::ValuesIn(FIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitPlans, CoverTakesTheMiddleOfTheImage) {
  const tools::FitPlan wide = tools::plan_fit(tools::Fit::COVER, 400, 100);
  EXPECT_EQ((std::array<int, 4>{wide.source_x, wide.source_y, wide.source_width, wide.source_height}),
            (std::array<int, 4>{133, 0, 133, 100}));
  const tools::FitPlan tall = tools::plan_fit(tools::Fit::COVER, 300, 1000);
  EXPECT_EQ((std::array<int, 4>{tall.source_x, tall.source_y, tall.source_width, tall.source_height}),
            (std::array<int, 4>{0, 387, 300, 225}));
}

// ---- Which palette -----------------------------------------------------------

struct PaletteCase {
  const char* name;
  const char* out;                // OUT, in the work folder
  std::vector<std::string> here;  // palette files in the folder, each with the image's colour at a different entry
  bool option;                    // --palette given.tpa (the colour at entry 13)
  int expected_entry;             // every pixel's index; -1: a palette made for the picture
  const char* said;               // on standard error
  const char* beside;             // the palette file written beside OUT, or ""
};

// The entry at which each palette file holds the picture's colour.
int entry_of(const std::string& palette_file) {
  if (palette_file == "STD.TPA") return 3;
  if (palette_file == "HLDPAL.TPA") return 5;
  if (palette_file == "NEWGAME.TPA") return 9;
  if (palette_file == "kurz.tpa") return 11;
  return 13;
}

const std::vector<std::string> GUIDE_PALETTES = {"STD.TPA", "HLDPAL.TPA", "NEWGAME.TPA", "kurz.tpa"};

// clang-format off
const PaletteCase PALETTE_CASES[] = {
    {"OptionWins", "SCREEN.TSC", GUIDE_PALETTES, true, 13, "", ""},
    {"PictureZeroTakesStd", "SCREEN.TSC", GUIDE_PALETTES, false, 3, "SCREEN.TSC: the guide shows this picture with", ""},
    {"PictureTwoTakesStd", "b5.tsc", GUIDE_PALETTES, false, 3, "STD.TPA", ""},
    {"PictureThreeTakesHldpal", "HLDDEF.TSC", GUIDE_PALETTES, false, 5, "HLDPAL.TPA: mapped", ""},
    {"PictureFourTakesNewgame", "NEWGAME.TSC", GUIDE_PALETTES, false, 9, "NEWGAME.TPA", ""},
    {"TitleTakesKurzWhateverItsCase", "Kurz.tsc", GUIDE_PALETTES, false, 11, "kurz.tpa", ""},
    {"GuideNameWithoutItsPaletteGetsOneMade", "SCREEN.TSC", {"HLDPAL.TPA"}, false, -1,
     "SCREEN.TSC has no palette of its own: the one made for it is in SCREEN.TPA", "SCREEN.TPA"},
    {"OtherNameGetsOneMadeBeside", "photo.tsc", GUIDE_PALETTES, false, -1, "photo.tpa", "photo.tpa"},
    {"FormatWithAPaletteCarriesTheMadeOne", "photo.tps", {}, false, -1, "", ""},
};
// clang-format on

class PaletteChoice : public GfxConvertImages, public testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteChoice, IsTheOneTheCaseNames) {
  const PaletteCase& c = GetParam();
  // A smooth photo-like picture of one colour is mapped to that colour's entry wherever it lies.
  constexpr Rgb COLOUR = {200, 40, 120};
  const Rgb colour6 = {COLOUR[0] >> 2, COLOUR[1] >> 2, COLOUR[2] >> 2};
  const Rgb shown = {static_cast<uint8_t>(colour6[0] << 2 | colour6[0] >> 4),
                     static_cast<uint8_t>(colour6[1] << 2 | colour6[1] >> 4),
                     static_cast<uint8_t>(colour6[2] << 2 | colour6[2] >> 4)};
  write_image(dir_ / "photo.jpg", IFF_JFIF_JPEG, 800, 600, [&](int, int) { return shown; });
  fs::create_directory(dir_ / "given");
  for (const std::string& file : c.here) write_bytes(dir_ / file, palette_with(entry_of(file), colour6));
  write_bytes(dir_ / "given" / "given.tpa", palette_with(13, colour6));
  std::vector<std::string> arguments = {"photo.jpg", c.out};
  if (c.option) arguments.insert(arguments.begin(), {"--palette", "given/given.tpa"});
  const std::vector<std::string> before = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }();
  const ProgramRun run = convert(dir_, arguments);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  const Bytes out = read_bytes(dir_ / c.out);
  ASSERT_GE(out.size(), 64000u);
  const Bytes pixels(out.begin(), out.begin() + 64000);
  if (c.expected_entry >= 0) {
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [&](uint8_t i) { return i == c.expected_entry; }));
  } else {
    // Made for the picture: its one colour, in the file or beside it.
    const Bytes palette =
        std::string(c.beside).empty() ? Bytes(out.begin() + 64000, out.end()) : read_bytes(dir_ / c.beside);
    ASSERT_EQ(palette.size(), 768u);
    const size_t index = pixels[0];
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [&](uint8_t i) { return i == index; }));
    EXPECT_EQ((Rgb{palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]}), colour6);
  }
  size_t now = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++now;
  EXPECT_EQ(now, before.size() + 1 + (std::string(c.beside).empty() ? 0 : 1)) << "OUT and the palette beside it only";
}

INSTANTIATE_TEST_SUITE_P(Cases, PaletteChoice, testing::ValuesIn(PALETTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dithering ---------------------------------------------------------------

// A flat grey halfway between the only two colours, black and white: the
// nearest colour makes it all one, error diffusion about half of each.
TEST(Dithering, ErrorDiffusionKeepsTheMeanThatTheNearestColourLoses) {
  tools::RgbaPicture grey;
  grey.width = 64;
  grey.height = 64;
  for (int i = 0; i < 64 * 64; ++i) grey.rgba.insert(grey.rgba.end(), {128, 128, 128, 255});
  tools::Palette6 palette{};
  for (size_t i = 3; i < palette.size(); ++i) palette[i] = 63;  // 0 black, the rest white
  for (tools::Dither dither : {tools::Dither::NONE, tools::Dither::FLOYD_STEINBERG, tools::Dither::ATKINSON}) {
    const std::vector<uint8_t> indices = tools::dither_to_palette(grey, palette, dither);
    const double white =
        static_cast<double>(std::count_if(indices.begin(), indices.end(), [](uint8_t i) { return i != 0; })) /
        static_cast<double>(indices.size());
    if (dither == tools::Dither::NONE) {
      EXPECT_TRUE(white == 0.0 || white == 1.0) << white;
    } else {
      EXPECT_NEAR(white, 128.0 / 255.0, 0.03) << "dither " << static_cast<int>(dither);
    }
  }
}

TEST(Dithering, TransparentPixelsStayColourZeroAndOpaqueOnesNever) {
  tools::RgbaPicture picture;
  picture.width = 4;
  picture.height = 1;
  picture.rgba = {0, 0, 0, 0, 10, 10, 10, 255, 0, 0, 0, 255, 250, 250, 250, 255};
  tools::Palette6 palette{};
  for (size_t i = 6; i < palette.size(); ++i) palette[i] = 63;  // 0 and 1 black, the rest white
  EXPECT_EQ(tools::dither_to_palette(picture, palette, tools::Dither::FLOYD_STEINBERG),
            (std::vector<uint8_t>{0, 1, 1, 2}));
}

// ---- Messages that lead to the fix -------------------------------------------

struct MessageCase {
  const char* name;
  void (*setup)(const fs::path& dir);
  std::vector<std::string> arguments;
  int status;
  const char* message;  // after "gfx-convert: "
};

// A 321x200 RGB PNG whose suggested palette chunk (after the header) is
// damaged: under --fit none the size is told, not the damage.
void damaged_wrong_size_png(const fs::path& dir) {
  write_image(dir / "a.png", IFF_PNG, 321, 200, [](int x, int) { return Rgb{static_cast<uint8_t>(x), 0, 0}; });
  Bytes bytes = read_bytes(dir / "a.png");
  bytes.resize(33 + 20);  // the signature, IHDR and a little of what follows
  write_bytes(dir / "a.png", bytes);
}

// clang-format off
const MessageCase MESSAGE_CASES[] = {
    {"FitNoneTellsTheSizeAndTheOption", damaged_wrong_size_png, {"--fit", "none", "a.png", "a.tsc"}, 1,
     "a.png: is 321x200; a TSC is exactly 320x200, and --fit none keeps the size: leave out --fit none"},
    {"SpriteTooLargeSaysItKeepsItsSize",
     [](const fs::path& d) { write_image(d / "a.jpg", IFF_JFIF_JPEG, 300, 300, [](int, int) { return Rgb{9, 9, 9}; }); },
     {"a.jpg", "a.tim"}, 1, "a.jpg: a 300x300 TIM would be 90004 bytes"},
    {"UnreadableFormatIsNamed", [](const fs::path& d) { write_bytes(d / "a.heic", Bytes(100, 1)); },
     {"a.heic", "a.tsc"}, 2, "a.heic: .heic is not an image format gfx-convert reads; it reads PNG, JPEG, GIF, BMP"},
    {"ContentsOfNoFormatAreNamed", [](const fs::path& d) { write_bytes(d / "a.jpg", Bytes(100, 'x')); },
     {"a.jpg", "a.tsc"}, 1, "a.jpg: not a JPEG file, nor any other image format gfx-convert reads (PNG, JPEG, GIF, BMP, WebP or TIFF)"},
    {"DamagedJpeg", [](const fs::path& d) { write_bytes(d / "a.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'}); },
     {"a.jpg", "a.tsc"}, 1, "a.jpg: damaged JPEG file"},
    {"FolderAsInput", [](const fs::path& d) { fs::create_directory(d / "in.png"); }, {"in.png", "a.tsc"}, 1,
     "in.png: cannot open: is a folder, not a regular file"},
    {"FolderAsOutput",
     [](const fs::path& d) {
       fs::create_directory(d / "out");
       write_image(d / "a.png", IFF_PNG, 8, 8, [](int, int) { return Rgb{1, 2, 3}; });
     },
     {"a.png", "out"}, 1, "out: is a folder, not a regular file: OUT is the file to write, for example out/SCREEN.TSC"},
    {"UnknownFit", [](const fs::path&) {}, {"--fit", "fill", "a.png", "a.tsc"}, 2,
     "--fit takes contain, cover, stretch or none, not 'fill'"},
    {"UnknownDither", [](const fs::path&) {}, {"--dither", "ordered", "a.png", "a.tsc"}, 2,
     "--dither takes floyd-steinberg, atkinson or none, not 'ordered'"},
};
// clang-format on

class Messages : public GfxConvertImages, public testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, LeadToTheFixAndLeaveNothing) {
  const MessageCase& c = GetParam();
  c.setup(dir_);
  size_t before = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++before;
  const ProgramRun run = convert(dir_, c.arguments);
  EXPECT_EQ(run.status, c.status) << describe(run);
  EXPECT_NE(run.err.find(std::string("gfx-convert: ") + c.message), std::string::npos) << run.err;
  size_t after = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++after;
  EXPECT_EQ(after, before) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Refusals, Messages, testing::ValuesIn(MESSAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The colour error as the guide shows a photo -----------------------------

bool run_command(const std::string& command) { return std::system(command.c_str()) == 0; }

// A smooth true-colour scene: a sky of two gradients, a sun, rolling hills.
Rgb scene_colour(int x, int y) {
  const double u = x / 800.0, v = y / 600.0;
  const double hill = 0.6 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.0);
  double r, g, b;
  if (v < hill) {
    r = 40 + 150 * v + 60 * u;
    g = 90 + 120 * v;
    b = 230 - 60 * v;
    const double sun = std::hypot(u - 0.72, v - 0.22);
    if (sun < 0.12) {
      const double glow = 1 - sun / 0.12;
      r += (255 - r) * glow, g += (220 - g) * glow, b += (120 - b) * glow;
    }
  } else {
    const double shade = (v - hill) / (1 - hill);
    r = 60 + 80 * shade + 40 * std::sin(u * 31.0);
    g = 140 - 60 * shade + 30 * std::cos(u * 17.0 + v * 5.0);
    b = 40 + 30 * shade;
  }
  auto byte = [](double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); };
  return {byte(r), byte(g), byte(b)};
}

TEST(GuideShowsAPhoto, WithinTheColourErrorOfImageMagicksFloydSteinberg) {
  const std::string im = imagemagick_convert();
  if (im.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
  const std::string dir = copy_demo_data();
  const std::string work = make_temp_dir("photo");
  // The photo: true colour, written as PPM here and made a JPEG by ImageMagick.
  std::string ppm = "P6\n800 600\n255\n";
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const Rgb c = scene_colour(x, y);
      ppm.append(reinterpret_cast<const char*>(c.data()), 3);
    }
  }
  ASSERT_TRUE(write_file(work + "/scene.ppm", ppm));
  const std::string q = "'" + im + "' ";
  ASSERT_TRUE(run_command(q + "'" + work + "/scene.ppm' -quality 92 '" + work + "/photo.jpg'"));
  // The palette the guide shows picture 0 with, as a swatch PNG for -remap.
  ASSERT_EQ(run_binary("gfx-convert", {dir + "/STD.TPA", work + "/std.png"}).status, 0);
  ASSERT_TRUE(run_command(q + "'" + work + "/photo.jpg' -resize '320x200!' '" + work + "/reference.png'"));
  ASSERT_TRUE(run_command(q + "'" + work + "/photo.jpg' -resize '320x200!' -dither FloydSteinberg -remap '" + work +
                          "/std.png' -type TrueColor '" + work + "/imagemagick.png'"));

  const ProgramRun converted = run_binary("gfx-convert", {work + "/photo.jpg", dir + "/SCREEN.TSC"});
  ASSERT_EQ(converted.status, 0) << describe(converted);
  EXPECT_NE(converted.err.find("STD.TPA"), std::string::npos) << converted.err;
  // Into the browser loop with the arrow parked in the top left corner.
  const std::string shot = output_path("photo-in-the-guide.png");
  const ProgramRun guide = run_headless(
      "screen-guide", "wait 8500\nmove 0 0\nwait 200\nsnapshot " + shot + "\nkey esc\nwait 100\n", {"--data", dir});
  ASSERT_EQ(guide.status, 0) << describe(guide);

  const RgbPicture reference = read_rgb_picture(work + "/reference.png");
  const RgbPicture ours = read_rgb_picture(shot);
  const RgbPicture theirs = read_rgb_picture(work + "/imagemagick.png");
  ASSERT_EQ(ours.width, 320);
  ASSERT_EQ(theirs.width, 320);
  constexpr int POINTER_CORNER = 20;  // the arrow and the blur's reach beyond it
  const double our_error = colour_error(ours, reference, {0, 0, POINTER_CORNER, POINTER_CORNER});
  const double their_error = colour_error(theirs, reference, {0, 0, POINTER_CORNER, POINTER_CORNER});
  std::cout << "[ colour error ] the guide's picture " << our_error << ", ImageMagick's remap " << their_error << ": "
            << our_error / their_error << " times\n";
  EXPECT_LE(our_error, 1.15 * their_error);
}

}  // namespace
