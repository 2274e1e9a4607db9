// machine_state.h - the stand-in PC's state as one record: the link to the
// host, the adapter and its display memory, the CRTC start latch, the
// Input Status 1 spin detection, the empty polls that wait for input, the
// keyboard, the mouse driver, the interrupt flag and the vector level the
// inner loops use. Internal to
// platform/: tests and tools see the parts through vga.h, mouse_driver.h
// and the other public headers.
//
// Every field's default initialiser is its power-on value, so a record
// built afresh is the machine as reset_machine leaves it (machine.cpp
// rebuilds g_machine in place; the display generation alone carries over).
// Each part's code (vga.cpp, start_latch.cpp, machine.cpp, console.cpp,
// mouse_driver.cpp, window_rows.cpp) works on its own sub-record.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga.h>

#include "vector_level.h"

namespace dosgfx::pc::detail {

// ---- Power-on values the parts compute --------------------------------------

VgaRegisters power_on_registers() noexcept;        // mode 0x03 as the video BIOS sets it (vga.cpp)
MouseDriverState power_on_mouse_state() noexcept;  // after the driver's reset in text mode (mouse_driver.cpp)
VectorLevel processor_vector_level() noexcept;     // what the processor offers, found once (vector_level.cpp)

// ---- The parts --------------------------------------------------------------

// The host used while none is attached: time moves only when the program
// sleeps or idles, and nothing is ever fed.
class VirtualClock final : public Host {
 public:
  uint64_t now_us() override { return now_; }
  void sleep_until(uint64_t t_us) override { now_ = std::max(now_, t_us); }
  void idle_until(uint64_t deadline_us) override { now_ = std::max(now_, deadline_us); }
  void poll() override {}

