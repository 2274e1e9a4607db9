// raster_bench - what the library's hot paths cost on the stand-in PC, each
// against plain memcpy measured in the same run:
//   - every linear transfer (copy, keyed, xor, or, and, not) drawing and
//     capturing a 16x16, a 64x64 and a full-screen rectangle in mode 0x13,
//     next to a memcpy of the same bytes, so that both the cost of a call
//     and the cost of a byte show (goal for full screen: at most 3 x
//     memcpy(64000); blit_copy at most 1.5 x);
//   - the two unchained transfers in both directions (goal: at most 100 x);
//   - draw_sprite of 100 keyed 32x32 sprites at scattered places, against
//     memcpy of the same rows to the same places (goal: at most 4 x);
//   - draw_text of a 40-character line in DRAW_TEXT against the same line
//     in DRAW_COPY (40 glyph copies);
//   - one set_palette (1024 port writes) and one 32-bit scan-out.
// Compare the lines of one run with each other; absolute times vary by machine.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <dosgfx/dosgfx.h>
#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/state.h>

using namespace dosgfx;

namespace {

constexpr size_t PICTURE_BYTES = 64000;

using Transfer = void (*)(int16_t, int16_t, uint16_t, uint16_t, uint8_t*, uint16_t);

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

// ---- Yardsticks ---------------------------------------------------------------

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

// The bytes of a width x height rectangle as its rows, copied between two
// 320-wide pictures: what a transfer of that rectangle moves.
void BM_MemcpyRows(benchmark::State& state) {
  const size_t width = static_cast<size_t>(state.range(0)), height = static_cast<size_t>(state.range(1));
  const std::vector<uint8_t> picture = test_picture();
  std::vector<uint8_t> target(PICTURE_BYTES);
  for (auto _ : state) {
    for (size_t row = 0; row < height; ++row) {
      std::memcpy(target.data() + row * 320, picture.data() + row * width, width);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * width * height));
}
BENCHMARK(BM_MemcpyRows)->Args({16, 16})->Args({64, 64})->Args({320, 200})->ArgNames({"w", "h"});

// ---- Linear transfers -----------------------------------------------------------

struct NamedTransfer {
  const char* name;
  Transfer transfer;
};
constexpr NamedTransfer LINEAR_TRANSFERS[] = {
    {"Copy", blit_copy}, {"Keyed", blit_keyed}, {"Xor", blit_xor},
    {"Or", blit_or},     {"And", blit_and},     {"Not", blit_not},
};
constexpr NamedTransfer UNCHAINED_TRANSFERS[] = {
    {"CopyUnchained", blit_copy_unchained},
    {"KeyedUnchained", blit_keyed_unchained},
};

struct Size {
  uint16_t width, height;
};
constexpr Size SIZES[] = {{16, 16}, {64, 64}, {320, 200}};

// One transfer of a width x height rectangle at (0, 0) per iteration, on a
// screen and a buffer that both hold a picture with zeros in it.
void run_transfer(benchmark::State& state, Transfer transfer, Size size, uint16_t direction, bool unchained,
                  bool wide_vectors = true) {
  start_mode13();
  pc::use_wide_vectors(wide_vectors);
  if (unchained) set_unchained_mode();
  std::vector<uint8_t> picture = test_picture();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  if (unchained) blit_copy_unchained(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture.data(), DIR_DRAW);
  std::vector<uint8_t> buffer(picture.rbegin(), picture.rend());
  for (auto _ : state) {
    transfer(0, 0, size.width, size.height, buffer.data(), direction);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size.width * size.height);
}

void register_transfers() {
  for (const bool unchained : {false, true}) {
    for (const NamedTransfer& t :
         unchained ? std::vector<NamedTransfer>(std::begin(UNCHAINED_TRANSFERS), std::end(UNCHAINED_TRANSFERS))
                   : std::vector<NamedTransfer>(std::begin(LINEAR_TRANSFERS), std::end(LINEAR_TRANSFERS))) {
      for (const uint16_t direction : {uint16_t{DIR_DRAW}, uint16_t{DIR_CAPTURE}}) {
        for (const Size size : SIZES) {
          const std::string name = std::string("BM_Blit") + t.name + (direction == DIR_DRAW ? "Draw/" : "Capture/") +
                                   std::to_string(size.width) + "x" + std::to_string(size.height);
          benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
            run_transfer(state, t.transfer, size, direction, unchained);
          });
        }
      }
    }
  }
}

