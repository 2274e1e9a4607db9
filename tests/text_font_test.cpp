// The font and the text writer on the linear screen: loading (and refusing)
// ".tf8" files, glyph placement and wrapping, the draw modes, DRAW_TEXT's
// recolour-and-restore, and recolouring the whole font.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/text/font.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A font whose glyphs all differ: pixel i of glyph g is ink (value ink) when
// (g + i * 3) % 5 < 2, and glyph 0x4D ('M') carries inks 3 and 5, 5 last.
Bytes make_table(int width, int height, uint8_t ink = 1) {
  Bytes table(256 * width * height, 0);
  for (int g = 0; g < 256; ++g) {
    for (int i = 0; i < width * height; ++i) {
      if ((g + i * 3) % 5 < 2) table[g * width * height + i] = ink;
    }
  }
  uint8_t* m = &table[0x4D * width * height];
  int seen = 0;
  for (int i = 0; i < width * height; ++i) {
    if (m[i] != 0) m[i] = (seen++ % 2 == 0) ? 3 : 5;
  }
  for (int i = width * height - 1; i >= 0; --i) {  // the last ink byte in row order is 5
    if (m[i] != 0) {
      m[i] = 5;
      break;
    }
  }
  return table;
}

Bytes tf8_file(int width, int height, const Bytes& table) {
  Bytes file(4 + table.size());
  file[0] = static_cast<uint8_t>(width), file[1] = static_cast<uint8_t>(width >> 8);
  file[2] = static_cast<uint8_t>(height), file[3] = static_cast<uint8_t>(height >> 8);
  std::copy(table.begin(), table.end(), file.begin() + 4);
  return file;
}

uint8_t screen(int x, int y) { return pc::read_byte(0xA000, static_cast<uint16_t>(y * 320 + x)); }

void fill_screen(uint8_t value) {
  for (int offset = 0; offset < 64000; ++offset) pc::write_byte(0xA000, static_cast<uint16_t>(offset), value);
}

Bytes screen_bytes() {
  Bytes bytes(64000);
  pc::read_bytes(0xA000, 0, bytes.data(), bytes.size());
  return bytes;
}

Bytes current_table() {
  if (font_glyphs == nullptr) return {};
  return Bytes(font_glyphs, font_glyphs + 256 * glyph_width * glyph_height);
}

class FontTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    dir_ = make_temp_dir("font");  // fresh, and apart from every other test and build
  }
  void TearDown() override {
    reset_text();
    fs::remove_all(dir_);
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  // Loads an 8 x 9 font made by make_table and keeps a copy of its table.
  void load_test_font(int width = 8, int height = 9) {
    table_ = make_table(width, height);
    ASSERT_EQ(load_font(write("test.tf8", tf8_file(width, height, table_)).c_str()), 1);
    ASSERT_EQ(current_table(), table_);
  }

  // The cell of glyph code as drawn at (x, y) must be map(glyph byte, screen byte before).
  template <typename Map>
  void expect_cell(int x, int y, int code, const Bytes& before, Map map) {
    const int w = glyph_width, h = glyph_height;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const uint8_t glyph = table_[code * w * h + r * w + c];
        const uint8_t old = before[(y + r) * 320 + x + c];
        ASSERT_EQ(screen(x + c, y + r), map(glyph, old)) << "glyph " << code << " pixel (" << c << ", " << r << ")";
      }
    }
  }

  fs::path dir_;
  Bytes table_;
};

struct ModeCase {
  const char* name;
  uint16_t mode;
  uint8_t (*expected)(uint8_t glyph, uint8_t screen);
};

const ModeCase kModeCases[] = {
    {"Copy", DRAW_COPY, [](uint8_t g, uint8_t) -> uint8_t { return g; }},
    {"Keyed", DRAW_KEYED, [](uint8_t g, uint8_t s) -> uint8_t { return g != 0 ? g : s; }},
    {"Xor", DRAW_XOR, [](uint8_t g, uint8_t s) -> uint8_t { return g ^ s; }},
    {"Or", DRAW_OR, [](uint8_t g, uint8_t s) -> uint8_t { return g | s; }},
    {"And", DRAW_AND, [](uint8_t g, uint8_t s) -> uint8_t { return g & s; }},
    {"Not", DRAW_NOT, [](uint8_t g, uint8_t) -> uint8_t { return static_cast<uint8_t>(~g); }},
    {"Text", DRAW_TEXT, [](uint8_t g, uint8_t) -> uint8_t { return g != 0 ? 239 : 245; }},
    {"Seven", 7, [](uint8_t, uint8_t s) -> uint8_t { return s; }},
    {"HighBitSet", 0x8006, [](uint8_t, uint8_t s) -> uint8_t { return s; }},
};

