// scene_pages.cpp - scene 2: page flipping on the unchained layout. Each
// frame is drawn whole on the page that is not shown (the sky copied in,
// a perspective grid rolling towards the viewer, a turning wire cube, the
// caption), then show_page makes it the visible one at a vertical retrace,
// so the half-drawn frame is never seen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>

#include "canvas.h"
#include "colours.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint16_t MODE = pc::MODE_256_COLOUR;
constexpr int W = 320, H = 200;
constexpr int HORIZON = 118;
constexpr int CENTRE_X = W / 2;

constexpr uint8_t SKY = 1, SKY_LAST = 40;
constexpr uint8_t SUN = 48, SUN_LAST = 63;
constexpr uint8_t GROUND = 64, GROUND_LAST = 79;
constexpr uint8_t GRID = 80, GRID_FAR = 81;
constexpr uint8_t CUBE = 96, CUBE_GLOW = 97;
constexpr uint8_t STAR = 98;
constexpr uint8_t TEXT = 240, TEXT_SHADOW = 241;

struct State {
  std::vector<uint8_t> backdrop;  // sky, sun and ground: copied onto the hidden page every frame
  uint16_t hidden = 1;            // the page drawn on; the other one is shown
};
State g;

Colours scene_colours() {
  Colours c{};
  ramp(c, SKY, 22, {3, 0, 10}, {26, 4, 30});
  ramp(c, 22, SKY_LAST, {26, 4, 30}, {60, 22, 28});
  ramp(c, SUN, SUN_LAST, {63, 60, 20}, {63, 12, 40});
  ramp(c, GROUND, GROUND_LAST, {8, 0, 16}, {2, 0, 5});
  set_entry(c, GRID, {60, 20, 58});
  set_entry(c, GRID_FAR, {36, 10, 40});
  set_entry(c, CUBE, {20, 63, 63});
  set_entry(c, CUBE_GLOW, {6, 30, 40});
  set_entry(c, STAR, {50, 46, 60});
  set_entry(c, TEXT, {63, 62, 56});
  set_entry(c, TEXT_SHADOW, {2, 0, 6});
  return c;
}

Canvas backdrop() {
  Canvas canvas = make_canvas(W, H, 0);
  vertical_ramp(canvas, 0, HORIZON, SKY, SKY_LAST);
  vertical_ramp(canvas, HORIZON + 1, H - 1, GROUND, GROUND_LAST);
  uint32_t seed = 0xC0FFEE11;
  for (int i = 0; i < 90; ++i) {
    plot(canvas, static_cast<int>(next_random(seed) % W), static_cast<int>(next_random(seed) % 60), STAR);
  }
  // The sun: a disc sinking into the horizon, cut by bands that widen downwards.
  const int sun_y = HORIZON - 22, radius = 46;
  for (int y = sun_y - radius; y <= HORIZON; ++y) {
    const int below = y - (sun_y - 6);
    if (below > 0 && (below % 9) < 1 + below / 7) continue;
    const int half = static_cast<int>(std::sqrt(std::max(0.0, double(radius * radius - (y - sun_y) * (y - sun_y)))));
    const double level = static_cast<double>(y - (sun_y - radius)) / (HORIZON - (sun_y - radius));
    for (int x = CENTRE_X - half; x <= CENTRE_X + half; ++x) {
      int index = static_cast<int>(level * (SUN_LAST - SUN) + dither(x, y));
      plot(canvas, x, y, static_cast<uint8_t>(SUN + std::min(index, SUN_LAST - SUN)));
    }
  }
  return canvas;
}

// The line from (x1, y1) to (x2, y2) cut to the screen's columns, drawn
// with the unchained line routine (which clips nothing).
void line_in_screen(double x1, double y1, double x2, double y2, uint8_t colour) {
  const auto cut = [&](double& xa, double& ya, double xb, double yb, double edge) {
    const double t = (edge - xa) / (xb - xa);
    xa = edge;
    ya = ya + t * (yb - ya);
  };
  if (x1 < 0 && x2 < 0) return;
  if (x1 > W - 1 && x2 > W - 1) return;
  if (x1 < 0) cut(x1, y1, x2, y2, 0);
  if (x2 < 0) cut(x2, y2, x1, y1, 0);
  if (x1 > W - 1) cut(x1, y1, x2, y2, W - 1);
  if (x2 > W - 1) cut(x2, y2, x1, y1, W - 1);
  draw_line_unchained(static_cast<int16_t>(std::lround(x1)), static_cast<int16_t>(std::lround(y1)),
                      static_cast<int16_t>(std::lround(x2)), static_cast<int16_t>(std::lround(y2)), colour);
}

