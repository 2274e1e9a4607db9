// scene_scroll.cpp - scene 4: smooth hardware scrolling. A 640 x 400
// picture lies in display memory on the unchained layout with a logical
// line of 160 bytes (set_line_width); the 320 x 200 screen is a window on
// it that tours the picture's edges: sideways with scroll_horizontal (pel
// panning, and a start-address step every four pixels), up and down with
// scroll_vertical (whole lines through the start address), resting a moment
// at each corner, where a caption lies wholly inside the window. Nothing is
// redrawn: only the adapter's registers change.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/scroll.h>

#include "canvas.h"
#include "colours.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint16_t MODE = pc::MODE_256_COLOUR;
constexpr int PICTURE_W = 640, PICTURE_H = 400;
constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr uint16_t LINE_BYTES = PICTURE_W / 4;  // one byte of each plane per four pixels
constexpr int PIXELS_PER_ADDRESS = 4;           // unchained: four planes side by side
constexpr int PAN_PER_PIXEL = 2;                // 256-colour pel panning counts half pixels

// Each frame moves the window this far: 2 pixels sideways, 2 lines up or down.
constexpr int16_t PAN_STEP = 4;
constexpr int16_t LINE_STEP = 2;
// Sideways the tour stops short of the right edge by more than one step, so
// the step the library adds when a leftward scroll follows a rightward one
// never shows the next line's start.
constexpr int RIGHT_STOP = PICTURE_W - SCREEN_W - 8;
constexpr int BOTTOM_STOP = PICTURE_H - SCREEN_H;
constexpr int CAPTION_MARGIN = 8;          // from the window's left edge at each stop
constexpr uint32_t CORNER_REST_MS = 1000;  // the window rests this long at each corner

constexpr uint8_t PLASMA = 1, PLASMA_LAST = 128;
constexpr uint8_t GRID = 200, BORDER = 201, MARK = 202;
constexpr uint8_t TEXT = 240, TEXT_SHADOW = 241;

enum class Leg { RIGHT, DOWN, LEFT, UP };

struct State {
  Leg leg = Leg::RIGHT;
  bool last_rightward = true;               // which way the last sideways call went
  uint32_t rest_until_ms = CORNER_REST_MS;  // resting at a corner until then (at the start too)
};
State g;

Colours scene_colours() {
  Colours c{};
  for (int i = 0; i <= PLASMA_LAST - PLASMA; ++i) {
    const double h = 6.283185307 * i / (PLASMA_LAST - PLASMA + 1);
    set_entry(c, PLASMA + i,
              {static_cast<uint8_t>(20 + 14 * std::sin(h)), static_cast<uint8_t>(18 + 12 * std::sin(h + 2.1)),
               static_cast<uint8_t>(24 + 16 * std::sin(h + 4.2))});
  }
  set_entry(c, GRID, {6, 6, 12});
  set_entry(c, BORDER, {63, 63, 63});
  set_entry(c, MARK, {63, 50, 10});
  set_entry(c, TEXT, {63, 63, 58});
  set_entry(c, TEXT_SHADOW, {2, 2, 6});
  return c;
}

void shadowed(Canvas& canvas, int x, int y, int scale, const char* text) {
  stamp_text(canvas, x + scale, y + scale, scale, text, TEXT_SHADOW);
  stamp_text(canvas, x, y, scale, text, TEXT);
}

