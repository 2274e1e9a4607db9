// fake_host.h - the one host that tests (and fuzz targets) attach in place of
// the window and headless hosts: a virtual clock that moves only when the PC
// waits, input played at set virtual times, and a record of what the PC asked
// of it (and the texts the program handed over). No GoogleTest here, so that the fuzz targets can use it too.
//
//   FakeHost host;
//   host.play({{20'000, FakeHost::Input::Buttons, 1}, {70'000, FakeHost::Input::Buttons, 0}});
//   pc::attach_host(&host);   // until pc::attach_host(nullptr) or reset_machine()
//
// Time: sleep_until(t) moves the clock to t (plus late_wake_us, a host that
// wakes late); idle_until(t) to t or to the next input if that is sooner.
// With polls_per_step set, that many polls in a row without a wait move it
// on by POLL_STEP_US, so that no busy loop stands still. Past limit_us the
// program is ended with ProgramExit{124}: a test that hangs fails instead.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <dosgfx/platform/machine.h>

class FakeHost : public dosgfx::pc::Host {
 public:
  struct Input {
    uint64_t at_us = 0;
    enum Kind { Move, Buttons, Key, ScanKey } kind = Move;
    int a = 0, b = 0;     // Move: x, y in picture pixels (driver units 2x, y); Buttons: mask; Key, ScanKey: code
    bool marked = false;  // the test's own mark, for its on_input hook
  };

  static constexpr uint64_t POLL_STEP_US = 1000;
  static constexpr int HANG_STATUS = 124;

  explicit FakeHost(uint64_t start_us = 0) : now(start_us) {}

  // Inputs to feed, each once the clock reaches its time (they must be in
  // order of time). Adds to those not yet fed.
  void play(const std::vector<Input>& inputs);
  bool all_played() const { return next_ == inputs_.size(); }

  uint64_t now_us() override { return now; }
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void poll() override;
  void mode_set(uint8_t mode) override { modes.push_back(mode); }
  void text(dosgfx::pc::HostText kind, std::string_view utf8) override { texts.push_back({kind, std::string(utf8)}); }

  // The clock, and how the host behaves.
  uint64_t now = 0;
  uint64_t late_wake_us = 0;       // every sleep ends this much past its time
  uint32_t polls_per_step = 0;     // 0: bare polls never move the clock
  uint64_t limit_us = UINT64_MAX;  // past this: ProgramExit{HANG_STATUS}, and timed_out set
  bool timed_out = false;

  // Hooks: a sleep from..to (before the clock moves), each poll (after due
  // inputs are fed), each input (just before it is fed).
  std::function<void(uint64_t from_us, uint64_t to_us)> on_sleep;
  std::function<void()> on_poll;
  std::function<void(const Input&)> on_input;

  // What the PC asked.
  int sleeps = 0, idles = 0, polls = 0;
  uint64_t last_idle_deadline = 0;
  std::vector<uint8_t> modes;  // every mode set, in order
  struct HandedText {
    dosgfx::pc::HostText kind;
    std::string utf8;
    bool operator==(const HandedText&) const = default;
    friend void PrintTo(const HandedText& t, std::ostream* out) {
      *out << "kind " << static_cast<int>(t.kind) << " \"" << t.utf8 << "\"";
    }
  };
  std::vector<HandedText> texts;  // every text handed over, in order

 private:
  void advance(uint64_t t_us);  // the clock to t_us (never back), feeding what falls due
  void feed_due();

  std::vector<Input> inputs_;
  size_t next_ = 0;
  uint32_t bare_polls_ = 0;
};
