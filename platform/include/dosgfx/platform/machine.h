// machine.h - the stand-in PC as a whole: its link to the host that runs it,
// power-on reset, and ending the running program.
//
// The host (window or headless) owns time and input. The PC calls it at poll
// points: every Input Status 1 read, every mouse-driver call, every key
// test and every delay. A poll that finds nothing new lets the host sleep
// until something can have changed (the next retrace edge, the next input),
// so a program written to spin costs no CPU, and virtual time moves on in a
// headless run so that no busy loop can hang a script.
//
// The rule, poll point by poll point (each calls poll() first):
//  - Input Status 1 (0x3DA): after two reads in a row that gave the same
//    value with no other port access between them, a read that would give
//    that value again first calls sleep_until(next edge of bit 3: the end of
//    the current retrace, or the start of the next one) and still gives the
//    value before the edge; the read after it sees the edge, and after a
//    sleep to a retrace start reports the retrace even if the host woke
//    late, so a wait never misses it. What a program reads is thus what a
//    real adapter would answer, only with fewer repeats.
//  - Mouse queries (INT 0x33 functions 3, 5, 6) and key tests (key_waiting,
//    read_key) that find nothing new (same position, buttons and counts, no
//    key queued, nothing fed since that kind of poll last looked) call
//    idle_until(start of the next 70 Hz frame), then look again. Polls that
//    see changes never sleep.
//  - A program that has declared that its empty polls only wait for input
//    (declare_empty_polls_wait_for_input) gets more: from the second empty
//    poll in a row with nothing between them (no port access, clock read,
//    delay, file or BIOS call, display write, nor any input fed) on, an
//    empty poll calls wait_for_input(now + INPUT_WAIT_CAP_US) instead, so
//    the host may sleep until its next input event. The clock the program
//    reads afterwards is the host's, as ever. A program may count its polls
//    or compute between them, so the PC cannot tell this from the polls
//    alone: without the declaration every empty poll idles a frame.
//  - delay_ms(n) is sleep_until(now + n ms).
//  - An idle poll or a delay lets time pass: the next status read starts
//    the count afresh.
//  - read_key with an empty queue idles frame by frame until a key is fed;
//    with the built-in virtual clock nothing can be fed, so it ends the
//    program with ProgramExit{124} instead of waiting forever.
#pragma once

#include <cstdint>
#include <string_view>

#include <dosgfx/platform/host_text.h>

namespace dosgfx::pc {

// Thrown to end the running program with an exit status (the program's own
// exit, a closed window, a finished script). Hosts catch it around the
// program's main routine; nothing else does.
struct ProgramExit {
  int status;
};
[[noreturn]] void exit_program(int status);

class Host {
 public:
  virtual ~Host() = default;
  // Microseconds since the host started: real or virtual.
  virtual uint64_t now_us() = 0;
  // Pause until t_us (a delay, or the wait for a retrace edge). Input that
  // arrives meanwhile is fed to the mouse driver and keyboard; frames that
  // fall due are presented.
  virtual void sleep_until(uint64_t t_us) = 0;
  // The program polled input and found nothing new: return as soon as input
  // has arrived, or at deadline_us at the latest.
  virtual void idle_until(uint64_t deadline_us) = 0;
  // The program only waits for input (machine.h's rule above): return as
  // soon as input has arrived, at cap_us at the latest. Until then the host
  // need wake only for what it must do itself (events, a frame not yet
  // presented). By default the same as idle_until(cap_us).
  virtual void wait_for_input(uint64_t cap_us) { idle_until(cap_us); }
  // A poll point: feed input that has arrived, present a frame if one is due.
  virtual void poll() = 0;
  // The video BIOS has set a mode; 0x03 ends graphics (the window closes).
  virtual void mode_set(uint8_t mode) { (void)mode; }
  // The program hands text to the host (host_text.h). By default passed over.
  virtual void text(HostText kind, std::string_view utf8) {
    (void)kind;
    (void)utf8;
  }
};

// The host the PC calls. With none attached (unit tests), a built-in virtual
// clock is used: time advances only through sleeps and idle polls, and no
// input ever arrives except what a test feeds.
void attach_host(Host* host);
Host& host();

// The longest wait_for_input the PC asks for: an hour.
inline constexpr uint64_t INPUT_WAIT_CAP_US = 3'600'000'000;

// The running program declares that its empty mouse and key polls only wait
// for input: between them it neither counts them nor computes anything that
// can change what it shows. A reset forgets it. empty_polls_wait_for_input
// tells whether the running program has declared it.
void declare_empty_polls_wait_for_input();
bool empty_polls_wait_for_input();

// Power-on state for the whole machine: text mode 0x03 (no graphics
// picture until a program sets a mode), display memory cleared, mouse
// driver reset, keyboard queue empty, interrupts enabled, the built-in
// virtual clock at 0 and attached.
void reset_machine();

}  // namespace dosgfx::pc
