// Sprites on the linear screen: capture headers, the draw-mode dispatch
// (modes outside 0..5 draw nothing) and the keyed block mover.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/raster/linear.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// ---------------------------------------------------------------------------
// save_sprite
// ---------------------------------------------------------------------------

struct SaveCase {
  const char* name;
  // Both corners belong to the rectangle, so a width is right - left + 1 and equal corners mean
  // one pixel.
  int16_t left, top, right, bottom;
  // The expected bytes are written out by hand, so the header check doesn't depend on sprite_width
  // and sprite_height, which are tested separately.
  std::vector<uint8_t> header;
};

// Case names, not bytes, in test listings.
const SaveCase kSaves[] = {
    {"SinglePixel", 10, 20, 10, 20, {0, 0, 0, 0}},
    {"PointerSaveUnder", 100, 50, 116, 66, {16, 0, 16, 0}},         // 17 x 17, both corners included
    {"WideRowNeedsTheHighByte", 5, 7, 304, 7, {0x2B, 0x01, 0, 0}},  // 300 x 1
    {"FullScreen", 0, 0, 319, 199, {0x3F, 0x01, 0xC7, 0x00}},
};

class SaveSpriteTest : public FreshMachine, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveSpriteTest, WritesTheHeaderThenTheRectanglesPixels) {
  const SaveCase& c = GetParam();
  fill_window(1);
  const std::vector<uint8_t> screen = window_bytes();
  // For PointerSaveUnder this gives 116 - 100 + 1 = 17, while the header stores 16.
  const int w = c.right - c.left + 1, h = c.bottom - c.top + 1;
  std::vector<uint8_t> sprite(SPRITE_HEADER_SIZE + w * h + 8, 0xEE);  // 8 guard bytes
  save_sprite(c.left, c.top, c.right, c.bottom, sprite.data());

  EXPECT_EQ(std::vector<uint8_t>(sprite.begin(), sprite.begin() + 4), c.header);
  EXPECT_EQ(sprite_width(sprite.data()), w);
  EXPECT_EQ(sprite_height(sprite.data()), h);
  // ASSERT_EQ stops at the first wrong pixel. With EXPECT_EQ, a failing FullScreen case could
  // print 64000 messages.
  for (int r = 0; r < h; ++r)
    for (int col = 0; col < w; ++col)
      ASSERT_EQ(sprite[4 + r * w + col], screen[(c.top + r) * 320 + c.left + col]) << "row " << r << " col " << col;
  for (size_t i = 4 + w * h; i < sprite.size(); ++i) EXPECT_EQ(sprite[i], 0xEE);
  EXPECT_EQ(window_bytes(), screen);  // capturing leaves the screen alone
}

INSTANTIATE_TEST_SUITE_P(Rectangles, SaveSpriteTest, testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// draw_sprite
// ---------------------------------------------------------------------------

using Rule = uint8_t (*)(uint8_t target, uint8_t source);

struct ModeCase {
  const char* name;
  // The type is unsigned and 16 bits wide, so -1 arrives as 65535 and must be turned away by the
  // same range check as 7.
  uint16_t mode;
  // The rule computes one result pixel from the pixel on screen and the sprite's pixel. It serves
  // as an independent model to compare the drawing with.
  Rule rule;  // null: nothing is drawn
};

// Case names, not bytes, in test listings.
const ModeCase kModes[] = {
    {"Copy", DRAW_COPY, [](uint8_t, uint8_t s) { return s; }},
    {"Keyed", DRAW_KEYED, [](uint8_t t, uint8_t s) { return s != 0 ? s : t; }},
    {"Xor", DRAW_XOR, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t ^ s); }},
    {"Or", DRAW_OR, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t | s); }},
    {"And", DRAW_AND, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t & s); }},
    {"Not", DRAW_NOT, [](uint8_t, uint8_t s) { return static_cast<uint8_t>(~s); }},
    {"TextDrawsNothing", DRAW_TEXT, nullptr},
    {"SevenDrawsNothing", 7, nullptr},
    {"MinusOneDrawsNothing", static_cast<uint16_t>(-1), nullptr},
    {"LowByteZeroDrawsNothing", 0x0100, nullptr},  // the whole mode counts, not its low byte
};

class DrawSpriteTest : public FreshMachine, public testing::WithParamInterface<ModeCase> {};

