// Time, the retrace bit and the poll points: spinning programs sleep to the
// next edge or idle to the next frame, busy pollers that see changes do not,
// and nothing can spin forever on the virtual clock. And power-on reset:
// every part of the machine back to where it started.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iterator>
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
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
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

// ---- Programs whose empty polls only wait for input ---------------------------------

// Two empty polls and what the program does between them.
struct InputWaitCase {
  const char* name;
  bool declared;                  // the program declared that its empty polls only wait for input
  std::function<void()> between;  // what it does between the two
  bool waits_for_input;           // the second waits for input (up to the cap), not for a frame
};

const InputWaitCase kInputWaitCases[] = {
    {"NothingBetween", true, [] {}, true},
    {"NothingBetweenNotDeclared", false, [] {}, false},
    {"ADisplayRead", true, [] { (void)pc::read_byte(pc::VIDEO_SEGMENT, 100); }, true},
    {"APortWrite", true, [] { pc::outb(vga::DAC_PEL_MASK, 0xFF); }, false},
    {"AStatusRead", true, [] { (void)pc::inb(vga::INPUT_STATUS_1); }, false},
    {"AClockRead", true, [] { (void)pc::now_us(); }, false},
    {"ADelay", true, [] { pc::delay_ms(1); }, false},
    {"AFileCall", true, [] { (void)pc::file_length("no-such-data-file.tsc"); }, false},
    {"ABiosCall", true,
     [] {
       pc::Regs regs;
       regs.ax = static_cast<uint16_t>(pc::VIDEO_GET_MODE << 8);
       pc::int10(regs);
     },
     false},
    {"AMouseFunction", true, [] { (void)mouse_call(pc::MOUSE_FN_SHOW); }, false},
    {"ADisplayWrite", true, [] { pc::write_byte(pc::VIDEO_SEGMENT, 100, 7); }, false},
    {"InputSeenBetween", true,
     [] {
       pc::feed_mouse_position(40, 30);
       (void)read_mouse();
     },
     false},
};

class InputWait : public Clock, public testing::WithParamInterface<InputWaitCase> {};

