// scene_planar.cpp - scene 5: a 640 x 480 picture in the 16-colour planar
// mode 0x12, every pixel of it put there by fill_span_planar: the
// Mandelbrot set, each row cut into runs of one colour and each run one
// span, the caption's glyphs too. The picture is drawn once; its colours
// then cycle through the DAC.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/scroll.h>

#include "colours.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint16_t MODE = pc::MODE_PLANAR_640X480;
constexpr int W = 640, H = 480;
constexpr uint16_t LINE_BYTES = W / 8;  // eight pixels a byte in each plane
constexpr int COLOURS = 16;

constexpr uint8_t INSIDE = 0;                  // the set itself
constexpr uint8_t CYCLE = 1, CYCLE_LAST = 13;  // the colours that turn
constexpr uint8_t BAND = 14;                   // behind the caption
constexpr uint8_t TEXT = 15;
constexpr int CAPTION_H = 40;
constexpr int MAX_ITERATIONS = 96;
constexpr uint32_t CYCLE_MS = 90;  // one colour step

struct State {
  int shift = -1;  // the cycle step last loaded into the DAC
};
State g;

// Pixel values 0..15 straight to DAC entries 0..15, so that the colour table
// alone decides every colour (the BIOS's EGA mapping sends 6 to 20 and 8..15 to 56..63).
void identity_attribute_palette() {
  (void)pc::inb(vga::INPUT_STATUS_1);  // the attribute flip-flop now expects an index
  for (uint8_t i = 0; i < COLOURS; ++i) {
    pc::outb(vga::ATTR_PORT, i);
    pc::outb(vga::ATTR_PORT, i);
  }
  pc::outb(vga::ATTR_PORT, vga::ATTR_PALETTE_SOURCE);  // the picture on again
}

// The cycling colours: a loop from deep blue through cyan and white to gold
// and red, started at shift.
Colours scene_colours(int shift) {
  static constexpr Rgb LOOP[] = {{2, 4, 20},   {4, 14, 40}, {8, 34, 56}, {30, 56, 63}, {60, 63, 63},
                                 {63, 54, 24}, {63, 34, 6}, {50, 14, 4}, {30, 4, 12},  {14, 2, 26},
                                 {6, 4, 34},   {4, 8, 28},  {2, 6, 24}};
  constexpr int N = CYCLE_LAST - CYCLE + 1;
  static_assert(sizeof LOOP / sizeof LOOP[0] == N);
  Colours c{};
  set_entry(c, INSIDE, {0, 0, 0});
  for (int i = 0; i < N; ++i) set_entry(c, CYCLE + i, LOOP[(i + shift) % N]);
  set_entry(c, BAND, {4, 4, 10});
  set_entry(c, TEXT, {63, 63, 56});
  return c;
}

// The colour of one point: escape speed, smoothed and spread over the cycle.
uint8_t mandelbrot(double cx, double cy) {
  double x = 0, y = 0;
  int n = 0;
  while (n < MAX_ITERATIONS && x * x + y * y <= 16.0) {
    const double t = x * x - y * y + cx;
    y = 2 * x * y + cy;
    x = t;
    ++n;
  }
  if (n == MAX_ITERATIONS) return INSIDE;
  const double smooth = n + 1 - std::log2(std::log2(x * x + y * y) / 2);
  const int band = static_cast<int>(std::log(std::max(1.0, smooth)) * 5.0);
  return static_cast<uint8_t>(CYCLE + band % (CYCLE_LAST - CYCLE + 1));
}

// One row: runs of equal colour, each one call of fill_span_planar.
void draw_row(int y, const uint8_t* colours) {
  int start = 0;
  for (int x = 1; x <= W; ++x) {
    if (x < W && colours[x] == colours[start]) continue;
    fill_span_planar(static_cast<int16_t>(start), static_cast<int16_t>(x), static_cast<int16_t>(y), colours[start]);
    start = x;
  }
}

void draw_set() {
  uint8_t row[W];
  const double centre_x = -0.62, centre_y = 0.0, width = 3.3;
  const double step = width / W;
  for (int y = CAPTION_H; y < H; ++y) {
    const double cy = centre_y + (y - (CAPTION_H + H) / 2.0) * step;
    for (int x = 0; x < W; ++x) row[x] = mandelbrot(centre_x + (x - W / 2.0) * step, cy);
    draw_row(y, row);
  }
}

// Text as spans: each run of ink in a glyph row, scale pixels wide and high.
void span_text(int x, int y, int scale, const char* text, uint8_t colour) {
  if (font_glyphs == nullptr) return;
  const size_t cell = static_cast<size_t>(glyph_width) * glyph_height;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const uint8_t* glyph = font_glyphs + static_cast<uint8_t>(text[i]) * cell;
    const int left = x + static_cast<int>(i) * glyph_width * scale;
    for (int row = 0; row < glyph_height; ++row) {
      const uint8_t* bits = glyph + row * glyph_width;
      for (int column = 0; column < glyph_width;) {
        if (bits[column] == 0) {
          ++column;
          continue;
        }
        int end = column;
        while (end < glyph_width && bits[end] != 0) ++end;
        for (int line = 0; line < scale; ++line) {
          fill_span_planar(static_cast<int16_t>(left + column * scale), static_cast<int16_t>(left + end * scale),
                           static_cast<int16_t>(y + row * scale + line), colour);
        }
        column = end;
      }
    }
  }
}

void begin() {
  set_video_mode(MODE);
  planar_base = pc::FarPtr{pc::VIDEO_SEGMENT, 0};
  bytes_per_line = LINE_BYTES;
  identity_attribute_palette();
  g = State{};
  const Colours colours = scene_colours(0);
  set_palette(colours.data());
  for (int y = 0; y < CAPTION_H; ++y) fill_span_planar(0, W, static_cast<int16_t>(y), BAND);
  const int scale = 2;
  const int text_y = (CAPTION_H - text_height() * scale) / 2;
  span_text(12 + scale, text_y + scale, scale, caption_of(current_scene), INSIDE);
  span_text(12, text_y, scale, caption_of(current_scene), TEXT);
  const char* note = "640 x 480, every pixel a span";
  span_text(W - 12 - text_width(note), (CAPTION_H - text_height()) / 2, 1, note, TEXT);
  draw_set();
}

void frame(uint32_t t_ms) {
  const int shift = static_cast<int>(t_ms / CYCLE_MS % (CYCLE_LAST - CYCLE + 1));
  wait_vretrace();
  if (shift == g.shift) return;
  const Colours colours = scene_colours(shift);
  set_palette(colours.data());
  g.shift = shift;
}

void end() {}

}  // namespace

const Scene PLANAR_SCENE = {"planar, 16 colours", begin, frame, end};

}  // namespace demo
