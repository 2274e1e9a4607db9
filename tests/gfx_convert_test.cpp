// gfx-convert between the picture files, ".tf8" fonts and indexed PNGs:
// every format to PNG and back byte for byte, PNG to every format and back,
// the 6-bit component rules, and the refusals, each of which must leave the
// folder as it was.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/host/indexed_png.h>

#include "common/picture_formats.h"
#include "common/tf8_font.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"
#include "support/headless_run.h"
#include "support/png_files.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Palette8 = std::array<uint8_t, 768>;

// ---- Files the tests convert -------------------------------------------------

// Pixels that use every index and differ between neighbours in both directions.
Bytes pattern(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    // The cast keeps the sum modulo 256, so any picture size gives valid indices. In a 320 x 200
    // screen the last pixel (319, 199) gives 957 + 1393 + 63481 = 65831, which wraps to 39.
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(x * 3 + y * 7 + x * y));
  }
  return pixels;
}

// A 6-bit palette whose components take every value 0..63.
Bytes palette6(int seed) {
  Bytes palette;
  // The modulo keeps each component within 0..63, the range a palette file may hold. Different
  // seeds give different palettes, so a test can tell which one was used: seed 7 starts 7, 8, 56
  // and seed 3 starts 3, 4, 60.
  for (int i = 0; i < 256; ++i) {
    palette.push_back(static_cast<uint8_t>((i + seed) % 64));
    palette.push_back(static_cast<uint8_t>((i * 5 + 1 + seed) % 64));
    palette.push_back(static_cast<uint8_t>(63 - (i + seed) % 64));
  }
  return palette;
}

// Builds a Sprite by hand, without the converter's own code: width - 1 and height - 1 as 16-bit
// little-endian numbers, then one byte per pixel, then the palette if asked for. A 300 x 7 sprite
// starts 0x2B, 1, 6, 0, as 299 is 0x12B; with its palette it is 4 + 2100 + 768 = 2872 bytes.
Bytes sprite_file(int width, int height, bool with_palette) {
  Bytes file = {static_cast<uint8_t>((width - 1) & 0xFF), static_cast<uint8_t>((width - 1) >> 8),
                static_cast<uint8_t>((height - 1) & 0xFF), static_cast<uint8_t>((height - 1) >> 8)};
  const Bytes pixels = pattern(width, height);
  file.insert(file.end(), pixels.begin(), pixels.end());
  if (with_palette) {
    const Bytes palette = palette6(7);
    file.insert(file.end(), palette.begin(), palette.end());
  }
  return file;
}

// A font whose glyphs carry ink values other than 1, glyph 255 included.
Bytes tf8_file(int width, int height) {
  // Unlike a Sprite's header this one holds the sizes themselves, not the sizes less one. The high
  // bytes are written as 0, so width and height must each stay below 256.
  Bytes file = {static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0};
  for (int code = 0; code < 256; ++code) {
    for (int i = 0; i < width * height; ++i) {
      // The ink is the glyph's own code, so a glyph stored in the wrong place shows up in the
      // comparison. Glyph 0 uses 1 instead, since ink 0 could not be told from the blank pixels
      // around it.
      file.push_back((code + i) % 3 == 0 ? static_cast<uint8_t>(code == 0 ? 1 : code) : 0);
    }
  }
  return file;
}

// Makes a file of 64000 bytes of pixels with no header, or 64768 bytes when the palette follows
// them.
Bytes screen_file(bool with_palette) {
  Bytes file = pattern(320, 200);
  if (with_palette) {
    const Bytes palette = palette6(3);
    file.insert(file.end(), palette.begin(), palette.end());
  }
  return file;
}

// A failed ASSERT leaves this helper but not the test that called it: the test is marked as failed
// and runs on, so later messages may merely follow from the first.
void write_bytes(const fs::path& path, const Bytes& bytes) {
  ASSERT_TRUE(write_file(path.string(), std::string(bytes.begin(), bytes.end()))) << path;
}

// Goes through a string because read_file returns one; the copy turns its chars into unsigned
// bytes, so values above 127 compare as the tests write them.
Bytes read_bytes(const fs::path& path) {
  const std::string text = read_file(path.string());
  return Bytes(text.begin(), text.end());
}

// Sorted because the order in which a directory iterator gives its entries is unspecified; without
// it two listings of an unchanged folder could compare as different. The names are listed, not the
// contents.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The monitor's 8 bits for a 6-bit component.
uint8_t to8(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Reads the first 768 bytes, so the argument must hold a whole palette. A longer file may be
// passed if its palette comes first.
Palette8 widened(const Bytes& palette) {
  Palette8 wide{};
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = to8(palette[i]);
  return wide;
}

// The colour table the BIOS loads for mode 0x13 (FreshMachine sets that mode).
Bytes mode_13_palette() {
  Bytes palette(768);
  // Reads the colours from the emulated machine's state, so it gives the BIOS table only in tests
  // whose fixture has set the mode and which have not loaded other colours since.
  get_palette(palette.data());
  return palette;
}

// Index of glyph code's pixel (x, y) in a sheet of 16 x 16 cells of w x h.
size_t sheet_index(int w, int h, int code, int x, int y) {
  return static_cast<size_t>((code / 16 * h + y) * 16 * w + code % 16 * w + x);
}

// Runs the program inside the test's folder, so the arguments can be bare file names and the
// messages checked in the refusals name the files in that same short form.
ProgramRun convert(const fs::path& dir, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.working_dir = dir.string();
  return run_binary("gfx-convert", arguments, options);
}

// Gives each test a machine in a known state and a temporary folder. The machine matters to the
// tests that take their expected colours from mode_13_palette; the converter itself runs as a
// separate program and works on the folder.
class GfxConvertFiles : public FreshMachine {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base's version, so it has to be called by name; without this
    // call the mode would not be set before a test reads the colour table.
    FreshMachine::SetUp();
    dir_ = make_temp_dir("files");
  }
  fs::path dir_;
};

