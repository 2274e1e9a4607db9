// app_pointer_test.cpp - the guide's arrow: hit test, mouse poll, save-under.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/pointer.h>
#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/raster/pixel.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_guide.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// At 320 bytes a row this is 204 full rows and 256 bytes of the next, so 1536 bytes lie behind the
// 200 visible rows.
constexpr size_t WINDOW_BYTES = 65536;  // the whole window: the arrow near the bottom edge reaches its hidden part

// A picture in which every pixel differs from its neighbours and none is 0,
// so that a lost, shifted or zeroed pixel shows.
void fill_window_with_pattern() {
  std::vector<uint8_t> bytes(WINDOW_BYTES);
  // The remainder is 0 to 254 and the added 1 makes it 1 to 255, so 0 cannot occur. A step to the
  // right adds 7 and a step down 320 * 7 + 13 = 2253, which is 213 modulo 255, so neither
  // neighbour can be equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(1 + (i * 7 + i / 320 * 13) % 255);
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, bytes.data(), bytes.size());
}

// Sets the polled position directly, so the arrow tests need neither the driver nor poll_mouse and
// its halving of x.
void place_mouse(int16_t x, int16_t y) {
  mouse_x = x;
  mouse_y = y;
}

// ---- point_in_rect -------------------------------------------------------

struct HitCase {
  // The rectangle's corners come first, then the point; expected is 1 for a hit and 0 for a miss.
  const char* name;
  int16_t x1, y1, x2, y2, px, py;
  int16_t expected;
};

// Edges belong to the rectangle on all four sides. Corners in reverse order are not swapped: with
// x1 = 20 and x2 = 10, x = 20 passes the left edge but not the right. The point at -5 is a hit
// only in a signed comparison, since as unsigned it would be 65531 and beyond 5.
const HitCase HIT_CASES[] = {
    {"BottomLeftCornerIncluded", 10, 11, 187, 134, 10, 134, 1},
    {"OneLeftOfTheLeftEdge", 10, 11, 187, 134, 9, 134, 0},
    {"TopRightCornerIncluded", 10, 11, 187, 134, 187, 11, 1},
    {"OneRightOfTheRightEdge", 10, 11, 187, 134, 188, 50, 0},
    {"OneAboveTheTopEdge", 10, 11, 187, 134, 50, 10, 0},
    {"OneBelowTheBottomEdge", 10, 11, 187, 134, 50, 135, 0},
    {"SinglePixelRectangle", 3, 3, 3, 3, 3, 3, 1},
    {"ReversedXMatchesNothingBetween", 20, 0, 10, 50, 15, 10, 0},
    {"ReversedXMatchesNotEvenItsCorner", 20, 0, 10, 50, 20, 0, 0},
    {"ReversedYMatchesNothing", 0, 50, 100, 40, 50, 45, 0},
    {"NegativeCoordinatesCompareSigned", -5, -5, 5, 5, -5, 0, 1},
    {"NegativePointLeftOfZeroEdge", 0, 0, 320, 100, -1, 50, 0},
};

class PointInRectTest : public testing::TestWithParam<HitCase> {};

