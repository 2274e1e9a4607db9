// Lines, frames, fills and bevelled panels on both screens: the exact
// bevel colours, saving and restoring what a panel covers, and the boxes
// and text positions of labels and buttons with an 8x8 font.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/panel.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// Results run from 1 to 200, so no picture pixel can be mistaken for a bevel or fill colour (247
// to 255) or for a blank page's 0. For example shade(10, 10) is (30 + 110) % 200 + 1 = 141.
uint8_t shade(int x, int y) { return static_cast<uint8_t>((x * 3 + y * 11) % 200 + 1); }

constexpr uint8_t INK = 7;  // the test font's ink value

// Linear screen filled with shade(), and an 8x8 font whose glyph k has ink
// in row k % 8 and column 0.
class Panels : public FreshMachine {
 protected:
  // The base SetUp has to come first, since the picture and the font globals are set on the
  // machine it prepares.
  void SetUp() override {
    FreshMachine::SetUp();
    std::vector<uint8_t> picture(64000);
    for (int i = 0; i < 64000; ++i) picture[i] = shade(i % 320, i / 320);
    blit_copy(0, 0, 320, 200, picture.data(), DIR_DRAW);
    font.assign(256 * 64, 0);
    for (int k = 0; k < 256; ++k) {
      // Row k % 8 and column 0 share one pixel, so a glyph has 15 ink pixels. Glyphs 8 apart look
      // alike (1 and 9), so captions that must tell glyphs apart use neighbouring codes.
      for (int c = 0; c < 8; ++c) font[k * 64 + (k % 8) * 8 + c] = INK;
      for (int r = 0; r < 8; ++r) font[k * 64 + r * 8] = INK;
    }
    // The global borrows the vector's storage, so font must not be resized while a test runs.
    font_glyphs = font.data();
    glyph_width = glyph_height = 8;
  }
  // The fixture's vector dies after this, and the global pointer would be left dangling into it.
  void TearDown() override { font_glyphs = nullptr; }

  // The same blit as in SetUp, run the other way: DIR_CAPTURE copies from the screen into the
  // buffer.
  static std::vector<uint8_t> screen() {
    std::vector<uint8_t> s(64000);
    blit_copy(0, 0, 320, 200, s.data(), DIR_CAPTURE);
    return s;
  }
  // The rectangle (x1, y1)-(x2, y2) of the screen, row by row.
  static std::vector<uint8_t> area(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> pixels;
    // Both corners are included, as in the panel calls: area(10, 10, 20, 15) gives 11 x 6 = 66
    // bytes, the size of kRaisedPanel.
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x)
        pixels.push_back(static_cast<uint8_t>(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y))));
    }
    return pixels;
  }
  // Whether glyph `code` stands keyed over `fill` at (x, y).
  void expect_glyph(int x, int y, int code, uint8_t fill) {
    // Zero glyph bytes must show the fill, so a caption drawn in a mode that also writes its
    // background fails here.
    for (int i = 0; i < 64; ++i) {
      const uint8_t want = font[code * 64 + i] != 0 ? INK : fill;
      EXPECT_EQ(get_pixel(static_cast<int16_t>(x + i % 8), static_cast<int16_t>(y + i / 8)), want)
          << "glyph " << code << " pixel " << i;
    }
  }
  std::vector<uint8_t> font;
};

// draw_panel(10, 10, 20, 15), pixel for pixel; the fill is 255.
const std::vector<uint8_t> kRaisedPanel = {
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254,  //
    248, 252, 253, 253, 253, 253, 253, 253, 253, 253, 254,  //
    248, 252, 255, 255, 255, 255, 255, 255, 255, 253, 254,  //
    248, 252, 255, 255, 255, 255, 255, 255, 255, 253, 254,  //
    248, 252, 252, 252, 252, 252, 252, 252, 252, 252, 254,  //
    248, 248, 248, 248, 248, 248, 248, 248, 248, 248, 254,  //
};

// One expected picture serves all styles: draw makes the panel and colour translates each byte of
// kRaisedPanel into what that style should show.
struct StyleCase {
  const char* name;
  std::function<void(int16_t, int16_t, int16_t, int16_t)> draw;
  std::function<uint8_t(uint8_t)> colour;  // raised colour -> this style's
};