TEST_P(DrawSpriteTest, DrawsWithTheModesTransferAndLeavesTheSpriteAlone) {
  const ModeCase& c = GetParam();
  // Width and height differ, as do X and Y, so exchanging either pair would change the picture.
  constexpr int16_t X = 41, Y = 33;
  constexpr int W = 6, H = 4;
  fill_window(2);
  const std::vector<uint8_t> before = window_bytes();
  // The header is built by hand with the sizes minus one, so this test doesn't rely on
  // save_sprite.
  std::vector<uint8_t> sprite = {W - 1, 0, H - 1, 0};
  for (int i = 0; i < W * H; ++i) sprite.push_back(window_pattern(i, 5));
  const std::vector<uint8_t> sprite_before = sprite;

  draw_sprite(X, Y, sprite.data(), c.mode);

  std::vector<uint8_t> expected = before;
  if (c.rule != nullptr)
    for (int r = 0; r < H; ++r)
      for (int col = 0; col < W; ++col) {
        // The sprite's first pixel lands at 33 * 320 + 41 = 10601.
        const size_t o = (Y + r) * 320 + X + col;
        // The source is the copy taken before the draw. If draw_sprite changed its sprite, the
        // expectation would stay correct and the last check would report it.
        expected[o] = c.rule(before[o], sprite_before[4 + r * W + col]);
      }
  // Comparing the whole window also catches pixels written outside the 6 x 4 rectangle.
  EXPECT_EQ(window_bytes(), expected);
  EXPECT_EQ(sprite, sprite_before);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawSpriteTest, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

class SpriteRoundTripTest : public FreshMachine {};

TEST_F(SpriteRoundTripTest, CopyOfAFreshCaptureAndTwoXorDrawsLeaveTheScreenAsItWas) {
  fill_window(3);
  const std::vector<uint8_t> before = window_bytes();
  // Columns 200 to 229 and rows 150 to 169 make 30 x 20 pixels, with 4 bytes in front for the
  // header.
  std::vector<uint8_t> sprite(4 + 30 * 20);
  save_sprite(200, 150, 229, 169, sprite.data());
  draw_sprite(200, 150, sprite.data(), DRAW_COPY);
  EXPECT_EQ(window_bytes(), before);
  draw_sprite(17, 9, sprite.data(), DRAW_XOR);
  // Without this check, an XOR draw that did nothing would pass the test, because two draws that
  // do nothing also restore the screen.
  EXPECT_NE(window_bytes(), before);
  draw_sprite(17, 9, sprite.data(), DRAW_XOR);
  EXPECT_EQ(window_bytes(), before);
}

// ---------------------------------------------------------------------------
// move_block
// ---------------------------------------------------------------------------

class MoveBlockTest : public FreshMachine {
 protected:
  static constexpr int16_t W = 5, H = 4;
  void SetUp() override {
    FreshMachine::SetUp();
    fill_window(4);
    // picture is the screen before the image was ever placed. The helpers below derive every
    // expected result from it, not from the current screen.
    picture = window_bytes();
    image.resize(W * H);
    // Every third pixel is 0 and thus transparent: 7 of the 20, at 0, 3, 6 and so on to 18. The
    // others are 201 to 219, which fits in a byte.
    for (int i = 0; i < W * H; ++i) image[i] = (i % 3 == 0) ? 0 : static_cast<uint8_t>(200 + i);
    // The caller's first placement: capture, then a keyed draw.
    background.resize(W * H);
    // The capture has to come before the draw, or the background would contain the image and the
    // first move would put it back on the screen.
    blit_copy(X0, Y0, W, H, background.data(), DIR_CAPTURE);
    blit_keyed(X0, Y0, W, H, image.data(), DIR_DRAW);
  }
  // The picture with the image drawn keyed at (x, y).
  std::vector<uint8_t> picture_with_image_at(int x, int y) const {
    std::vector<uint8_t> expected = picture;
    // Zeros are skipped, so the untouched picture shows through them as in a keyed draw.
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c)
        if (image[r * W + c] != 0) expected[(y + r) * 320 + x + c] = image[r * W + c];
    return expected;
  }
  // This is what background must hold once the image stands at (x, y): the picture alone, with no
  // pixel of the image in it.
  std::vector<uint8_t> picture_under(int x, int y) const {
    std::vector<uint8_t> under;
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c) under.push_back(picture[(y + r) * 320 + x + c]);
    return under;
  }
  static constexpr int16_t X0 = 60, Y0 = 70;
  std::vector<uint8_t> picture, image, background;
};

TEST_F(MoveBlockTest, MovesTheImageAndKeepsWhatItCovers) {
  // Starting outside a retrace gives the last check its meaning, since move_block then has to wait
  // for one to begin.
  pc::delay_ms(3);  // between retraces
  // The old and new places overlap in columns 63 to 64 and rows 70 to 71. The old background must
  // therefore be restored before the new one is captured, or pixels of the image would be saved as
  // background.
  move_block(X0, Y0, W, H, 3, -2, image.data(), background.data());
  EXPECT_EQ(window_bytes(), picture_with_image_at(X0 + 3, Y0 - 2));
  EXPECT_EQ(background, picture_under(X0 + 3, Y0 - 2));
  EXPECT_TRUE(pc::in_vertical_retrace(pc::now_us())) << "the transfers fall in the retrace it waited for";
}

// With no movement, restoring and capturing use the same rectangle, so the background must come
// out identical. An image drawn before the capture would show up in it.
TEST_F(MoveBlockTest, ZeroDistanceKeepsTheBackgroundAndRedrawsInPlace) {
  const std::vector<uint8_t> background_before = background;
  move_block(X0, Y0, W, H, 0, 0, image.data(), background.data());
  EXPECT_EQ(background, background_before);
  EXPECT_EQ(window_bytes(), picture_with_image_at(X0, Y0));
}

}  // namespace
