// screens.cpp - the title, the parchment scroll and the five game screens of
// the demo data set.
//
// Every control and display of a game screen is drawn on the rectangle of
// the guide's help region that explains it, so a left click anywhere on a
// control finds its help text.
#include "screens.h"

#include <algorithm>
#include <cmath>

#include <dosgfx/gfx/sprite.h>

#include "canvas.h"
#include "demo_palette.h"
#include "motifs.h"

using namespace dosgfx;

namespace demo {
namespace {

// ---- Shared pieces ---------------------------------------------------------

// A bar display: icon at the left, a sunken track, filled to fraction.
void bar(int x1, int y, int x2, int ramp, double fraction, const Art& art) {
  inset(x1, y, x2, y + 5, GREY, 0);
  icon(x1 + 2, y + 1, art, art_legend());
  const int track = x1 + 9;
  const int end = track + static_cast<int>((x2 - 1 - track) * fraction);
  static const int SHADES_BY_ROW[] = {13, 11, 9, 7};
  for (int r = 0; r < 4; ++r) line(track, y + 1 + r, end, y + 1 + r, shade(ramp, SHADES_BY_ROW[r]));
  line(end + 1, y + 1, x2 - 1, y + 1, shade(GREY, 2));
}

// A small round lamp with a highlight.
void lamp(int cx, int cy, int ramp, bool lit) {
  disc(cx, cy, 4, shade(GREY, 0));
  disc(cx, cy, 3, shade(ramp, lit ? 11 : 4));
  plot(cx - 1, cy - 1, shade(ramp, lit ? 15 : 7));
}

// A bearded hero's head and shoulders, centred on (cx, cy), about 30 x 40.
void hero_face(int cx, int cy) {
  // Shoulders in mail.
  for (int dy = 14; dy <= 26; ++dy) {
    const int w = std::min(13, 10 + (dy - 14));
    for (int dx = -w; dx <= w; ++dx) plot(cx + dx, cy + dy, ((dx + dy) & 1) ? shade(STEEL, 7) : shade(STEEL, 9));
  }
  // Neck, face, hair, beard.
  box(cx - 3, cy + 8, cx + 3, cy + 14, shade(SKIN, 6));
  for (int dy = -11; dy <= 10; ++dy) {
    const int w = static_cast<int>(8.5 * std::sqrt(std::max(0.0, 1 - (dy / 11.5) * (dy / 11.5))));
    for (int dx = -w; dx <= w; ++dx) plot(cx + dx, cy + dy, dithered(SKIN, 10.5 - dx * 0.35, cx + dx, cy + dy));
  }
  for (int dy = -13; dy <= -5; ++dy) {
    const int w = static_cast<int>(9.5 * std::sqrt(std::max(0.0, 1 - ((dy + 5) / 8.5) * ((dy + 5) / 8.5))));
    line(cx - w, cy + dy, cx + w, cy + dy, dithered(WOOD, 7, cx, cy + dy));
  }
  for (int dy = 3; dy <= 13; ++dy) {
    const int w = 8 - (dy - 3) / 2;
    for (int dx = -w; dx <= w; ++dx)
      if (!(dy <= 5 && std::abs(dx) <= 2)) plot(cx + dx, cy + dy, shade(WOOD, 8 + ((dx + dy) % 3 == 0)));
  }
  // Eyes and brows.
  line(cx - 5, cy - 3, cx - 2, cy - 3, shade(WOOD, 4));
  line(cx + 2, cy - 3, cx + 5, cy - 3, shade(WOOD, 4));
  plot(cx - 4, cy - 1, shade(BLUE, 9));
  plot(cx + 3, cy - 1, shade(BLUE, 9));
  plot(cx - 3, cy - 1, WHITE);
  plot(cx + 4, cy - 1, WHITE);
  line(cx, cy, cx - 1, cy + 2, shade(SKIN, 4));
  line(cx - 2, cy + 5, cx + 2, cy + 5, shade(RED, 5));
}

// A menu entry: a flat steel bar with a caption centred in it.
void menu_entry(int x1, int y1, int x2, int y2, const char* caption, bool main_entry) {
  box(x1, y1, x2, y2, shade(STEEL, main_entry ? 8 : 6));
  line(x1, y1, x2, y1, shade(STEEL, 12));
  line(x1, y1, x1, y2, shade(STEEL, 11));
  line(x1 + 1, y2, x2, y2, shade(STEEL, 2));
  line(x2, y1 + 1, x2, y2, shade(STEEL, 2));
  const int y = y1 + (y2 - y1 + 1 - 9 + 1) / 2;
  const int x = x1 + (x2 - x1 + 1 - text_width(caption)) / 2;
  text_shadowed(x, y, main_entry ? shade(GOLD, 14) : shade(CREAM, 13), shade(GREY, 0), caption);
}

// A sheet of paper pinned to the screen, for lists written on it.
void paper(int x1, int y1, int x2, int y2) {
  frame(x1, y1, x2, y2, shade(WOOD, 2));
  gradient_box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, CREAM, 11.5, 10.0);
  line(x1 + 1, y2 - 1, x2 - 1, y2 - 1, shade(CREAM, 7));
}

void rivets(int x1, int y1, int x2, int y2) {
  for (int x : {x1, x2})
    for (int y : {y1, y2}) {
      plot(x, y, shade(GOLD, 12));
      plot(x + 1, y + 1, shade(GOLD, 5));
    }
}

}  // namespace