// The cases cover the five colours found in kRaisedPanel, with 253 taking the default. A new
// colour in that table needs its own case, or it would silently map to 247.
uint8_t sunken_of(uint8_t raised) {
  switch (raised) {
    case 255:
      return 250;
    case 248:
      return 253;
    case 254:
      return 251;
    case 252:
      return 249;
    default:
      return 247;  // 253
  }
}

class PanelStyles : public Panels, public testing::WithParamInterface<StyleCase> {};

TEST_P(PanelStyles, BevelColoursAndCornersExactlyAndNothingAround) {
  const StyleCase& c = GetParam();
  const std::vector<uint8_t> before = screen();
  c.draw(10, 10, 20, 15);
  std::vector<uint8_t> want;
  for (uint8_t raised : kRaisedPanel) want.push_back(c.colour(raised));
  EXPECT_EQ(area(10, 10, 20, 15), want);
  std::vector<uint8_t> after = screen();
  // Copying the old pixels over the rectangle cancels the panel itself, so the comparison of whole
  // screens that follows fails only on a pixel changed outside it.
  for (int y = 10; y <= 15; ++y) {
    for (int x = 10; x <= 20; ++x) after[y * 320 + x] = before[y * 320 + x];
  }
  EXPECT_EQ(after, before) << "nothing outside the rectangle";
}