TEST_P(PointInRectTest, MatchesInclusiveEdges) {
  const HitCase& c = GetParam();
  EXPECT_EQ(point_in_rect(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.expected);
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Rectangles, PointInRectTest, testing::ValuesIn(HIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- poll_mouse ------------------------------------------------------------

class PollMouseTest : public FreshGuide {};

// The driver counts 0 to 639 across the 320 pixels, so 639 gives 319 and 321 gives 160. The last
// case feeds no buttons after 4, which shows that a poll replaces the old button state.
TEST_F(PollMouseTest, HalvesTheDriversXAndPassesYAndButtons) {
  mouse_reset();
  struct Case {
    int raw_x, raw_y;
    uint16_t buttons;
    int16_t x, y;
  };
  for (const Case& c : {Case{639, 199, 1, 319, 199}, Case{1, 0, 2, 0, 0}, Case{0, 57, 3, 0, 57},
                        Case{638, 100, 4, 319, 100}, Case{321, 5, 0, 160, 5}}) {
    feed_mouse(c.raw_x, c.raw_y, c.buttons);
    poll_mouse();
    EXPECT_EQ(mouse_x, c.x) << "raw x " << c.raw_x;
    EXPECT_EQ(mouse_y, c.y) << "raw y " << c.raw_y;
    EXPECT_EQ(mouse_buttons, c.buttons);
  }
}

TEST_F(PollMouseTest, NegativeXIsHalvedTowardZero) {
  mouse_reset();
  // Widens the range so that the -3 fed next lies inside it.
  mouse_set_x_range(-20, 639);
  pc::feed_mouse_position(-3, 10);
  poll_mouse();
  EXPECT_EQ(mouse_x, -1);  // rounding down would give -2
}

TEST_F(PollMouseTest, NeverDraws) {
  fill_window_with_pattern();
  // Taken before mouse_reset, so the comparison covers the reset as well as the poll.
  const std::vector<uint8_t> before = window_bytes();
  mouse_reset();
  pc::feed_mouse_position(200, 50);
  poll_mouse();
  EXPECT_EQ(window_bytes(), before);
}

// ---- The arrow and its save-under ------------------------------------------

class PointerTest : public FreshGuide {
 protected:
  // The pattern is laid after the base fixture's own set-up, and picture is read back from the
  // window, hidden bytes included.
  void SetUp() override {
    FreshGuide::SetUp();
    fill_window_with_pattern();
    picture = window_bytes();
  }
  std::vector<uint8_t> picture;
};

// The arrow has 16 columns but the save-under 17, so the loop runs one column further, where the
// arrow counts as 0 and the picture must show through. Both arrays keep their pixels row by row
// after a 4-byte header, with rows of 16 and 17 bytes.
TEST_F(PointerTest, ArrowIsDrawnKeyedWithItsTipAtTheMouse) {
  place_mouse(100, 60);
  pointer_draw();
  EXPECT_EQ(pointer_x, 100);
  EXPECT_EQ(pointer_y, 60);
  const std::vector<uint8_t> screen = window_bytes();
  for (int r = 0; r < 17; ++r) {
    for (int c = 0; c < 17; ++c) {
      const size_t offset = static_cast<size_t>(60 + r) * 320 + 100 + c;
      const uint8_t arrow = c < 16 ? pointer_sprite[4 + r * 16 + c] : 0;
      EXPECT_EQ(screen[offset], arrow ? arrow : picture[offset]) << "row " << r << " column " << c;
      EXPECT_EQ(pointer_under[4 + r * 17 + c], picture[offset]) << "saved row " << r << " column " << c;
    }
  }
  EXPECT_EQ(screen[60 * 320 + 100], 0xFF);  // the tip is outline
  // The save-under is a 17x17 Sprite.
  EXPECT_EQ(pointer_under[0], 16);
  // The header holds each size less one, hence 16 for 17.
  EXPECT_EQ(pointer_under[2], 16);
}

TEST_F(PointerTest, MovingBackAndForthLeavesOnlyTheFirstEraseAtTheOrigin) {
  // As the browser loop does it: move only when the position changed.
  const std::array<std::array<int16_t, 2>, 8> path = {
      {{40, 40}, {41, 40}, {60, 55}, {60, 55}, {200, 120}, {39, 41}, {303, 183}, {12, 7}}};
  // The step from (40, 40) to (41, 40) overlaps the old arrow, so the old place must be restored
  // before the new one is saved, or arrow pixels would end up in the save-under. The repeated (60,
  // 55) is skipped by the comparison.
  for (const auto& p : path) {
    place_mouse(p[0], p[1]);
    if (mouse_x != pointer_x || mouse_y != pointer_y) pointer_move();
  }
  pointer_erase();
  std::vector<uint8_t> expected = picture;
  expected[0] = 0;  // the zeroed save-under, put back once by the first move
  EXPECT_EQ(window_bytes(), expected);
}

struct EdgeCase {
  const char* name;
  int16_t x, y;
};

// The saved square reaches 16 pixels past the tip, so 303 + 16 = 319 and 183 + 16 = 199 just fit.
// From x = 310, columns 10 to 15 of the arrow land at the left edge one row lower. From y = 195,
// row 10 starts at 205 * 320 + 100 = 65700, which wraps to 164.
const EdgeCase EDGE_CASES[] = {
    {"TopLeft", 0, 0},
    {"FitsExactlyAtBottomRight", 303, 183},
    {"PastTheRightEdge", 310, 50},
    {"IntoTheHiddenRows", 100, 195},
    {"BottomRightCornerWrapsToTheTop", 319, 199},
};

// Takes WithParamInterface and not TestWithParam, because PointerTest already brings the
// testing::Test base.
class PointerEdgeTest : public PointerTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(PointerEdgeTest, ArrowLandsWhereTheWindowOffsetWrapsAndIsRestoredExactly) {
  place_mouse(GetParam().x, GetParam().y);
  pointer_draw();
  const std::vector<uint8_t> screen = window_bytes();
  for (int r = 0; r < 17; ++r) {
    for (int c = 0; c < 16; ++c) {
      // Row r of the arrow starts 320 * r bytes on, modulo the 64 KiB window.
      const size_t offset = (static_cast<size_t>(GetParam().y + r) * 320 + GetParam().x + c) % WINDOW_BYTES;
      const uint8_t arrow = pointer_sprite[4 + r * 16 + c];
      if (arrow) {
        EXPECT_EQ(screen[offset], arrow) << "row " << r << " column " << c;
      }
    }
  }
  // Comparing the whole window also covers the 17th saved column and the pixels around the arrow.
  // Pixel 0 needs no exception here, as pointer_draw puts nothing back before it draws.
  pointer_erase();
  EXPECT_EQ(window_bytes(), picture);
}

INSTANTIATE_TEST_SUITE_P(Positions, PointerEdgeTest, testing::ValuesIn(EDGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The header gives the sizes less one: 0x0F for 16 columns and 0x10 for 17 rows. Row 10 starts at
// byte 4 + 10 * 16 = 164, and the last row, 16, must be blank throughout.
TEST(PointerSpriteTest, HeaderAndShapeAreTheArrow) {
  EXPECT_EQ(pointer_sprite[0], 0x0F);
  EXPECT_EQ(pointer_sprite[1], 0x00);
  EXPECT_EQ(pointer_sprite[2], 0x10);
  EXPECT_EQ(pointer_sprite[3], 0x00);
  // Row 10 (the arrow's base) and row 15 (the tail's end), as the design gives them.
  const uint8_t row10[16] = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0, 0, 0};
  const uint8_t row15[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(pointer_sprite[4 + 10 * 16 + c], row10[c]) << c;
    EXPECT_EQ(pointer_sprite[4 + 15 * 16 + c], row15[c]) << c;
    EXPECT_EQ(pointer_sprite[4 + 16 * 16 + c], 0) << c;
  }
}

}  // namespace