 private:
  uint64_t now_ = 0;  // virtual microseconds since power-on
};

struct HostLink {
  VirtualClock virtual_clock;  // the built-in host, at 0
  Host* attached = nullptr;    // the attached host, null for the built-in one
};

// The adapter's registers and display memory (vga.cpp, memory.cpp,
// window_rows.cpp, scanout.cpp).
//
// The 256 KiB are stored so that the bytes chain-4 addressing reaches (plane
// address a with a % 4 == 0, plane p, CPU offset a | p) form one contiguous
// run of 64 KiB in CPU-offset order; the other three quarters of each plane
// follow (adapter.h, store_index). Mode 0x13 transfers and its scan-out are
// then plain memcpy and straight loops.
struct AdapterState {
  VgaRegisters vga = power_on_registers();                // every adapter register
  alignas(64) uint8_t store[PLANE_COUNT * PLANE_SIZE]{};  // the 256 KiB, chain-4 run first; rows on cache lines
  uint64_t generation = 1;                                // display_generation(): moves whenever the picture can change
  // The fast paths the registers allow, decided when a register changes
  // (vga.cpp, update_fast_paths). Mode 0x03 addresses odd/even: none.
  bool plain_chain4_writes = false;  // a window write is a plain store at store index = offset
  bool plain_chain4_reads = false;   // a window read is a plain load (the latches still follow)
  bool plain_planar_writes = false;  // unchained: a window write stores the byte in each Map Mask plane
  bool plain_planar_reads = false;   // unchained: a window read gives the Read Map Select plane (latches follow)
  bool plain_window_rows = true;     // row transfers may take their plain ways (tests turn them off to compare)
};

// What the screen shows of the scroll registers: start address and panning.
struct DisplayedScroll {
  uint16_t start;       // display start address, CRTC units
  uint8_t pel_panning;  // Horizontal Pel Panning register value
};

// The CRT controller's start latch (start_latch.cpp).
struct StartLatch {
  bool valid = false;       // false after a mode set, until the latch is next brought up to date
  uint64_t frame = 0;       // the frame whose retrace start was last seen
  uint16_t latched = 0;     // the start address that retrace latched: shown once it ends
  uint16_t before = 0;      // the start address of the frame before: on screen during that retrace
  uint8_t pan_before = 0;   // Horizontal Pel Panning as that retrace began: on screen during it
  DisplayedScroll shown{};  // what was last reported as on screen
};

// Input Status 1 spin detection (machine.cpp).
struct StatusPolls {
  uint8_t last_status = 0;    // value the last Input Status 1 read gave
  int same_status_reads = 0;  // reads in a row that gave it, with no other port access between
  bool retrace_due = false;   // the last read slept to a retrace start: the next read reports that retrace
};

// Empty input polls that only wait for input (machine.cpp).
struct InputWait {
  bool declared = false;     // the program declared that its empty polls only wait for input
  uint32_t quiet_polls = 0;  // empty polls in a row with nothing between them
  uint64_t generation = 0;   // the display generation at the last of them
  uint64_t serial = 0;       // the input feeds counted at the last of them
  bool in_driver = false;    // the mouse driver runs a query: its own clock reads are not the program's
};

// The keyboard (console.cpp): a ring of the characters fed and not yet
// read, a scan key as 0 then its code. Held in the record rather than on
// the heap, so that neither a reset nor a key fed during a run allocates;
// a key that finds the ring full is dropped, as the BIOS drops keys typed
// too far ahead (its own buffer holds 15).
struct Keyboard {
  static constexpr size_t CAPACITY = 4096;  // bytes: far more than anyone types ahead
  std::array<uint8_t, CAPACITY> ring{};     // the waiting characters from index first on, wrapping
  size_t first = 0;                         // where the next read comes from
  size_t waiting = 0;                       // bytes queued
  uint64_t input_serial = 0;                // counts every feed of mouse or keyboard input
  bool input_arrived = false;               // something was fed since take_input_arrived last looked
  uint64_t key_poll_serial = 0;             // input_serial when a key test last looked
};

// What the mouse driver's last query reported, to tell a fruitless poll
// from a fresh one.
struct MouseSeen {
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;
  uint32_t events = 0;  // presses and releases ever counted
  uint64_t serial = 0;  // input feeds ever made
  bool operator==(const MouseSeen&) const = default;
};

// A tap: buttons pressed and released again, each fed up less than
// TAP_SHORTER_THAN_US after it was fed down, before any read of function 3
// saw them held (a touchpad's click, a synthetic one). Function 3 replays it
// as a click of one read (mouse_driver.h).
struct MouseTap {
  uint16_t buttons = 0;     // the buttons of the tap (several when pressed together)
  uint64_t pressed_us = 0;  // host time the first of them was fed down
};

// The taps function 3 has still to show, oldest first, in the record so
// that no feed allocates. A tap that finds the ring full replaces the oldest.
struct MouseTaps {
  static constexpr size_t CAPACITY = 16;  // taps expire after TAP_SHOWN_WITHIN_US: far more than can wait
  std::array<MouseTap, CAPACITY> ring{};  // the waiting taps from index first on, wrapping
  size_t first = 0;                       // the oldest waiting tap
  size_t waiting = 0;                     // taps in the ring
};

// The press in progress: from a press while no button was held until every
// button is up again. It is a tap if none of its buttons was held long or
// seen held by function 3.
struct MouseChord {
  uint16_t buttons = 0;                           // every button pressed since the chord began
  uint64_t pressed_us = 0;                        // host time of its first press
  bool quick_and_unseen = false;                  // still a tap, so far
  std::array<uint64_t, MOUSE_BUTTONS> down_us{};  // host time each button was last fed down
};

// The mouse driver (mouse_driver.cpp).
struct MouseDriver {
  MouseDriverState state = power_on_mouse_state();  // what the driver reports
  uint8_t mode = MODE_TEXT;                         // video mode the ranges were last set for
  MouseSeen seen{};                                 // the last query's view
  uint32_t events = 0;                              // presses and releases since power-on
  uint32_t button_reads = 0;                        // queries that reported the buttons since power-on
  MouseChord chord{};                               // the press in progress, to tell a tap
  MouseTaps taps{};                                 // taps function 3 has not shown yet
  uint16_t tap_shown = 0;                           // the tap the last function 3 showed held: released at the next
  uint16_t reported = 0;                            // the buttons the last function 3 reported
};

// ---- The machine ------------------------------------------------------------

struct Machine {
  HostLink host;                                        // who owns time and input
  AdapterState adapter;                                 // the VGA and its memory
  StartLatch start_latch;                               // the display start as the screen shows it
  StatusPolls status_polls;                             // Input Status 1 spin detection
  InputWait input_wait;                                 // empty polls that only wait for input
  Keyboard keyboard;                                    // the key queue and the input counters
  MouseDriver mouse;                                    // INT 0x33
  bool interrupts_enabled = true;                       // the interrupt flag
  VectorLevel vector_level = processor_vector_level();  // what the inner loops use (use_wide_vectors)
};

extern Machine g_machine;  // the one machine (machine.cpp)

}  // namespace dosgfx::pc::detail
