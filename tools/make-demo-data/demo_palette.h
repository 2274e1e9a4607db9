// demo_palette.h - the colour layout shared by every palette of the demo
// data, and the four palettes built on it.
//
// Indices 1..224 are 14 colour ramps of 16 shades each (shade 0 darkest),
// 225..238 a few pure colours, 239..246 the help text and the parchment
// scroll, 247..255 the arrow and the bevelled panels. The picture palettes
// share the layout and differ by a tint of the ramps, so every picture stays
// readable in every palette and a fade between two of them shows.
#pragma once

#include <array>
#include <cstdint>

#include <dosgfx/gfx/palette.h>

namespace demo {

using Palette = std::array<uint8_t, dosgfx::PALETTE_SIZE>;

enum Ramp : int {
  GREY,
  STONE,
  WOOD,
  RED,
  ORANGE,
  GOLD,
  GREEN,
  TEAL,
  BLUE,
  VIOLET,
  SKIN,
  MOSS,
  STEEL,
  CREAM,
  RAMP_COUNT
};
inline constexpr int SHADES = 16;

// Palette index of shade s (clamped to 0..15) of ramp r.
inline uint8_t shade(int r, int s) {
  if (s < 0) s = 0;
  if (s > SHADES - 1) s = SHADES - 1;
  return static_cast<uint8_t>(1 + r * SHADES + s);
}

// Pure colours.
inline constexpr uint8_t WHITE = 225;
inline constexpr uint8_t FLAME_CORE = 226;
inline constexpr uint8_t FLAME_MID = 227;
inline constexpr uint8_t FLAME_EDGE = 228;
inline constexpr uint8_t SKY_DEEP = 229;
inline constexpr uint8_t SKY_LOW = 230;
inline constexpr uint8_t STAR = 231;

// The help text and the scroll.
inline constexpr uint8_t INK = 239;           // help text ink
inline constexpr uint8_t SCROLL_DARK = 240;   // 240..244 parchment shading, dark to light
inline constexpr uint8_t PARCHMENT = 245;     // the scroll's sheet, the help text's background
inline constexpr uint8_t SCROLL_LIGHT = 246;  // highlight on the rolls

// The arrow (255 outline, 253/251/249 body) and the panels' bevel colours.
inline constexpr uint8_t UI_247 = 247;

enum class Tint { Standard, Moonlight, Crimson, Sepia };

Palette make_palette(Tint tint);

}  // namespace demo
