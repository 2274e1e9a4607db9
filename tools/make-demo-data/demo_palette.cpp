// demo_palette.cpp - ramps, pure colours and the fixed indices of the demo
// palettes, on the DAC's 6-bit scale.
#include "demo_palette.h"

#include <algorithm>
#include <cmath>

using namespace dosgfx;

namespace demo {
namespace {

struct Rgb {
  double r, g, b;
};

// Each ramp: its darkest shade, shade 10 and its brightest shade.
struct RampColours {
  Rgb dark, mid, bright;
};

const RampColours RAMPS[RAMP_COUNT] = {
    {{3, 3, 4}, {34, 34, 37}, {58, 58, 60}},   // GREY
    {{4, 3, 2}, {32, 28, 23}, {54, 50, 44}},   // STONE
    {{4, 2, 1}, {30, 18, 8}, {50, 36, 20}},    // WOOD
    {{5, 0, 0}, {44, 6, 4}, {63, 34, 28}},     // RED
    {{6, 2, 0}, {56, 26, 4}, {63, 52, 30}},    // ORANGE
    {{6, 4, 0}, {52, 42, 10}, {63, 60, 40}},   // GOLD
    {{1, 4, 1}, {14, 38, 12}, {42, 60, 36}},   // GREEN
    {{0, 4, 5}, {8, 38, 40}, {40, 62, 62}},    // TEAL
    {{1, 1, 8}, {12, 22, 52}, {40, 50, 63}},   // BLUE
    {{4, 1, 6}, {34, 14, 44}, {56, 42, 63}},   // VIOLET
    {{8, 4, 2}, {50, 34, 24}, {63, 52, 42}},   // SKIN
    {{2, 3, 1}, {20, 26, 10}, {40, 46, 26}},   // MOSS
    {{2, 3, 5}, {26, 32, 40}, {50, 56, 62}},   // STEEL
    {{10, 8, 4}, {50, 44, 30}, {63, 60, 50}},  // CREAM
};

const Rgb PURE[] = {
    {63, 63, 63},  // WHITE
    {63, 60, 44},  // FLAME_CORE
    {63, 40, 6},   // FLAME_MID
    {52, 14, 0},   // FLAME_EDGE
    {2, 2, 10},    // SKY_DEEP
    {8, 8, 24},    // SKY_LOW
    {52, 52, 60},  // STAR
};

// Fixed for every palette, so the arrow and the help text look the same on
// every picture.
const Rgb FIXED[] = {
    {14, 7, 2},    // 239 ink
    {20, 12, 5},   // 240 parchment shading, darkest
    {28, 18, 8},   // 241
    {36, 25, 12},  // 242
    {43, 33, 18},  // 243
    {49, 40, 24},  // 244
    {54, 46, 30},  // 245 parchment
    {60, 55, 42},  // 246 highlight on the rolls
    {4, 4, 6},     // 247 sunken panel: inner top and right
    {0, 0, 0},     // 248 raised panel: outer left and bottom
    {36, 36, 40},  // 249 arrow core; sunken panel: inner left and bottom
    {10, 10, 12},  // 250 sunken panel fill
    {50, 50, 53},  // 251 arrow body; sunken panel: outer top and right
    {6, 6, 8},     // 252 raised panel: inner left and bottom
    {63, 63, 63},  // 253 arrow edge; raised inner top and right; sunken outer left and bottom
    {40, 40, 44},  // 254 raised panel: outer top and right
    {16, 16, 18},  // 255 arrow outline; raised panel fill
};

Rgb lerp(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb ramp_colour(int r, int s) {
  const RampColours& c = RAMPS[r];
  return s <= 10 ? lerp(c.dark, c.mid, s / 10.0) : lerp(c.mid, c.bright, (s - 10) / 5.0);
}

Rgb tinted(Rgb c, Tint tint) {
  const double lum = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
  switch (tint) {
    case Tint::Standard:
      return c;
    case Tint::Moonlight:
      return {0.62 * c.r + 0.06 * lum, 0.80 * c.g + 0.10 * lum, 0.85 * c.b + 0.32 * lum + 2};
    case Tint::Crimson:
      return {0.86 * c.r + 0.22 * lum + 1, 0.72 * c.g, 0.80 * c.b + 0.08 * c.r};
    case Tint::Sepia:
      return {0.55 * c.r + 0.55 * lum + 1, 0.45 * c.g + 0.45 * lum, 0.35 * c.b + 0.20 * lum};
  }
  return c;
}

void put(Palette& p, int index, const Rgb& c) {
  auto component = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
  const size_t at = 3 * static_cast<size_t>(index);
  p[at] = component(c.r);
  p[at + 1] = component(c.g);
  p[at + 2] = component(c.b);
}

}  // namespace

Palette make_palette(Tint tint) {
  Palette p{};
  for (int r = 0; r < RAMP_COUNT; ++r)
    for (int s = 0; s < SHADES; ++s) put(p, shade(r, s), tinted(ramp_colour(r, s), tint));
  for (int i = 0; i < static_cast<int>(std::size(PURE)); ++i) put(p, WHITE + i, tinted(PURE[i], tint));
  // The unused pure slots repeat the grey ramp's upper half.
  for (int i = WHITE + static_cast<int>(std::size(PURE)); i < INK; ++i)
    put(p, i, tinted(ramp_colour(GREY, 8 + (i - WHITE) % 8), tint));
  for (int i = 0; i < static_cast<int>(std::size(FIXED)); ++i) put(p, INK + i, FIXED[i]);
  return p;
}

}  // namespace demo
