// machine.h - the stand-in PC as a whole: its link to the host that runs it,
// power-on reset, and ending the running program.
//
// The host (window or headless) owns time and input. The PC calls it at poll
// points: every Input Status 1 read, every mouse-driver call, every key
// test and every delay. A poll that finds nothing new lets the host sleep
// until something can have changed (the next retrace edge, the next input),
// so a program written to spin costs no CPU, and virtual time moves on in a
// headless run so that no busy loop can hang a script.
#pragma once

#include <cstdint>

namespace pc {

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
  // A poll point: feed input that has arrived, present a frame if one is due.
  virtual void poll() = 0;
  // The video BIOS has set a mode; 0x03 ends graphics (the window closes).
  virtual void mode_set(uint8_t mode) { (void)mode; }
};

// The host the PC calls. With none attached (unit tests), a built-in virtual
// clock is used: time advances only through sleeps and idle polls, and no
// input ever arrives except what a test feeds.
void attach_host(Host* host);
Host& host();

// Power-on state for the whole machine: text mode 0x03 (no graphics
// picture until a program sets a mode), display memory cleared, mouse
// driver reset, keyboard queue empty, interrupts enabled, the built-in
// virtual clock at 0 and attached.
void reset_machine();

}  // namespace pc