// ---- File -> PNG -> file -----------------------------------------------------

struct FileCase {
  const char* name;
  // The extension selects the format, and its case is part of what is tested: some names are in
  // capitals, and the way back reuses the extension as spelled here.
  const char* file_name;
  Bytes bytes;
  bool palette_option;  // pass --palette colours.tpa
};

// What a file must look like as a PNG, worked out from the format alone.
host::IndexedImage expected_png(const FileCase& c, const Bytes& colours) {
  // Worked out without the converter's functions, so that a mistake made the same way in both
  // directions, which a round trip alone would cancel out, still shows as a difference in the PNG.
  const Bytes& f = c.bytes;
  std::string extension = fs::path(c.file_name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  host::IndexedImage image;
  // The palette, where a format has one, is the last 768 bytes. For formats without one this slice
  // is pixels or empty, and the branches below then use colours instead.
  const Bytes tail = f.size() >= 768 ? Bytes(f.end() - 768, f.end()) : Bytes();
  if (extension == ".tsc" || extension == ".tps") {
    image.width = 320;
    image.height = 200;
    image.indices.assign(f.begin(), f.begin() + 64000);
    image.palette = widened(extension == ".tps" ? tail : colours);
  } else if (extension == ".tim" || extension == ".tpi") {
    // The header holds each size less one: bytes 0x2B, 1 are 43 + 256 + 1 = 300 pixels. Two zero
    // bytes therefore mean a size of 1, not an empty sprite.
    image.width = f[0] + 256 * f[1] + 1;
    image.height = f[2] + 256 * f[3] + 1;
    image.indices.assign(f.begin() + 4, f.begin() + 4 + image.width * image.height);
    image.palette = widened(extension == ".tpi" ? tail : colours);
  } else if (extension == ".tpa") {
    image.width = image.height = 16;
    // A palette file has no picture, so its PNG is a swatch: 16 x 16 pixels in which pixel i has
    // index i and shows entry i.
    for (int i = 0; i < 256; ++i) image.indices.push_back(static_cast<uint8_t>(i));
    image.palette = widened(f);
  } else {  // .tf8
    const int w = f[0], h = f[2];
    image.width = 16 * w;
    image.height = 16 * h;
    // The starting value does not survive: the 256 cells of w x h cover the sheet of 16 * w by 16
    // * h exactly, and the loops below write each of their pixels.
    image.indices.assign(static_cast<size_t>(image.width) * image.height, 0xEE);
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < h; ++y) {
        // A font file stores glyph after glyph, a sheet stores whole lines across 16 glyphs;
        // sheet_index does the rearranging while f is read in order, starting after the 4-byte
        // header.
        for (int x = 0; x < w; ++x) image.indices[sheet_index(w, h, code, x, y)] = f[4 + (code * h + y) * w + x];
      }
    }
    image.palette = widened(colours);
    // In a glyph sheet entry 0 is black and entry 1 white whatever palette is in use, so blank and
    // ordinary ink can be told apart. The other entries keep their colours.
    std::fill(image.palette.begin(), image.palette.begin() + 3, 0);
    std::fill(image.palette.begin() + 3, image.palette.begin() + 6, 255);
  }
  return image;
}

class FileRoundTrip : public GfxConvertFiles, public testing::WithParamInterface<FileCase> {};

// Checks the PNG in the middle as well as the file that comes back. The middle is compared with
// expected_png, the end with the original bytes.
TEST_P(FileRoundTrip, ToPngAndBackIsUnchanged) {
  const FileCase& c = GetParam();
  write_bytes(dir_ / c.file_name, c.bytes);
  std::vector<std::string> to_png = {c.file_name, "picture.png"};
  // Without --palette, a format that carries no colours is expected to be shown in the mode 0x13
  // table. For .tps, .tpi and .tpa files expected_png ignores this value and takes the palette out
  // of the file.
  Bytes colours = mode_13_palette();
  if (c.palette_option) {
    // Seed 40 differs from the seeds used for the files' own palettes and from the default table,
    // so a conversion that ignored the option would give other colours.
    colours = palette6(40);
    write_bytes(dir_ / "colours.tpa", colours);
    // The option goes in front of the two file names, which stay the last arguments.
    to_png.insert(to_png.begin(), {"--palette", "colours.tpa"});
  }
  const ProgramRun there = convert(dir_, to_png);
  ASSERT_EQ(there.status, 0) << describe(there);

  host::IndexedImage png;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png((dir_ / "picture.png").string(), &png, &error)) << error;
  const host::IndexedImage expected = expected_png(c, colours);
  EXPECT_EQ(png.width, expected.width);
  EXPECT_EQ(png.height, expected.height);
  EXPECT_TRUE(png.indices == expected.indices) << "pixels differ";
  EXPECT_EQ(png.palette, expected.palette);

  // Keeps the extension's spelling, so colours.TPA comes back as back.TPA and the output side
  // meets capitals too.
  const std::string back = std::string("back") + fs::path(c.file_name).extension().string();
  // No --palette here, even if the first step had one: the PNG's indices are kept as they are, not
  // matched by colour. Palettes survive as well, since widening and then dropping two bits returns
  // the same value: 42 becomes 170, and 170 >> 2 is 42.
  const ProgramRun home = convert(dir_, {"picture.png", back});
  ASSERT_EQ(home.status, 0) << describe(home);
  EXPECT_TRUE(read_bytes(dir_ / back) == c.bytes) << back << " differs from " << c.file_name;
  // Both runs must also be silent: nothing on standard error, even where the target format has no
  // room for the PNG's palette.
  EXPECT_TRUE(there.err.empty() && home.err.empty()) << there.err << home.err;
}