// ---- The title -------------------------------------------------------------

std::vector<uint8_t> title_picture(const std::string& font) {
  begin_canvas(font);
  corridor(0, 0, 319, 199);

  bevel(40, 8, 279, 60, WOOD, 6, true);
  inset(45, 13, 274, 55, WOOD, 3);
  rivets(42, 10, 276, 57);
  const std::string title = "KURZANLEITUNG";
  big_text(160 - big_text_width(2, title) / 2, 17, 2, GOLD, title);
  text_centred(45, 274, 42, shade(CREAM, 13), "Die Bildschirme des Spiels");

  bevel(40, 146, 279, 193, STONE, 6, true);
  inset(45, 151, 274, 188, GREY, 1);
  text_centred(45, 274, 154, shade(CREAM, 13), "Rechte Maustaste: blättern");
  text_centred(45, 274, 165, shade(CREAM, 13), "Linke Maustaste: Hilfe");
  text_centred(45, 274, 176, shade(GOLD, 12), "Esc: Ende");
  return capture_screen();
}

// ---- The parchment scroll --------------------------------------------------

std::vector<uint8_t> scroll_sprite(const std::string& font) {
  begin_canvas(font);
  constexpr int W = SCROLL_WIDTH, H = SCROLL_HEIGHT;
  constexpr int TOP_ROLL = 9, BOTTOM_ROLL = 10;  // rows of the rolled ends

  // The sheet: plain parchment where the help lines go (columns 10 and up,
  // rows 10 to 108), a little weathering along its left edge only, because
  // the lines are written in opaque cells of PARCHMENT.
  box(0, TOP_ROLL, W - 1, H - BOTTOM_ROLL - 1, PARCHMENT);
  seed(245);
  for (int y = TOP_ROLL; y < H - BOTTOM_ROLL; ++y) {
    plot(0, y, SCROLL_DARK + 2);
    plot(1, y, SCROLL_DARK + 3);
    for (int x = 2; x < 9; ++x)
      if (random_unit() < 0.35 * (9 - x) / 7.0) plot(x, y, SCROLL_DARK + 4);
    plot(W - 2, y, SCROLL_DARK + 4);
    plot(W - 1, y, SCROLL_DARK + 3);
  }
  line(2, TOP_ROLL, W - 3, TOP_ROLL, SCROLL_DARK + 3);  // shadow under the upper roll
  line(2, H - BOTTOM_ROLL - 1, W - 3, H - BOTTOM_ROLL - 1, SCROLL_DARK + 4);

  // The rolls: cylinders lit from above, their ends curled.
  auto roll = [&](int y0, int rows) {
    static const uint8_t BY_ROW[] = {SCROLL_DARK + 1, SCROLL_DARK + 3, SCROLL_DARK + 4, SCROLL_LIGHT,
                                     SCROLL_LIGHT,    PARCHMENT,       SCROLL_DARK + 4, SCROLL_DARK + 3,
                                     SCROLL_DARK + 2, SCROLL_DARK + 1};
    for (int r = 0; r < rows; ++r) {
      const uint8_t c = BY_ROW[r * 10 / rows];
      const int indent = (r == 0 || r == rows - 1) ? 2 : (r == 1 || r == rows - 2) ? 1 : 0;
      line(indent, y0 + r, W - 1 - indent, y0 + r, c);
    }
    // Curled ends: a dark spiral seen end-on.
    for (int cx : {3, W - 4}) {
      const int cy = y0 + rows / 2;
      disc(cx, cy, rows / 2 - 1, SCROLL_DARK + 1);
      ring(cx, cy, rows / 2 - 2, SCROLL_DARK + 3);
      plot(cx, cy, SCROLL_DARK);
    }
    line(6, y0 + rows - 1, W - 7, y0 + rows - 1, SCROLL_DARK);
  };
  roll(0, TOP_ROLL);
  roll(H - BOTTOM_ROLL, BOTTOM_ROLL);

  std::vector<uint8_t> sprite(SPRITE_HEADER_SIZE + static_cast<size_t>(W) * H);
  save_sprite(0, 0, W - 1, H - 1, sprite.data());
  return sprite;
}

