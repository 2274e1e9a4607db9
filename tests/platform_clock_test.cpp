// Time, the retrace bit and the poll points: spinning programs sleep to the
// next edge or idle to the next frame, busy pollers that see changes do not,
// and nothing can spin forever on the virtual clock.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/fake_host.h"

using namespace dosgfx;

namespace {

bool retrace() { return pc::inb(vga::INPUT_STATUS_1) & vga::STATUS_VRETRACE; }

// The library's retrace wait: the current retrace ends, the next begins.
int wait_vretrace() {
  int reads = 0;
  while (++reads, retrace()) {
  }
  while (++reads, !retrace()) {
  }
  return reads;
}

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    pc::attach_host(&host);
    bios_set_mode(0x13);
  }
  void TearDown() override { pc::attach_host(nullptr); }
  FakeHost host;
};

TEST(FrameClock, SeventyFramesASecondEachOpeningWithTheRetrace) {
  EXPECT_EQ(pc::frame_start_us(0), 0u);
  EXPECT_EQ(pc::frame_start_us(70), 1000000u);
  EXPECT_EQ(pc::frame_start_us(7), 100000u);
  for (uint64_t frame : {1u, 2u, 69u, 1000u}) {
    const uint64_t start = pc::frame_start_us(frame);
    EXPECT_TRUE(pc::in_vertical_retrace(start));
    EXPECT_TRUE(pc::in_vertical_retrace(start + pc::RETRACE_US - 1));
    EXPECT_FALSE(pc::in_vertical_retrace(start + pc::RETRACE_US));
    EXPECT_FALSE(pc::in_vertical_retrace(start - 1));
    EXPECT_EQ(pc::next_frame_start_us(start - 1), start);
    EXPECT_EQ(pc::next_frame_start_us(start), pc::frame_start_us(frame + 1));
  }
}

TEST_F(Clock, RetraceWaitSleepsToTheNextRetraceInAFewReads) {
  host.now = 5000;
  const int reads = wait_vretrace();
  EXPECT_EQ(host.now, pc::frame_start_us(1));
  EXPECT_LE(reads, 4);
  EXPECT_EQ(host.sleeps, 1);
  EXPECT_GE(host.polls, reads);
}

TEST_F(Clock, RetraceWaitDuringARetraceReturnsAtTheNextOne) {
  host.now = pc::frame_start_us(3) + 10;
  wait_vretrace();
  EXPECT_EQ(host.now, pc::frame_start_us(4));
}

TEST_F(Clock, ALateWakeStillSeesTheRetraceItSleptFor) {
  host.late_wake_us = 2 * pc::RETRACE_US;  // the host wakes after the retrace is over
  host.now = 5000;
  wait_vretrace();
  EXPECT_GE(host.now, pc::frame_start_us(1));
  EXPECT_LT(host.now, pc::frame_start_us(2));  // not a frame missed
}

// What a program may do just before it waits for the retrace: status reads,
// input polls that find nothing new, a delay, in any order.
enum class Poll { STATUS, MOUSE, KEY, DELAY_3MS, PORT_WRITE };

struct RetraceWaitCase {
  const char* name;
  uint64_t start_us;         // the clock when the polls begin
  std::vector<Poll> before;  // the polls, in order
};