class FontModes : public FontTest, public testing::WithParamInterface<ModeCase> {};

// Each mode reaches its own transfer; modes outside 0..6 draw nothing (the
// mode is compared unsigned) while the text still steps. Code 0x84 selects
// glyph 132, not glyph -124.
TEST_P(FontModes, DrawTextUsesTheModesTransfer) {
  load_test_font();
  fill_screen(0x5A);
  set_draw_mode(GetParam().mode);
  set_fore_colour(239);
  set_back_colour(245);
  const Bytes before = screen_bytes();
  draw_text(40, 30, "A\x84z");
  expect_cell(40, 30, 'A', before, GetParam().expected);
  expect_cell(48, 30, 0x84, before, GetParam().expected);
  expect_cell(56, 30, 'z', before, GetParam().expected);
  EXPECT_EQ(current_table(), table_);
  // Nothing beyond the three cells was touched.
  Bytes after = screen_bytes();
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 24; ++c) after[(30 + r) * 320 + 40 + c] = before[(30 + r) * 320 + 40 + c];
  }
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Modes, FontModes, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourCase {
  const char* name;
  uint16_t fore, back;
  uint8_t ink_shown, background_shown;
};

// Only the low bytes are drawn; equal low bytes give a solid cell. In every
// case the font must come through unchanged.
const ColourCase kColourCases[] = {
    {"HelpColours", 239, 245, 239, 245},
    {"ForeEqualsBack", 77, 77, 77, 77},
    {"BothZero", 0, 0, 0, 0},
    {"InkOne", 1, 0, 1, 0},
    {"AboveByteRange", 0x1EF, 0x2F5, 239, 245},
    {"EqualLowBytes", 0x14D, 77, 77, 77},
    {"BackAboveByteRangeEqualsInk", 1, 0x101, 1, 1},
};

class FontColours : public FontTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(FontColours, TextCellShowsLowBytesAndKeepsTheFont) {
  load_test_font();
  const ColourCase& c = GetParam();
  set_draw_mode(DRAW_TEXT);
  set_fore_colour(c.fore);
  set_back_colour(c.back);
  EXPECT_EQ(get_fore_colour(), c.fore);
  EXPECT_EQ(get_back_colour(), c.back);
  const Bytes before = screen_bytes();
  draw_text(100, 50, "Hi\xFF");
  for (int i = 0; i < 3; ++i) {
    expect_cell(100 + 8 * i, 50, static_cast<uint8_t>("Hi\xFF"[i]), before,
                [&](uint8_t g, uint8_t) { return g != 0 ? c.ink_shown : c.background_shown; });
  }
  EXPECT_EQ(current_table(), table_);
}

INSTANTIATE_TEST_SUITE_P(Colours, FontColours, testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontTest, TextCellLeavesTheLastInkValueInEveryInkByte) {
  load_test_font();
  set_draw_mode(DRAW_TEXT);
  set_fore_colour(239);
  set_back_colour(245);
  draw_glyph(0, 0, 'M');
  const uint8_t* m = font_glyphs + 'M' * 72;
  for (int i = 0; i < 72; ++i) {
    EXPECT_EQ(m[i], table_['M' * 72 + i] != 0 ? 5 : 0) << "byte " << i;
    EXPECT_EQ(screen(i % 8, i / 8), table_['M' * 72 + i] != 0 ? 239 : 245);
  }
}

TEST_F(FontTest, TextWrapsToColumnZeroOneLineDown) {
  load_test_font();
  const Bytes before = screen_bytes();
  draw_text(304, 40, "ABC");
  auto copy = [](uint8_t g, uint8_t) { return g; };
  expect_cell(304, 40, 'A', before, copy);
  expect_cell(312, 40, 'B', before, copy);
  expect_cell(0, 49, 'C', before, copy);
  // The glyph that starts at 312 ends at 319: nothing spilled into row 41's start.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(screen(c, 41), 0);
}

TEST_F(FontTest, WithoutAFontNothingIsDrawn) {
  fill_screen(9);
  const Bytes before = screen_bytes();
  EXPECT_EQ(load_font((dir_ / "missing.tf8").c_str()), 1);
  EXPECT_EQ(font_glyphs, nullptr);
  for (uint16_t mode : {DRAW_COPY, DRAW_TEXT}) {
    set_draw_mode(mode);
    draw_text(0, 0, "Hallo");
    draw_glyph(10, 10, 'x');
  }
  recolour_font(7);
  EXPECT_EQ(screen_bytes(), before);
}