// ---- Picture 0: the main play screen ---------------------------------------

std::vector<uint8_t> main_screen(const std::string& font) {
  begin_canvas(font);
  stone_box(0, 0, 319, 199, STONE, 4.5, 2.0);

  // The view window (region 1).
  bevel(4, 5, 193, 140, STONE, 7, true);
  frame(8, 9, 189, 136, shade(GOLD, 7));
  frame(9, 10, 188, 135, shade(GREY, 0));
  corridor(10, 11, 187, 134);
  rivets(5, 6, 191, 138);

  // The hero's name plate.
  bevel(197, 5, 314, 33, WOOD, 6, true);
  inset(201, 9, 310, 29, GREY, 1);
  text_centred(201, 310, 11, shade(GOLD, 13), "Alrik");
  text_centred(201, 310, 20, shade(GREY, 11), "Stufe 3");

  // The movement pad (regions 2 to 8).
  bevel(206, 38, 293, 105, STONE, 6, true);
  rivets(208, 40, 290, 102);
  button(241, 42, 256, 60);
  glyph(241, 42, 256, 60, Glyph::ArrowUp);
  button(241, 87, 256, 103);
  glyph(241, 87, 256, 103, Glyph::ArrowDown);
  button(211, 50, 240, 64);
  glyph(211, 50, 240, 64, Glyph::TurnLeft);
  button(260, 50, 288, 64);
  glyph(260, 50, 288, 64, Glyph::TurnRight);
  button(217, 66, 237, 81);
  glyph(217, 66, 237, 81, Glyph::ArrowLeft);
  button(263, 66, 281, 81);
  glyph(263, 66, 281, 81, Glyph::ArrowRight);
  // The compass shows the direction of view.
  disc(249, 72, 10, shade(GREY, 0));
  disc(249, 72, 9, shade(CREAM, 10));
  ring(249, 72, 9, shade(GOLD, 9));
  ring(249, 72, 8, shade(GOLD, 5));
  for (int dy = 0; dy <= 7; ++dy) {
    const int w = dy / 3;
    line(249 - w, 64 + dy, 249 + w, 64 + dy, shade(RED, 10));
    line(249 - w, 80 - dy, 249 + w, 80 - dy, shade(GREY, 6));
  }
  plot(249, 72, shade(GOLD, 14));
  plot(241, 72, shade(GREY, 3));
  plot(257, 72, shade(GREY, 3));

  // Info page, direction display, disk operations (regions 9 and 10).
  button(200, 109, 224, 124);
  icon_centred(200, 109, 224, 124, info_art(), art_legend());
  inset(227, 110, 279, 123, GREY, 1);
  text_centred(227, 279, 112, shade(TEAL, 12), "Norden");
  button(282, 106, 304, 125);
  icon_centred(282, 106, 304, 125, disk_art(), art_legend());

  // Sleep, combat and spell controls (regions 11 to 14).
  bevel(183, 143, 311, 193, STONE, 6, true);
  button(185, 147, 224, 189);
  crescent(200, 170, 10, GOLD);
  text_shadowed(207, 151, shade(CREAM, 14), shade(GREY, 0), "Z");
  text_shadowed(214, 158, shade(CREAM, 12), shade(GREY, 0), "z");
  button(225, 147, 245, 165);
  glyph(225, 147, 245, 165, Glyph::Swap);
  inset(246, 147, 264, 165, GREY, 1);
  lamp(255, 156, RED, true);  // combat mode on
  inset(225, 166, 245, 189, GREY, 1);
  lamp(235, 177, VIOLET, false);  // spell mode off
  button(246, 166, 264, 189);
  rune(250, 169, 10, 3, VIOLET);
  button(265, 147, 308, 189);
  sword(274, 153, 293, 172);
  sword(299, 153, 280, 172);

  // The hands (regions 18 and 19) and the surroundings display (region 17).
  inset(10, 143, 65, 164, GREY, 1);
  shield(40, 146, 15, 16);
  text(13, 145, shade(GREY, 10), "L");
  inset(10, 172, 65, 192, GREY, 1);
  sword(60, 184, 30, 184);
  text(13, 174, shade(GREY, 10), "R");
  inset(67, 146, 79, 186, GREY, 1);
  lamp(73, 155, GREEN, true);
  lamp(73, 166, GOLD, false);
  lamp(73, 177, RED, false);

  // Hit points, magic, hunger, thirst, tiredness (regions 20 to 24).
  bar(81, 143, 182, RED, 0.80, heart_art());
  bar(81, 149, 182, BLUE, 0.60, star_art());
  bar(81, 155, 182, ORANGE, 0.30, food_art());
  bar(81, 161, 182, TEAL, 0.45, drop_art());
  bar(81, 167, 182, VIOLET, 0.20, moon_art());

  // The item arrows and the item window (regions 16 and 15).
  button(86, 174, 104, 194);
  glyph(86, 174, 104, 194, Glyph::ArrowUp);
  button(106, 174, 124, 194);
  glyph(106, 174, 124, 194, Glyph::ArrowDown);
  inset(127, 173, 182, 193, GREY, 1);
  icon(131, 178, potion_art(), art_legend());
  icon(149, 179, key_art(), art_legend());
  icon(167, 180, bread_art(), art_legend());
  return capture_screen();
}

