// Sprites on the unchained screen (capture, draw by mode, header-writing
// block draw, the keyed mover) and the block draw into the off-screen target.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/offscreen.h>
#include <dosgfx/raster/unchained.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// The + 1 keeps the result in 1..251, so the page never contains 0 and a black or erased pixel
// always stands out. For example, (300, 150) gives 4050 % 251 + 1 = 35.
uint8_t shade(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1); }

class UnchainedSprites : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    // The mode is set before the page is painted, because put_pixel_unchained addresses the
    // unchained layout.
    set_unchained_mode();
    for (int16_t y = 0; y < 200; ++y) {
      for (int16_t x = 0; x < 320; ++x) put_pixel_unchained(x, y, shade(x, y));
    }
  }
  // The four planes of page 0.
  static std::vector<uint8_t> page() {
    // Each plane holds every fourth pixel, 320 / 4 * 200 = 16000 bytes. The result is ordered by
    // plane and not by screen row, so it only serves to compare one page with another.
    std::vector<uint8_t> bytes;
    for (unsigned plane = 0; plane < 4; ++plane) {
      for (uint16_t a = 0; a < 16000; ++a) bytes.push_back(pc::plane_byte(plane, a));
    }
    return bytes;
  }
  static std::vector<uint8_t> sprite_of(uint16_t width, uint16_t height, bool with_zeros) {
    std::vector<uint8_t> s(4 + size_t{width} * height);
    // Only the low header bytes are set and the high ones stay 0, so width and height must not
    // exceed 256.
    s[0] = static_cast<uint8_t>(width - 1);
    s[2] = static_cast<uint8_t>(height - 1);
    // i counts from the start of the record, header included. The first zero is byte 6, which is
    // pixel 2 and not pixel 0. The other pixels lie in 200..249.
    for (size_t i = 4; i < s.size(); ++i) s[i] = with_zeros && i % 3 == 0 ? 0 : static_cast<uint8_t>(200 + i % 50);
    return s;
  }
};

TEST_F(UnchainedSprites, CaptureThenCopyDrawBackLeavesThePageBottomRowIncluded) {
  const std::vector<uint8_t> before = page();
  std::vector<uint8_t> sprite(4 + 20 * 16, 0);
  save_sprite_unchained(10, 20, 29, 35, sprite.data());
  EXPECT_EQ(sprite[0], 19);
  EXPECT_EQ(sprite[1], 0);
  EXPECT_EQ(sprite[2], 15);
  EXPECT_EQ(sprite[3], 0);
  EXPECT_EQ(sprite[4], shade(10, 20));
  EXPECT_EQ(sprite.back(), shade(29, 35));

  // The rectangle is blacked out first. Otherwise the page would already match and the draw could
  // do nothing unnoticed.
  std::vector<uint8_t> black(20 * 16, 0);
  blit_copy_unchained(10, 20, 20, 16, black.data(), DIR_DRAW);
  draw_sprite_unchained(10, 20, sprite.data(), DRAW_COPY);
  EXPECT_EQ(page(), before);
}

TEST_F(UnchainedSprites, OneByOneCaptureHasZeroHeader) {
  // Starting from 0xFF proves that all four header bytes are written, including the zeros. The
  // fifth byte is the only pixel.
  std::vector<uint8_t> sprite(5, 0xFF);
  save_sprite_unchained(300, 150, 300, 150, sprite.data());
  EXPECT_EQ(sprite, (std::vector<uint8_t>{0, 0, 0, 0, shade(300, 150)}));
}

// keyed matters only when draws is true. The six modes that don't draw must leave the page as it
// was.
struct ModeCase {
  const char* name;
  uint16_t mode;
  bool draws;
  bool keyed;
};

class UnchainedSpriteModes : public UnchainedSprites, public testing::WithParamInterface<ModeCase> {};

TEST_P(UnchainedSpriteModes, OnlyCopyAndKeyedDraw) {
  const ModeCase& c = GetParam();
  // The zeros are what separates the two drawing modes. At pixel 2, at (42, 50), Copy writes 0
  // while Keyed leaves shade(42, 50).
  const std::vector<uint8_t> sprite = sprite_of(5, 4, true);
  draw_sprite_unchained(40, 50, sprite.data(), c.mode);
  for (int i = 0; i < 20; ++i) {
    const int16_t x = static_cast<int16_t>(40 + i % 5), y = static_cast<int16_t>(50 + i / 5);
    const uint8_t source = sprite[4 + i];
    const uint8_t want = !c.draws || (c.keyed && source == 0) ? shade(x, y) : source;
    EXPECT_EQ(get_pixel_unchained(x, y), want) << i;
  }
}

const ModeCase kModes[] = {
    {"Copy", DRAW_COPY, true, false},  {"Keyed", DRAW_KEYED, true, true}, {"Xor", DRAW_XOR, false, false},
    {"Or", DRAW_OR, false, false},     {"And", DRAW_AND, false, false},   {"Not", DRAW_NOT, false, false},
    {"Text", DRAW_TEXT, false, false}, {"Seven", 7, false, false},        {"MinusOne", 0xFFFF, false, false},
};