TEST_P(InputWait, TheSecondEmptyPollInARowWaitsForInputOnlyWhenDeclaredAndNothingCameBetween) {
  const InputWaitCase& c = GetParam();
  if (c.declared) pc::declare_empty_polls_wait_for_input();
  host.now = 1000;
  (void)read_mouse();  // the first look is news
  EXPECT_FALSE(pc::key_waiting());
  EXPECT_EQ(host.last_idle_deadline, pc::frame_start_us(1) - pc::IDLE_WAKE_BEFORE_RETRACE_US)
      << "the first idles a frame";
  c.between();
  const uint64_t before = host.now;
  (void)read_mouse();
  if (c.waits_for_input) {
    EXPECT_EQ(host.last_idle_deadline, before + pc::INPUT_WAIT_CAP_US);
    EXPECT_EQ(host.now, before + pc::INPUT_WAIT_CAP_US) << "the clock read afterwards is the host's";
    // And so on, poll after poll, whichever kind.
    EXPECT_FALSE(pc::key_waiting());
    EXPECT_EQ(host.now, before + 2 * pc::INPUT_WAIT_CAP_US);
  } else {
    constexpr uint64_t FRAME_US = 1'000'000 / pc::FRAMES_PER_SECOND + 1;
    EXPECT_LE(host.last_idle_deadline, before + FRAME_US) << "up to a frame, as ever";
    EXPECT_LE(host.now, before + FRAME_US);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputWait, testing::ValuesIn(kInputWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clock, AWaitForInputEndsWhenInputComes) {
  pc::declare_empty_polls_wait_for_input();
  (void)read_mouse();
  EXPECT_FALSE(pc::key_waiting());
  host.play({{5'000'000, FakeHost::Input::Key, 'a'}});
  // The second empty poll in a row waits for input; the key wakes it.
  EXPECT_TRUE(pc::key_waiting());
  EXPECT_EQ(host.now, 5'000'000u);
  EXPECT_EQ(pc::read_key(), 'a');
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

// ---- Power-on reset ---------------------------------------------------------

// What a program and a host can see of the machine just after a reset,
// looked at in a fixed order: the later looks move time, ask the driver and
// write memory, so each one sees what the earlier ones left.
struct MachineView {
  uint64_t generation_steps = 0;       // display_generation() just after the reset minus just before it
  std::vector<uint8_t> registers;      // the register file's bytes, DAC and latches included
  uint64_t memory = 0;                 // all four planes, folded
  std::vector<int> mouse;              // every field of the driver's state
  uint32_t button_reads = 0;           // mouse_button_reads()
  bool interrupts = false;             // the interrupt flag
  bool fake_host = false;              // the test's host still attached
  bool polls_wait_for_input = false;   // empty_polls_wait_for_input()
  bool input_arrived = false;          // take_input_arrived()
  std::vector<uint64_t> status_reads;  // now_us() after each of four Input Status 1 reads in a row
  bool key = false;                    // key_waiting()
  uint64_t after_key_test = 0;         // now_us() after it
  MouseReading reading;                // INT 0x33 function 3
  uint64_t after_mouse_query = 0;      // now_us() after it
  std::vector<uint8_t> text_window;    // planes 0..3 at 0..7 after writing offsets 0..7 in the text mode
};

// Every member of VgaRegisters is a byte, a bool or an array of bytes, so
// its bytes are exactly its registers (and a member added later is compared
// too).
std::vector<uint8_t> register_bytes() {
  static_assert(alignof(pc::VgaRegisters) == 1, "one-byte members only: no padding between them");
  const auto* bytes = reinterpret_cast<const uint8_t*>(&pc::vga_registers());
  return {bytes, bytes + sizeof(pc::VgaRegisters)};
}

std::vector<int> mouse_fields(const pc::MouseDriverState& m) {
  std::vector<int> fields = {m.x, m.y, m.min_x, m.max_x, m.min_y, m.max_y, m.buttons, m.hide_counter};
  const int more[] = {m.hot_x,         m.hot_y,           m.exclusion_active, m.exclusion_left,
                      m.exclusion_top, m.exclusion_right, m.exclusion_bottom};
  fields.insert(fields.end(), std::begin(more), std::end(more));
  for (const auto* counts : {&m.presses, &m.releases}) fields.insert(fields.end(), counts->begin(), counts->end());
  for (const auto* at : {&m.press_x, &m.press_y, &m.release_x, &m.release_y})
    fields.insert(fields.end(), at->begin(), at->end());
  fields.insert(fields.end(), m.shape.begin(), m.shape.end());
  return fields;
}

uint64_t memory_fold() {
  uint64_t sum = 0;
  for (unsigned p = 0; p < pc::PLANE_COUNT; ++p)
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a) sum = sum * 31 + pc::plane_byte(p, static_cast<uint16_t>(a));
  return sum;
}

// Resets the machine and looks at it.
MachineView reset_and_look(const pc::Host* test_host) {
  MachineView view;
  const uint64_t generation_before = pc::display_generation();
  pc::reset_machine();
  view.generation_steps = pc::display_generation() - generation_before;
  view.registers = register_bytes();
  view.memory = memory_fold();
  view.mouse = mouse_fields(pc::mouse_driver_state());
  view.button_reads = pc::mouse_button_reads();
  view.interrupts = pc::interrupts_enabled();
  view.fake_host = &pc::host() == test_host;
  view.polls_wait_for_input = pc::empty_polls_wait_for_input();
  view.input_arrived = pc::take_input_arrived();
  for (int i = 0; i < 4; ++i) {
    (void)pc::inb(vga::INPUT_STATUS_1);
    view.status_reads.push_back(pc::now_us());
  }
  view.key = pc::key_waiting();
  view.after_key_test = pc::now_us();
  view.reading = read_mouse();
  view.after_mouse_query = pc::now_us();
  for (uint16_t offset = 0; offset < 8; ++offset)
    pc::write_byte(pc::VIDEO_SEGMENT, offset, static_cast<uint8_t>(0x10 + offset));
  for (unsigned p = 0; p < pc::PLANE_COUNT; ++p)
    for (uint16_t a = 0; a < 8; ++a) view.text_window.push_back(pc::plane_byte(p, a));
  return view;
}

// The test's host, for the parts that need one.
FakeHost g_dirty_host;

struct DirtyPart {
  const char* name;
  std::function<void()> dirty;  // leaves one part of the machine far from power-on
};
using test_support::PrintTo;  // parts print as their names

void dirty_registers() {
  bios_set_mode(pc::MODE_PLANAR_640X480);
  pc::write_byte(pc::VIDEO_SEGMENT, 0x40, 0xC3);
  (void)pc::read_byte(pc::VIDEO_SEGMENT, 0x40);  // the latches hold C3h
  out_seq(vga::SEQ_MAP_MASK, 0x05);
  out_gc(vga::GC_MODE, 0x0A);  // write mode 2, read mode 1
  out_gc(vga::GC_BIT_MASK, 0x3C);
  out_crtc(vga::CRTC_OFFSET, 0x11);
  pc::outb(vga::MISC_OUTPUT_WRITE, 0x01);
  pc::outb(vga::DAC_PEL_MASK, 0x0F);
  pc::outb(vga::ATTR_PORT, vga::ATTR_MODE_CONTROL);  // the flip-flop left expecting data
  pc::outb(vga::GC_INDEX, 0x07);
}

void dirty_dac() {
  set_dac_entry(9, 1, 2, 3);
  pc::outb(vga::DAC_WRITE_INDEX, 200);
  pc::outb(vga::DAC_DATA, 0x2A);  // half a triple waiting for its blue
  pc::outb(vga::DAC_DATA, 0x15);
  pc::outb(vga::DAC_READ_INDEX, 7);
  (void)pc::inb(vga::DAC_DATA);
}

void dirty_memory() {
  bios_set_mode(pc::MODE_256_COLOUR);
  fill_window(7);
  bios_set_mode(static_cast<uint8_t>(pc::MODE_TEXT | pc::VIDEO_KEEP_MEMORY));
}

void dirty_mouse() {
  mouse_call(pc::MOUSE_FN_X_RANGE, 0, 100, 300);
  mouse_call(pc::MOUSE_FN_Y_RANGE, 0, 20, 90);
  feed_mouse(80, 30, 0x05);
  feed_mouse(90, 40, 0x01);
  (void)mouse_call(pc::MOUSE_FN_PRESS_INFO, 1);
  (void)read_mouse();
  mouse_call(pc::MOUSE_FN_SHOW);
  const std::vector<uint8_t> shape(64, 0xA5);
  pc::Regs regs;
  regs.ax = pc::MOUSE_FN_POINTER_SHAPE;
  regs.bx = 3;
  regs.cx = 4;
  regs.far_data = shape.data();
  pc::int33(regs);
  mouse_call(pc::MOUSE_FN_HIDE_IN_RECT, 0, 1, 2, 3, 4);
}

void dirty_keyboard() {
  pc::feed_key('x');
  pc::feed_scan_key(0x3B);
  (void)pc::read_key();  // 'x'
  (void)pc::read_key();  // the 0 before 0x3B: the code still waits
  pc::feed_key('y');
}

void dirty_start_latch() {
  bios_set_mode(pc::MODE_256_COLOUR);
  out_crtc(vga::CRTC_START_HIGH, 0x12);
  out_crtc(vga::CRTC_START_LOW, 0x34);
  (void)pc::inb(vga::INPUT_STATUS_1);
  pc::outb(vga::ATTR_PORT, vga::ATTR_PEL_PANNING | vga::ATTR_PALETTE_SOURCE);
  pc::outb(vga::ATTR_PORT, 2);
  pc::delay_ms(100);
  (void)pc::display_generation();  // the latch brought up to date, the scroll shown
}

void dirty_clock() { pc::delay_ms(12345); }

void dirty_host() {
  g_dirty_host.now = 5000;
  pc::attach_host(&g_dirty_host);
}

void dirty_interrupts() { pc::disable_interrupts(); }

// Two reads of Input Status 1 in a row during a retrace: a third finding
// the bit unchanged would sleep to its edge.
void dirty_spin_detection() {
  pc::delay_ms(1000);  // frame 70 begins at 1 s, with its retrace
  (void)pc::inb(vga::INPUT_STATUS_1);
  (void)pc::inb(vga::INPUT_STATUS_1);
}

const DirtyPart kDirtyParts[] = {
    {"Registers", dirty_registers},
    {"Dac", dirty_dac},
    {"Memory", dirty_memory},
    {"ModeThirteenFastPaths", [] { bios_set_mode(pc::MODE_256_COLOUR); }},
    {"MouseDriver", dirty_mouse},
    {"Keyboard", dirty_keyboard},
    {"InputArrivedFlag", [] { feed_mouse(10, 10, 0); }},
    {"StartLatch", dirty_start_latch},
    {"Clock", dirty_clock},
    {"Host", dirty_host},
    {"InterruptFlag", dirty_interrupts},
    {"SpinDetection", dirty_spin_detection},
    {"InputWaitDeclaration", pc::declare_empty_polls_wait_for_input},
    {"EveryPartAtOnce",
     [] {
       dirty_host();
       dirty_memory();
       dirty_start_latch();
       dirty_registers();
       dirty_dac();
       dirty_mouse();
       dirty_keyboard();
       dirty_clock();
       dirty_interrupts();
       pc::use_plain_window_rows(false);
       pc::use_wide_vectors(false);
       dirty_spin_detection();
     }},
};

class PowerOnReset : public ::testing::TestWithParam<DirtyPart> {
 protected:
  void TearDown() override { pc::reset_machine(); }
};

TEST_P(PowerOnReset, LeavesTheMachineAsAResetOfAnUntouchedOne) {
  const MachineView untouched = [] {
    pc::reset_machine();
    return reset_and_look(&g_dirty_host);
  }();
  pc::reset_machine();
  GetParam().dirty();
  const MachineView reset = reset_and_look(&g_dirty_host);
  EXPECT_EQ(reset.generation_steps, untouched.generation_steps);
  EXPECT_EQ(reset.registers, untouched.registers);
  EXPECT_EQ(reset.memory, untouched.memory);
  EXPECT_EQ(reset.mouse, untouched.mouse);
  EXPECT_EQ(reset.button_reads, untouched.button_reads);
  EXPECT_EQ(reset.interrupts, untouched.interrupts);
  EXPECT_EQ(reset.fake_host, untouched.fake_host);
  EXPECT_EQ(reset.polls_wait_for_input, untouched.polls_wait_for_input);
  EXPECT_EQ(reset.input_arrived, untouched.input_arrived);
  EXPECT_EQ(reset.status_reads, untouched.status_reads);
  EXPECT_EQ(reset.key, untouched.key);
  EXPECT_EQ(reset.after_key_test, untouched.after_key_test);
  EXPECT_EQ(reset.reading, untouched.reading);
  EXPECT_EQ(reset.after_mouse_query, untouched.after_mouse_query);
  EXPECT_EQ(reset.text_window, untouched.text_window);
}

INSTANTIATE_TEST_SUITE_P(Parts, PowerOnReset, ::testing::ValuesIn(kDirtyParts),
                         [](const auto& info) { return std::string(info.param.name); });

// What the untouched machine is: the power-on state machine.h promises.
TEST(PowerOnState, IsTextModeWithClearedMemoryACentredPointerAndTimeAtZero) {
  const MachineView view = reset_and_look(&g_dirty_host);
  EXPECT_EQ(view.generation_steps, 2u);  // the reset, then the first look at the text mode's panning
  EXPECT_EQ(view.memory, 0u);
  EXPECT_EQ(view.button_reads, 0u);
  EXPECT_TRUE(view.interrupts);
  EXPECT_FALSE(view.fake_host);
  EXPECT_FALSE(view.input_arrived);
  // Two reads in the retrace at 0 give it at once; the third sleeps to its end.
  EXPECT_EQ(view.status_reads, (std::vector<uint64_t>{0, 0, pc::RETRACE_US, pc::RETRACE_US}));
  EXPECT_FALSE(view.key);
  EXPECT_EQ(view.reading, (MouseReading{0, 320, 100}));  // centred in the text mode's range
  // Odd/even addressing: even offsets to plane 0, odd ones to plane 1, both at the even address.
  const std::vector<uint8_t> odd_even = {0x10, 0, 0x12, 0, 0x14, 0, 0x16, 0, 0x11, 0, 0x13, 0, 0x15, 0, 0x17, 0,
                                         0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0, 0,    0};
  EXPECT_EQ(view.text_window, odd_even);
  pc::reset_machine();
  EXPECT_EQ(pc::vga_registers().mode, pc::MODE_TEXT);
  EXPECT_FALSE(pc::graphics_active());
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
