// guide_startup_fuzz - the whole guide in-process on the twelve data files
// of one input (guide_parts.h): start-up, title, a few popups and pages, then
// Escape. The guide reads its files by bare name from the scratch folder.
//
// The tests' fake host runs a virtual clock (so the title's seconds cost
// nothing) and plays the input's actions once the start-up is over. The
// guide must end by itself after the Escape: still running a virtual minute
// later is a finding, as is any sanitizer report.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <dosgfx/app/guide.h>
#include <dosgfx/app/state.h>
#include <dosgfx/dosgfx.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>

#include "fuzz_support.h"
#include "guide_parts.h"
#include "support/fake_host.h"

using namespace dosgfx;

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

using Input = FakeHost::Input;

// The input's actions, then Escape.
std::vector<Input> events_for(const fuzz::GuideInput& input) {
  std::vector<Input> events;
  uint64_t t = ACTIONS_START_US;
  auto click = [&](int x, int y, int buttons) {
    events.push_back({t, Input::Move, x, y});
    events.push_back({t, Input::Buttons, buttons});
    events.push_back({t + HOLD_US, Input::Buttons, 0});
  };
  for (int i = 0; i < 4; ++i, t += ACTION_STEP_US) {
    switch ((input.actions >> (2 * i)) & 3) {
      case 1:  // the popup, closed by a key
        click(input.popup_x, input.popup_y, 1);
        if (input.scan_key) {
          events.push_back({t + 3 * HOLD_US, Input::ScanKey, SCAN_F1});
        } else {
          events.push_back({t + 3 * HOLD_US, Input::Key, KEY_SPACE});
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
  events.push_back({t, Input::Key, KEY_ESCAPE});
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
  FakeHost host;
  const std::vector<Input> events = events_for(input);
  host.play(events);
  host.polls_per_step = POLLS_PER_STEP;  // a loop that only polls still moves time on
  host.limit_us = events.back().at_us + HANG_LIMIT_US;
  pc::attach_host(&host);
  try {
    guide_main();
  } catch (const pc::ProgramExit&) {
    // Ended by the PC (e.g. a read_key with nothing to read): a clean end.
  }
  fuzz::require(!host.timed_out, "the guide still runs a virtual minute after Escape");
  pc::attach_host(nullptr);
  reset_app();      // releases the guide's buffers
  reset_library();  // and the font
  std::filesystem::current_path(start_dir);
  return 0;
}
