// Rectangle transfers on the linear screen: the six combining rules in both
// directions, the direction's low-byte test, wrapping past column 319 and
// at 65536, buffer bounds, and the interrupt flag on return.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/raster/linear.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

using Transfer = void (*)(int16_t, int16_t, uint16_t, uint16_t, uint8_t*, uint16_t);
using Rule = uint8_t (*)(uint8_t target, uint8_t source);

struct TransferCase {
  const char* name;
  Transfer transfer;
  Rule rule;  // what the target becomes
};

// Case names, not bytes, in test listings.
const TransferCase kTransfers[] = {
    {"Copy", blit_copy, [](uint8_t, uint8_t s) { return s; }},
    {"Keyed", blit_keyed, [](uint8_t t, uint8_t s) { return s != 0 ? s : t; }},
    {"Xor", blit_xor, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t ^ s); }},
    {"Or", blit_or, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t | s); }},
    {"And", blit_and, [](uint8_t t, uint8_t s) { return static_cast<uint8_t>(t & s); }},
    {"Not", blit_not, [](uint8_t, uint8_t s) { return static_cast<uint8_t>(~s); }},
};

// ---------------------------------------------------------------------------
// Each rule in each direction, with directions given as 0, 1, 2 and 256.
// ---------------------------------------------------------------------------

struct DirectionCase {
  const char* name;
  uint16_t direction;
  bool draws;
};

// Case names, not bytes, in test listings.
const DirectionCase kDirections[] = {
    {"Capture0", 0, false},
    {"Draw1", 1, true},
    {"Draw2", 2, true},          // any non-zero low byte draws
    {"Capture256", 256, false},  // low byte 0 captures
};

class TransferRuleTest : public FreshMachine,
                         public testing::WithParamInterface<std::tuple<TransferCase, DirectionCase>> {};

TEST_P(TransferRuleTest, TargetBecomesRuleOfTargetAndSourceAndNothingElseChanges) {
  const auto& [t, d] = GetParam();
  constexpr int16_t X = 13, Y = 17;
  constexpr uint16_t W = 7, H = 5;
  fill_window(1);
  const std::vector<uint8_t> screen_before = window_bytes();
  std::vector<uint8_t> buffer(W * H);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = window_pattern(static_cast<uint32_t>(i), 3);
  const std::vector<uint8_t> buffer_before = buffer;

  t.transfer(X, Y, W, H, buffer.data(), d.direction);

  std::vector<uint8_t> screen_expected = screen_before;
  std::vector<uint8_t> buffer_expected = buffer_before;
  for (uint16_t r = 0; r < H; ++r) {
    for (uint16_t c = 0; c < W; ++c) {
      const size_t o = (Y + r) * 320 + X + c;
      const size_t b = r * W + c;
      if (d.draws)
        screen_expected[o] = t.rule(screen_before[o], buffer_before[b]);
      else
        buffer_expected[b] = t.rule(buffer_before[b], screen_before[o]);
    }
  }
  EXPECT_EQ(window_bytes(), screen_expected);
  EXPECT_EQ(buffer, buffer_expected);
}

INSTANTIATE_TEST_SUITE_P(AllRules, TransferRuleTest,
                         testing::Combine(testing::ValuesIn(kTransfers), testing::ValuesIn(kDirections)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------
// Addressing, bounds and the interrupt flag, the same for every transfer.
// ---------------------------------------------------------------------------

class TransferAddressingTest : public FreshMachine, public testing::WithParamInterface<TransferCase> {
 protected:
  // Draws `buffer` with the transfer onto an all-zero window and returns
  // the window; with a zero target and non-zero source every rule but NOT
  // leaves the source, NOT its complement.
  std::vector<uint8_t> draw_on_zero(int16_t x, int16_t y, uint16_t w, uint16_t h, std::vector<uint8_t>& buffer) {
    GetParam().transfer(x, y, w, h, buffer.data(), DIR_DRAW);
    return window_bytes();
  }
  uint8_t expected(uint8_t source) const { return GetParam().rule(0, source); }
};

TEST_P(TransferAddressingTest, ColumnsPast319ContinueOnTheNextRow) {
  // 40 columns from x = 300: the last 20 land at the left edge one row down.
  std::vector<uint8_t> buffer(40 * 2);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t> window = draw_on_zero(300, 10, 40, 2, buffer);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 40; ++c)
      EXPECT_EQ(window[(10 + r) * 320 + 300 + c], expected(buffer[r * 40 + c])) << "row " << r << " column " << c;
  EXPECT_EQ(window[11 * 320 + 19], expected(buffer[39]));  // row 0's last pixel, column 19 of row 11
  EXPECT_EQ(window[10 * 320 + 299], 0);
}

TEST_P(TransferAddressingTest, OffsetsWrapAt65536) {
  // Row 204 starts at 65280: its last 64 bytes wrap to offset 0, and the
  // next row starts at 65600 mod 65536 = 64.
  std::vector<uint8_t> buffer(320 * 2);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i % 251 + 1);
  const std::vector<uint8_t> window = draw_on_zero(0, 204, 320, 2, buffer);
  for (size_t i = 0; i < buffer.size(); ++i)
    ASSERT_EQ(window[(65280 + i) % 65536], expected(buffer[i])) << "buffer byte " << i;
  EXPECT_EQ(window[65280 - 1], 0);
  EXPECT_EQ(window[64 + 320], 0);
}

