// The off-screen target: a row pitch of 179 whatever the Sprite's width,
// copy and keyed transfers in both directions, 16-bit wrap of the offsets,
// and no byte touched outside the target Sprite's pixel area.

#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/ports.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/offscreen.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

constexpr size_t GUARD = 256;  // bytes past the Sprite's block that must stay untouched
constexpr uint8_t GUARD_BYTE = 0xEE;

// A Sprite record of width x height with distinct pixels, followed by guard bytes.
std::vector<uint8_t> make_sprite(uint16_t width, uint16_t height) {
  const size_t pixels = size_t{width} * height;
  std::vector<uint8_t> block(4 + pixels + GUARD, GUARD_BYTE);
  block[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  block[1] = static_cast<uint8_t>((width - 1) >> 8);
  block[2] = static_cast<uint8_t>((height - 1) & 0xFF);
  block[3] = static_cast<uint8_t>((height - 1) >> 8);
  for (size_t i = 0; i < pixels; ++i) block[4 + i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : 100 + i % 100);
  return block;
}

std::vector<uint8_t> make_buffer(size_t bytes) {
  std::vector<uint8_t> buffer(bytes);
  for (size_t i = 0; i < bytes; ++i) buffer[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 1 + i % 250);
  return buffer;
}

struct DrawCase {
  const char* name;
  uint16_t sprite_width, sprite_height;
  int16_t x, y;
  uint16_t width, height;
  bool keyed;
};

// What a draw must leave: pixel r, c at (y + r) * 179 + x + c mod 65536 from
// the first pixel, written only where it lies in the pixel area.
std::vector<uint8_t> expected_after_draw(std::vector<uint8_t> block, const DrawCase& c,
                                         const std::vector<uint8_t>& buffer) {
  const size_t area = size_t{c.sprite_width} * c.sprite_height;
  for (uint32_t r = 0; r < c.height; ++r) {
    for (uint32_t col = 0; col < c.width; ++col) {
      const uint16_t offset = static_cast<uint16_t>((c.y + r) * 179 + c.x + col);
      const uint8_t source = buffer[r * c.width + col];
      if (offset < area && (!c.keyed || source != 0)) block[4 + offset] = source;
    }
  }
  return block;
}

class TargetDraw : public FreshMachine, public testing::WithParamInterface<DrawCase> {};

TEST_P(TargetDraw, PlacesRowsAt179ByteStepsInsideTheSpriteOnly) {
  const DrawCase& c = GetParam();
  std::vector<uint8_t> sprite = make_sprite(c.sprite_width, c.sprite_height);
  const std::vector<uint8_t> before = sprite;
  std::vector<uint8_t> buffer = make_buffer(size_t{c.width} * c.height);
  const std::vector<uint8_t> buffer_before = buffer;
  set_target_sprite(sprite.data());
  EXPECT_EQ(sprite, before) << "choosing the target changes nothing";
  EXPECT_EQ(target_pixels, sprite.data() + 4);

  pc::disable_interrupts();
  (c.keyed ? blit_keyed_target : blit_copy_target)(c.x, c.y, c.width, c.height, buffer.data(), DIR_DRAW);
  EXPECT_TRUE(pc::interrupts_enabled());
  EXPECT_EQ(sprite, expected_after_draw(before, c, buffer));
  EXPECT_EQ(buffer, buffer_before) << "drawing only reads the buffer";
}

const DrawCase kDrawCases[] = {
    // A 179-wide Sprite is filled row for row.
    {"FullWidthRows", 179, 3, 0, 0, 179, 3, false},
    {"FullWidthRowsKeyed", 179, 3, 0, 0, 179, 3, true},
    // Narrower Sprites are sheared: rows still advance 179 bytes.
    {"NarrowSpriteSheared", 10, 60, 2, 1, 4, 3, false},
    {"NarrowSpriteShearedKeyed", 10, 60, 2, 1, 4, 3, true},
    {"PastColumn178ContinuesNextRow", 179, 4, 170, 1, 20, 2, false},
    // Rectangles reaching beyond the pixel area write only the part inside it.
    {"TallerThanSprite", 20, 20, 0, 0, 20, 40, false},
    {"StartsPastTheArea", 20, 20, 0, 5, 20, 3, true},
    {"NegativeRowWrapsOutside", 179, 5, 3, -1, 10, 3, false},
    {"WholeSegmentDownwards", 179, 10, 0, 0, 179, 400, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TargetDraw, testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound is the header as it stands at each transfer: a caller may choose
// the target before it writes the Sprite's header, or change the header
// afterwards, and its drawing keeps to the size the header then states.
struct HeaderChangeCase {
  const char* name;
  uint16_t block_width, block_height;    // the pixels the block holds
  uint16_t chosen_width, chosen_height;  // the header when the target is chosen (0: all zero)
  uint16_t drawn_width, drawn_height;    // the header when the transfer runs
};

const HeaderChangeCase kHeaderChanges[] = {
    {"HeaderWrittenAfterTheTarget", 179, 4, 0, 0, 179, 4},
    {"HeaderGrownAfterTheTarget", 179, 4, 10, 1, 179, 4},
    {"HeaderShrunkAfterTheTarget", 179, 4, 179, 4, 179, 2},
};

void PrintTo(const HeaderChangeCase& c, std::ostream* os) { *os << c.name; }

class TargetHeaderChange : public FreshMachine, public testing::WithParamInterface<HeaderChangeCase> {};

TEST_P(TargetHeaderChange, DrawsInsideTheSizeTheHeaderStatesAtTheTransfer) {
  const HeaderChangeCase& c = GetParam();
  std::vector<uint8_t> sprite = make_sprite(c.block_width, c.block_height);
  auto write_header = [&sprite](uint16_t width, uint16_t height) {
    const uint16_t w = width == 0 ? 0 : width - 1, h = height == 0 ? 0 : height - 1;
    sprite[0] = static_cast<uint8_t>(w), sprite[1] = static_cast<uint8_t>(w >> 8);
    sprite[2] = static_cast<uint8_t>(h), sprite[3] = static_cast<uint8_t>(h >> 8);
  };
  write_header(c.chosen_width, c.chosen_height);
  set_target_sprite(sprite.data());
  write_header(c.drawn_width, c.drawn_height);
  const std::vector<uint8_t> before = sprite;
  const DrawCase draw{c.name, c.drawn_width, c.drawn_height, 0, 0, c.block_width, c.block_height, false};
  std::vector<uint8_t> buffer = make_buffer(size_t{c.block_width} * c.block_height);
  blit_copy_target(0, 0, c.block_width, c.block_height, buffer.data(), DIR_DRAW);
  EXPECT_EQ(sprite, expected_after_draw(before, draw, buffer));
}

INSTANTIATE_TEST_SUITE_P(Headers, TargetHeaderChange, testing::ValuesIn(kHeaderChanges),
                         [](const auto& info) { return std::string(info.param.name); });

class TargetTransfer : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    sprite = make_sprite(179, 4);
    set_target_sprite(sprite.data());
  }
  std::vector<uint8_t> sprite;
};

TEST_F(TargetTransfer, KeyedDrawOfAllZeroLeavesTheTarget) {
  const std::vector<uint8_t> before = sprite;
  std::vector<uint8_t> zeros(179 * 4, 0);
  blit_keyed_target(0, 0, 179, 4, zeros.data(), DIR_DRAW);
  EXPECT_EQ(sprite, before);
}

TEST_F(TargetTransfer, CaptureCopiesRowsAndKeyedCaptureKeepsOldBytesUnderZero) {
  // Rows 1..2, columns 5..9; every 7th target pixel is 0.
  std::vector<uint8_t> copy(10, 0x11), keyed(10, 0x22);
  blit_copy_target(5, 1, 5, 2, copy.data(), DIR_CAPTURE);
  blit_keyed_target(5, 1, 5, 2, keyed.data(), 256);  // low byte 0 captures
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 5; ++c) {
      const uint8_t target = sprite[4 + (1 + r) * 179 + 5 + c];
      EXPECT_EQ(copy[r * 5 + c], target);
      EXPECT_EQ(keyed[r * 5 + c], target != 0 ? target : 0x22);
    }
  }
}

TEST_F(TargetTransfer, AnyNonZeroLowByteDraws) {
  std::vector<uint8_t> buffer(3, 9);
  blit_copy_target(0, 0, 3, 1, buffer.data(), 2);
  EXPECT_EQ(sprite[4], 9);
  EXPECT_EQ(sprite[6], 9);
}

using NoTarget = FreshMachine;

TEST_F(NoTarget, NothingIsTouched) {
  std::vector<uint8_t> buffer(16, 5);
  blit_copy_target(0, 0, 4, 4, buffer.data(), DIR_DRAW);
  blit_keyed_target(0, 0, 4, 4, buffer.data(), DIR_CAPTURE);
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, 5));
  EXPECT_TRUE(pc::interrupts_enabled());
}

}  // namespace