Canvas big_picture() {
  Canvas canvas = make_canvas(PICTURE_W, PICTURE_H, 0);
  for (int y = 0; y < PICTURE_H; ++y) {
    for (int x = 0; x < PICTURE_W; ++x) {
      const double dx = x - PICTURE_W / 2.0, dy = y - PICTURE_H / 2.0;
      const double v = std::sin(x / 41.0) + std::sin(y / 27.0) + std::sin((x + y) / 57.0) +
                       std::sin(std::sqrt(dx * dx + dy * dy) / 23.0);
      const int index = static_cast<int>((v + 4.0) / 8.0 * 2 * (PLASMA_LAST - PLASMA + 1)) % (PLASMA_LAST - PLASMA + 1);
      canvas.pixels[static_cast<size_t>(y * PICTURE_W + x)] = static_cast<uint8_t>(PLASMA + index);
    }
  }
  for (int x = 0; x < PICTURE_W; x += 40) draw_segment(canvas, x, 0, x, PICTURE_H - 1, GRID);
  for (int y = 0; y < PICTURE_H; y += 40) draw_segment(canvas, 0, y, PICTURE_W - 1, y, GRID);
  for (int x = 0; x < PICTURE_W; x += 160) {
    for (int y = 0; y < PICTURE_H; y += 80) {
      if (x == 0 || y == 0) continue;
      fill_disc(canvas, x, y, 3, MARK);
      char at[24];
      std::snprintf(at, sizeof at, "%d,%d", x, y);
      shadowed(canvas, x + 6, y + 5, 1, at);
    }
  }
  fill_box(canvas, 0, 0, PICTURE_W - 1, 1, BORDER);
  fill_box(canvas, 0, PICTURE_H - 2, PICTURE_W - 1, PICTURE_H - 1, BORDER);
  fill_box(canvas, 0, 0, 1, PICTURE_H - 1, BORDER);
  fill_box(canvas, PICTURE_W - 2, 0, PICTURE_W - 1, PICTURE_H - 1, BORDER);
  const char* title = "640 x 400";
  const int scale = 4;
  const int title_w = text_width(title) * scale;
  // Between the marks of rows 80 and 160, in the middle of the upper half.
  shadowed(canvas, (PICTURE_W - title_w) / 2, 120 - text_height() * scale / 2, scale, title);
  // A caption in every corner, so that each stop of the tour has one, placed
  // the same way in the window at every stop: the right-hand stops are
  // RIGHT_STOP from the left edge, short of the picture's own right edge.
  for (int cx = 0; cx < 2; ++cx) {
    for (int cy = 0; cy < 2; ++cy) {
      const char* note = "a 320 x 200 window on a larger picture";
      const int x = (cx == 0 ? 0 : RIGHT_STOP) + CAPTION_MARGIN, y = 6 + cy * (PICTURE_H - SCREEN_H);
      shadowed(canvas, x, y, 1, caption_of(current_scene));
      shadowed(canvas, x, y + text_height() + 3, 1, note);
    }
  }
  return canvas;
}

// The window's place: pixels from the left and lines from the top.
int window_x() {
  const int address = start_address % LINE_BYTES;
  const int pan_shown = g.last_rightward ? pel_pan - PAN_STEP : pel_pan + PAN_STEP;
  return address * PIXELS_PER_ADDRESS + (pan_shown < 0 ? 0 : pan_shown) / PAN_PER_PIXEL;
}
int window_y() { return start_address / LINE_BYTES; }

void begin() {
  set_video_mode(MODE);
  init_screen_target();
  set_unchained_mode();
  // A new scrolling picture: the window at its top left corner, no limit reached.
  start_address = 0;
  pel_pan = 0;
  at_left_limit = 0;
  at_right_limit = 0;
  status_port = vga::INPUT_STATUS_1;
  crtc_port = vga::CRTC_INDEX;
  bytes_per_line = set_line_width(LINE_BYTES);
  set_start_address(0);
  const Colours colours = scene_colours();
  set_palette(colours.data());
  // Picture line y is screen row 2y of the 80-byte unchained layout: the
  // routines do not clip, so a 640-pixel row runs on into the next.
  const Canvas picture = big_picture();
  std::vector<uint8_t> row(PICTURE_W);
  for (int y = 0; y < PICTURE_H; ++y) {
    std::copy_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * PICTURE_W, PICTURE_W, row.begin());
    blit_copy_unchained(0, static_cast<int16_t>(2 * y), PICTURE_W, 1, row.data(), DIR_DRAW);
  }
  g = State{};
}

// The next leg, after a rest at the corner just reached.
void turn(Leg next, uint32_t t_ms) {
  g.leg = next;
  g.rest_until_ms = t_ms + CORNER_REST_MS;
}

// One step of the tour per frame; each library call waits for one retrace.
void frame(uint32_t t_ms) {
  if (t_ms < g.rest_until_ms) {
    wait_vretrace();
    return;
  }
  switch (g.leg) {
    case Leg::RIGHT:
      scroll_horizontal(PAN_STEP, PAN_STEP);
      g.last_rightward = true;
      if (window_x() >= RIGHT_STOP) turn(Leg::DOWN, t_ms);
      break;
    case Leg::DOWN:
      scroll_vertical(LINE_STEP, LINE_STEP);
      if (window_y() >= BOTTOM_STOP) turn(Leg::LEFT, t_ms);
      break;
    case Leg::LEFT: {
      const uint16_t address_before = start_address;
      const int16_t pan_before = pel_pan;
      scroll_horizontal(-PAN_STEP, PAN_STEP);
      g.last_rightward = false;
      const bool stopped = start_address == address_before && pel_pan == pan_before;  // at the left limit
      if (window_x() <= 0 || stopped) turn(Leg::UP, t_ms);
      break;
    }
    case Leg::UP:
      scroll_vertical(-LINE_STEP, LINE_STEP);
      if (window_y() <= 0) turn(Leg::RIGHT, t_ms);
      break;
  }
}

void end() {
  set_start_address(0);
  set_line_width(SCREEN_W / 4);
}

}  // namespace

const Scene SCROLL_SCENE = {"hardware scrolling", begin, frame, end};

}  // namespace demo
