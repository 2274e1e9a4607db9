// console.cpp - the keyboard: a queue of character codes fed by the host,
// read by the program through the console services.

#include <initializer_list>

#include <dosgfx/platform/console.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>

#include "adapter.h"

namespace dosgfx {

namespace pc {
namespace {

detail::Keyboard& keyboard() { return detail::g_machine.keyboard; }

bool queue_empty(const detail::Keyboard& k) { return k.waiting == 0; }

// Queues a key's bytes, all or (the ring full) none.
void queue(std::initializer_list<uint8_t> bytes) {
  detail::Keyboard& k = keyboard();
  if (k.waiting + bytes.size() > k.ring.size()) return;
  for (const uint8_t b : bytes) k.ring[(k.first + k.waiting++) % k.ring.size()] = b;
}

// A key test is a poll point; one that finds nothing idles to the next frame.
bool poll_keys() {
  detail::Keyboard& k = keyboard();
  detail::poll_host();
  if (!queue_empty(k)) return true;
  if (k.input_serial != k.key_poll_serial) {
    k.key_poll_serial = k.input_serial;
    return false;
  }
  detail::idle_empty_poll();
  detail::poll_host();
  k.key_poll_serial = k.input_serial;
  return !queue_empty(k);
}

void note_input() {
  detail::Keyboard& k = keyboard();
  ++k.input_serial;
  k.input_arrived = true;
}

}  // namespace

namespace detail {
bool key_queued() { return !queue_empty(keyboard()); }
}  // namespace detail

bool key_waiting() { return poll_keys(); }

uint8_t read_key() {
  while (!poll_keys()) {
    // With the built-in clock nothing can ever be fed: rather than wait
    // forever, end the program as a headless host whose input ran out would.
    if (detail::builtin_host_attached()) exit_program(124);
  }
  detail::Keyboard& k = keyboard();
  const uint8_t key = k.ring[k.first];
  k.first = (k.first + 1) % k.ring.size();
  --k.waiting;
  return key;
}

void feed_key(uint8_t character) {
  queue({character});
  note_input();
}

void feed_scan_key(uint8_t scan_code) {
  queue({0, scan_code});
  note_input();
}

bool take_input_arrived() {
  detail::Keyboard& k = keyboard();
  const bool arrived = k.input_arrived;
  k.input_arrived = false;
  return arrived;
}

namespace detail {

uint64_t input_serial() { return keyboard().input_serial; }

void note_mouse_input() { note_input(); }

}  // namespace detail
}  // namespace pc

}  // namespace dosgfx
