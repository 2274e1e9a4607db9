// motifs.h - the pictured things the demo screens share: a dungeon corridor
// seen from inside, torches and candles, swords, shields, runes, arrows and
// small icons. All draw on the canvas (canvas.h).
#pragma once

#include "canvas.h"

namespace demo {

// A first-person view down a torch-lit corridor with a door at its end,
// filling the inclusive rectangle.
void corridor(int x1, int y1, int x2, int y2);

void flame(int cx, int base_y, int height);                // a flickering flame standing on base_y
void torch(int cx, int top_y, int height);                 // a wall torch: flame over a wooden shaft
void candle(int cx, int base_y, int height);               // a candle on a brass holder
void sword(int tip_x, int tip_y, int hilt_x, int hilt_y);  // a sword, blade from tip to hilt
void shield(int cx, int top_y, int width, int height);
void rune(int x, int y, int size, int which, int ramp);  // one of six runes in a size x size*1.6 box
void crescent(int cx, int cy, int radius, int ramp);

// Icons drawn centred in a rectangle, gold with a dark drop shadow.
enum class Glyph {
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  TurnLeft,
  TurnRight,
  DoubleLeft,
  Cross,
  Star,
  Swap,
  Exit,
};
void glyph(int x1, int y1, int x2, int y2, Glyph which);

// Full-colour pixel art.
Art disk_art();
Art info_art();
Art printer_art();
Art mouth_art();
Art potion_art();
Art key_art();
Art bread_art();
Art book_art();
std::vector<Legend> art_legend();  // the colours those arts use

// Small bar icons, 5 wide and 4 high.
Art heart_art();
Art star_art();
Art food_art();
Art drop_art();
Art moon_art();

}  // namespace demo
