// raster_bench - what the guide's hot paths cost on the stand-in PC, against
// a plain memcpy of one picture measured in the same run:
//   - a full-screen blit_copy in mode 0x13 (goal: at most 1.5 x memcpy),
//   - the combining transfers per pixel (full-screen XOR and keyed draws),
//   - one set_palette (1024 port writes),
//   - one 32-bit scan-out of the 320x200 picture (goal: under 100 us).
// Compare the lines of one run with each other; absolute times vary by machine.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/dosgfx.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/raster/linear.h>

namespace {

constexpr size_t PICTURE_BYTES = 64000;

std::vector<uint8_t> test_picture() {
  std::vector<uint8_t> picture(PICTURE_BYTES);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 7) ^ (i / 320));
  return picture;
}

// A fresh machine in mode 0x13 with the linear screen ready to draw on.
void start_mode13() {
  reset_library();
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
}

void BM_Memcpy64000(benchmark::State& state) {
  const std::vector<uint8_t> picture = test_picture();
  std::vector<uint8_t> target(PICTURE_BYTES);
  for (auto _ : state) {
    std::memcpy(target.data(), picture.data(), PICTURE_BYTES);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_Memcpy64000);

// The same bytes as 200 row copies of 320: what splitting into rows costs
// before any display-window work.
void BM_Memcpy200Rows(benchmark::State& state) {
  const std::vector<uint8_t> picture = test_picture();
  std::vector<uint8_t> target(PICTURE_BYTES);
  for (auto _ : state) {
    for (size_t row = 0; row < 200; ++row) {
      std::memcpy(target.data() + row * 320, picture.data() + row * 320, 320);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_Memcpy200Rows);

void BM_BlitCopyFullScreenDraw(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> picture = test_picture();
  for (auto _ : state) {
    blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_BlitCopyFullScreenDraw);

void BM_BlitCopyFullScreenCapture(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> picture = test_picture();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  std::vector<uint8_t> saved(PICTURE_BYTES);
  for (auto _ : state) {
    blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, saved.data(), DIR_CAPTURE);
    benchmark::DoNotOptimize(saved.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_BlitCopyFullScreenCapture);

// The combining transfers go pixel by pixel through the display window.
void BM_BlitXorFullScreenDraw(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> picture = test_picture();
  for (auto _ : state) {
    blit_xor(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_BlitXorFullScreenDraw);

void BM_BlitKeyedFullScreenDraw(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> picture = test_picture();
  for (auto _ : state) {
    blit_keyed(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PICTURE_BYTES);
}
BENCHMARK(BM_BlitKeyedFullScreenDraw);

void BM_SetPalette(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> palette(PALETTE_SIZE);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
  for (auto _ : state) {
    set_palette(palette.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetPalette);

void BM_ScanOutArgb(benchmark::State& state) {
  start_mode13();
  std::vector<uint8_t> picture = test_picture();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  std::vector<uint32_t> argb(PICTURE_BYTES);
  int width = 0, height = 0;
  for (auto _ : state) {
    const bool shown = pc::scan_out_argb(argb, &width, &height);
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
  if (width != 320 || height != 200) state.SkipWithError("no 320x200 picture to scan out");
}
BENCHMARK(BM_ScanOutArgb);

}  // namespace

BENCHMARK_MAIN();