const RetraceWaitCase kRetraceWaitCases[] = {
    {"FreshCount", 5000, {}},
    {"TwoStatusReadsBefore", 5000, {Poll::STATUS, Poll::STATUS}},
    {"SevenStatusReadsAcrossARetrace", 5000, {7, Poll::STATUS}},
    {"InsideARetrace", pc::frame_start_us(2) + 5, {}},
    {"TwoStatusReadsInsideARetrace", pc::frame_start_us(3) + 10, {Poll::STATUS, Poll::STATUS}},
    {"StatusReadInARetraceThenIdleMousePolls",
     pc::frame_start_us(3) + 10,
     {Poll::STATUS, Poll::MOUSE, Poll::MOUSE, Poll::MOUSE}},
    {"TwoStatusReadsInARetraceThenIdleMousePolls",
     pc::frame_start_us(3) + 10,
     {Poll::STATUS, Poll::STATUS, Poll::MOUSE, Poll::MOUSE, Poll::MOUSE}},
    {"TwoStatusReadsThenIdleKeyTests", 5000, {Poll::STATUS, Poll::STATUS, Poll::KEY, Poll::KEY}},
    {"IdleMousePollsBetweenStatusReads",
     5000,
     {Poll::STATUS, Poll::MOUSE, Poll::MOUSE, Poll::STATUS, Poll::STATUS, Poll::MOUSE}},
    {"TwoStatusReadsThenADelay", 5000, {Poll::STATUS, Poll::STATUS, Poll::DELAY_3MS}},
    {"TwoStatusReadsThenAPortWrite", 5000, {Poll::STATUS, Poll::STATUS, Poll::PORT_WRITE}},
};

void PrintTo(const RetraceWaitCase& c, std::ostream* os) { *os << c.name; }

class RetraceWait : public Clock, public testing::WithParamInterface<RetraceWaitCase> {
 protected:
  // One status read. A read that sleeps may end later, but what it reports
  // is the bit as it was when the read began, as on the adapter.
  bool checked_status_read() {
    const uint64_t began = host.now;
    const bool value = retrace();
    EXPECT_EQ(value, pc::in_vertical_retrace(began)) << "a read begun at " << began << " us, ended at " << host.now;
    return value;
  }
};

TEST_P(RetraceWait, ReturnsAtTheStartOfTheNextRetraceWhateverCameBefore) {
  const RetraceWaitCase& c = GetParam();
  host.now = c.start_us;
  pc::Regs regs;
  regs.ax = 0x0003;
  pc::int33(regs);  // the mouse's first look is news; later ones find nothing new
  host.now = c.start_us;
  for (Poll poll : c.before) {
    switch (poll) {
      case Poll::STATUS:
        (void)checked_status_read();
        break;
      case Poll::MOUSE:
        regs.ax = 0x0003, pc::int33(regs);
        break;
      case Poll::KEY:
        (void)pc::key_waiting();
        break;
      case Poll::DELAY_3MS:
        pc::delay_ms(3);
        break;
      case Poll::PORT_WRITE:
        pc::outb(vga::DAC_WRITE_INDEX, 0);
        break;
    }
  }
  const uint64_t entered = host.now;
  while (checked_status_read()) {
  }
  while (!checked_status_read()) {
  }
  EXPECT_EQ(host.now, pc::next_frame_start_us(entered)) << "entered at " << entered << " us";
}

