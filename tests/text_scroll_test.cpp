// Hardware scrolling and the planar span fill: the pan and start-address
// sequences of scroll_horizontal (watched as they reach the adapter), the
// frames of scroll_vertical, the Offset register of set_line_width, the
// masks of fill_span_planar, and the guards for settings outside the
// routines' contract (no hang, no division by zero).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/display.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/text/scroll.h>

#include "support/case_names.h"
#include "support/fake_host.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

// The fake host, looking at the adapter at every poll point (every
// Input Status 1 read) and logs each change of the pel panning and the
// start address, with the frame it saw it in. Every pan write follows a
// retrace wait, so the poll of the next wait (or sample() after the call)
// sees it; a start-address write in the same interval comes after the pan.
class AdapterWatch : public FakeHost {
 public:
  struct Event {
    std::string what;
    uint64_t frame_start;  // start of the frame the change was seen in
    bool in_retrace;       // seen during a vertical retrace
  };

  explicit AdapterWatch(uint64_t start_us) : FakeHost(start_us) {
    on_poll = [this] { sample(); };
  }

  void sample() {
    const uint8_t pan = pc::vga_registers().attr[vga::ATTR_PEL_PANNING];
    const uint16_t start = pc::crtc_start_address();
    const uint64_t frame = pc::next_frame_start_us(now);
    const bool retrace = pc::in_vertical_retrace(now);
    if (pan != last_pan_) events.push_back({"pan " + std::to_string(pan), frame, retrace});
    if (start != last_start_) events.push_back({"start " + std::to_string(start), frame, retrace});
    last_pan_ = pan;
    last_start_ = start;
  }
  // Puts a pan value no scroll writes into the adapter and forgets what was
  // seen, so that the next pan write shows even if it repeats the last one.
  void rearm() {
    (void)pc::inb(vga::INPUT_STATUS_1);  // the attribute controller expects an index
    pc::outb(vga::ATTR_PORT, vga::ATTR_PEL_PANNING | vga::ATTR_PALETTE_SOURCE);
    pc::outb(vga::ATTR_PORT, SENTINEL_PAN);
    events.clear();
    last_pan_ = SENTINEL_PAN;
    last_start_ = pc::crtc_start_address();
  }
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    for (const Event& e : events) lines.push_back(e.what);
    return lines;
  }

  std::vector<Event> events;

 private:
  static constexpr uint8_t SENTINEL_PAN = 0xEE;
  uint8_t last_pan_ = SENTINEL_PAN;
  uint16_t last_start_ = 0;
};

class Scrolling : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    watch = std::make_unique<AdapterWatch>(pc::host().now_us());
    pc::attach_host(watch.get());
    status_port = vga::INPUT_STATUS_1;
    crtc_port = vga::CRTC_INDEX;
    bytes_per_line = 40;
    watch->rearm();
  }
  void TearDown() override { pc::attach_host(nullptr); }

  // Runs a scroll and returns what reached the adapter, in order.
  std::vector<std::string> run(int16_t distance, int16_t step, uint16_t* result = nullptr) {
    watch->rearm();
    const uint16_t r = scroll_horizontal(distance, step);
    watch->sample();
    if (result != nullptr) *result = r;
    return watch->log();
  }

  std::unique_ptr<AdapterWatch> watch;
};