INSTANTIATE_TEST_SUITE_P(Styles, PanelStyles,
                         testing::Values(StyleCase{"Raised", draw_panel, [](uint8_t v) { return v; }},
                                         StyleCase{"Sunken", draw_sunken_panel, sunken_of},
                                         StyleCase{"OpenPanel",
                                                   [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
                                                     // The saved block is released without close_panel,
                                                     // which would put the old pixels back and leave no
                                                     // panel to compare.
                                                     free(open_panel(x1, y1, x2, y2));
                                                   },
                                                   [](uint8_t v) { return v; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Panels, OpenAndCloseAtColumn300PutTheSavedPixelsBack) {
  const std::vector<uint8_t> before = screen();
  uint8_t* saved = open_panel(300, 50, 315, 60);
  ASSERT_NE(saved, nullptr);
  // The block starts with four 16-bit words, low byte first: x = 300 (0x012C), y = 50, then width
  // - 1 = 15 and height - 1 = 10. Column 300 needs the high byte, which a smaller x would leave
  // untested.
  EXPECT_EQ(std::vector<uint8_t>(saved, saved + 8), (std::vector<uint8_t>{0x2C, 0x01, 50, 0, 15, 0, 10, 0}));
  std::vector<uint8_t> covered;
  for (int y = 50; y <= 60; ++y) {
    for (int x = 300; x <= 315; ++x) covered.push_back(before[y * 320 + x]);
  }
  // The pixels follow the 8-byte header row by row, 16 x 11 = 176 of them, as they were before the
  // panel was drawn.
  EXPECT_EQ(std::vector<uint8_t>(saved + 8, saved + 8 + 16 * 11), covered);
  EXPECT_EQ(get_pixel(300, 50), 254);
  draw_panel(290, 40, 319, 70);  // something drawn over it since
  close_panel(saved);
  std::vector<uint8_t> after = screen();
  for (int y = 50; y <= 60; ++y) {
    for (int x = 300; x <= 315; ++x) EXPECT_EQ(after[y * 320 + x], before[y * 320 + x]) << x << "," << y;
  }
  // Column 299 lies in the fill of the larger panel drawn at (290, 40), so it must still show 255
  // after the close.
  EXPECT_EQ(get_pixel(299, 50), 255) << "only the saved rectangle is put back";
}

// With 10 columns and 100 rows, swapping width and height anywhere in the save or the restore
// would show.
TEST_F(Panels, TallNarrowPanelSavesEveryPixel) {
  const std::vector<uint8_t> covered = area(0, 0, 9, 99);
  uint8_t* saved = open_panel(0, 0, 9, 99);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved[4], 9);
  EXPECT_EQ(saved[6], 99);
  EXPECT_EQ(std::vector<uint8_t>(saved + 8, saved + 8 + 1000), covered);
  close_panel(saved);
  EXPECT_EQ(area(0, 0, 9, 99), covered);
}

// 320 x 205 is 65600 pixels, while the full screen at 320 x 200 = 64000 still fits and must
// survive a round trip.
TEST_F(Panels, OpenPanelRefusesRectanglesNoSpriteCanHold) {
  const std::vector<uint8_t> before = screen();
  EXPECT_EQ(open_panel(20, 20, 10, 30), nullptr) << "inside out";
  EXPECT_EQ(open_panel(0, 0, 319, 204), nullptr) << "65600 pixels: more than one Sprite holds";
  EXPECT_EQ(screen(), before) << "nothing saved or drawn";
  uint8_t* whole = open_panel(0, 0, 319, 199);
  ASSERT_NE(whole, nullptr);
  close_panel(whole);
  EXPECT_EQ(screen(), before);
}

TEST_F(Panels, UnchainedPanelSavesAndRestoresThePage) {
  set_unchained_mode();
  // Working on page 1 shows that saving, drawing and restoring all follow the draw page; page 0 is
  // read at the end and must still be blank.
  set_draw_page(1);
  for (int16_t y = 0; y < 30; ++y) {
    for (int16_t x = 0; x < 40; ++x) put_pixel_unchained(x, y, shade(x, y));
  }
  uint8_t* saved = open_panel_unchained(10, 10, 20, 15);
  ASSERT_NE(saved, nullptr);
  std::vector<uint8_t> drawn;
  for (int16_t y = 10; y <= 15; ++y) {
    for (int16_t x = 10; x <= 20; ++x) drawn.push_back(static_cast<uint8_t>(get_pixel_unchained(x, y)));
  }
  EXPECT_EQ(drawn, kRaisedPanel);
  close_panel_unchained(saved);
  for (int16_t y = 0; y < 30; ++y) {
    for (int16_t x = 0; x < 40; ++x) ASSERT_EQ(get_pixel_unchained(x, y), shade(x, y)) << x << "," << y;
  }
  set_draw_page(0);
  EXPECT_EQ(get_pixel_unchained(10, 10), 0) << "page 0 untouched";
}

// 0x1FF must draw as 255. Corners are inclusive, so the frame is 5 x 4 with its inside left alone,
// and a fill with y1 equal to y2 is one row.
TEST_F(Panels, LinesFramesAndFillsUseTheLowByteOfForeColour) {
  set_fore_colour(0x1FF);
  draw_frame(5, 5, 9, 8);
  EXPECT_EQ(area(5, 5, 9, 8), (std::vector<uint8_t>{255, 255,         255,         255,         255,  //
                                                    255, shade(6, 6), shade(7, 6), shade(8, 6), 255,  //
                                                    255, shade(6, 7), shade(7, 7), shade(8, 7), 255,  //
                                                    255, 255,         255,         255,         255}));
  fill_rect(30, 30, 33, 30);  // one row
  EXPECT_EQ(area(30, 29, 33, 31),
            (std::vector<uint8_t>{shade(30, 29), shade(31, 29), shade(32, 29), shade(33, 29), 255, 255, 255, 255,
                                  shade(30, 31), shade(31, 31), shade(32, 31), shade(33, 31)}));
  const std::vector<uint8_t> before = screen();
  fill_rect(50, 40, 60, 39);  // y2 < y1: nothing
  EXPECT_EQ(screen(), before);
  set_fore_colour(12);
  fill_rect(50, 40, 52, 42);
  EXPECT_EQ(area(50, 40, 52, 42), std::vector<uint8_t>(9, 12));
  draw_fore_line(0, 100, 3, 100);
  EXPECT_EQ(area(0, 100, 3, 100), std::vector<uint8_t>(4, 12));
}

TEST_F(Panels, UnchainedTwinsDrawTheSameShapes) {
  set_unchained_mode();
  set_fore_colour(0x1FF);
  draw_frame_unchained(5, 5, 9, 8);
  fill_rect_unchained(30, 30, 33, 31);
  draw_fore_line_unchained(0, 100, 3, 100);
  fill_rect_unchained(50, 40, 60, 39);
  int lit = 0;
  for (int16_t y = 0; y < 200; ++y) {
    for (int16_t x = 0; x < 320; ++x) lit += get_pixel_unchained(x, y) == 255;
  }
  EXPECT_EQ(lit, 14 + 8 + 4);
  EXPECT_EQ(get_pixel_unchained(9, 8), 255);
  EXPECT_EQ(get_pixel_unchained(7, 6), 0);
  EXPECT_EQ(get_pixel_unchained(33, 31), 255);
}

TEST_F(Panels, FillScreenUnchainedFillsTheAddressedPageOnly) {
  set_unchained_mode();
  set_draw_page(2);
  set_fore_colour(3);
  fill_screen_unchained();
  for (int16_t y = 0; y < 200; ++y) {
    for (int16_t x = 0; x < 320; ++x) ASSERT_EQ(get_pixel_unchained(x, y), 3) << x << "," << y;
  }
  // Pages 1 and 3 are the neighbours of page 2, and their first and last pixels would show a fill
  // that started early or ran on.
  for (uint16_t page : {1, 3}) {
    set_draw_page(page);
    EXPECT_EQ(get_pixel_unchained(0, 0), 0) << page;
    EXPECT_EQ(get_pixel_unchained(319, 199), 0) << page;
  }
}

TEST_F(Panels, ButtonCentresATwoCharacterCaptionAndKeepsDrawMode) {
  // The caption must come out keyed whatever mode is set, and the caller's mode must be back
  // afterwards; XOR would turn the ink into 7 ^ 255 = 248.
  set_draw_mode(DRAW_XOR);
  draw_button(100, 50, "\x01\x02");
  EXPECT_EQ(draw_mode, DRAW_XOR);
  EXPECT_EQ(get_pixel(100, 50), 254);
  EXPECT_EQ(get_pixel(164, 65), 254);
  EXPECT_EQ(get_pixel(100, 65), 248);
  EXPECT_EQ(get_pixel(165, 50), shade(165, 50)) << "the box is 65 wide";
  EXPECT_EQ(get_pixel(100, 66), shade(100, 66)) << "the box is 16 high";
  // Two glyphs take 16 pixels, so the text starts (64 - 16) / 2 = 24 columns in, and 4 rows down.
  expect_glyph(124, 54, 1, 255);
  expect_glyph(132, 54, 2, 255);

  set_draw_mode(DRAW_TEXT);
  draw_sunken_button(100, 100, "\x03");
  EXPECT_EQ(draw_mode, DRAW_TEXT);
  EXPECT_EQ(get_pixel(100, 100), 251);
  expect_glyph(128, 104, 3, 250);  // (64 - 8) / 2 = 28
}

// Eight glyphs are exactly 64 pixels, which is already too wide. The box is left out along with
// the text, and the draw mode is unchanged.
TEST_F(Panels, ButtonWithACaptionAsWideAsItDrawsNothing) {
  const std::vector<uint8_t> before = screen();
  draw_button(10, 10, "12345678");
  draw_sunken_button(10, 10, "123456789");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(draw_mode, DRAW_COPY);
}

TEST_F(Panels, LabelBoxesItsTextWithAGlyphOfMargin) {
  set_draw_mode(DRAW_NOT);
  draw_label(20, 30, "\x01\x02\x03\x04");
  EXPECT_EQ(draw_mode, DRAW_NOT);
  EXPECT_EQ(get_pixel(20, 30), 254);
  // The right edge is 20 + (4 + 2) * 8 + 4 = 72 and the bottom 30 + 8 + 6 = 44; column 73 and row
  // 45 must keep the picture.
  EXPECT_EQ(get_pixel(72, 44), 254);
  EXPECT_EQ(get_pixel(20, 44), 248);
  EXPECT_EQ(get_pixel(73, 30), shade(73, 30));
  EXPECT_EQ(get_pixel(20, 45), shade(20, 45));
  // The text starts 10 columns and 4 rows inside the box's corner, and each glyph steps 8 columns.
  for (int i = 0; i < 4; ++i) expect_glyph(30 + 8 * i, 34, i + 1, 255);

  draw_sunken_label(20, 100, "\x05");
  EXPECT_EQ(get_pixel(20, 100), 251);
  EXPECT_EQ(get_pixel(48, 114), 251);  // x + (1 + 2) * 8 + 4, y + 8 + 6
  expect_glyph(30, 104, 5, 250);
}

}  // namespace