INSTANTIATE_TEST_SUITE_P(Modes, UnchainedSpriteModes, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnchainedSprites, DrawBlockWritesTheHeaderThenDraws) {
  std::vector<uint8_t> block = sprite_of(10, 5, false);
  // The header starts as rubbish, so the draw can only come out right if the sizes from the
  // arguments are written before they are used.
  block[0] = block[1] = block[2] = block[3] = 0xAA;
  // 9 and 4 are sizes minus one, in the form the header stores, and draw 10 x 5 pixels. The blit
  // and move functions take the full sizes instead.
  draw_block_unchained(100, 60, 9, 4, block.data(), DRAW_COPY);
  EXPECT_EQ(block[0], 9);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 4);
  EXPECT_EQ(block[3], 0);
  EXPECT_EQ(get_pixel_unchained(100, 60), block[4]);
  EXPECT_EQ(get_pixel_unchained(109, 64), block.back());
  EXPECT_EQ(get_pixel_unchained(110, 64), shade(110, 64)) << "10 columns, no more";
  EXPECT_EQ(get_pixel_unchained(109, 65), shade(109, 65)) << "5 rows, no more";
}

TEST_F(UnchainedSprites, MoveBlockRestoresSavesAndDrawsKeyedAtATopOfFrame) {
  const std::vector<uint8_t> untouched = page();
  const std::vector<uint8_t> image_sprite = sprite_of(6, 5, true);
  // move_block_unchained takes bare pixels and gets the size from its arguments, so the 4 header
  // bytes are cut off.
  std::vector<uint8_t> image(image_sprite.begin() + 4, image_sprite.end());
  // First placement, the caller's part.
  std::vector<uint8_t> background(30);
  // The background is captured before the image is drawn, so it holds the page alone.
  blit_copy_unchained(10, 10, 6, 5, background.data(), DIR_CAPTURE);
  blit_keyed_unchained(10, 10, 6, 5, image.data(), DIR_DRAW);

  // Standing still keeps the background and the image in place.
  const std::vector<uint8_t> saved = background;
  const std::vector<uint8_t> placed = page();
  move_block_unchained(10, 10, 6, 5, 0, 0, image.data(), background.data());
  EXPECT_EQ(background, saved);
  EXPECT_EQ(page(), placed);

  // The new place, columns 13 to 18 and rows 12 to 16, overlaps the old one. The background check
  // below holds only if the old place is restored before the new one is saved.
  move_block_unchained(10, 10, 6, 5, 3, 2, image.data(), background.data());
  EXPECT_TRUE(pc::in_vertical_retrace(pc::host().now_us()));
  for (int i = 0; i < 30; ++i) {
    const int16_t x = static_cast<int16_t>(13 + i % 6), y = static_cast<int16_t>(12 + i / 6);
    EXPECT_EQ(background[i], shade(x, y)) << "background holds what lies under the new place";
    EXPECT_EQ(get_pixel_unchained(x, y), image[i] != 0 ? image[i] : shade(x, y));
  }
  // Moving back and putting the background down restores the page.
  move_block_unchained(13, 12, 6, 5, -3, -2, image.data(), background.data());
  // After the move back, the background holds what lies under (10, 10). Copying it there removes
  // the image and completes the original page.
  blit_copy_unchained(10, 10, 6, 5, background.data(), DIR_DRAW);
  EXPECT_EQ(page(), untouched);
}

using BlockTarget = FreshMachine;

TEST_F(BlockTarget, KeyedFlagChoosesKeyedAndTheScreenIsNotTouched) {
  // The target is itself a sprite record: 179 x 2 pixels behind a header of 178 and 1. The fill of
  // 50 makes untouched pixels visible.
  std::vector<uint8_t> target(4 + 179 * 2, 50);
  target[0] = 178;
  target[1] = 0;
  target[2] = 1;
  target[3] = 0;
  set_target_sprite(target.data());
  // Rows 179 bytes apart: (1..3, 0) and (1..3, 1).
  std::vector<uint8_t> block{1, 0, 3, 0, 5, 6};
  // Here 3 and 2 are the full width and height, and a flag of 0 copies zeros as well. Byte 4 of
  // the target is (0, 0), and byte 183, 4 + 179, is (0, 1), so both slices show one untouched
  // pixel on either side of the block.
  draw_block_target(1, 0, 3, 2, block.data(), 0);
  EXPECT_EQ(std::vector<uint8_t>(target.begin() + 4, target.begin() + 9), (std::vector<uint8_t>{50, 1, 0, 3, 50}));
  EXPECT_EQ(std::vector<uint8_t>(target.begin() + 183, target.begin() + 188), (std::vector<uint8_t>{50, 0, 5, 6, 50}));

  std::vector<uint8_t> keyed_block{9, 0, 9, 0, 0, 9};
  // The flag is -1 this time and selects keyed drawing. In the second row, 0, 0, 9 over 0, 5, 6
  // gives 0, 5, 9.
  draw_block_target(1, 0, 3, 2, keyed_block.data(), -1);
  EXPECT_EQ(std::vector<uint8_t>(target.begin() + 4, target.begin() + 9), (std::vector<uint8_t>{50, 9, 0, 9, 50}));
  EXPECT_EQ(std::vector<uint8_t>(target.begin() + 183, target.begin() + 188), (std::vector<uint8_t>{50, 0, 5, 9, 50}))
      << "keyed: a 0 leaves the old pixel";

  // The vector starts as 1s, so the zeros expected below must really have been read from video
  // memory.
  std::vector<uint8_t> screen(64000, 1);
  pc::read_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
  EXPECT_EQ(screen, std::vector<uint8_t>(64000, 0));
}

}  // namespace
