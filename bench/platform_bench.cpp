// The stand-in PC's hot paths, each next to its yardstick in the same run:
// a full-screen row-by-row write_bytes in mode 0x13 against one plain
// 64000-byte memcpy, the port dispatcher as a program that sets the Map
// Mask per pixel drives it, and the 320x200 scan-out to 32-bit colour
// (goal: at most 20 x memcpy(64000), chained and unchained).

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

using namespace dosgfx;

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;

void mode13() {
  pc::reset_machine();
  pc::Regs regs;
  regs.ax = 0x13;
  pc::int10(regs);
}

std::vector<uint8_t> test_picture() {
  std::vector<uint8_t> picture(WIDTH * HEIGHT);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 13 + i / WIDTH);
  return picture;
}

// Yardstick: one memcpy of a whole picture between two ordinary buffers.
void BM_Memcpy64000(benchmark::State& state) {
  const std::vector<uint8_t> src = test_picture();
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_Memcpy64000);

// The same 64000 bytes as 200 row copies of 320, for comparison.
void BM_Memcpy200Rows(benchmark::State& state) {
  const std::vector<uint8_t> src = test_picture();
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y) std::memcpy(dst.data() + y * WIDTH, src.data() + y * WIDTH, WIDTH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_Memcpy200Rows);

// What blit_copy does for a full screen: 200 rows of 320 bytes into the window.
void BM_WriteBytesFullScreen(benchmark::State& state) {
  mode13();
  const std::vector<uint8_t> src = test_picture();
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y)
      pc::write_bytes(pc::VIDEO_SEGMENT, static_cast<uint16_t>(y * WIDTH), src.data() + y * WIDTH, WIDTH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_WriteBytesFullScreen);

// The capture direction: 200 rows of 320 bytes out of the window.
void BM_ReadBytesFullScreen(benchmark::State& state) {
  mode13();
  std::vector<uint8_t> dst(WIDTH * HEIGHT);
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y)
      pc::read_bytes(pc::VIDEO_SEGMENT, static_cast<uint16_t>(y * WIDTH), dst.data() + y * WIDTH, WIDTH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_ReadBytesFullScreen);

// A screen of pixels as put_pixel_unchained writes them: one 16-bit write
// of the Map Mask and one window byte per pixel, in the unchained layout.
void BM_MapMaskAndBytePerPixel(benchmark::State& state) {
  mode13();
  pc::outw(vga::GC_INDEX, vga::GC_MODE | (0x40 << 8));
  pc::outw(vga::GC_INDEX, vga::GC_MISC | (0x05 << 8));
  pc::outw(vga::SEQ_INDEX, vga::SEQ_MEMORY_MODE | (0x06 << 8));
  for (auto _ : state) {
    for (uint32_t i = 0; i < WIDTH * HEIGHT; ++i) {
      pc::outw(vga::SEQ_INDEX, static_cast<uint16_t>(vga::SEQ_MAP_MASK | (1u << (i & 3)) << 8));
      pc::write_byte(pc::VIDEO_SEGMENT, static_cast<uint16_t>(i >> 2), static_cast<uint8_t>(i));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * WIDTH * HEIGHT);
}
BENCHMARK(BM_MapMaskAndBytePerPixel);

// What a window host does per presented frame in mode 0x13.
void BM_ScanOutArgbMode13(benchmark::State& state) {
  mode13();
  const std::vector<uint8_t> src = test_picture();
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, src.data(), src.size());
  std::vector<uint32_t> argb(WIDTH * HEIGHT);
  int width = 0, height = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::scan_out_argb(argb, &width, &height));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScanOutArgbMode13);

// The same on a processor without wide vectors.
void BM_ScanOutArgbMode13WithoutWideVectors(benchmark::State& state) {
  mode13();
  const std::vector<uint8_t> src = test_picture();
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, src.data(), src.size());
  std::vector<uint32_t> argb(WIDTH * HEIGHT);
  pc::use_wide_vectors(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::scan_out_argb(argb, nullptr, nullptr));
    benchmark::ClobberMemory();
  }
  pc::use_wide_vectors(true);
}
BENCHMARK(BM_ScanOutArgbMode13WithoutWideVectors);

// The same for the unchained layout, which cannot use the chain-4 run.
void BM_ScanOutArgbUnchained(benchmark::State& state) {
  mode13();
  pc::outw(vga::GC_INDEX, vga::GC_MODE | (0x40 << 8));
  pc::outw(vga::GC_INDEX, vga::GC_MISC | (0x05 << 8));
  pc::outw(vga::SEQ_INDEX, vga::SEQ_MEMORY_MODE | (0x06 << 8));
  pc::outw(vga::CRTC_INDEX, vga::CRTC_UNDERLINE | (0x00 << 8));
  pc::outw(vga::CRTC_INDEX, vga::CRTC_MODE_CONTROL | (0xE3 << 8));
  std::vector<uint32_t> argb(WIDTH * HEIGHT);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::scan_out_argb(argb, nullptr, nullptr));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScanOutArgbUnchained);

}  // namespace

BENCHMARK_MAIN();
