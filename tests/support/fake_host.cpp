// fake_host.cpp - the tests' virtual-clock host.
#include "support/fake_host.h"

#include <algorithm>

#include <dosgfx/platform/input.h>

using namespace dosgfx;

void FakeHost::play(const std::vector<Input>& inputs) { inputs_.insert(inputs_.end(), inputs.begin(), inputs.end()); }

void FakeHost::sleep_until(uint64_t t_us) {
  ++sleeps;
  bare_polls_ = 0;
  if (on_sleep) on_sleep(now, t_us);
  // A time already past still wakes late: now 500, t_us 300 and late_wake_us 20 give 520.
  advance(std::max(now, t_us) + late_wake_us);
}

void FakeHost::idle_until(uint64_t deadline_us) {
  ++idles;
  bare_polls_ = 0;
  last_idle_deadline = deadline_us;
  // With no input left, the deadline stands in for the next one and the clock goes straight there.
  const uint64_t next = next_ < inputs_.size() ? inputs_[next_].at_us : deadline_us;
  advance(std::min(deadline_us, next));
}

void FakeHost::poll() {
  ++polls;
  feed_due();
  // The zero test comes first, so the count stays untouched when stepping is off; a sleep or an
  // idle restarts it.
  if (polls_per_step != 0 && ++bare_polls_ >= polls_per_step) {
    bare_polls_ = 0;
    advance(now + POLL_STEP_US);
  }
  if (on_poll) on_poll();
}

void FakeHost::advance(uint64_t t_us) {
  now = std::max(now, t_us);
  if (now > limit_us) {
    // Set before the exit, which ends the program here, so inputs due past the limit are not fed.
    timed_out = true;
    pc::exit_program(HANG_STATUS);
  }
  feed_due();
}

void FakeHost::feed_due() {
  while (next_ < inputs_.size() && inputs_[next_].at_us <= now) {
    // The index moves on before the hook runs, so all_played is already true during the last
    // input's hook.
    const Input& input = inputs_[next_++];
    if (on_input) on_input(input);
    switch (input.kind) {
      case Input::Move:
        pc::feed_mouse_position(2 * input.a, input.b);  // driver units: two per column
        break;
      case Input::Buttons:
        pc::feed_mouse_buttons(static_cast<uint16_t>(input.a));
        break;
      case Input::Key:
        pc::feed_key(static_cast<uint8_t>(input.a));
        break;
      case Input::ScanKey:
        pc::feed_scan_key(static_cast<uint8_t>(input.a));
        break;
    }
  }
}
