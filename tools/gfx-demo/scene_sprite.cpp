// scene_sprite.cpp - scene 1: a ringed planet drifts over a moonlit lake,
// moved with move_block, which puts back the picture the sprite covered
// and keeps what it is about to cover, once per vertical retrace.
#include <cmath>
#include <cstdint>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>

#include "canvas.h"
#include "colours.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint16_t MODE = pc::MODE_256_COLOUR;
constexpr int W = 320, H = 200;
constexpr int HORIZON = 140;

// Palette layout.
constexpr uint8_t SKY = 1, SKY_LAST = 48;          // zenith to horizon
constexpr uint8_t FAR_HILLS = 64, MID_HILLS = 80;  // 16 shades each, dark to light
constexpr uint8_t SHORE = 96;
constexpr uint8_t LAKE = 112, LAKE_LAST = 127;
constexpr uint8_t MOON = 128;                       // 16 shades
constexpr uint8_t PLANET = 144, PLANET_LAST = 175;  // 32 shades
constexpr uint8_t RING = 176;                       // 16 shades
constexpr uint8_t STAR = 200, STAR_DIM = 201;
constexpr uint8_t TEXT = 240, TEXT_SHADOW = 241;

constexpr int SPRITE_W = 44, SPRITE_H = 26;

struct State {
  std::vector<uint8_t> image;       // the planet, 0 transparent
  std::vector<uint8_t> background;  // what the planet covers now
  int x = 0, y = 0;                 // where it stands
};
State g;

Colours scene_colours() {
  Colours c{};
  ramp(c, SKY, 28, {1, 1, 8}, {14, 6, 26});
  ramp(c, 28, SKY_LAST, {14, 6, 26}, {52, 24, 18});
  ramp(c, FAR_HILLS, FAR_HILLS + 15, {6, 4, 14}, {20, 12, 28});
  ramp(c, MID_HILLS, MID_HILLS + 15, {3, 2, 8}, {12, 7, 16});
  ramp(c, SHORE, SHORE + 15, {1, 1, 3}, {6, 4, 8});
  ramp(c, LAKE, LAKE_LAST, {20, 9, 20}, {2, 2, 9});
  ramp(c, MOON, MOON + 15, {30, 28, 20}, {63, 61, 50});
  ramp(c, PLANET, 160, {8, 3, 1}, {50, 28, 6});
  ramp(c, 160, PLANET_LAST, {50, 28, 6}, {63, 60, 44});
  ramp(c, RING, RING + 15, {4, 14, 20}, {40, 60, 63});
  set_entry(c, STAR, {63, 63, 58});
  set_entry(c, STAR_DIM, {32, 32, 40});
  set_entry(c, TEXT, {63, 62, 56});
  set_entry(c, TEXT_SHADOW, {2, 1, 4});
  panel_greys(c);
  return c;
}

uint8_t shade_of(uint8_t first, int shades, double level, int x, int y) {
  int index = static_cast<int>(level * (shades - 1) + dither(x, y));
  if (index < 0) index = 0;
  if (index > shades - 1) index = shades - 1;
  return static_cast<uint8_t>(first + index);
}

int ridge(double x, double base, double a, double fa, double b, double fb, double phase) {
  return static_cast<int>(base + a * std::sin(x * fa + phase) + b * std::sin(x * fb + 2 * phase));
}

Canvas landscape() {
  Canvas canvas = make_canvas(W, H, 0);
  vertical_ramp(canvas, 0, HORIZON - 1, SKY, SKY_LAST);
  uint32_t seed = 0x5EED1234;
  for (int i = 0; i < 140; ++i) {
    const int x = static_cast<int>(next_random(seed) % W), y = static_cast<int>(next_random(seed) % 95);
    plot(canvas, x, y, next_random(seed) % 4 == 0 ? STAR : STAR_DIM);
  }
  // The moon, lit from the left, with a few darker seas.
  const int mx = 252, my = 38, mr = 15;
  for (int dy = -mr; dy <= mr; ++dy) {
    for (int dx = -mr; dx <= mr; ++dx) {
      const double d = std::sqrt(dx * dx + dy * dy) / mr;
      if (d > 1.0) continue;
      double level = 1.0 - 0.55 * d * d + 0.25 * (-dx) / mr;
      if ((dx + 5) * (dx + 5) + (dy - 3) * (dy - 3) < 20 || (dx - 4) * (dx - 4) + (dy + 5) * (dy + 5) < 12) {
        level -= 0.3;
      }
      plot(canvas, mx + dx, my + dy, shade_of(MOON, 16, level, mx + dx, my + dy));
    }
  }
  // Two ranges of hills, the nearer darker.
  for (int x = 0; x < W; ++x) {
    const int far_top = ridge(x, 104, 14, 0.021, 7, 0.067, 0.7);
    const int mid_top = ridge(x, 122, 9, 0.037, 4, 0.11, 2.1);
    for (int y = far_top; y < HORIZON; ++y) {
      plot(canvas, x, y, shade_of(FAR_HILLS, 16, 0.9 - 0.8 * (y - far_top) / 40.0, x, y));
    }
    for (int y = mid_top; y < HORIZON; ++y) {
      plot(canvas, x, y, shade_of(MID_HILLS, 16, 0.8 - (y - mid_top) / 20.0, x, y));
    }
  }
  // The lake: a darkening gradient, streaks of ripples, the moon's reflection.
  for (int y = HORIZON; y < H; ++y) {
    const double depth = static_cast<double>(y - HORIZON) / (H - HORIZON);
    for (int x = 0; x < W; ++x) {
      double level = depth + 0.08 * std::sin(x * 0.09 + y * 1.7);
      uint8_t colour = shade_of(LAKE, LAKE_LAST - LAKE + 1, level, x, y);
      const double wobble = 5 * std::sin(y * 0.8);
      const double from_moon = std::fabs(x - mx - wobble) / (10 + 30 * depth);
      if (from_moon < 1.0 && (y % 3 != 0)) colour = shade_of(MOON, 16, 0.8 - from_moon - 0.6 * depth, x, y);
      plot(canvas, x, y, colour);
    }
  }
  // Reeds on the near shore.
  for (int x = 0; x < W; ++x) {
    const int left = ridge(x, 200 - 16 * std::exp(-x / 40.0), 2, 0.4, 1, 1.3, 0.0);
    const int right = ridge(x, 200 - 20 * std::exp(-(W - x) / 50.0), 2, 0.5, 1, 1.1, 1.0);
    for (int y = std::min(left, right); y < H; ++y) plot(canvas, x, y, SHORE + static_cast<uint8_t>((x + y) % 3));
  }
  return canvas;
}