// ---- Picture 1: the hero page ----------------------------------------------

std::vector<uint8_t> hero_page(const std::string& font) {
  begin_canvas(font);
  // Dark leather with a stitched border.
  seed(11);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      plot(x, y, dithered(WOOD, 3.3 + 0.9 * random_unit() - 0.6 * std::fabs(y - 100) / 100.0, x, y));
  for (int x = 4; x < 316; x += 4) {
    plot(x, 2, shade(WOOD, 9));
    plot(x + 1, 2, shade(WOOD, 9));
    plot(x, 197, shade(WOOD, 9));
    plot(x + 1, 197, shade(WOOD, 9));
  }
  for (int y = 4; y < 196; y += 4) {
    plot(2, y, shade(WOOD, 9));
    plot(2, y + 1, shade(WOOD, 9));
    plot(317, y, shade(WOOD, 9));
    plot(317, y + 1, shade(WOOD, 9));
  }

  // Item information, the hero's name, the mouth (regions 1 and 2).
  inset(10, 8, 48, 30, GREY, 1);
  text_centred(10, 48, 10, shade(GOLD, 12), "Info");
  text_centred(10, 48, 20, shade(GREY, 8), "--");
  inset(90, 8, 129, 31, SKIN, 3);
  icon_centred(90, 8, 129, 31, mouth_art(), art_legend());

  // Printout, the symbol, the hero (regions 3, 5 and 7).
  button(144, 5, 182, 49);
  icon_centred(144, 5, 182, 49, printer_art(), art_legend());
  inset(143, 61, 182, 105, VIOLET, 1);
  for (int k = 0; k < 12; ++k) {
    const double a = k * 3.14159 / 6;
    line(162 + static_cast<int>(9 * std::cos(a)), 83 + static_cast<int>(9 * std::sin(a)),
         162 + static_cast<int>(16 * std::cos(a)), 83 + static_cast<int>(16 * std::sin(a)), shade(GOLD, 9 + k % 2 * 3));
  }
  disc(162, 83, 7, shade(GOLD, 12));
  disc(162, 83, 4, shade(GOLD, 8));
  plot(160, 81, shade(GOLD, 15));
  button(144, 117, 181, 191);
  inset(148, 121, 177, 187, GREY, 2);
  hero_face(162, 146);

  // Runes and items as text (regions 4 and 6), the important infos (region 8).
  paper(195, 6, 311, 50);
  text(199, 8, shade(RED, 5), "Runen:");
  text(199, 18, shade(WOOD, 2), "Feuer   Eis");
  text(199, 28, shade(WOOD, 2), "Licht   Erde");
  text(199, 38, shade(WOOD, 2), "Wind    Geist");
  paper(195, 62, 311, 106);
  text(199, 64, shade(RED, 5), "Gegenstände:");
  text(199, 74, shade(WOOD, 2), "Fackel  Seil");
  text(199, 84, shade(WOOD, 2), "Brot    Wasser");
  text(199, 94, shade(WOOD, 2), "Heiltrank");
  inset(191, 117, 313, 194, GREY, 1);
  static const char* const STATS[] = {"Treffer  24/30", "Magie    12/20", "Stärke      14",
                                      "Gewandt.    11", "Erfahrung  340", "Gold        57"};
  text(196, 121, shade(GOLD, 13), "Alrik, Stufe 3");
  for (int i = 0; i < 6; ++i) text(196, 132 + 10 * i, shade(GREY, 12), STATS[i]);

  // The armour on the hero's figure (region 9).
  inset(40, 33, 97, 185, GREY, 1);
  const int cx = 68;
  disc(cx, 48, 9, shade(STEEL, 8));
  for (int dy = -8; dy <= 0; ++dy) plot(cx - 5, 48 + dy, shade(STEEL, 13));
  line(cx - 6, 50, cx + 6, 50, shade(GREY, 0));
  line(cx, 37, cx, 40, shade(RED, 10));
  box(cx - 3, 57, cx + 3, 61, shade(SKIN, 6));
  for (int y = 62; y <= 108; ++y) {
    const int w = 14 - (y - 62) / 8;
    for (int dx = -w; dx <= w; ++dx) plot(cx + dx, y, dithered(STEEL, 11.5 - (dx + w) * 6.0 / (2 * w), cx + dx, y));
  }
  line(cx, 64, cx, 106, shade(STEEL, 5));
  disc(cx - 16, 66, 6, shade(STEEL, 10));
  disc(cx + 16, 66, 6, shade(STEEL, 7));
  box(cx - 22, 70, cx - 16, 112, shade(STEEL, 8));
  box(cx + 16, 70, cx + 22, 112, shade(STEEL, 6));
  box(cx - 22, 113, cx - 16, 120, shade(WOOD, 6));
  box(cx + 16, 113, cx + 22, 120, shade(WOOD, 5));
  box(cx - 12, 109, cx + 12, 113, shade(WOOD, 4));
  box(cx - 2, 109, cx + 2, 113, shade(GOLD, 11));
  box(cx - 13, 114, cx + 13, 126, shade(STEEL, 6));
  for (int x = cx - 9; x <= cx + 9; x += 6) line(x, 114, x, 126, shade(STEEL, 3));
  box(cx - 11, 127, cx - 2, 170, shade(STEEL, 8));
  box(cx + 2, 127, cx + 11, 170, shade(STEEL, 6));
  disc(cx - 7, 146, 3, shade(STEEL, 12));
  disc(cx + 6, 146, 3, shade(STEEL, 9));
  box(cx - 13, 171, cx - 1, 180, shade(WOOD, 5));
  box(cx + 1, 171, cx + 13, 180, shade(WOOD, 4));

  // The sword in the right hand, the book in the left (regions 10 and 11).
  inset(15, 104, 37, 180, GREY, 1);
  sword(26, 176, 26, 122);
  inset(98, 124, 117, 144, GREY, 1);
  icon_centred(98, 124, 117, 144, book_art(), art_legend());
  return capture_screen();
}

