// The text writer on the unchained screen: glyph dispatch by draw_mode, the
// DRAW_TEXT cell (colours on screen, glyph table restored, equal colours
// keep the font), string wrapping at column 320 and codes above 127.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

constexpr uint8_t BACKGROUND = 90;  // the page's colour before any glyph

// An 8x8 font: glyph k has ink (value 1) on its diagonal and in column k % 8;
// glyph 0 has no ink at all.
std::vector<uint8_t> make_font() {
  std::vector<uint8_t> table(256 * 64, 0);
  for (int k = 1; k < 256; ++k) {
    for (int row = 0; row < 8; ++row) {
      table[k * 64 + row * 8 + row] = 1;
      table[k * 64 + row * 8 + k % 8] = 1;
    }
  }
  return table;
}

class UnchainedText : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    set_unchained_mode();
    std::vector<uint8_t> fill(320 * 200, BACKGROUND);
    blit_copy_unchained(0, 0, 320, 200, fill.data(), DIR_DRAW);
    font = make_font();
    font_glyphs = font.data();
    glyph_width = glyph_height = 8;
  }
  void TearDown() override { font_glyphs = nullptr; }

  uint8_t* glyph(int code) { return font.data() + code * 64; }
  // The 8x8 cell at (x, y) of the page.
  static std::vector<uint8_t> cell(int16_t x, int16_t y) {
    std::vector<uint8_t> pixels(64);
    blit_copy_unchained(x, y, 8, 8, pixels.data(), DIR_CAPTURE);
    return pixels;
  }
  // What a glyph drawn with ink in `ink` on `back` looks like; back < 0 keeps BACKGROUND.
  std::vector<uint8_t> painted(int code, uint8_t ink, int back) {
    std::vector<uint8_t> pixels(64);
    for (int i = 0; i < 64; ++i) pixels[i] = glyph(code)[i] != 0 ? ink : back < 0 ? BACKGROUND : back;
    return pixels;
  }
  std::vector<uint8_t> font;
};

struct GlyphModeCase {
  const char* name;
  uint16_t mode;
  int ink;   // colour ink shows in; -1: nothing drawn
  int back;  // colour background shows in; -1: the page is left
};

class UnchainedGlyphModes : public UnchainedText, public testing::WithParamInterface<GlyphModeCase> {};

TEST_P(UnchainedGlyphModes, DispatchByDrawMode) {
  const GlyphModeCase& c = GetParam();
  set_fore_colour(239);
  set_back_colour(245);
  set_draw_mode(c.mode);
  const std::vector<uint8_t> table = font;
  draw_glyph_unchained(16, 8, 'A');
  if (c.ink < 0) {
    EXPECT_EQ(cell(16, 8), std::vector<uint8_t>(64, BACKGROUND));
  } else {
    EXPECT_EQ(cell(16, 8), painted('A', static_cast<uint8_t>(c.ink), c.back));
  }
  EXPECT_EQ(font, table) << "the glyph table is as it was";
}

const GlyphModeCase kGlyphModes[] = {
    {"Copy", DRAW_COPY, 1, 0}, {"Keyed", DRAW_KEYED, 1, -1}, {"Text", DRAW_TEXT, 239, 245}, {"Xor", DRAW_XOR, -1, -1},
    {"Or", DRAW_OR, -1, -1},   {"And", DRAW_AND, -1, -1},    {"Not", DRAW_NOT, -1, -1},     {"Seven", 7, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Modes, UnchainedGlyphModes, testing::ValuesIn(kGlyphModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnchainedText, TextCellKeepsTheLastInkValueOfAMixedGlyph) {
  // Glyph 'B': ink 3 everywhere, but the last ink byte in row order is 5.
  uint8_t* g = glyph('B');
  for (int i = 0; i < 64; ++i) {
    if (g[i] != 0) g[i] = 3;
  }
  g[63] = 5;
  set_draw_mode(DRAW_TEXT);
  set_fore_colour(239);
  set_back_colour(245);
  draw_glyph_unchained(0, 0, 'B');
  for (int i = 0; i < 64; ++i) EXPECT_EQ(g[i], g[i] == 0 ? 0 : 5) << i;
  EXPECT_EQ(cell(0, 0), painted('B', 239, 245));
}

TEST_F(UnchainedText, EqualColoursDrawASolidCellAndKeepTheFont) {
  set_draw_mode(DRAW_TEXT);
  set_fore_colour(0x1F7);  // low byte 247, as back
  set_back_colour(247);
  const std::vector<uint8_t> table = font;
  draw_text_unchained(318, 0, "A");  // the cell crosses the right edge: 2 columns, then 6 on the next row
  EXPECT_EQ(font, table);
  for (int16_t row = 0; row < 8; ++row) {
    EXPECT_EQ(get_pixel_unchained(318, row), 247);
    EXPECT_EQ(get_pixel_unchained(319, row), 247);
    EXPECT_EQ(get_pixel_unchained(5, static_cast<int16_t>(row + 1)), 247);
    EXPECT_EQ(get_pixel_unchained(6, static_cast<int16_t>(row + 1)), BACKGROUND);
  }
}

TEST_F(UnchainedText, TextCellCapturesWithAnyDirectionButOne) {
  set_fore_colour(239);
  set_back_colour(245);
  blit_text_unchained(40, 40, 8, 8, glyph('C'), 2);
  EXPECT_EQ(cell(40, 40), std::vector<uint8_t>(64, BACKGROUND)) << "direction 2 does not draw here";
}

TEST_F(UnchainedText, StringsWrapToColumnZeroOneTextLineDown) {
  set_draw_mode(DRAW_COPY);
  draw_text_unchained(304, 20, "\x01\x02\x84");
  EXPECT_EQ(cell(304, 20), painted(1, 1, 0));
  EXPECT_EQ(cell(312, 20), painted(2, 1, 0));
  EXPECT_EQ(cell(0, 28), painted(132, 1, 0)) << "0x84 is glyph 132";
}

TEST_F(UnchainedText, NoFontDrawsNothing) {
  font_glyphs = nullptr;
  set_draw_mode(DRAW_COPY);
  draw_text_unchained(0, 0, "AB");
  draw_glyph_unchained(100, 100, 'A');
  EXPECT_EQ(cell(0, 0), std::vector<uint8_t>(64, BACKGROUND));
  EXPECT_EQ(cell(100, 100), std::vector<uint8_t>(64, BACKGROUND));
}

}  // namespace
