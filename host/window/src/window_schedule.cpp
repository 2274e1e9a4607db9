// window_schedule.cpp - the window host's time: its clock, the program's
// sleeps and idle polls, how often events are looked at, and when a frame is
// shown (at poll points, when the picture changed, at most once a refresh).
#include <algorithm>
#include <thread>

#include <dosgfx/platform/scanout.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {
namespace {

constexpr uint64_t PUMP_INTERVAL_US = 1000;       // bare polls look at events at most this often
constexpr uint64_t COARSE_WAIT_SLACK_US = 2000;   // waits shorter than this sleep without SDL's event wait
constexpr uint64_t LONGEST_EVENT_WAIT_MS = 1000;  // one wait for events, at most

}  // namespace

uint64_t HostClock::now_us() const {
  if (virtual_) return virtual_now_;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
}

void HostClock::pass_to(uint64_t t_us) {
  if (virtual_) virtual_now_ = std::max(virtual_now_, t_us);
}

void WindowHost::sleep_until(uint64_t t_us) {
  for (;;) {
    pump();
    end_if_closed();
    present_if_due();
    if (now_us() >= t_us) return;
    wait_for_events_until(std::min(t_us, next_wake_us()));
  }
}

void WindowHost::idle_until(uint64_t deadline_us) {
  input_arrived_ = false;
  for (;;) {
    pump();
    end_if_closed();
    present_if_due();
    if (input_arrived_) return;
    if (now_us() >= deadline_us) return;
    wait_for_events_until(std::min(deadline_us, next_wake_us()));
  }
}

void WindowHost::poll() {
  // Poll points can come millions of times a second; events are looked at
  // once a millisecond, which no user can tell from every time (on the
  // virtual clock, which stands still between waits, every time).
  if (clock_.is_virtual() || now_us() - last_pump_us_ >= PUMP_INTERVAL_US) pump();
  end_if_closed();
  present_if_due();
}

void WindowHost::wait_for_events_until(uint64_t t_us) {
  const uint64_t now = now_us();
  if (t_us <= now) return;
  if (clock_.is_virtual()) {
    clock_.pass_to(t_us);  // the events come at the next round's pump
    return;
  }
  const uint64_t wait = t_us - now;
  if (wait < COARSE_WAIT_SLACK_US) {
    // SDL waits in whole milliseconds; short waits (a retrace edge) sleep
    // exactly and look at events on the next round.
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    return;
  }
  SDL_Event event;
  // Wake a little early; the remainder is slept exactly on the next round.
  const int ms = static_cast<int>(std::min<uint64_t>((wait - 1000) / 1000, LONGEST_EVENT_WAIT_MS));
  if (SDL_WaitEventTimeout(&event, ms) == 1) handle(event);
}

void WindowHost::pump() {
  last_pump_us_ = now_us();
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
}

void WindowHost::end_if_closed() {
  if (closed_) throw pc::ProgramExit{0};
}

uint64_t WindowHost::next_present_us() const {
  if (window_ == nullptr || (pc::display_generation() == shown_generation_ && !repaint_)) return UINT64_MAX;
  return last_present_us_ + present_interval_us_;
}

uint64_t WindowHost::next_wake_us() const { return std::min(next_present_us(), notice_end_us_); }

void WindowHost::present_if_due() {
  observe_recording();
  end_notice_if_due();
  if (window_ == nullptr) return;
  if (pc::display_generation() == shown_generation_ && !repaint_) return;
  if (now_us() < last_present_us_ + present_interval_us_ && !repaint_) return;
  present();
}

}  // namespace dosgfx::host::window