// ---- Picture 2: the spell screen -------------------------------------------

std::vector<uint8_t> spell_screen(const std::string& font) {
  begin_canvas(font);
  stone_box(0, 0, 319, 199, STONE, 3.5, 2.0);
  const std::string title = "Zauberbuch";
  big_text(160 - big_text_width(2, title) / 2, 12, 2, VIOLET, title);

  bevel(72, 44, 244, 146, STONE, 7, true);
  frame(75, 47, 241, 143, shade(GOLD, 6));
  rivets(77, 49, 238, 140);
  text(82, 52, shade(CREAM, 13), "Zauber");
  text(147, 50, shade(CREAM, 13), "Geist-Kraft");

  // The spell window with the runes of the spell (region 10).
  inset(82, 64, 137, 131, VIOLET, 1);
  rune(89, 72, 12, 0, TEAL);
  rune(115, 72, 12, 3, TEAL);
  rune(102, 100, 12, 5, VIOLET);

  // The spirit power slider (region 1).
  inset(147, 59, 213, 72, GREY, 1);
  line(151, 65, 209, 65, shade(GOLD, 8));
  line(151, 66, 209, 66, shade(GOLD, 3));
  for (int x = 151; x <= 209; x += 58 / 6) line(x, 62, x, 63, shade(GREY, 8));
  bevel(180, 61, 187, 70, STEEL, 9, true);

  // Rune list: up, the rune window, down, push into the spell (regions 5, 8, 6, 7).
  button(161, 74, 176, 85);
  glyph(161, 74, 176, 85, Glyph::ArrowUp);
  inset(141, 87, 196, 108, VIOLET, 1);
  rune(147, 90, 8, 1, GOLD);
  rune(165, 90, 8, 4, GOLD);
  rune(183, 90, 8, 2, GOLD);
  button(161, 110, 176, 121);
  glyph(161, 110, 176, 121, Glyph::ArrowDown);
  button(199, 91, 212, 105);
  glyph(199, 91, 212, 105, Glyph::DoubleLeft);

  // Back to the game, discard, cast (regions 2, 3 and 4).
  button(215, 67, 234, 85);
  glyph(215, 67, 234, 85, Glyph::Exit);
  button(216, 90, 232, 103);
  glyph(216, 90, 232, 103, Glyph::Cross);
  button(215, 105, 232, 123);
  glyph(215, 105, 232, 123, Glyph::Star);

  // The spirit strength display (region 9).
  inset(146, 126, 226, 137, GREY, 0);
  for (int k = 0; k < 10; ++k) {
    const int x = 148 + 8 * k;
    box(x, 128, x + 6, 135, shade(TEAL, k < 6 ? 12 - k / 2 : 3));
    line(x, 128, x + 6, 128, shade(TEAL, k < 6 ? 15 : 5));
  }

  candle(36, 150, 40);
  candle(284, 150, 40);
  text_centred(0, 319, 162, shade(CREAM, 12), "Runen in das Zauberfenster");
  text_centred(0, 319, 173, shade(CREAM, 12), "schieben, dann sprechen.");
  return capture_screen();
}

