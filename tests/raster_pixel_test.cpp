// Pixels, lines and the retrace wait on the linear screen.

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

using Point = std::pair<int, int>;

// Reads through the fixed video segment, not screen_segment, so a test that moves screen_segment
// still sees the window from its first byte.
uint8_t screen_at(uint16_t offset) { return pc::read_byte(pc::VIDEO_SEGMENT, offset); }

// ---------------------------------------------------------------------------
// The line algorithm.
// ---------------------------------------------------------------------------

struct LineCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // characters googletest accepts there.
  const char* name;
  int16_t x1, y1, x2, y2;
  // Both end points are included. A tie steps on the shorter axis whichever way the line runs:
  // from (0, 0) to (4, 1) the halfway column 2 already has y = 1, while from (4, 1) to (0, 0) it
  // already has y = 0, so reversing a line can change its pixels.
  std::vector<Point> points;  // in the order drawn
};

// Case names, not bytes, in test listings.
const LineCase kLines[] = {
    {"ShallowDownRight", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"SteepDownRight", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"FortyFiveDegrees", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"ShallowForward", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
    {"ShallowBackwardDiffersByTie", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
    {"UpLeft", 6, 3, 0, 0, {{6, 3}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"SinglePoint", 7, 9, 7, 9, {{7, 9}}},
    {"HorizontalLeftward", 3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
    {"VerticalUpward", 10, 4, 10, 1, {{10, 4}, {10, 3}, {10, 2}, {10, 1}}},
    {"PastColumn319", 318, 5, 321, 5, {{318, 5}, {319, 5}, {320, 5}, {321, 5}}},
};

// One table serves both tests, which ties the pixels draw_line plots to the points walk_line
// visits.
class LineTest : public FreshMachine, public testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, WalkVisitsExactlyThesePointsInOrder) {
  const LineCase& c = GetParam();
  std::vector<Point> visited;
  walk_line(c.x1, c.y1, c.x2, c.y2, [&](int16_t x, int16_t y) { visited.emplace_back(x, y); });
  EXPECT_EQ(visited, c.points);
}

TEST_P(LineTest, DrawLinePlotsExactlyThesePixels) {
  const LineCase& c = GetParam();
  draw_line(c.x1, c.y1, c.x2, c.y2, 0x1C7);  // only the low byte, 0xC7, is written
  // The comparison takes in all 65536 bytes and relies on the window starting out zero, so a stray
  // pixel fails the test just as a missing one does.
  std::vector<uint8_t> expected(0x10000, 0);
  // Column 320 of row 5 is offset 1920, the first pixel of row 6.
  for (const auto& [x, y] : c.points) expected[(y * 320 + x) % 0x10000] = 0xC7;
  EXPECT_EQ(window_bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

class DrawLineTest : public FreshMachine {};

TEST_F(DrawLineTest, WritesToSegmentA000WhateverScreenSegmentHolds) {
  screen_segment = 0;  // before init_screen_target
  draw_line(2, 3, 4, 3, 9);
  // Both ends of the three-pixel line are checked, offsets 962 and 964.
  EXPECT_EQ(screen_at(3 * 320 + 2), 9);
  EXPECT_EQ(screen_at(3 * 320 + 4), 9);
}

TEST_F(DrawLineTest, RowsPastTheWindowWrapModulo65536) {
  // Row 205 starts at 65600 mod 65536 = 64.
  draw_line(0, 205, 1, 205, 5);
  EXPECT_EQ(screen_at(64), 5);
  EXPECT_EQ(screen_at(65), 5);
}

TEST_F(DrawLineTest, LongLinesEndExactlyAtTheirEndPoint) {
  // Every slope of a long line: last point (x2, y2), steps of at most 1.
  for (int16_t y2 = 0; y2 <= 199; y2 += 13) {
    std::vector<Point> visited;
    // With 319 columns to cross and at most 195 rows, x is the longer axis in each of these lines.
    walk_line(319, 0, 0, y2, [&](int16_t x, int16_t y) { visited.emplace_back(x, y); });
    ASSERT_EQ(visited.back(), Point(0, y2));
    // Starts at 1 because each point is compared with the one before it.
    for (size_t i = 1; i < visited.size(); ++i) {
      ASSERT_LE(std::abs(visited[i].first - visited[i - 1].first), 1);
      ASSERT_LE(std::abs(visited[i].second - visited[i - 1].second), 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Single pixels.
// ---------------------------------------------------------------------------

class PixelTest : public FreshMachine {};

TEST_F(PixelTest, GetReturnsTheLowByteOfWhatPutWrote) {
  put_pixel(100, 50, 0x1FF);
  EXPECT_EQ(get_pixel(100, 50), 0xFF);
  // Reads the byte without get_pixel, so a matching mistake in put_pixel and get_pixel cannot
  // cancel out.
  EXPECT_EQ(screen_at(50 * 320 + 100), 0xFF);
}

TEST_F(PixelTest, OffsetsWrapLike16BitArithmetic) {
  put_pixel(-1, 0, 7);   // offset 65535
  put_pixel(0, -1, 8);   // 65536 - 320
  put_pixel(320, 0, 9);  // first pixel of row 1
  EXPECT_EQ(screen_at(65535), 7);
  EXPECT_EQ(screen_at(65536 - 320), 8);
  // (0, 1) and (320, 0) are the same offset, 320, so the pixel can be read back under other
  // coordinates than it was written with.
  EXPECT_EQ(get_pixel(0, 1), 9);
}

TEST_F(PixelTest, AddressTheWindowAtScreenSegment) {
  // Segment 0xA010 starts 256 bytes into the window.
  screen_segment = 0xA010;
  put_pixel(0, 0, 0x44);
  EXPECT_EQ(screen_at(256), 0x44);
  EXPECT_EQ(get_pixel(0, 0), 0x44);
  // Offset 0 of the window must stay clear, which shows the pixel went only to the shifted
  // address.
  EXPECT_EQ(screen_at(0), 0);
}

TEST_F(PixelTest, InterruptsAreEnabledOnReturn) {
  pc::disable_interrupts();
  put_pixel(1, 1, 1);
  EXPECT_TRUE(pc::interrupts_enabled());
  // Cleared again before each call: the previous one left the flag set, and the next check would
  // then pass whatever the routine did.
  pc::disable_interrupts();
  (void)get_pixel(1, 1);
  EXPECT_TRUE(pc::interrupts_enabled());
  pc::disable_interrupts();
  draw_line(0, 0, 3, 3, 1);
  EXPECT_TRUE(pc::interrupts_enabled());
}

// ---------------------------------------------------------------------------
// The retrace wait, on the virtual clock.
// ---------------------------------------------------------------------------

class RetraceTest : public FreshMachine {};

TEST_F(RetraceTest, CalledBetweenRetracesReturnsAtTheStartOfTheNext) {
  pc::delay_ms(5);
  const uint64_t before = pc::now_us();
  // Guards the premise that 5 ms lands between retraces; otherwise this would repeat the case
  // below.
  ASSERT_FALSE(pc::in_vertical_retrace(before));
  wait_vretrace();
  const uint64_t after = pc::now_us();
  // Taken from the time before the wait, since counting from the return time could name a later
  // frame.
  const uint64_t next = pc::next_frame_start_us(before);
  EXPECT_GE(after, next);
  EXPECT_LT(after, next + pc::RETRACE_US);
}

TEST_F(RetraceTest, CalledDuringARetraceWaitsForTheNextOne) {
  wait_vretrace();
  const uint64_t during = pc::now_us();
  // The first wait returns inside a retrace, which is the state the second call has to start from.
  ASSERT_TRUE(pc::in_vertical_retrace(during));
  wait_vretrace();
  const uint64_t after = pc::now_us();
  const uint64_t next = pc::next_frame_start_us(during);
  // A wait that only checked for a retrace in progress would return at once, before next.
  EXPECT_GE(after, next) << "returned within the retrace it was called in";
  EXPECT_LT(after, next + pc::RETRACE_US);
}

TEST_F(RetraceTest, LeavesTheInterruptFlagAlone) {
  pc::disable_interrupts();
  wait_vretrace();
  // Unlike the pixel and line routines, which return with interrupts enabled, the wait must keep
  // them disabled here.
  EXPECT_FALSE(pc::interrupts_enabled());
  pc::enable_interrupts();
}

}  // namespace