TEST_P(TransferAddressingTest, NegativeCoordinatesWrapLike16BitArithmetic) {
  // (-1, 0) is offset 65535; (0, -1) is 65536 - 320.
  std::vector<uint8_t> buffer = {0x11, 0x22};
  std::vector<uint8_t> window = draw_on_zero(-1, 0, 2, 1, buffer);
  EXPECT_EQ(window[65535], expected(0x11));
  EXPECT_EQ(window[0], expected(0x22));
  std::vector<uint8_t> one = {0x33};
  window = draw_on_zero(0, -1, 1, 1, one);
  EXPECT_EQ(window[65536 - 320], expected(0x33));
}

TEST_P(TransferAddressingTest, BufferIsWalkedWithin64KiB) {
  // 320 x 205 and 300 x 219 are more than 65536 bytes: the buffer side
  // wraps like its 16-bit index and never leaves the first 65536 bytes.
  fill_window(7);
  constexpr size_t SPAN = 0x10000, GUARD = 4096;
  for (const auto& [w, h] : {std::pair<uint16_t, uint16_t>{320, 205}, {300, 219}}) {
    for (uint16_t direction : {DIR_CAPTURE, DIR_DRAW}) {
      std::vector<uint8_t> block(SPAN + GUARD, 0xA5);
      GetParam().transfer(0, 0, w, h, block.data(), direction);
      for (size_t i = SPAN; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0xA5) << w << " x " << h << ": byte " << i << " past the 64 KiB span";
    }
  }
}

TEST_P(TransferAddressingTest, ZeroWidthOrHeightMovesNothing) {
  fill_window(2);
  const std::vector<uint8_t> before = window_bytes();
  std::vector<uint8_t> buffer(16, 0x5A);
  for (uint16_t direction : {DIR_CAPTURE, DIR_DRAW}) {
    GetParam().transfer(10, 10, 0, 4, buffer.data(), direction);
    GetParam().transfer(10, 10, 4, 0, buffer.data(), direction);
  }
  EXPECT_EQ(window_bytes(), before);
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0x5A));
}

TEST_P(TransferAddressingTest, InterruptsAreEnabledOnReturnWhateverTheyWereBefore) {
  std::vector<uint8_t> buffer(4, 1);
  for (bool enabled_before : {true, false}) {
    for (uint16_t direction : {DIR_CAPTURE, DIR_DRAW}) {
      enabled_before ? pc::enable_interrupts() : pc::disable_interrupts();
      GetParam().transfer(0, 0, 2, 2, buffer.data(), direction);
      EXPECT_TRUE(pc::interrupts_enabled()) << "enabled before: " << enabled_before << ", direction " << direction;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllRules, TransferAddressingTest, testing::ValuesIn(kTransfers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Whole pictures.
// ---------------------------------------------------------------------------

class BlitCopyPictureTest : public FreshMachine {};

TEST_F(BlitCopyPictureTest, FullScreenDrawShowsThePictureUnchanged) {
  std::vector<uint8_t> picture(64000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i / 320) ^ (i % 320));
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  const pc::Picture shown = pc::scan_out();
  ASSERT_EQ(shown.width, 320);
  ASSERT_EQ(shown.height, 200);
  EXPECT_EQ(shown.pixels, picture);
}

TEST_F(BlitCopyPictureTest, CaptureThenDrawAtTheSamePlaceLeavesTheScreenAsItWas) {
  fill_window(5);
  const std::vector<uint8_t> before = window_bytes();
  std::vector<uint8_t> saved(100 * 60);
  blit_copy(150, 120, 100, 60, saved.data(), DIR_CAPTURE);
  std::vector<uint8_t> other(100 * 60, 0x42);
  blit_copy(150, 120, 100, 60, other.data(), DIR_DRAW);
  blit_copy(150, 120, 100, 60, saved.data(), DIR_DRAW);
  EXPECT_EQ(window_bytes(), before);
}

TEST_F(BlitCopyPictureTest, ResetLinearStateClearsTheScreenSegment) {
  EXPECT_EQ(screen_segment, 0xA000);
  reset_raster();
  EXPECT_EQ(screen_segment, 0);
}

}  // namespace