// The sizes sit at the formats' edges. A 1 x 1 sprite has a header of four zero bytes; 19 x 3449
// pixels and the header make 65531 + 4 = 65535 bytes, the limit in the case's name; a width of 300
// needs the header's high byte; and 15 x 17 glyphs take 255 bytes, the most a glyph may have.
const FileCase FILE_CASES[] = {
    {"Tsc", "screen.tsc", screen_file(false), false},
    {"TscWithPaletteOption", "SCREEN.TSC", screen_file(false), true},
    {"Tps", "screen.tps", screen_file(true), false},
    {"Tpa", "colours.TPA", palette6(11), false},
    {"Tim", "sprite.tim", sprite_file(37, 5, false), false},
    {"TimOnePixel", "dot.tim", sprite_file(1, 1, false), false},
    {"TimOf65535Bytes", "tall.tim", sprite_file(19, 3449, false), false},
    {"TimWithPaletteOption", "sprite.tim", sprite_file(3, 40, false), true},
    {"Tpi", "wide.tpi", sprite_file(300, 7, true), false},
    {"Tf8", "font.tf8", tf8_file(8, 14), false},
    {"Tf8Of255ByteGlyphs", "big.tf8", tf8_file(15, 17), false},
};

INSTANTIATE_TEST_SUITE_P(Formats, FileRoundTrip, testing::ValuesIn(FILE_CASES),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// ---- PNG -> file -> PNG ------------------------------------------------------

struct PngCase {
  const char* name;
  // In lower case with its dot, since expected_file and the test compare it as it stands.
  const char* extension;
  // The size of the source PNG. It must suit the format: 320 x 200 for the screens, and both sides
  // multiples of 16 for a glyph sheet, where 48 x 32 means glyphs of 3 x 2.
  int width, height;
};

// 8-bit palette components that take every value 0..255.
Palette8 png_palette() {
  Palette8 palette{};
  // The first three components are 1, 86 and 171, and each entry adds 3 to them, wrapping at 256.
  // Many values have low bits that 6-bit components cannot hold, so the loss is visible: 171
  // becomes 42 and comes back as 170.
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i / 3 * 3 + i % 3 * 85 + 1);
  return palette;
}

// What the PNG must become in the format, worked out from the format alone.
Bytes expected_file(const PngCase& c, const host::IndexedImage& png) {
  const std::string extension = c.extension;
  Bytes file;
  if (extension == ".tf8") {
    // The reverse of the sheet built in expected_png: the sides divided by 16 give the glyph's
    // size, and the pixels are gathered cell by cell into glyph order.
    const int w = png.width / 16, h = png.height / 16;
    file = {static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0};
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) file.push_back(png.indices[sheet_index(w, h, code, x, y)]);
      }
    }
    return file;
  }
  if (extension == ".tim" || extension == ".tpi") {
    file = {static_cast<uint8_t>((png.width - 1) & 0xFF), static_cast<uint8_t>((png.width - 1) >> 8),
            static_cast<uint8_t>((png.height - 1) & 0xFF), static_cast<uint8_t>((png.height - 1) >> 8)};
  }
  // A palette file keeps none of the pixels; the other formats reaching this point store the
  // indices unchanged, after a header if they have one.
  if (extension != ".tpa") file.insert(file.end(), png.indices.begin(), png.indices.end());
  if (extension == ".tpa" || extension == ".tpi" || extension == ".tps") {
    // The palette comes last in the formats that hold one, cut to 6 bits per component. The .tsc
    // and .tim formats have no place for it and end with their pixels.
    for (uint8_t c8 : png.palette) file.push_back(static_cast<uint8_t>(c8 >> 2));
  }
  return file;
}

class PngRoundTrip : public GfxConvertFiles, public testing::WithParamInterface<PngCase> {};

// Starts from a PNG instead of a file and checks the file in the middle against expected_file. The
// palette cannot come back exactly, so the test works out what should be left of it.
TEST_P(PngRoundTrip, ToFormatAndBackKeepsIndicesAndPalette) {
  const PngCase& c = GetParam();
  host::IndexedImage source;
  source.width = c.width;
  source.height = c.height;
  source.indices = pattern(c.width, c.height);
  source.palette = png_palette();
  std::string error;
  // Written by the library's own PNG writer, so the input is an indexed PNG with a full palette of
  // 256 entries. The test stops here if that fails, before the converter is run.
  ASSERT_TRUE(host::write_indexed_png((dir_ / "in.png").string(), c.width, c.height, source.indices.data(),
                                      source.palette, &error))
      << error;

  const std::string file = std::string("picture") + c.extension;
  const ProgramRun there = convert(dir_, {"in.png", file});
  ASSERT_EQ(there.status, 0) << describe(there);
  EXPECT_TRUE(read_bytes(dir_ / file) == expected_file(c, source)) << file << " is not what the PNG holds";

  const ProgramRun home = convert(dir_, {file, "out.png"});
  ASSERT_EQ(home.status, 0) << describe(home);
  host::IndexedImage back;
  ASSERT_TRUE(host::read_indexed_png((dir_ / "out.png").string(), &back, &error)) << error;
  const std::string extension = c.extension;
  if (extension == ".tpa") {
    // The source's own size is lost with its pixels; what returns is the swatch of a palette file,
    // whatever the PNG measured.
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.height, 16);
  } else {
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_TRUE(back.indices == source.indices) << "pixel indices changed";
  }
  Palette8 expected{};
  if (extension == ".tpa" || extension == ".tpi" || extension == ".tps") {
    // c -> c >> 2 -> its 8-bit form: the low two bits come from the top two.
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = (source.palette[i] & 0xFC) | (source.palette[i] >> 6);
  } else {
    expected = widened(mode_13_palette());  // the palette was dropped
    if (extension == ".tf8") {
      // The same fixed black and white that glyph sheets get in expected_png, laid over the
      // default table.
      std::fill(expected.begin(), expected.begin() + 3, 0);
      std::fill(expected.begin() + 3, expected.begin() + 6, 255);
    }
  }
  EXPECT_EQ(back.palette, expected);
}

