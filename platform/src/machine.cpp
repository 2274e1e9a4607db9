// machine.cpp - the link to the host, the built-in virtual clock, the frame
// clock behind the retrace bit, the poll-point rules, power-on reset and
// the program's exit.
//
// The poll-point rules are machine.h's; the mouse driver and the keyboard
// (mouse_driver.cpp, console.cpp) keep what their last poll saw and call
// idle_until_next_frame here when nothing changed.

#include <algorithm>

#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx {

namespace pc {
namespace {

// The host used while none is attached: time moves only when the program
// sleeps or idles, and nothing is ever fed.
class VirtualClock final : public Host {
 public:
  uint64_t now_us() override { return now_; }
  void sleep_until(uint64_t t_us) override { now_ = std::max(now_, t_us); }
  void idle_until(uint64_t deadline_us) override { now_ = std::max(now_, deadline_us); }
  void poll() override {}
  void reset() { now_ = 0; }

 private:
  uint64_t now_ = 0;
};

VirtualClock g_virtual_clock;  // the built-in host
Host* g_host = nullptr;        // the attached host, null for the built-in one

// Input Status 1 spin detection.
uint8_t g_last_status = 0;    // value the last Input Status 1 read gave
int g_same_status_reads = 0;  // reads in a row that gave it, with no other port access between
bool g_retrace_due = false;   // the last read slept to a retrace start: the next read reports that retrace

constexpr uint64_t US_PER_SECOND = 1000000;

}  // namespace

[[noreturn]] void exit_program(int status) { throw ProgramExit{status}; }

void attach_host(Host* host) { g_host = host; }

Host& host() { return g_host ? *g_host : g_virtual_clock; }

void reset_machine() {
  g_virtual_clock.reset();
  g_host = nullptr;
  detail::adapter_power_on();
  detail::mouse_driver_power_on();
  detail::keyboard_power_on();
  detail::g_interrupts_enabled = true;
  detail::g_plain_window_rows = true;
  use_wide_vectors(true);
  detail::reset_poll_state();
}

// ---- Frame clock ------------------------------------------------------------

uint64_t frame_start_us(uint64_t frame) { return frame * US_PER_SECOND / FRAMES_PER_SECOND; }

uint64_t detail::frame_at(uint64_t t_us) {
  uint64_t frame = t_us * FRAMES_PER_SECOND / US_PER_SECOND;
  while (frame_start_us(frame + 1) <= t_us) ++frame;
  return frame;
}

uint64_t next_frame_start_us(uint64_t t_us) { return frame_start_us(detail::frame_at(t_us) + 1); }

bool in_vertical_retrace(uint64_t t_us) { return t_us - frame_start_us(detail::frame_at(t_us)) < RETRACE_US; }

// ---- Poll points ------------------------------------------------------------

namespace detail {

bool g_interrupts_enabled = true;

bool builtin_host_attached() { return g_host == nullptr; }

namespace {
// Input Status 1 as the adapter answers it: bits 3 (vertical retrace) and 0
// (display disabled) during the retrace, 0 otherwise.
uint8_t status_value(bool retrace) { return retrace ? (vga::STATUS_VRETRACE | vga::STATUS_DISPLAY_OFF) : 0; }
}  // namespace

void poll_host() { host().poll(); }

// An empty poll idles for up to a frame, but wakes a little before the next
// retrace begins: a program that polls its input once between two retrace
// waits then still catches that retrace instead of losing a frame to it.
void idle_until_next_frame() {
  Host& h = host();
  const uint64_t now = h.now_us();
  uint64_t deadline = next_frame_start_us(now) - IDLE_WAKE_BEFORE_RETRACE_US;
  if (deadline <= now)
    deadline = next_frame_start_us(deadline + IDLE_WAKE_BEFORE_RETRACE_US) - IDLE_WAKE_BEFORE_RETRACE_US;
  h.idle_until(deadline);
  note_port_activity();  // time has passed: a following status read is a fresh start
}

void note_port_activity() {
  g_same_status_reads = 0;
  g_retrace_due = false;
}

void reset_poll_state() {
  g_last_status = 0;
  g_same_status_reads = 0;
  g_retrace_due = false;
}

uint8_t input_status_read() {
  Host& h = host();
  h.poll();
  g_vga.attr_expects_data = false;  // reading Input Status 1 resets the attribute flip-flop

  bool retrace;
  if (g_retrace_due) {
    // The read before slept to the start of this retrace; it is seen now even if the host woke late.
    g_retrace_due = false;
    retrace = true;
  } else {
    const uint64_t now = h.now_us();
    retrace = in_vertical_retrace(now);
    if (g_same_status_reads >= 2 && status_value(retrace) == g_last_status) {
      // The program spins on this port and the bit still holds: every read
      // until the bit's next edge would give this value, so sleep to the
      // edge and give it once more. The next read sees the edge.
      const uint64_t edge = retrace ? frame_start_us(frame_at(now)) + RETRACE_US : next_frame_start_us(now);
      h.sleep_until(edge);
      g_retrace_due = !retrace;
    }
  }
  const uint8_t value = status_value(retrace);
  if (value == g_last_status) {
    ++g_same_status_reads;
  } else {
    g_last_status = value;
    g_same_status_reads = 1;
  }
  return value;
}

}  // namespace detail
}  // namespace pc

}  // namespace dosgfx
