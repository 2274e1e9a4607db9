// The fade's pace in real time: fade_palette at the guide's two speeds on the
// window host, whose clock and sleeps are the real ones. A fade is 64 steps
// of one DAC load and one pause; speed 40 pauses 10 ms (640 ms a fade),
// speed 10 pauses 40 ms (2560 ms). Each iteration's wall time is measured
// around the call; the counter "to_nominal" is that time over the nominal
// one (1.00 = on pace).
//
// Needs a display (run it under Xvfb, as bench/run-figures.sh does); without
// one each benchmark reports an error and measures nothing.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include <dosgfx/host/window_host.h>
#include <dosgfx/text/fade.h>

using namespace dosgfx;

namespace {

constexpr int FADE_STEPS = 64;
constexpr int PAUSE_BASE_MS = 50;  // pause = 50 - min(speed, 49) ms

void BM_FadePaceOnWindowHost(benchmark::State& state) {
  const int16_t speed = static_cast<int16_t>(state.range(0));
  const double nominal_s = FADE_STEPS * (PAUSE_BASE_MS - std::min<int>(speed, 49)) / 1000.0;
  std::array<uint8_t, PALETTE_SIZE> black{}, bright{};
  bright.fill(63);
  double total_s = 0;
  bool ran = false;
  const int status = host::run_window(host::WindowOptions{}, "fade-pace", [&] {
    ran = true;
    bool up = true;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      fade_palette(up ? black.data() : bright.data(), up ? bright.data() : black.data(), speed);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
      total_s += seconds;
      up = !up;
    }
    return 0;
  });
  if (!ran) {
    state.SkipWithError(("no window host (status " + std::to_string(status) + "): is DISPLAY set?").c_str());
    return;
  }
  state.counters["to_nominal"] = total_s / static_cast<double>(state.iterations()) / nominal_s;
  state.counters["nominal_ms"] = nominal_s * 1000.0;
}
BENCHMARK(BM_FadePaceOnWindowHost)->Arg(40)->Arg(10)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