// ---- Picture 3: the hero definition screen ---------------------------------

std::vector<uint8_t> hero_definition(const std::string& font) {
  begin_canvas(font);
  stone_box(0, 0, 319, 199, STEEL, 4.0, 1.5);

  // The name (region 1).
  inset(11, 8, 220, 17, GREY, 1);
  text(14, 9, shade(CREAM, 14), "Name: Alrik_");
  text(236, 9, shade(GOLD, 12), "Held 1");

  // Hit and magic points, their maximum values (regions 2 and 3).
  text_shadowed(20, 26, shade(RED, 12), shade(GREY, 0), "TP");
  text_shadowed(20, 35, shade(BLUE, 12), shade(GREY, 0), "MP");
  inset(47, 25, 188, 44, GREY, 1);
  text(51, 26, shade(RED, 13), "Trefferpunkte  24");
  text(51, 35, shade(BLUE, 13), "Magiepunkte    12");
  inset(216, 25, 282, 44, GREY, 1);
  text(221, 26, shade(GREY, 12), "Max 30");
  text(221, 35, shade(GREY, 12), "Max 20");

  // The attributes (region 4).
  text_shadowed(47, 46, shade(GOLD, 13), shade(GREY, 0), "Eigenschaften");
  inset(45, 56, 203, 122, GREY, 1);
  struct Attribute {
    const char* name;
    int value;
  };
  static const Attribute ATTRIBUTES[] = {{"Stärke", 14},   {"Gewandtheit", 11},  {"Intelligenz", 13},
                                         {"Weisheit", 12}, {"Konstitution", 15}, {"Charisma", 10},
                                         {"Glück", 9}};
  for (int i = 0; i < 7; ++i) {
    const int y = 58 + 9 * i;
    text(49, y, shade(CREAM, 12), ATTRIBUTES[i].name);
    const int v = ATTRIBUTES[i].value;
    box(150, y + 2, 150 + v * 2, y + 5, shade(GREEN, 9));
    line(150, y + 2, 150 + v * 2, y + 2, shade(GREEN, 13));
    const std::string digits = (v < 10 ? " " : "") + std::to_string(v);
    text(184, y, shade(GOLD, 13), digits);
  }

  // The points still to give out (region 5).
  inset(25, 136, 203, 155, GREY, 1);
  text_centred(25, 203, 141, shade(GOLD, 13), "Freie Punkte: 12");

  // End of the definition (region 6).
  button(219, 50, 302, 135);
  shield(260, 60, 36, 44);
  text_centred(219, 302, 114, shade(GOLD, 14), "Fertig");

  // The hero's portrait and how the values are set.
  bevel(219, 142, 302, 192, STONE, 6, true);
  inset(223, 146, 298, 188, GREY, 2);
  hero_face(260, 161);
  text(11, 166, shade(CREAM, 12), "Linke Taste: plus");
  text(11, 177, shade(CREAM, 12), "Rechte Taste: minus");
  return capture_screen();
}

