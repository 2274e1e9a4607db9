// host_bench - what the headless host's own work costs, each against plain
// memcpy of a 64000-byte picture measured in the same run:
//   - one snapshot encode: the guide's first picture in its palette as an
//     indexed PNG in memory (goal: at most 700 x memcpy), next to the same
//     picture written by libpng with zlib at its default level, as the
//     snapshots were made before;
//   - one recording frame: the same picture added to an animated GIF
//     (giflib) whole with a colour table of its own, as each step of a
//     palette fade is;
//   - a headless wait of a day with nothing happening, for a program whose
//     empty polls only wait for input (also while recording), and a minute
//     of the same for one that did not say so (one idle poll a frame).
// The picture comes from the demo data of this build (GUIDE_DEMO_DATA_DIR).
// Compare the lines of one run with each other; absolute times vary by machine.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <png.h>

#include <dosgfx/host/headless_host.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/recording.h>
#include <dosgfx/host/script.h>
#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/services.h>

using namespace dosgfx;

namespace {

constexpr size_t PICTURE_BYTES = 64000;
constexpr int WIDTH = 320, HEIGHT = 200;

std::vector<uint8_t> file_bytes(const std::string& name) {
  std::ifstream in(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The guide's first picture and its palette, widened as a snapshot widens the DAC.
struct Snapshot {
  std::vector<uint8_t> indices;
  std::array<uint8_t, 768> palette{};
  bool loaded = false;
};

Snapshot guide_picture() {
  Snapshot shot;
  shot.indices = file_bytes("SCREEN.TSC");
  const std::vector<uint8_t> dac = file_bytes("STD.TPA");
  shot.loaded = shot.indices.size() == PICTURE_BYTES && dac.size() == pc::DAC_BYTES;
  for (size_t i = 0; shot.loaded && i < shot.palette.size(); ++i) shot.palette[i] = pc::widen_dac(dac[i] & 0x3F);
  return shot;
}

// ---- Yardstick ------------------------------------------------------------------

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<uint8_t> picture(PICTURE_BYTES), target(PICTURE_BYTES);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 7) ^ (i / 320));
  for (auto _ : state) {
    std::memcpy(target.data(), picture.data(), PICTURE_BYTES);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

// ---- Snapshots ------------------------------------------------------------------

void BM_SnapshotEncode(benchmark::State& state) {
  const Snapshot shot = guide_picture();
  if (!shot.loaded) {
    state.SkipWithError("no demo data picture (SCREEN.TSC, STD.TPA) in " GUIDE_DEMO_DATA_DIR);
    return;
  }
  std::vector<uint8_t> png;
  std::string error;
  for (auto _ : state) {
    if (!host::encode_indexed_png(WIDTH, HEIGHT, shot.indices.data(), shot.palette, &png, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(png.data());
  }
  state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(BM_SnapshotEncode);

// libpng's writer with zlib at its default level, into memory.
void append_to(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool encode_with_libpng(const Snapshot& shot, std::vector<uint8_t>* out) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_to, nullptr);
  png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {shot.palette[3 * i], shot.palette[3 * i + 1], shot.palette[3 * i + 2]};
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < HEIGHT; ++y) png_write_row(png, shot.indices.data() + static_cast<size_t>(y) * WIDTH);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

void BM_SnapshotEncodeWithLibpngAndZlib(benchmark::State& state) {
  const Snapshot shot = guide_picture();
  if (!shot.loaded) {
    state.SkipWithError("no demo data picture (SCREEN.TSC, STD.TPA) in " GUIDE_DEMO_DATA_DIR);
    return;
  }
  std::vector<uint8_t> png;
  for (auto _ : state) {
    if (!encode_with_libpng(shot, &png)) {
      state.SkipWithError("libpng failed");
      return;
    }
    benchmark::DoNotOptimize(png.data());
  }
  state.SetLabel(std::to_string(png.size()) + " bytes");
}
BENCHMARK(BM_SnapshotEncodeWithLibpngAndZlib);

// ---- Recordings -----------------------------------------------------------------

void BM_RecordingFadeFrame(benchmark::State& state) {
  const Snapshot shot = guide_picture();
  const std::vector<uint8_t> dac = file_bytes("STD.TPA");
  if (!shot.loaded) {
    state.SkipWithError("no demo data picture (SCREEN.TSC, STD.TPA) in " GUIDE_DEMO_DATA_DIR);
    return;
  }
  std::array<uint8_t, pc::DAC_BYTES> first{}, step{};
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(dac[i] & 0x3F);
  constexpr int FRAMES_PER_FILE = 100;
  auto gif = std::make_unique<host::GifAnimation>(WIDTH, HEIGHT, first, SIZE_MAX);
  size_t bytes = 0;
  int frames = 0;
  for (auto _ : state) {
    if (frames == FRAMES_PER_FILE) {
      state.PauseTiming();
      gif = std::make_unique<host::GifAnimation>(WIDTH, HEIGHT, first, SIZE_MAX);
      frames = 0;
      state.ResumeTiming();
    }
    // A fade's step: every colour a unit darker (or back), never the first table.
    for (size_t i = 0; i < step.size(); ++i) step[i] = static_cast<uint8_t>(first[i] > 0 ? first[i] - 1 : 1);
    step[frames % 768] ^= 1;
    const size_t before = gif->size();
    if (!gif->add(shot.indices, step, 2)) {
      state.SkipWithError(gif->error().c_str());
      return;
    }
    bytes = gif->size() - before;
    ++frames;
  }
  state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_RecordingFadeFrame);

// ---- Waiting for input ----------------------------------------------------------

// A program that polls the keyboard and the mouse until Escape, as the
// guide's browser loop does.
int poll_until_escape(bool declared) {
  pc::Regs regs;
  regs.ax = pc::MODE_256_COLOUR;
  pc::int10(regs);
  if (declared) pc::declare_empty_polls_wait_for_input();
  for (;;) {
    if (pc::key_waiting() && pc::read_key() == 27) return 0;
    int16_t x = 0, y = 0, buttons = 0;
    mouse_read(&x, &y, &buttons);
  }
}

void run_wait(benchmark::State& state, uint64_t wait_ms, bool declared, bool recording = false) {
  host::Script script;
  std::string error;
  const std::string record =
      recording ? "record " + (std::filesystem::temp_directory_path() / "host_bench.gif").string() + "\n" : "";
  const std::string text = record + "wait " + std::to_string(wait_ms) + "\nkey esc\nwait 100\n";
  if (!host::parse_script(text, "wait.txt", ".", &script, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::ostringstream diagnostics;
  for (auto _ : state) {
    const int status = host::run_headless(
        script, "host_bench", [&] { return poll_until_escape(declared); }, diagnostics);
    if (status != 0) {
      state.SkipWithError(("the program ended with " + std::to_string(status) + ": " + diagnostics.str()).c_str());
      return;
    }
  }
}

void BM_HeadlessWaitADay(benchmark::State& state) { run_wait(state, 86'400'000, true); }
BENCHMARK(BM_HeadlessWaitADay);

void BM_HeadlessWaitADayRecording(benchmark::State& state) { run_wait(state, 86'400'000, true, true); }
BENCHMARK(BM_HeadlessWaitADayRecording);

void BM_HeadlessWaitAMinuteFrameByFrame(benchmark::State& state) { run_wait(state, 60'000, false); }
BENCHMARK(BM_HeadlessWaitAMinuteFrameByFrame);

}  // namespace

BENCHMARK_MAIN();