// The same on a processor without wide vectors: the loops every x86-64 runs.
void BM_BlitKeyedDrawWithoutWideVectors(benchmark::State& state) {
  run_transfer(state, blit_keyed, {320, 200}, DIR_DRAW, false, false);
  pc::use_wide_vectors(true);
}
BENCHMARK(BM_BlitKeyedDrawWithoutWideVectors);

// ---- Sprites --------------------------------------------------------------------

constexpr int SPRITES = 100, SPRITE_SIDE = 32;

// Scattered top-left corners that keep each sprite on the screen.
int sprite_x(int i) { return (i * 97 + 13) % (320 - SPRITE_SIDE); }
int sprite_y(int i) { return (i * 61 + 7) % (200 - SPRITE_SIDE); }

// A keyed 32x32 Sprite: a disc of colours on 0.
std::vector<uint8_t> disc_sprite() {
  std::vector<uint8_t> sprite(SPRITE_HEADER_SIZE + SPRITE_SIDE * SPRITE_SIDE);
  store_sprite_header(sprite.data(), SPRITE_SIDE - 1, SPRITE_SIDE - 1);
  for (int y = 0; y < SPRITE_SIDE; ++y)
    for (int x = 0; x < SPRITE_SIDE; ++x) {
      const int dx = 2 * x - SPRITE_SIDE + 1, dy = 2 * y - SPRITE_SIDE + 1;
      sprite[SPRITE_HEADER_SIZE + y * SPRITE_SIDE + x] =
          dx * dx + dy * dy < SPRITE_SIDE * SPRITE_SIDE ? static_cast<uint8_t>(32 + (x ^ y)) : 0;
    }
  return sprite;
}

void BM_DrawSprite100Keyed32x32(benchmark::State& state) {
  start_mode13();
  const std::vector<uint8_t> sprite = disc_sprite();
  for (auto _ : state) {
    for (int i = 0; i < SPRITES; ++i)
      draw_sprite(static_cast<int16_t>(sprite_x(i)), static_cast<int16_t>(sprite_y(i)), sprite.data(), DRAW_KEYED);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SPRITES * SPRITE_SIDE * SPRITE_SIDE);
}
BENCHMARK(BM_DrawSprite100Keyed32x32);

// Yardstick: the same rows moved by memcpy to the same places of a plain picture.
void BM_MemcpySprite100Rows32x32(benchmark::State& state) {
  const std::vector<uint8_t> sprite = disc_sprite();
  std::vector<uint8_t> screen(PICTURE_BYTES);
  size_t width = SPRITE_SIDE;
  benchmark::DoNotOptimize(width);  // a row length the compiler cannot see, as in a transfer
  for (auto _ : state) {
    for (int i = 0; i < SPRITES; ++i) {
      uint8_t* at = screen.data() + sprite_y(i) * 320 + sprite_x(i);
      const uint8_t* from = sprite.data() + SPRITE_HEADER_SIZE;
      for (int row = 0; row < SPRITE_SIDE; ++row) {
        std::memcpy(at + row * 320, from + row * width, width);
        benchmark::ClobberMemory();
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SPRITES * SPRITE_SIDE * SPRITE_SIDE);
}
BENCHMARK(BM_MemcpySprite100Rows32x32);

// ---- Text -----------------------------------------------------------------------

// An 8x9 font whose glyph k is a pattern of ink 1 on 0, set straight into
// the font state.
std::vector<uint8_t> g_font_table;
void install_test_font() {
  reset_text();
  g_font_table.assign(256 * 8 * 9, 0);
  for (size_t i = 0; i < g_font_table.size(); ++i) g_font_table[i] = ((i * 5) % 7) < 3 ? 1 : 0;
  font_glyphs = g_font_table.data();
  glyph_width = 8;
  glyph_height = 9;
}

constexpr char LINE_40[] = "Die Heldenseite zeigt Werte und Gegenst.";
static_assert(sizeof LINE_40 == 41);

void run_text(benchmark::State& state, uint16_t mode) {
  start_mode13();
  install_test_font();
  set_draw_mode(mode);
  set_fore_colour(239);
  set_back_colour(245);
  for (auto _ : state) {
    draw_text(0, 100, LINE_40);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 40 * 8 * 9);
  reset_text();
}
void BM_DrawText40InDrawText(benchmark::State& state) { run_text(state, DRAW_TEXT); }
BENCHMARK(BM_DrawText40InDrawText);
void BM_DrawText40InDrawCopy(benchmark::State& state) { run_text(state, DRAW_COPY); }
BENCHMARK(BM_DrawText40InDrawCopy);

// ---- Palette and scan-out -------------------------------------------------------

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

int main(int argc, char** argv) {
  register_transfers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