// The floor grid: cross lines at depths 1, 2, ... coming nearer with time,
// and long lines running to the vanishing point.
void draw_grid(double t) {
  const double travelled = t * 1.6;
  const double phase = travelled - std::floor(travelled);
  for (int i = 0; i < 24; ++i) {
    const double depth = i + 1.0 - phase;
    const double y = HORIZON + 70.0 / (depth + 0.05);
    if (y > H - 1) continue;
    const int row = static_cast<int>(y);
    draw_line_unchained(0, static_cast<int16_t>(row), W - 1, static_cast<int16_t>(row), depth > 6 ? GRID_FAR : GRID);
  }
  for (int k = -14; k <= 14; ++k) {
    line_in_screen(CENTRE_X + k * 4.0, HORIZON + 2, CENTRE_X + k * 40.0, H - 1, GRID);
  }
}

// A wire cube turning about two axes, drawn twice for a glow.
void draw_cube(double t) {
  static constexpr int EDGES[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                       {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const double a = t * 0.9, b = t * 0.55;
  double sx[8], sy[8];
  for (int v = 0; v < 8; ++v) {
    double x = (v & 1) ? 1 : -1, y = (v & 2) ? 1 : -1, z = (v & 4) ? 1 : -1;
    const double x1 = x * std::cos(a) + z * std::sin(a), z1 = -x * std::sin(a) + z * std::cos(a);
    const double y1 = y * std::cos(b) - z1 * std::sin(b), z2 = y * std::sin(b) + z1 * std::cos(b);
    const double scale = 150.0 / (z2 + 5.5);
    sx[v] = CENTRE_X + x1 * scale;
    sy[v] = 58 + y1 * scale + 6 * std::sin(t * 1.7);
  }
  for (const auto& edge : EDGES) {
    const int16_t x1 = static_cast<int16_t>(std::lround(sx[edge[0]])),
                  y1 = static_cast<int16_t>(std::lround(sy[edge[0]]));
    const int16_t x2 = static_cast<int16_t>(std::lround(sx[edge[1]])),
                  y2 = static_cast<int16_t>(std::lround(sy[edge[1]]));
    draw_line_unchained(static_cast<int16_t>(x1 + 1), y1, static_cast<int16_t>(x2 + 1), y2, CUBE_GLOW);
    draw_line_unchained(x1, static_cast<int16_t>(y1 + 1), x2, static_cast<int16_t>(y2 + 1), CUBE_GLOW);
    draw_line_unchained(x1, y1, x2, y2, CUBE);
  }
}

void begin() {
  set_video_mode(MODE);
  init_screen_target();
  set_unchained_mode();  // every page cleared
  const Colours colours = scene_colours();
  set_palette(colours.data());
  g.backdrop = backdrop().pixels;
  g.hidden = 1;
  show_page(0);
}

void frame(uint32_t t_ms) {
  const double t = t_ms / 1000.0;
  set_draw_page(g.hidden);
  blit_copy_unchained(0, 0, W, H, g.backdrop.data(), DIR_DRAW);
  draw_grid(t);
  draw_cube(t);
  shadowed_text(6, 5, caption_of(current_scene), TEXT, TEXT_SHADOW, true);
  char note[64];
  std::snprintf(note, sizeof note, "page %u, drawn while page %u showed", g.hidden, 1u - g.hidden);
  shadowed_text(static_cast<int16_t>(W - 6 - text_width(note)), static_cast<int16_t>(H - 6 - text_height()), note, TEXT,
                TEXT_SHADOW, true);
  show_page(g.hidden);  // returns at the retrace that shows it
  g.hidden = static_cast<uint16_t>(1 - g.hidden);
}

void end() {
  set_draw_page(0);
  g.backdrop.clear();
}

}  // namespace

const Scene PAGES_SCENE = {"page flipping, unchained", begin, frame, end};

}  // namespace demo