// ---- Picture 4: the new-game menu ------------------------------------------

std::vector<uint8_t> new_game_menu(const std::string& font) {
  begin_canvas(font);
  // Night sky, stars, moon.
  gradient_box(0, 0, 319, 150, BLUE, 0.5, 6.0);
  seed(4);
  for (int i = 0; i < 70; ++i) {
    const int x = static_cast<int>(random_unit() * 320), y = static_cast<int>(random_unit() * 110);
    plot(x, y, random_unit() < 0.3 ? WHITE : STAR);
  }
  crescent(268, 30, 11, CREAM);

  // Hills and the castle on them, dark against the sky.
  for (int x = 0; x < 320; ++x) {
    const int hill = 128 + static_cast<int>(8 * std::sin(x * 0.021) + 5 * std::sin(x * 0.057 + 1.0));
    for (int y = hill; y < 150; ++y) plot(x, y, dithered(MOSS, 1.5 + (y - hill) * 0.05, x, y));
  }
  struct Tower {
    int x1, x2, top;
  };
  static const Tower TOWERS[] = {{20, 44, 70}, {44, 80, 96}, {240, 276, 96}, {276, 300, 66}};
  for (const Tower& t : TOWERS) {
    box(t.x1, t.top, t.x2, 140, shade(GREY, 1));
    for (int x = t.x1; x <= t.x2; x += 6) box(x, t.top - 4, x + 2, t.top - 1, shade(GREY, 1));
    for (int y = t.top + 10; y < 130; y += 18)
      box((t.x1 + t.x2) / 2 - 1, y, (t.x1 + t.x2) / 2 + 1, y + 4, shade(GOLD, 12));
  }

  // Ground, the road to the gate, torches on their posts.
  gradient_box(0, 141, 319, 199, MOSS, 3.0, 5.5);
  for (int y = 141; y < 200; ++y) {
    const int half = 10 + (y - 141) * 60 / 58;
    for (int x = 160 - half; x <= 160 + half; ++x) plot(x, y, dithered(STONE, 4.0 + (y - 141) * 0.09, x, y));
  }
  for (int cx : {60, 260}) {
    box(cx - 2, 112, cx + 2, 160, shade(WOOD, 4));
    line(cx - 2, 112, cx - 2, 160, shade(WOOD, 7));
    torch(cx, 84, 30);
  }

  const std::string title = "Neues Spiel";
  big_text(160 - big_text_width(2, title) / 2, 18, 2, GOLD, title);
  text_centred(0, 319, 44, shade(CREAM, 12), "Spiel 1 oder Spiel 2");

  // The menu (regions 1 to 4).
  bevel(96, 71, 223, 129, STONE, 6, true);
  frame(99, 74, 220, 126, shade(GOLD, 6));
  menu_entry(102, 77, 217, 86, "Zurücksetzen", false);
  menu_entry(102, 87, 217, 95, "Helddefinition", false);
  menu_entry(102, 96, 217, 113, "Spiel starten", true);
  menu_entry(102, 114, 217, 123, "Zurück zu DOS", false);

  text_centred(0, 319, 186, shade(GREY, 10), "Ein Führer durch die Bildschirme");
  return capture_screen();
}

}  // namespace demo
