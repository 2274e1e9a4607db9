// guide_startup_fuzz - the whole guide in-process on the twelve data files
// of one input (guide_parts.h): start-up, title, a few popups and pages, then
// Escape. The guide reads its files by bare name from the scratch folder.
//
// A small host of its own runs a virtual clock (so the title's seconds cost
// nothing) and plays the input's actions once the start-up is over. The
// guide must end by itself after the Escape: still running a virtual minute
// later is a finding, as is any sanitizer report.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <dosgfx/app/guide.h>
#include "fuzz_support.h"
#include "guide_parts.h"
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/app/state.h>
#include <dosgfx/dosgfx.h>

namespace {

constexpr uint64_t MS = 1000;
constexpr uint64_t ACTIONS_START_US = 10'000 * MS;  // the title and the fade-in of picture 0 take about 8 s
constexpr uint64_t ACTION_STEP_US = 500 * MS;       // one action, then the next
constexpr uint64_t HOLD_US = 50 * MS;               // a button held this long
constexpr uint64_t HANG_LIMIT_US = 60'000 * MS;     // after the Escape: the guide hangs
constexpr uint32_t POLLS_PER_STEP = 100;            // bare polls that move the clock on by 1 ms
constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t KEY_SPACE = ' ';
constexpr uint8_t SCAN_F1 = 0x3B;

struct Event {
  uint64_t at_us;
  enum Kind { MOVE, BUTTONS, KEY, SCAN_KEY } kind;
  int a = 0, b = 0;
};

// The mouse and keyboard of one run, on a virtual clock.
class FuzzHost final : public pc::Host {
 public:
  explicit FuzzHost(std::vector<Event> events) : events_(std::move(events)) {
    end_us_ = events_.empty() ? 0 : events_.back().at_us;
  }

  uint64_t now_us() override { return now_; }
  void sleep_until(uint64_t t_us) override { advance(t_us); }
  void idle_until(uint64_t deadline_us) override {
    const uint64_t next = next_ < events_.size() ? events_[next_].at_us : deadline_us;
    advance(std::min(deadline_us, next));
  }
  void poll() override {
    // A loop that only polls still moves time on, so no spin can stall the clock.
    if (++bare_polls_ >= POLLS_PER_STEP) advance(now_ + MS);
    apply_due();
  }

 private:
  void advance(uint64_t t_us) {
    bare_polls_ = 0;
    now_ = std::max(now_, t_us);
    fuzz::require(now_ <= end_us_ + HANG_LIMIT_US, "the guide still runs a virtual minute after Escape");
    apply_due();
  }
  void apply_due() {
    while (next_ < events_.size() && events_[next_].at_us <= now_) {
      const Event& e = events_[next_++];
      switch (e.kind) {
        case Event::MOVE:
          pc::feed_mouse_position(2 * e.a, e.b);  // driver units: two per column
          break;
        case Event::BUTTONS:
          pc::feed_mouse_buttons(static_cast<uint16_t>(e.a));
          break;
        case Event::KEY:
          pc::feed_key(static_cast<uint8_t>(e.a));
          break;
        case Event::SCAN_KEY:
          pc::feed_scan_key(static_cast<uint8_t>(e.a));
          break;
      }
    }
  }

  std::vector<Event> events_;
  size_t next_ = 0;
  uint64_t now_ = 0;
  uint64_t end_us_ = 0;
  uint32_t bare_polls_ = 0;
};

// The input's actions, then Escape.
std::vector<Event> events_for(const fuzz::GuideInput& input) {
  std::vector<Event> events;
  uint64_t t = ACTIONS_START_US;
  auto click = [&](int x, int y, int buttons) {
    events.push_back({t, Event::MOVE, x, y});
    events.push_back({t, Event::BUTTONS, buttons});
    events.push_back({t + HOLD_US, Event::BUTTONS, 0});
  };
  for (int i = 0; i < 4; ++i, t += ACTION_STEP_US) {
    switch ((input.actions >> (2 * i)) & 3) {
      case 1:  // the popup, closed by a key
        click(input.popup_x, input.popup_y, 1);
        if (input.scan_key) {
          events.push_back({t + 3 * HOLD_US, Event::SCAN_KEY, SCAN_F1});
        } else {
          events.push_back({t + 3 * HOLD_US, Event::KEY, KEY_SPACE});
        }
        break;
      case 2:  // right click, upper half
        click(160, 20, 2);
        break;
      case 3:  // right click, lower half
        click(160, 180, 2);
        break;
      default:
        break;
    }
  }
  events.push_back({t, Event::KEY, KEY_ESCAPE});
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::GuideInput input = fuzz::split_guide_input(data, size);
  for (size_t i = 0; i < fuzz::GUIDE_FILE_COUNT; ++i) {
    const bool present = i < input.parts.size() && (input.missing >> i & 1) == 0;
    if (present) {
      fuzz::write_input(fuzz::GUIDE_FILES[i], reinterpret_cast<const uint8_t*>(input.parts[i].data()),
                        input.parts[i].size());
    } else {
      fuzz::remove_input(fuzz::GUIDE_FILES[i]);
    }
  }

  // The guide opens its files by bare name in the current folder.
  const std::filesystem::path start_dir = std::filesystem::current_path();
  std::filesystem::current_path(fuzz::scratch_dir());
  reset_app();
  reset_library();
  FuzzHost host(events_for(input));
  pc::attach_host(&host);
  try {
    guide_main();
  } catch (const pc::ProgramExit&) {
    // Ended by the PC (e.g. a read_key with nothing to read): a clean end.
  }
  pc::attach_host(nullptr);
  reset_app();  // releases the guide's buffers
  reset_library();  // and the font
  std::filesystem::current_path(start_dir);
  return 0;
}
