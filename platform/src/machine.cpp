// machine.cpp - the machine record, the link to the host, the frame clock
// behind the retrace bit, the poll-point rules, power-on reset and the
// program's exit.
//
// The poll-point rules are machine.h's; the mouse driver and the keyboard
// (mouse_driver.cpp, console.cpp) keep what their last poll saw and call
// idle_empty_poll here when nothing changed. Every other call a program can
// make of the PC (ports, clock, delays, files, BIOS and mouse functions)
// tells note_program_activity.

#include <memory>
#include <type_traits>

#include <dosgfx/platform/host_text.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx {

namespace pc {

namespace detail {
Machine g_machine;  // the one machine, at power-on from the start
}  // namespace detail

namespace {

using detail::g_machine;

constexpr uint64_t US_PER_SECOND = 1000000;

// Rebuilding the record in place must not leave it half destroyed.
static_assert(std::is_nothrow_default_constructible_v<detail::Machine>);

}  // namespace

[[noreturn]] void exit_program(int status) { throw ProgramExit{status}; }

void hand_text_to_host(HostText kind, std::string_view utf8) {
  detail::note_program_activity();
  host().text(kind, utf8);
}

void declare_empty_polls_wait_for_input() { g_machine.input_wait.declared = true; }

bool empty_polls_wait_for_input() { return g_machine.input_wait.declared; }

void attach_host(Host* host) { g_machine.host.attached = host; }

Host& host() {
  detail::HostLink& link = g_machine.host;
  return link.attached ? *link.attached : link.virtual_clock;
}

// Every part back to power-on at once: the record is rebuilt in place (a
// fresh one assigned would first be built on the stack, display memory and
// all), so no field can be left behind. The display generation alone goes
// on counting: a host may hold the generation of the frame it last showed
// across a reset, and must still see the new picture as a change.
void reset_machine() {
  const uint64_t generation = g_machine.adapter.generation;
  std::destroy_at(&g_machine);
  std::construct_at(&g_machine);
  g_machine.adapter.generation = generation + 1;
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

bool builtin_host_attached() { return g_machine.host.attached == nullptr; }

namespace {
// Input Status 1 as the adapter answers it: bits 3 (vertical retrace) and 0
// (display disabled) during the retrace, 0 otherwise.
uint8_t status_value(bool retrace) { return retrace ? (vga::STATUS_VRETRACE | vga::STATUS_DISPLAY_OFF) : 0; }
}  // namespace

void poll_host() { host().poll(); }

// An empty poll idles for up to a frame, but wakes a little before the next
// retrace begins: a program that polls its input once between two retrace
// waits then still catches that retrace instead of losing a frame to it.
// A program that declared its empty polls only wait for input waits for
// input instead from the second such poll in a row on: nothing it did since
// the one before (no port, clock, delay, file or BIOS call, no change of
// the picture, no input) can make another look worth its while before input
// comes.
void idle_empty_poll() {
  Host& h = host();
  InputWait& wait = g_machine.input_wait;
  const uint64_t generation = g_machine.adapter.generation, serial = input_serial();
  const bool quiet = wait.quiet_polls != 0 && generation == wait.generation && serial == wait.serial;
  wait.quiet_polls = quiet ? wait.quiet_polls + 1 : 1;
  const uint64_t now = h.now_us();
  if (wait.declared && wait.quiet_polls >= 2) {
    h.wait_for_input(now + INPUT_WAIT_CAP_US);
  } else {
    uint64_t deadline = next_frame_start_us(now) - IDLE_WAKE_BEFORE_RETRACE_US;
    if (deadline <= now)
      deadline = next_frame_start_us(deadline + IDLE_WAKE_BEFORE_RETRACE_US) - IDLE_WAKE_BEFORE_RETRACE_US;
    h.idle_until(deadline);
  }
  wait.generation = g_machine.adapter.generation;
  wait.serial = serial;
  note_port_activity();  // time has passed: a following status read is a fresh start
}

void note_program_activity() {
  InputWait& wait = g_machine.input_wait;
  if (!wait.in_driver) wait.quiet_polls = 0;
}

void note_port_activity() {
  StatusPolls& polls = g_machine.status_polls;
  polls.same_status_reads = 0;
  polls.retrace_due = false;
}

uint8_t input_status_read() {
  note_program_activity();
  Host& h = host();
  h.poll();
  g_machine.adapter.vga.attr_expects_data = false;  // reading Input Status 1 resets the attribute flip-flop

  StatusPolls& polls = g_machine.status_polls;
  bool retrace;
  if (polls.retrace_due) {
    // The read before slept to the start of this retrace; it is seen now even if the host woke late.
    polls.retrace_due = false;
    retrace = true;
  } else {
    const uint64_t now = h.now_us();
    retrace = in_vertical_retrace(now);
    if (polls.same_status_reads >= 2 && status_value(retrace) == polls.last_status) {
      // The program spins on this port and the bit still holds: every read
      // until the bit's next edge would give this value, so sleep to the
      // edge and give it once more. The next read sees the edge.
      const uint64_t edge = retrace ? frame_start_us(frame_at(now)) + RETRACE_US : next_frame_start_us(now);
      h.sleep_until(edge);
      polls.retrace_due = !retrace;
    }
  }
  const uint8_t value = status_value(retrace);
  if (value == polls.last_status) {
    ++polls.same_status_reads;
  } else {
    polls.last_status = value;
    polls.same_status_reads = 1;
  }
  return value;
}

}  // namespace detail
}  // namespace pc

}  // namespace dosgfx
