// console.cpp - the keyboard: a queue of character codes fed by the host,
// read by the program through the console services.

#include <deque>

#include <dosgfx/platform/console.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>

#include "adapter.h"

namespace dosgfx {

namespace pc {
namespace {

std::deque<uint8_t> g_keys;      // characters not yet read; a scan key is 0 then its code
uint64_t g_input_serial = 0;     // counts every feed of mouse or keyboard input
bool g_input_arrived = false;    // something was fed since take_input_arrived last looked
uint64_t g_key_poll_serial = 0;  // g_input_serial when a key test last looked

// A key test is a poll point; one that finds nothing idles to the next frame.
bool poll_keys() {
  detail::poll_host();
  if (!g_keys.empty()) return true;
  if (g_input_serial != g_key_poll_serial) {
    g_key_poll_serial = g_input_serial;
    return false;
  }
  detail::idle_until_next_frame();
  detail::poll_host();
  g_key_poll_serial = g_input_serial;
  return !g_keys.empty();
}

void note_input() {
  ++g_input_serial;
  g_input_arrived = true;
}

}  // namespace

namespace detail {
bool key_queued() { return !g_keys.empty(); }
}  // namespace detail

bool key_waiting() { return poll_keys(); }

uint8_t read_key() {
  while (!poll_keys()) {
    // With the built-in clock nothing can ever be fed: rather than wait
    // forever, end the program as a headless host whose input ran out would.
    if (detail::builtin_host_attached()) exit_program(124);
  }
  const uint8_t key = g_keys.front();
  g_keys.pop_front();
  return key;
}

void feed_key(uint8_t character) {
  g_keys.push_back(character);
  note_input();
}

void feed_scan_key(uint8_t scan_code) {
  g_keys.push_back(0);
  g_keys.push_back(scan_code);
  note_input();
}

bool take_input_arrived() {
  const bool arrived = g_input_arrived;
  g_input_arrived = false;
  return arrived;
}

namespace detail {

void keyboard_power_on() {
  g_keys.clear();
  g_input_arrived = false;
  g_key_poll_serial = g_input_serial;
}

uint64_t input_serial() { return g_input_serial; }

void note_mouse_input() { note_input(); }

}  // namespace detail
}  // namespace pc

}  // namespace dosgfx