// A 257-pixel-wide TPI has the header 0, 1, 2, 0, so a lost high byte would be noticed. The 5 x 9
// picture for .tpa shows that a palette can be taken from a PNG of a size that matches nothing
// else.
const PngCase PNG_CASES[] = {
    {"Tsc", ".tsc", 320, 200}, {"Tps", ".tps", 320, 200}, {"Tim", ".tim", 48, 33},
    {"Tpi", ".tpi", 257, 3},   {"Tpa", ".tpa", 5, 9},     {"GlyphSheet", ".tf8", 48, 32},
};

INSTANTIATE_TEST_SUITE_P(Formats, PngRoundTrip, testing::ValuesIn(PNG_CASES),
                         [](const testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// ---- The component rules -----------------------------------------------------

TEST(PaletteComponents, SixBitsWidenAndEightBitsNarrowExactly) {
  // 6-bit -> 8-bit: (v << 2) | (v >> 4), so 63 is full scale, not 252.
  const std::pair<uint8_t, uint8_t> wide[] = {{0, 0},    {1, 4},    {15, 60},  {16, 65},
                                              {31, 125}, {32, 130}, {48, 195}, {63, 255}};
  // 8-bit -> 6-bit: c >> 2.
  const std::pair<uint8_t, uint8_t> narrow[] = {{0, 0}, {3, 0}, {4, 1}, {129, 32}, {131, 32}, {252, 63}, {255, 63}};

  // Calls the conversion functions directly instead of running the program, so single components
  // can be set and compared without files in between.
  tools::PictureFile tpa;
  tpa.has_palette = true;
  // The palette is a flat array of components, so these eight values are the red, green and blue
  // of the first entries in turn, not eight whole entries. The rest of the palette is not checked.
  for (size_t i = 0; i < std::size(wide); ++i) tpa.palette[i] = wide[i].first;
  host::IndexedImage png;
  std::string why;
  ASSERT_TRUE(tools::picture_to_png_image(tools::PictureFormat::TPA, tpa, {}, &png, &why)) << why;
  // The plus sign turns the byte into an int, so that a failure prints a number and not a
  // character.
  for (size_t i = 0; i < std::size(wide); ++i) EXPECT_EQ(png.palette[i], wide[i].second) << "6-bit " << +wide[i].first;

  // Reuses the image made above: its size and pixels are already valid, and the components about
  // to be checked are overwritten.
  for (size_t i = 0; i < std::size(narrow); ++i) png.palette[i] = narrow[i].first;
  tools::PictureFile back;
  ASSERT_TRUE(tools::picture_from_png_image(tools::PictureFormat::TPA, png, &back, &why)) << why;
  for (size_t i = 0; i < std::size(narrow); ++i) {
    EXPECT_EQ(back.palette[i], narrow[i].second) << "8-bit " << +narrow[i].first;
  }
}

// ---- PNGs written by other programs ------------------------------------------

// A PNG of the given colour type written with libpng directly: one byte per
// pixel for palette images (packed to bit_depth by libpng), three for RGB.
void write_raw_png(const fs::path& path, int width, int height, int colour_type, int bit_depth,
                   const std::vector<png_color>& palette, const Bytes& pixels, const Bytes& palette_alpha = {}) {
  // Binary mode matters where the C library translates line ends, as that would damage the PNG.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so it has to be set before the calls
  // that can fail. The branch releases both structures and closes the file; FAIL then returns from
  // this helper, not from the calling test.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    FAIL() << "libpng could not write " << path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, bit_depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // For an indexed PNG this is the required palette and may have fewer than 256 entries. In an RGB
  // PNG it is merely a suggestion, which large_rgb_png_with_damaged_chunk uses to get a chunk it
  // can spoil.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!palette_alpha.empty()) {
    // One alpha value per palette entry, from entry 0 on; entries beyond the end of a shorter list
    // count as opaque.
    png_set_tRNS(png, info, palette_alpha.data(), static_cast<int>(palette_alpha.size()), nullptr);
  }
  png_write_info(png, info);
  // Has to be set before the first row is written. With 2 bits per pixel a row of 10 pixels is
  // handed over as 10 bytes and stored in 3; without packing libpng would take the bytes as
  // already packed.
  if (bit_depth < 8) png_set_packing(png);
  // Derived from the data so that one helper serves all pixel types: 30 bytes in 3 rows give 10
  // per row for an indexed picture, 270000 bytes in 300 rows give 900, three for each RGB pixel.
  // The pixel data must therefore divide evenly by the height.
  const size_t row_bytes = pixels.size() / static_cast<size_t>(height);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + y * row_bytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

TEST_F(GfxConvertFiles, ShortPaletteAndLowBitDepthPngsConvertExactly) {
  // A 2-bit PNG with four colours: its indices are kept, the missing 252
  // palette entries become black.
  const std::vector<png_color> four = {{255, 0, 4}, {8, 130, 0}, {0, 0, 252}, {3, 7, 11}};
  Bytes indices;
  // Runs 0, 3, 2, 1 over and over, so all four colours are used and neighbours in a row differ.
  for (int i = 0; i < 10 * 3; ++i) indices.push_back(static_cast<uint8_t>(i * 7 % 4));
  write_raw_png(dir_ / "four.png", 10, 3, PNG_COLOR_TYPE_PALETTE, 2, four, indices);

  const ProgramRun run = convert(dir_, {"four.png", "four.tpi"});
  ASSERT_EQ(run.status, 0) << describe(run);
  // The header of a 10 x 3 sprite, each size less one.
  Bytes expected = {9, 0, 2, 0};
  expected.insert(expected.end(), indices.begin(), indices.end());
  for (const png_color& c : four)
    expected.insert(expected.end(), {uint8_t(c.red >> 2), uint8_t(c.green >> 2), uint8_t(c.blue >> 2)});
  // Fills up with zeros to the full file: 4 bytes of header, 30 pixels and 768 of palette, 802 in
  // all. The four colours supply 12 palette bytes, so 756 zeros stand for the black entries.
  expected.resize(4 + 30 + 768, 0);
  EXPECT_TRUE(read_bytes(dir_ / "four.tpi") == expected);
}

// ---- Everyday PNGs: grey, RGB, with alpha ------------------------------------

// A palette of a few clear colours; every other entry the same mid grey.
Bytes few_colours_palette() {
  // The grey is dark enough to lie nearer to black than the pure colours do: in plain squared
  // 6-bit distance it is 3 * 32 * 32 = 3072 from black, while red is 63 * 63 = 3969 away. This is
  // why an opaque black pixel that may not use entry 0 ends at entry 5.
  Bytes palette(768, 32);
  const uint8_t clear[][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}};
  for (size_t i = 0; i < std::size(clear); ++i) std::copy(clear[i], clear[i] + 3, palette.begin() + 3 * i);
  return palette;
}

// A one-row PNG and the indices it must give. The cases cover both ways of finding colours:
// matching against the palette given with --palette, and building one from the picture itself.
struct EverydayCase {
  const char* name;
  int colour_type, bit_depth;
  // One row of samples, not of pixels: its length is the width times the bytes per pixel, for
  // example 4 for 16-bit grey with alpha. Bytes of 16-bit samples come high byte first.
  Bytes pixels;  // as libpng takes them, for a width x 1 picture
  int width;
  Bytes palette_alpha;  // tRNS of a palette PNG
  bool palette_option;  // --palette few.tpa
  Bytes indices;        // the TIM's pixels that must come out
  // Left empty where the palette is not to be checked. Otherwise the entries after those listed
  // must be zero.
  Bytes own_palette;    // without --palette: the first entries of the TPI's palette
};

// 8-bit RGB samples, or RGBA ones.
Bytes rgb(std::initializer_list<std::array<uint8_t, 3>> pixels) {
  // The pixels are laid end to end, which is the row layout write_raw_png expects.
  Bytes out;
  for (const auto& p : pixels) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes rgba(std::initializer_list<std::array<uint8_t, 4>> pixels) {
  Bytes out;
  for (const auto& p : pixels) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// clang-format off
const EverydayCase EVERYDAY_CASES[] = {
    // Nearest colour of few.tpa; the mid grey is entries 5..255, the lowest wins.
    {"RgbNearestOfThePalette", PNG_COLOR_TYPE_RGB, 8,
     rgb({{250, 10, 10}, {0, 0, 0}, {120, 128, 135}, {5, 240, 30}, {255, 255, 255}, {20, 20, 200}}), 6, {}, true,
     {1, 0, 5, 2, 4, 3}, {}},
    // Alpha under 128 is colour 0; opaque black then takes the nearest of 1..255.
    {"RgbaTransparentIsColourZero", PNG_COLOR_TYPE_RGB_ALPHA, 8,
     rgba({{250, 0, 0, 0}, {250, 0, 0, 127}, {250, 0, 0, 128}, {0, 0, 0, 255}}), 4, {}, true,
     {0, 0, 1, 5}, {}},
    // Without --palette: the picture's own colours, from 1 in order of appearance.
    {"RgbOwnColours", PNG_COLOR_TYPE_RGB, 8,
     rgb({{200, 100, 0}, {0, 0, 0}, {200, 100, 0}, {4, 8, 252}}), 4, {}, false,
     {1, 2, 1, 3}, {0, 0, 0, 50, 25, 0, 0, 0, 0, 1, 2, 63}},
    // Colours that differ only below the DAC's 6 bits are one colour.
    {"RgbaOwnColoursMergedAtSixBits", PNG_COLOR_TYPE_RGB_ALPHA, 8,
     rgba({{0, 0, 0, 0}, {100, 100, 100, 255}, {101, 102, 103, 255}, {255, 255, 255, 200}}), 4, {}, false,
     {0, 1, 1, 2}, {0, 0, 0, 25, 25, 25, 63, 63, 63}},
    {"GreyOwnColours", PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255, 128}, 4, {}, false, {1, 2, 3, 2},
     {0, 0, 0, 0, 0, 0, 32, 32, 32, 63, 63, 63}},
    // 16-bit grey with alpha, big-endian samples: the high byte counts.
    {"GreyAlphaSixteenBits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFF, 0x00, 0xFF, 0xFF, 0x40, 0x00, 0x7F, 0xFF}, 2, {},
     true, {4, 0}, {}},
    // A palette PNG keeps its indices; its see-through entries become 0.
    {"IndexedSeeThroughEntriesBecomeZero", PNG_COLOR_TYPE_PALETTE, 8, {3, 1, 2, 3}, 4, {255, 0, 255, 100}, false,
     {0, 0, 2, 0}, {}},
    // With --palette an indexed PNG is mapped by its colours (3 is blue).
    {"IndexedMappedByColour", PNG_COLOR_TYPE_PALETTE, 8, {3, 2, 1}, 3, {}, true, {3, 2, 1}, {}},
};
// clang-format on

class EverydayPngs : public GfxConvertFiles, public testing::WithParamInterface<EverydayCase> {};

TEST_P(EverydayPngs, BecomeTheExpectedIndices) {
  const EverydayCase& c = GetParam();
  // Palette PNGs of these cases: 0 black, 1 red, 2 green, 3 blue.
  const std::vector<png_color> colours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // The four colours go to indexed PNGs alone; for the other types the empty list keeps
  // write_raw_png from adding a palette chunk, so the colours can come from nowhere but the
  // pixels.
  write_raw_png(dir_ / "in.png", c.width, 1, c.colour_type, c.bit_depth,
                c.colour_type == PNG_COLOR_TYPE_PALETTE ? colours : std::vector<png_color>{}, c.pixels,
                c.palette_alpha);
  // Written in each case, also without the option, so a run that picked up a palette lying in the
  // folder unasked would fail the own-colours cases.
  write_bytes(dir_ / "few.tpa", few_colours_palette());
  // A TPI holds pixels and palette together, so one output file shows both results.
  std::vector<std::string> arguments = {"in.png", "out.tpi"};
  if (c.palette_option) arguments.insert(arguments.begin(), {"--palette", "few.tpa"});
  const ProgramRun run = convert(dir_, arguments);
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes tpi = read_bytes(dir_ / "out.tpi");
  // Checked before the slices below are cut, because they would read outside a shorter file. The
  // row has one index per pixel, so the number of expected indices is the picture's size.
  ASSERT_EQ(tpi.size(), 4u + c.indices.size() + 768);
  EXPECT_EQ(Bytes(tpi.begin() + 4, tpi.begin() + 4 + c.indices.size()), c.indices);
  const Bytes palette(tpi.end() - 768, tpi.end());
  if (c.palette_option) {
    EXPECT_EQ(palette, few_colours_palette()) << "a TPI made with --palette carries that palette";
  } else if (!c.own_palette.empty()) {
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + c.own_palette.size()), c.own_palette);
    // Checks the unused tail too: colours the picture does not have must not appear in its
    // palette.
    EXPECT_TRUE(std::all_of(palette.begin() + c.own_palette.size(), palette.end(), [](uint8_t v) { return v == 0; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EverydayPngs, testing::ValuesIn(EVERYDAY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A photo-like RGB picture of more colours than a palette holds is given a
// palette made for it (carried by a TPS), and dithered into it.
TEST_F(GfxConvertFiles, TooManyColoursGetAPaletteMadeForThePicture) {
  Bytes pixels;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Red rises from 0 to 255 across the picture and green from 0 to 255 down it, which already
      // gives far more combinations than 256 entries can hold. Blue follows the diagonal and wraps
      // back to 0.
      pixels.insert(pixels.end(), {static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                                   static_cast<uint8_t>((x + y) % 256)});
    }
  }
  write_raw_png(dir_ / "photo.png", 320, 200, PNG_COLOR_TYPE_RGB, 8, {}, pixels);
  const ProgramRun run = convert(dir_, {"photo.png", "photo.tps"});
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes tps = read_bytes(dir_ / "photo.tps");
  ASSERT_EQ(tps.size(), 64768u);
  // The top left pixel is black, the bottom right one near (63, 63, 62) in 6 bits.
  const Bytes palette(tps.begin() + 64000, tps.end());
  // The made palette has no fixed order, so the colours are looked up through the indices of the
  // two corner pixels instead of at known entries.
  const size_t first = tps[0], last = tps[63999];
  // The first pixel is black; a total of 6 leaves about two steps per component for the choice of
  // palette and the dithering.
  EXPECT_LE(palette[first * 3] + palette[first * 3 + 1] + palette[first * 3 + 2], 6);
  // The last pixel has red and green at 255, while its blue, 319 + 199 = 518, wraps to 6. So red
  // and green alone are added up: at most 126, and 118 is enough.
  EXPECT_GE(palette[last * 3] + palette[last * 3 + 1], 2 * 63 - 8);
  // The exact listing shows that no separate palette file was left beside the picture.
  EXPECT_EQ(entries(dir_), (std::vector<std::string>{"photo.png", "photo.tps"})) << "a TPS carries its palette";
}

// ---- Refusals ----------------------------------------------------------------

struct Refusal {
  const char* name;
  // A plain function pointer, so the cases can use lambdas that capture nothing; the folder
  // arrives as the argument because it does not exist yet when the table is built.
  void (*setup)(const fs::path& dir);  // writes the input files
  std::vector<std::string> arguments;
  // In these cases 2 means that the arguments alone rule the conversion out, and 1 that a file,
  // its contents or its size does.
  int status;
  // Searched for as part of the output, so a case may give just the beginning of the message.
  const char* message;  // expected on standard error after "gfx-convert: "
};

void indexed_png(const fs::path& path, int width, int height) {
  // All pixels have index 1; the cases that use this helper depend on the size alone.
  const Bytes pixels(static_cast<size_t>(width) * height, 1);
  std::string error;
  ASSERT_TRUE(host::write_indexed_png(path.string(), width, height, pixels.data(), png_palette(), &error)) << error;
}

Bytes truncated(Bytes bytes, size_t size) {
  // Works on its own copy, so the source stays whole. The size should not exceed the present one,
  // as resize would then add zeros instead of cutting.
  bytes.resize(size);
  return bytes;
}

Bytes with_byte(Bytes bytes, size_t at, uint8_t value) {
  // The position must lie inside the data. In a palette, byte 7 is entry 2, component 1, so the
  // value 64 put there is reported as green of entry 2.
  bytes[at] = value;
  return bytes;
}

// A valid 32 KB indexed PNG of 16384x16384 1-bit pixels: 256 MiB once read.
void huge_indexed_png(const fs::path& path) { ASSERT_TRUE(write_blank_png(path.string(), 16384, 16384, 1, 3)); }

// An RGB PNG too large for any picture file whose suggested palette (PLTE,
// the chunk after the header) is damaged: the size must be refused first.
void large_rgb_png_with_damaged_chunk(const fs::path& path) {
  // A one-colour palette makes an RGB PNG carry a PLTE chunk, and 270000 is 300 * 300 pixels of
  // three bytes.
  write_raw_png(path, 300, 300, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, Bytes(270000, 9));
  // The header chunk takes 25 bytes: length 4, type 4, data 13, checksum 4. The palette's first
  // data byte is thus at offset 41, and its type stands at 37 to 40.
  constexpr size_t PLTE_DATA = 8 + 25 + 8;  // signature, IHDR chunk, PLTE length and type
  Bytes bytes = read_bytes(path);
  // Makes sure the offset is right before a byte is changed. If another chunk came first, the case
  // would be testing some other damage.
  ASSERT_EQ(std::string(bytes.begin() + PLTE_DATA - 4, bytes.begin() + PLTE_DATA), "PLTE");
  // Changes the first red value from 1 to 0xEE but leaves the chunk's checksum as it was, so a
  // reader that checks it finds the chunk damaged.
  write_bytes(path, with_byte(bytes, PLTE_DATA, 0xEE));
}

class GfxConvertRefuses : public GfxConvertFiles, public testing::WithParamInterface<Refusal> {};

TEST_P(GfxConvertRefuses, WithAMessageAndNoOutput) {
  const Refusal& c = GetParam();
  c.setup(dir_);
  // Listed after the setup, so the input files count as part of the folder's former state and a
  // leftover output or temporary file stands out as an extra name.
  const std::vector<std::string> before = entries(dir_);
  const ProgramRun run = convert(dir_, c.arguments);
  // EXPECT rather than ASSERT, so that a wrong status does not hide the message and the state of
  // the folder, which are checked as well.
  EXPECT_EQ(run.status, c.status) << describe(run);
  EXPECT_NE(run.err.find(std::string("gfx-convert: ") + c.message), std::string::npos) << run.err;
  EXPECT_EQ(entries(dir_), before) << "the folder must be left as it was";
}

// One case to a line or two reads better than clang-format's one field to a line.
// clang-format off
const Refusal REFUSALS[] = {
    {"ShortTsc", [](const fs::path& d) { write_bytes(d / "a.tsc", Bytes(63999)); }, {"a.tsc", "a.png"}, 1,
     "a.tsc: is 63999 bytes; a TSC file is exactly 64000 bytes"},
    {"LongTsc", [](const fs::path& d) { write_bytes(d / "a.tsc", Bytes(64001)); }, {"a.tsc", "a.png"}, 1,
     "a.tsc: is 64001 bytes"},
    {"ShortTpa", [](const fs::path& d) { write_bytes(d / "a.tpa", Bytes(767)); }, {"a.tpa", "a.png"}, 1,
     "a.tpa: is 767 bytes; a TPA file is exactly 768 bytes"},
    {"ShortTps", [](const fs::path& d) { write_bytes(d / "a.tps", Bytes(64767)); }, {"a.tps", "a.png"}, 1,
     "a.tps: is 64767 bytes; a TPS file is exactly 64768 bytes"},
    {"TpaComponentAbove63", [](const fs::path& d) { write_bytes(d / "a.tpa", with_byte(palette6(0), 7, 64)); },
     {"a.tpa", "a.png"}, 1, "a.tpa: palette entry 2 has green 64, above 63"},
    {"TruncatedTim", [](const fs::path& d) { write_bytes(d / "a.tim", truncated(sprite_file(10, 5, false), 53)); },
     {"a.tim", "a.png"}, 1, "a.tim: its header gives a 10x5 Sprite (54 bytes in all) but the file holds only 53"},
    {"TimHeaderOnly", [](const fs::path& d) { write_bytes(d / "a.tim", {2, 0, 2, 0}); }, {"a.tim", "a.png"}, 1,
     "a.tim: its header gives a 3x3 Sprite (13 bytes in all) but the file holds only 4"},
    {"TimShorterThanItsHeader", [](const fs::path& d) { write_bytes(d / "a.tim", {0, 0, 0}); }, {"a.tim", "a.png"},
     1, "a.tim: is 3 bytes, too short for the 4-byte Sprite header"},
    {"TimBeyond65535Bytes", [](const fs::path& d) { write_bytes(d / "a.tim", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}); },
     {"a.tim", "a.png"}, 1, "a.tim: its header gives a 65536x65536 Sprite"},
    {"TimWithTrailingBytes", [](const fs::path& d) { write_bytes(d / "a.tim", {0, 0, 0, 0, 9, 9}); },
     {"a.tim", "a.png"}, 1, "a.tim: its header gives a 1x1 Sprite (5 bytes in all) but the file holds 6 bytes"},
    {"TpiWithoutItsPalette", [](const fs::path& d) { write_bytes(d / "a.tpi", sprite_file(10, 5, false)); },
     {"a.tpi", "a.png"}, 1, "a.tpi: its header gives a 10x5 Sprite (822 bytes in all) but the file holds only 54"},
    {"Tf8Truncated", [](const fs::path& d) { write_bytes(d / "a.tf8", truncated(tf8_file(8, 8), 4 + 256 * 64 - 1)); },
     {"a.tf8", "a.png"}, 1, "a.tf8: the header gives 8x8 glyphs (16388 bytes in all) but the file holds only 16387"},
    {"Tf8GlyphsTooLarge", [](const fs::path& d) { write_bytes(d / "a.tf8", {16, 0, 16, 0}); }, {"a.tf8", "a.png"},
     1, "a.tf8: the header gives glyphs of 16x16 (256 bytes each), more than the 255"},
    {"Tf8EmptyGlyphs", [](const fs::path& d) { write_bytes(d / "a.tf8", {0, 0, 8, 0}); }, {"a.tf8", "a.png"}, 1,
     "a.tf8: the header gives glyphs of 0x8, which are empty"},
    {"PngWrongSizeForTsc", [](const fs::path& d) { indexed_png(d / "a.png", 320, 199); },
     {"--fit", "none", "a.png", "a.tsc"}, 1,
     "a.png: is 320x199; a TSC is exactly 320x200, and --fit none keeps the size"},
    {"PngWrongSizeForTps", [](const fs::path& d) { indexed_png(d / "a.png", 200, 320); },
     {"--fit", "none", "a.png", "a.tps"}, 1, "a.png: is 200x320; a TPS is exactly 320x200"},
    {"PngTooLargeForTim", [](const fs::path& d) { indexed_png(d / "a.png", 20, 3449); }, {"a.png", "a.tim"}, 1,
     "a.png: a 20x3449 TIM would be 68984 bytes"},
    {"PngTooLargeForTpiWithItsPalette", [](const fs::path& d) { indexed_png(d / "a.png", 255, 255); },
     {"a.png", "a.tpi"}, 1, "a.png: a 255x255 TPI would be 65797 bytes"},
    {"SheetSidesNotMultiplesOf16", [](const fs::path& d) { indexed_png(d / "a.png", 128, 100); },
     {"a.png", "a.tf8"}, 1, "a.png: is 128x100; a glyph sheet is 16 x 16 cells"},
    {"SheetGlyphsTooLarge", [](const fs::path& d) { indexed_png(d / "a.png", 256, 256); }, {"a.png", "a.tf8"}, 1,
     "a.png: as a sheet of 16 x 16 cells it gives glyphs of 16x16"},
    {"RgbGlyphSheet",
     [](const fs::path& d) { write_raw_png(d / "a.png", 16, 16, PNG_COLOR_TYPE_RGB, 8, {}, Bytes(768, 200)); },
     {"a.png", "a.tf8"}, 1, "a.png: not an indexed (palette) PNG"},
    {"RgbMorePixelsThanAnyPictureFile",
     [](const fs::path& d) { write_raw_png(d / "a.png", 300, 300, PNG_COLOR_TYPE_RGB, 8, {}, Bytes(270000, 9)); },
     {"a.png", "a.tim"}, 1, "a.png: a 300x300 TIM would be 90004 bytes"},
    {"IndexedPngBeyondTheInputLimit", [](const fs::path& d) { huge_indexed_png(d / "a.png"); }, {"a.png", "a.tim"},
     1, "a.png: a 16384x16384 TIM would be 268435460 bytes"},
    {"IndexedPngBeyondTheInputLimitForItsPalette", [](const fs::path& d) { huge_indexed_png(d / "a.png"); },
     {"a.png", "a.tpa"}, 1, "a.png: is 16384x16384 (268435456 pixels), more than the 67108864"},
    {"RgbTooLargeRefusedBeforeItsChunksAreRead",
     [](const fs::path& d) { large_rgb_png_with_damaged_chunk(d / "a.png"); }, {"a.png", "a.tim"}, 1,
     "a.png: a 300x300 TIM would be 90004 bytes"},
    {"PaletteOptionForAPaletteFile",
     [](const fs::path& d) {
       // Both inputs are sound, so the refusal can come from nothing but the option: the target is
       // itself a palette file, which takes its colours from the PNG.
       indexed_png(d / "a.png", 4, 4);
       write_bytes(d / "p.tpa", palette6(0));
     },
     {"--palette", "p.tpa", "a.png", "a.tpa"}, 2, "--palette means nothing"},
    {"NotAPng", [](const fs::path& d) { write_bytes(d / "a.png", Bytes(100, 'x')); }, {"a.png", "a.tpa"}, 1,
     "a.png: not a PNG file"},
    {"MissingInput", [](const fs::path&) {}, {"gone.tim", "a.png"}, 1, "gone.tim: cannot open"},
    {"BadPaletteOption", [](const fs::path& d) {
       // The screen has its exact size, which leaves the 700-byte palette as the one bad input;
       // the message must name that file and not the screen.
       write_bytes(d / "a.tsc", Bytes(64000));
       write_bytes(d / "p.tpa", Bytes(700));
     },
     {"--palette", "p.tpa", "a.tsc", "a.png"}, 1, "p.tpa: is 700 bytes"},
    {"UnknownPair", [](const fs::path& d) { write_bytes(d / "a.tsc", Bytes(64000)); }, {"a.tsc", "a.tim"}, 2,
     "no conversion from a.tsc to a.tim"},
    {"PaletteOptionWhereTheFileHasOne",
     [](const fs::path& d) {
       // A complete TPS with its own palette, so --palette would compete with the colours the file
       // already has.
       write_bytes(d / "a.tps", screen_file(true));
       write_bytes(d / "p.tpa", palette6(0));
     },
     {"--palette", "p.tpa", "a.tps", "a.png"}, 2, "--palette means nothing"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(BadInput, GfxConvertRefuses, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The PNG input limit the reader holds to, as --help states it.
TEST(GfxConvertHelp, StatesThePngInputLimit) {
  const ProgramRun help = run_binary("gfx-convert", {"--help"});
  ASSERT_EQ(help.status, 0) << describe(help);
  // The number comes from the constant the reader uses, so the help text has to follow when the
  // limit changes. The "64 Mi" is written out here and must then be changed by hand: 64 * 1024 *
  // 1024 is 67108864.
  EXPECT_NE(help.out.find("at most " + std::to_string(host::MAX_PNG_PIXELS) + " pixels (64 Mi"), std::string::npos)
      << help.out;
}

}  // namespace
