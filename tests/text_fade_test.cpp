// Palette fades: 64 loads of the working palette, one unit per component
// per step, a pause of 50 - min(speed, 49) ms after each, on the virtual
// clock.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/text/fade.h>

#include "support/case_names.h"
#include "support/fake_host.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

using Palette = std::array<uint8_t, PALETTE_SIZE>;

Palette ramp_palette() {
  Palette p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i % 64);  // 63 included
  return p;
}

// The fake host noting the DAC at every pause: each note is what one step
// loaded, and the gaps between notes are the pauses.
class RecordingClock final : public FakeHost {
 public:
  struct Pause {
    uint64_t start_us, end_us;
    Palette dac;
  };
  RecordingClock() {
    on_sleep = [this](uint64_t from, uint64_t to) { pauses.push_back({from, to, pc::vga_registers().dac}); };
  }
  std::vector<Pause> pauses;
};

class FadeTest : public FreshMachine {
 protected:
  void TearDown() override { pc::reset_machine(); }  // detach a recording clock
};

TEST_F(FadeTest, EachOfTheSixtyFourStepsLoadsOnceThenPauses) {
  RecordingClock clock;
  pc::attach_host(&clock);
  const Palette black{};
  const Palette target = ramp_palette();
  fade_palette(black.data(), target.data(), 40);

  ASSERT_EQ(clock.pauses.size(), 64u);
  for (size_t step = 1; step <= 64; ++step) {
    const auto& pause = clock.pauses[step - 1];
    EXPECT_EQ(pause.end_us - pause.start_us, 10'000u) << "step " << step;
    for (size_t i = 0; i < PALETTE_SIZE; ++i)
      ASSERT_EQ(pause.dac[i], std::min<size_t>(target[i], step)) << "step " << step << " byte " << i;
  }
  // The brightest component arrives at step 63 exactly, not before.
  EXPECT_NE(clock.pauses[61].dac, target);
  EXPECT_EQ(clock.pauses[62].dac, target);
}

TEST_F(FadeTest, ComponentsMoveBothWaysAndEndAtTheTarget) {
  Palette from{}, to{};
  for (size_t i = 0; i < PALETTE_SIZE; ++i) {
    from[i] = static_cast<uint8_t>((i * 11) % 64);
    to[i] = static_cast<uint8_t>((i * 5 + 17) % 64);
  }
  const Palette from_before = from, to_before = to;
  fade_palette(from.data(), to.data(), 40);
  EXPECT_TRUE(std::equal(to.begin(), to.end(), fade_work));
  Palette read{};
  get_palette(read.data());
  EXPECT_EQ(read, to);
  EXPECT_EQ(from, from_before) << "the source is not written";
  EXPECT_EQ(to, to_before) << "the target is not written";
}

TEST_F(FadeTest, EqualPalettesStillLoadSixtyFourTimesWithTheirPauses) {
  RecordingClock clock;
  pc::attach_host(&clock);
  const Palette p = ramp_palette();
  fade_palette(p.data(), p.data(), 10);
  ASSERT_EQ(clock.pauses.size(), 64u);
  for (const auto& pause : clock.pauses) {
    EXPECT_EQ(pause.dac, p);
    EXPECT_EQ(pause.end_us - pause.start_us, 40'000u);
  }
}

TEST_F(FadeTest, ValuesBeyondTheDacRangeMoveSixtyFourUnitsOnly) {
  Palette from{}, to{};
  from.fill(200);
  to[0] = 63;
  fade_palette(from.data(), to.data(), 49);
  EXPECT_EQ(fade_work[0], 136);  // 200 - 64, not 63
  EXPECT_EQ(fade_work[1], 136);
}

// ---------------------------------------------------------------------------
// The pause per speed: the whole fade takes 64 pauses on the virtual clock.
// ---------------------------------------------------------------------------

struct SpeedCase {
  const char* name;
  int16_t speed;
  uint64_t pause_ms;
};

// Case names, not bytes, in test listings.
const SpeedCase kSpeeds[] = {
    {"Title10", 10, 40},   {"Paging40", 40, 10}, {"Fastest49", 49, 1},  {"Beyond50", 50, 1},
    {"Huge1000", 1000, 1}, {"Zero", 0, 50},      {"MinusTen", -10, 60}, {"MostNegative", -32768, 32818},
};

class FadeSpeedTest : public FreshMachine, public testing::WithParamInterface<SpeedCase> {};

TEST_P(FadeSpeedTest, TakesSixtyFourPauses) {
  const Palette a{}, b = ramp_palette();
  const uint64_t start = pc::now_us();
  fade_palette(a.data(), b.data(), GetParam().speed);
  EXPECT_EQ(pc::now_us() - start, 64 * GetParam().pause_ms * 1000);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FadeSpeedTest, testing::ValuesIn(kSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