TEST_F(FontTest, RecolourGivesAllInkOneValue) {
  load_test_font();
  recolour_font(0x107);  // low byte 7
  const Bytes table = current_table();
  for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i], table_[i] != 0 ? 7 : 0) << "byte " << i;
  EXPECT_NE(std::count(table.end() - 72, table.end(), 7), 0) << "glyph 255 must be reached";
}

TEST_F(FontTest, RecolourZeroTwiceGivesBackTheFont) {
  load_test_font();
  recolour_font(1);  // all ink 1 first: the swap restores exactly only a single-ink font
  const Bytes single_ink = current_table();
  recolour_font(0);
  const Bytes swapped = current_table();
  for (size_t i = 0; i < swapped.size(); ++i) ASSERT_EQ(swapped[i], single_ink[i] != 0 ? 0 : 1) << "byte " << i;
  recolour_font(0);
  EXPECT_EQ(current_table(), single_ink);
}

TEST_F(FontTest, MissingFileKeepsTheFont) {
  load_test_font();
  uint8_t* table = font_glyphs;
  EXPECT_EQ(load_font((dir_ / "missing.tf8").c_str()), 1);
  EXPECT_EQ(font_glyphs, table);
  EXPECT_EQ(glyph_width, 8);
  EXPECT_EQ(glyph_height, 9);
  EXPECT_EQ(current_table(), table_);
}

TEST_F(FontTest, SecondFontReplacesTheFirst) {
  load_test_font();
  const Bytes second = make_table(6, 10, 4);
  ASSERT_EQ(load_font(write("second.tf8", tf8_file(6, 10, second)).c_str()), 1);
  EXPECT_EQ(glyph_width, 6);
  EXPECT_EQ(glyph_height, 10);
  EXPECT_EQ(current_table(), second);
  // Drawn with the new size: 'B' lands 6 columns right of 'A'.
  table_ = second;
  const Bytes before = screen_bytes();
  draw_text(0, 0, "AB");
  expect_cell(6, 0, 'B', before, [](uint8_t g, uint8_t) { return g; });
}

struct HeaderCase {
  const char* name;
  Bytes file;
};

// Files the font module must refuse: it keeps the font it had.
std::vector<HeaderCase> refused_headers() {
  return {
      {"TableAbove64KiB", tf8_file(16, 16, Bytes(65536, 1))},
      {"WideAndFlat", tf8_file(256, 1, Bytes(65536, 1))},
      {"HugeWords", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 1, 1}},
      {"ZeroWidth", tf8_file(0, 9, Bytes(100, 1))},
      {"ZeroHeight", tf8_file(8, 0, Bytes(100, 1))},
      {"HeaderCutShort", Bytes{8, 0, 9}},
      {"Empty", Bytes{}},
  };
}

class FontRefusedHeaders : public FontTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(FontRefusedHeaders, KeepTheCurrentFont) {
  load_test_font();
  uint8_t* table = font_glyphs;
  EXPECT_EQ(load_font(write("hostile.tf8", GetParam().file).c_str()), 1);
  EXPECT_EQ(font_glyphs, table);
  EXPECT_EQ(glyph_width, 8);
  EXPECT_EQ(glyph_height, 9);
  EXPECT_EQ(current_table(), table_);
}

INSTANTIATE_TEST_SUITE_P(Headers, FontRefusedHeaders, testing::ValuesIn(refused_headers()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontTest, LargestCellIsAccepted) {
  const Bytes table = make_table(15, 17);
  ASSERT_EQ(load_font(write("big.tf8", tf8_file(15, 17, table)).c_str()), 1);
  EXPECT_EQ(glyph_width, 15);
  EXPECT_EQ(glyph_height, 17);
  EXPECT_EQ(current_table(), table);
}

TEST_F(FontTest, ShortFileLeavesTheRestOfTheTableBlank) {
  Bytes table = make_table(8, 8, 9);
  const size_t present = 1000;
  Bytes file = tf8_file(8, 8, Bytes(table.begin(), table.begin() + present));
  ASSERT_EQ(load_font(write("short.tf8", file).c_str()), 1);
  EXPECT_EQ(glyph_width, 8);
  EXPECT_EQ(glyph_height, 8);
  std::fill(table.begin() + present, table.end(), 0);
  EXPECT_EQ(current_table(), table);
  // The blank glyphs draw as background cells.
  set_draw_mode(DRAW_TEXT);
  set_back_colour(33);
  draw_glyph(0, 0, 255);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(screen(i % 8, i / 8), 33);
}

}  // namespace