INSTANTIATE_TEST_SUITE_P(Orders, RetraceWait, testing::ValuesIn(kRetraceWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clock, StatusReadsBetweenOtherPortAccessesDoNotSleep) {
  for (int i = 0; i < 20; ++i) {
    (void)pc::inb(vga::INPUT_STATUS_1);
    pc::outb(vga::ATTR_PORT, vga::ATTR_PALETTE_SOURCE | vga::ATTR_PEL_PANNING);
  }
  EXPECT_EQ(host.sleeps, 0);
  EXPECT_EQ(host.polls, 20);
}

TEST_F(Clock, PollsThatFindNothingNewIdleToTheNextFrame) {
  host.now = 1000;
  read_mouse();  // the first look is news
  read_mouse();
  // Each idle wakes shortly before the next retrace, so a program that polls
  // once between two retrace waits does not miss the retrace.
  EXPECT_EQ(host.idles, 1);
  EXPECT_EQ(host.last_idle_deadline, pc::frame_start_us(1) - pc::IDLE_WAKE_BEFORE_RETRACE_US);
  EXPECT_FALSE(pc::key_waiting());
  EXPECT_EQ(host.idles, 2);
  EXPECT_EQ(host.last_idle_deadline, pc::frame_start_us(2) - pc::IDLE_WAKE_BEFORE_RETRACE_US);
}

TEST_F(Clock, OneEmptyPollBetweenRetraceWaitsLosesNoFrame) {
  read_mouse();  // the first look is news
  wait_vretrace();
  for (int frame = 1; frame <= 10; ++frame) {
    const uint64_t next_retrace = pc::next_frame_start_us(host.now);
    read_mouse();  // nothing new: idles, but not past the next retrace
    wait_vretrace();
    EXPECT_EQ(host.now, next_retrace) << "frame " << frame;
  }
}

TEST_F(Clock, AMouseQueryWithAKeyStillWaitingDoesNotIdle) {
  pc::feed_scan_key(0x3B);
  read_mouse();          // the first look is news
  (void)pc::read_key();  // the 0; the scan code is still queued
  read_mouse();          // nothing new for the mouse, but a key waits
  EXPECT_EQ(host.idles, 0);
  EXPECT_EQ(pc::read_key(), 0x3B);
}

TEST_F(Clock, PollsThatSeeChangesDoNotIdle) {
  int step = 0;
  host.on_poll = [&] { pc::feed_mouse_position(step++ % 600, 50); };
  for (int i = 0; i < 50; ++i) read_mouse();
  EXPECT_EQ(host.idles, 0);
  host.on_poll = [&] { pc::feed_key('k'); };
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(pc::key_waiting());
    (void)pc::read_key();
  }
  EXPECT_EQ(host.idles, 0);
}

TEST_F(Clock, InputArrivingDuringAnIdleIsSeenAtOnce) {
  read_mouse();
  int polls = 0;
  host.on_poll = [&] {
    if (++polls == 2) pc::feed_mouse_buttons(0x01);  // arrives while the PC idles
  };
  EXPECT_EQ(read_mouse().buttons, 1);
}

TEST(BuiltInClock, SpinningLoopsAlwaysMoveVirtualTimeOn) {
  pc::reset_machine();
  EXPECT_EQ(pc::now_us(), 0u);
  for (int i = 0; i < 70; ++i) EXPECT_FALSE(pc::key_waiting());
  EXPECT_GE(pc::now_us(), 990000u);  // about a frame per empty poll
  const uint64_t before = pc::now_us();
  for (int i = 0; i < 70; ++i) read_mouse();
  EXPECT_GE(pc::now_us() - before, 980000u);
  for (int i = 0; i < 1000; ++i) (void)pc::inb(vga::INPUT_STATUS_1);
  EXPECT_GT(pc::now_us(), before + 1000000);
}

TEST(BuiltInClock, DelayAdvancesExactlyAndResetStartsAtZero) {
  pc::reset_machine();
  pc::delay_ms(1500);
  EXPECT_EQ(pc::now_us(), 1500000u);
  pc::delay_ms(0);
  EXPECT_EQ(pc::now_us(), 1500000u);
  pc::reset_machine();
  EXPECT_EQ(pc::now_us(), 0u);
}

TEST(BuiltInClock, ResetDetachesTheHost) {
  FakeHost other;
  other.now = 77;
  pc::attach_host(&other);
  EXPECT_EQ(pc::now_us(), 77u);
  pc::reset_machine();
  EXPECT_EQ(&pc::host() == &other, false);
  EXPECT_EQ(pc::now_us(), 0u);
}

TEST(Machine, ExitProgramThrowsTheStatus) {
  try {
    pc::exit_program(255);
    FAIL();
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
}

TEST(DosFile, LengthOfRegularFilesOnly) {
  char path[] = "/tmp/platform_clock_test_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "12345", 5), 5);
  ::close(fd);
  EXPECT_EQ(pc::file_length(path), 5);
  ::unlink(path);
  EXPECT_EQ(pc::file_length(path), -1);
  EXPECT_EQ(pc::file_length("/tmp"), -1);
  EXPECT_EQ(pc::file_length(""), -1);
}

}  // namespace