// A planet with a tilted ring, lit from the upper left: the ring's far half
// is hidden behind the ball, its near half crosses in front.
std::vector<uint8_t> planet() {
  std::vector<uint8_t> pixels(SPRITE_W * SPRITE_H, 0);
  const double cx = (SPRITE_W - 1) / 2.0, cy = (SPRITE_H - 1) / 2.0, r = 10.5;
  const double lx = -0.55, ly = -0.6, lz = 0.58;
  for (int y = 0; y < SPRITE_H; ++y) {
    for (int x = 0; x < SPRITE_W; ++x) {
      const double nx = (x - cx) / r, ny = (y - cy) / r;
      const double rr = nx * nx + ny * ny;
      const bool ball = rr <= 1.0;
      // The ring: an ellipse band, tilted by shearing y with x.
      const double ex = (x - cx) / 21.5, ey = (y - cy + 0.25 * (x - cx)) / 5.0;
      const double e = ex * ex + ey * ey;
      const bool ring = e >= 0.5 && e <= 1.0 && (e < 0.7 || e > 0.78);
      const bool ring_in_front = ring && (y - cy + 0.25 * (x - cx)) > 0;
      uint8_t colour = 0;
      if (ring && !ball) colour = shade_of(RING, 16, 0.9 - 0.5 * (x / static_cast<double>(SPRITE_W)), x, y);
      if (ball) {
        const double nz = std::sqrt(1.0 - rr);
        double level = nx * lx + ny * ly + nz * lz;
        level = 0.08 + 0.92 * (level < 0 ? 0 : level);
        level += 0.06 * std::sin(ny * 9.0);  // bands of cloud
        colour = shade_of(PLANET, PLANET_LAST - PLANET + 1, level, x, y);
      }
      if (ring_in_front) colour = shade_of(RING, 16, 1.0 - 0.6 * (x / static_cast<double>(SPRITE_W)), x, y);
      pixels[static_cast<size_t>(y * SPRITE_W + x)] = colour;
    }
  }
  return pixels;
}

// The planet's place at t_ms: a slow figure over the lake and the sky.
void place_at(uint32_t t_ms, int* x, int* y) {
  const double t = t_ms / 1000.0;
  *x = static_cast<int>(138 + 128 * std::sin(t * 0.9));
  *y = static_cast<int>(78 + 62 * std::sin(t * 1.3 + 0.5));
}

void begin() {
  set_video_mode(MODE);
  init_screen_target();
  const Colours colours = scene_colours();
  set_palette(colours.data());
  Canvas picture = landscape();
  blit_copy(0, 0, W, H, picture.pixels.data(), DIR_DRAW);
  shadowed_text(6, 5, caption_of(current_scene), TEXT, TEXT_SHADOW);
  const char* note = "move_block restores what it covered";
  shadowed_text(static_cast<int16_t>(W - 6 - text_width(note)), static_cast<int16_t>(H - 6 - text_height()), note, TEXT,
                TEXT_SHADOW);

  g.image = planet();
  g.background.assign(g.image.size(), 0);
  place_at(0, &g.x, &g.y);
  // The first placement is the caller's: keep what lies there, then draw keyed.
  blit_copy(static_cast<int16_t>(g.x), static_cast<int16_t>(g.y), SPRITE_W, SPRITE_H, g.background.data(), DIR_CAPTURE);
  blit_keyed(static_cast<int16_t>(g.x), static_cast<int16_t>(g.y), SPRITE_W, SPRITE_H, g.image.data(), DIR_DRAW);
}

void frame(uint32_t t_ms) {
  int x = 0, y = 0;
  place_at(t_ms, &x, &y);
  move_block(static_cast<int16_t>(g.x), static_cast<int16_t>(g.y), SPRITE_W, SPRITE_H, static_cast<int16_t>(x - g.x),
             static_cast<int16_t>(y - g.y), g.image.data(), g.background.data());
  g.x = x;
  g.y = y;
}

void end() {}

}  // namespace

const Scene SPRITE_SCENE = {"move_block over a picture", begin, frame, end};

}  // namespace demo