std::vector<std::string> pans(std::initializer_list<int> values) {
  std::vector<std::string> lines;
  for (int v : values) lines.push_back("pan " + std::to_string(v));
  return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each event of this kind was seen during a retrace, and no two in the same frame.
void expect_one_per_retrace(const std::vector<AdapterWatch::Event>& events, const std::string& kind) {
  std::vector<uint64_t> frames;
  for (const auto& e : events) {
    if (e.what.rfind(kind, 0) != 0) continue;
    EXPECT_TRUE(e.in_retrace) << e.what;
    frames.push_back(e.frame_start);
  }
  EXPECT_TRUE(std::adjacent_find(frames.begin(), frames.end(), std::greater_equal<>()) == frames.end());
}

const std::vector<std::string> start(int address) { return {"start " + std::to_string(address)}; }

TEST_F(Scrolling, RightwardPansEightValuesPerByteStep) {
  uint16_t result = 0;
  EXPECT_EQ(run(10, 1, &result), pans({0, 1, 2, 3, 4, 5, 6, 7}) + start(1) + pans({0, 1}));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(pel_pan, 2);
  expect_one_per_retrace(watch->events, "pan");
}

TEST_F(Scrolling, StepsThatDoNotDivideEightCarryTheRemainder) {
  EXPECT_EQ(run(7, 3), pans({0, 3, 6}));
  EXPECT_EQ(run(7, 3), start(1) + pans({1, 4, 7}));
}

TEST_F(Scrolling, LeftwardRightAfterRightwardFirstAppliesTheNextPanThenCountsDown) {
  run(10, 1);  // pan 1 on screen, pel_pan 2, start 1
  uint16_t result = 0;
  EXPECT_EQ(run(-4, 1, &result), pans({2, 1, 0}) + start(0) + pans({7}));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(at_left_limit, 1) << "0 is a multiple of bytes_per_line";
  EXPECT_EQ(at_right_limit, 0);
  // At the left limit the pan still runs down to 0, then the scroll stops.
  EXPECT_EQ(run(-20, 1, &result), pans({6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(result, 0);
}

TEST_F(Scrolling, RightLimitAppliesPanZeroOnceThenIgnoresRightwardCalls) {
  bytes_per_line = 2;
  start_address = 1;
  uint16_t result = 0;
  EXPECT_EQ(run(20, 1, &result), pans({0, 1, 2, 3, 4, 5, 6, 7}) + start(2) + pans({0}));
  EXPECT_EQ(result, 2);
  EXPECT_EQ(at_right_limit, 1);
  EXPECT_TRUE(run(5, 1, &result).empty());
  EXPECT_EQ(result, 2);
}

TEST_F(Scrolling, LeftwardFromAddressZeroStopsThereAndRightwardRestartsAtPanZero) {
  uint16_t result = 0;
  EXPECT_EQ(run(-3, 1, &result), pans({0}));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(start_address, 0) << "the address does not pass below 0";
  EXPECT_EQ(at_left_limit, 1);
  EXPECT_EQ(run(2, 1), pans({0, 1})) << "no pan value below 0 is written";
}

TEST_F(Scrolling, ZeroAndNegativeStepsNeitherHangNorWriteNonsense) {
  EXPECT_TRUE(run(5, 0).empty());
  EXPECT_TRUE(run(0, 1).empty());
  EXPECT_EQ(run(4, -2), pans({0, 2})) << "a negative step moves by its magnitude";
  const uint16_t before = start_address;
  EXPECT_EQ(scroll_vertical(10, 0), before);
}

TEST_F(Scrolling, LineWidthZeroCountsEveryAddressAsALineBoundary) {
  bytes_per_line = 0;
  uint16_t result = 0;
  EXPECT_EQ(run(20, 1, &result), pans({0, 1, 2, 3, 4, 5, 6, 7}) + start(1) + pans({0}));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(at_right_limit, 1);
}

TEST_F(Scrolling, VerticalMovesStepLinesPerFrameUntilTheDistanceIsCovered) {
  set_start_address(100);
  watch->rearm();
  EXPECT_EQ(scroll_vertical(10, 3), 100 + 12 * 40);
  watch->sample();
  EXPECT_EQ(watch->log(), start(220) + start(340) + start(460) + start(580)) << "four frames, 12 lines";
  expect_one_per_retrace(watch->events, "start");
  EXPECT_EQ(start_address, 580);

  watch->rearm();
  EXPECT_EQ(scroll_vertical(-5, 1), 580 - 5 * 40);
  watch->sample();
  EXPECT_EQ(watch->events.size(), 5u) << "five frames";
  EXPECT_EQ(pc::crtc_start_address(), 380);
}

TEST_F(Scrolling, RetraceWaitsOnAPortWithoutARetraceBitGiveUp) {
  uint16_t expected_start = 0;
  for (uint16_t port : {uint16_t{0}, uint16_t{0x3BA}}) {  // nothing answers either: reads give 0xFF
    status_port = port;
    set_pel_panning(0x105);
    EXPECT_EQ(pc::vga_registers().attr[vga::ATTR_PEL_PANNING], 5) << port;
    expected_start = static_cast<uint16_t>(expected_start + 2 * 40);
    EXPECT_EQ(scroll_vertical(2, 1), expected_start) << port;
    EXPECT_EQ(pc::crtc_start_address(), expected_start) << port;
  }
}

// ---------------------------------------------------------------------------
// What the screen shows while scroll_horizontal runs: in mode 0x0D with
// lines of 80 bytes (a 640-pixel picture), every column of the top three
// rows carries its own number, so any picture taken tells the position of
// the window. The picture is taken at every poll point and at every moment
// the clock is moved to (where a headless snapshot would be taken), and the
// window may only ever move by one step.
// ---------------------------------------------------------------------------

class FrameWatch : public pc::Host {
 public:
  uint64_t now_us() override { return now_; }
  void sleep_until(uint64_t t) override {
    now_ = std::max(now_, t);
    look();
  }
  void idle_until(uint64_t t) override { sleep_until(t); }
  void poll() override { look(); }

  // The picture's left edge as a column of the 640-pixel picture.
  static int shown_column() {
    const pc::Picture picture = pc::scan_out();
    std::array<int, 64> value_of{};
    for (int v = 0; v < 16; ++v) value_of[pc::vga_registers().attr[v] & 0x3F] = v;
    auto number_at = [&](int x) {
      int n = 0;
      for (int row = 0; row < 3; ++row)
        n |= value_of[picture.pixels[static_cast<size_t>(row) * picture.width + x] & 0x3F] << (4 * row);
      return n;
    };
    const int column = number_at(0);
    EXPECT_EQ(number_at(100), column + 100) << "the picture is not one window of the 640-pixel picture";
    return column;
  }
  void look() {
    const int column = shown_column();
    if (columns.empty() || column != columns.back()) columns.push_back(column);
  }

  std::vector<int> columns;  // every position the window was seen at, in order

 private:
  uint64_t now_ = pc::frame_start_us(1) + 5000;  // in mid-frame
};

struct ScrollSequenceCase {
  const char* name;
  std::vector<std::pair<int16_t, int16_t>> scrolls;  // distance, step
  int last_column;
};

const ScrollSequenceCase kScrollSequences[] = {
    {"RightwardByOnes", {{20, 1}}, 19},
    {"RightwardByThrees", {{21, 3}}, 18},
    {"RightThenLeft", {{20, 1}, {-12, 1}}, 9},
    {"RightThenLeftByThrees", {{25, 3}, {-14, 3}}, 15},
};

void PrintTo(const ScrollSequenceCase& c, std::ostream* os) { *os << c.name; }

class ScrollFrames : public FreshMachine, public testing::WithParamInterface<ScrollSequenceCase> {
 protected:
  static constexpr uint16_t LINE_BYTES = 80;
  void SetUp() override {
    FreshMachine::SetUp();
    set_video_mode(0x0D);
    pc::attach_host(&watch);
    status_port = vga::INPUT_STATUS_1;
    crtc_port = vga::CRTC_INDEX;
    bytes_per_line = set_line_width(LINE_BYTES);
    // Column v of rows 0, 1 and 2 shows bits 0..3, 4..7 and 8..11 of v.
    for (int row = 0; row < 3; ++row) {
      for (int v = 0; v < 8 * LINE_BYTES; ++v) {
        const unsigned colour = (static_cast<unsigned>(v) >> (4 * row)) & 0x0F;
        const uint16_t address = static_cast<uint16_t>(row * LINE_BYTES + v / 8);
        for (unsigned plane = 0; plane < 4; ++plane) {
          uint8_t byte = pc::plane_byte(plane, address);
          const uint8_t bit = static_cast<uint8_t>(0x80 >> (v % 8));
          byte = (colour >> plane) & 1 ? byte | bit : byte & ~bit;
          pc::set_plane_byte(plane, address, byte);
        }
      }
    }
  }
  void TearDown() override { pc::attach_host(nullptr); }
  FrameWatch watch;
};

TEST_P(ScrollFrames, TheWindowNeverJumpsByMoreThanOneStep) {
  const ScrollSequenceCase& c = GetParam();
  ASSERT_EQ(FrameWatch::shown_column(), 0);
  int largest_step = 1;
  for (const auto& [distance, step] : c.scrolls) {
    scroll_horizontal(distance, step);
    largest_step = std::max<int>(largest_step, step);
  }
  watch.sleep_until(pc::next_frame_start_us(watch.now_us()) + pc::RETRACE_US);  // the last step shows
  ASSERT_GE(watch.columns.size(), 2u);
  EXPECT_EQ(watch.columns.back(), c.last_column);
  for (size_t i = 1; i < watch.columns.size(); ++i) {
    EXPECT_LE(std::abs(watch.columns[i] - watch.columns[i - 1]), largest_step)
        << "the window jumped from column " << watch.columns[i - 1] << " to " << watch.columns[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ScrollFrames, testing::ValuesIn(kScrollSequences),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineWidthCase {
  uint16_t width;
  uint8_t offset;
  uint16_t in_force;
};
void PrintTo(const LineWidthCase& c, std::ostream* os) { *os << "Width" << c.width; }

class LineWidth : public FreshMachine, public testing::WithParamInterface<LineWidthCase> {};

TEST_P(LineWidth, WritesHalfTheWidthUpTo255) {
  crtc_port = vga::CRTC_INDEX;
  EXPECT_EQ(set_line_width(GetParam().width), GetParam().in_force);
  EXPECT_EQ(pc::vga_registers().crtc[vga::CRTC_OFFSET], GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Widths, LineWidth,
                         testing::Values(LineWidthCase{80, 40, 80}, LineWidthCase{81, 40, 80},
                                         LineWidthCase{600, 255, 510}, LineWidthCase{510, 255, 510},
                                         LineWidthCase{0, 0, 0}),
                         [](const auto& info) { return "Width" + std::to_string(info.param.width); });

using StartAddress = FreshMachine;

TEST_F(StartAddress, HighThenLowThroughTheUsersCrtcPort) {
  crtc_port = vga::CRTC_INDEX;
  set_start_address(0x1234);
  EXPECT_EQ(pc::vga_registers().crtc[vga::CRTC_START_HIGH], 0x12);
  EXPECT_EQ(pc::vga_registers().crtc[vga::CRTC_START_LOW], 0x34);
  EXPECT_EQ(pc::vga_registers().crtc_index, vga::CRTC_START_LOW);
}

// ---------------------------------------------------------------------------
// fill_span_planar in mode 0x0D: 40 bytes per line, four bit planes.
// ---------------------------------------------------------------------------

struct SpanCase {
  const char* name;
  int16_t x1, x2;
  int latched_byte;  // the byte of the row the latches hold afterwards, as it was (the last one read); -1: none read
};

class PlanarSpan : public FreshMachine, public testing::WithParamInterface<SpanCase> {
 protected:
  static constexpr int16_t ROW = 7;
  void SetUp() override {
    FreshMachine::SetUp();
    set_video_mode(0x0D);
    planar_base = pc::FarPtr{0xA000, 0};
    bytes_per_line = 40;
    for (unsigned plane = 0; plane < 4; ++plane) {
      for (uint16_t a = 0; a < 8000; ++a) pc::set_plane_byte(plane, a, static_cast<uint8_t>(a * 29 + plane * 71));
    }
  }
  static uint8_t pixel(int x, int y) {
    uint8_t colour = 0;
    const uint16_t address = static_cast<uint16_t>(y * 40 + x / 8);
    for (unsigned plane = 0; plane < 4; ++plane) {
      colour |= ((pc::plane_byte(plane, address) >> (7 - x % 8)) & 1) << plane;
    }
    return colour;
  }
  static std::vector<uint8_t> planes() {
    std::vector<uint8_t> bytes;
    for (unsigned plane = 0; plane < 4; ++plane) {
      for (uint16_t a = 0; a < 8000; ++a) bytes.push_back(pc::plane_byte(plane, a));
    }
    return bytes;
  }
};

TEST_P(PlanarSpan, ColoursExactlyTheSpanAndLeavesTheRegistersReady) {
  const SpanCase& c = GetParam();
  std::vector<uint8_t> before_row(320), before_planes = planes();
  for (int x = 0; x < 320; ++x) before_row[x] = pixel(x, ROW);
  (void)pc::read_byte(0xA000, 0);  // the latches hold byte 0 of row 0 unless the fill reads
  const uint16_t latched = static_cast<uint16_t>(c.latched_byte < 0 ? 0 : ROW * 40 + c.latched_byte);
  fill_span_planar(c.x1, c.x2, ROW, 0x10A);
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(pixel(x, ROW), x >= c.x1 && x < c.x2 ? 0x0A : before_row[x]) << "x = " << x;
  }
  std::vector<uint8_t> after_planes = planes();
  for (unsigned plane = 0; plane < 4; ++plane) {
    for (int a = ROW * 40; a < ROW * 40 + 40; ++a) after_planes[plane * 8000 + a] = before_planes[plane * 8000 + a];
  }
  EXPECT_EQ(after_planes, before_planes) << "other rows untouched";
  const pc::VgaRegisters& regs = pc::vga_registers();
  EXPECT_EQ(regs.gc[vga::GC_BIT_MASK], 0xFF);
  EXPECT_EQ(regs.gc[vga::GC_ENABLE_SET_RESET], 0);
  EXPECT_EQ(regs.gc[vga::GC_SET_RESET], 0x0A);
  EXPECT_EQ(regs.seq[vga::SEQ_MAP_MASK], 0x0F);
  for (unsigned plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(regs.latch[plane], before_planes[plane * 8000 + latched]) << "plane " << plane;
  }
}

const SpanCase kSpans[] = {
    {"PartialWholeWholePartial", 3, 30, 3},
    {"InsideOneByte", 3, 5, 0},
    {"TwoWholeBytes", 0, 16, -1},
    {"Empty", 8, 8, -1},
    {"EmptyInsideAByteLoadsTheLatches", 13, 13, 1},
    {"OnePixel", 0, 1, 0},
    {"AcrossOneBoundary", 7, 9, 1},
    {"EndsOnAByteBoundary", 5, 8, 0},
    {"WholeRow", 0, 320, -1},
    {"Reversed", 30, 3, -1},
    {"ReversedInsideAByte", 13, 12, -1},
};

INSTANTIATE_TEST_SUITE_P(Spans, PlanarSpan, testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
