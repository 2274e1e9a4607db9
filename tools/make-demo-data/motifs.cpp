// motifs.cpp - corridor, flames, weapons, runes and icons of the demo pictures.
#include "motifs.h"

#include <algorithm>
#include <cmath>

#include "demo_palette.h"

using namespace dosgfx;

namespace demo {
namespace {

// A hash of two integers to 0..1, for textures that must not change between
// runs or between neighbouring calls.
double hash01(int a, int b) {
  // The casts to unsigned make the multiplications wrap modulo 2^32, so negative coordinates are
  // valid input and give the same value in every run.
  uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Dividing the low 24 bits by 2^24 keeps the result below 1, so 1.0 itself cannot come out.
  return (h & 0xFFFFFF) / 16777216.0;
}

// Brick texture: 1 on the face of a block, lower on mortar, with a tone per block.
double bricks(double u, double v, double course, double length, int salt) {
  const double row = std::floor(v / course);
  // Odd rows shift by half a block for the running bond. In a negative odd row % 2 gives -1, which
  // still counts as true, so the pattern carries on across zero.
  const double shifted = u / length + (static_cast<int>(row) % 2 ? 0.5 : 0.0);
  const double col = std::floor(shifted);
  const double fu = shifted - col, fv = v / course - row;
  // The salt moves only the column that is hashed, so two surfaces with the same block size get
  // different tones while their joints stay in place. Tones run from 0.78 to just under 1.08.
  const double tone = 0.78 + 0.30 * hash01(static_cast<int>(col) + salt, static_cast<int>(row));
  // The distance to the nearest side, as a fraction of the block. The factor 2.2 makes vertical
  // distances count for more, so mortar takes 5% of the length at each end but only about 2.3% of
  // the course at top and bottom.
  const double edge = std::min({fu, 1 - fu, fv * 2.2, (1 - fv) * 2.2});
  if (edge < 0.05) return 0.30;
  return tone * (edge < 0.12 ? 0.85 : 1.0);
}

}  // namespace

// ---- Corridor --------------------------------------------------------------

void corridor(int x1, int y1, int x2, int y2) {
  // The vanishing point sits 4% of the height above the middle, which shows a little more floor
  // than ceiling.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0 - (y2 - y1) * 0.04;
  const double focal = (x2 - x1) * 0.55;
  // World units with the eye at the origin, y growing downwards and z into the picture. The
  // ceiling is therefore negative, and the walls stand at x = -1 and x = 1.
  constexpr double HALF_WIDTH = 1.0, FLOOR_Y = 0.85, CEILING_Y = -1.05, FAR_Z = 4.6;
  // Torches on both walls, the left one nearer.
  struct Light {
    double x, y, z, power;
  };
  // The x of 0.93 keeps each light just inside its wall. The same entries light the surfaces and
  // place the drawn torches, so moving one here moves both.
  const Light lights[] = {{-0.93, -0.22, 1.7, 1.25}, {0.93, -0.22, 3.6, 0.9}};

  for (int py = y1; py <= y2; ++py) {
    for (int px = x1; px <= x2; ++px) {
      // The ray through the pixel is (u, v, 1), so the factor t that scales it to a surface is
      // also the depth of the hit.
      const double u = (px - cx) / focal, v = (py - cy) / focal;
      double t = 1e9;
      int surface = 0;  // 1 wall, 2 floor, 3 ceiling, 4 far wall
      // The nearest surface wins, so each test replaces t only if its own hit is closer. With u =
      // 0.5 and v = 0 the wall is hit at depth 2; with u = 0.1 it would be at 10, so the far wall
      // at 4.6 takes over. The 1e-9 limits avoid a division by zero along the axes.
      if (std::fabs(u) > 1e-9) t = HALF_WIDTH / std::fabs(u), surface = 1;
      if (v > 1e-9 && FLOOR_Y / v < t) t = FLOOR_Y / v, surface = 2;
      if (v < -1e-9 && CEILING_Y / v < t) t = CEILING_Y / v, surface = 3;
      if (t > FAR_Z) t = FAR_Z, surface = 4;
      const double hx = u * t, hy = v * t, hz = t;

      int ramp = STONE;
      double albedo = 1.0;
      switch (surface) {
        case 1:
          // Side walls are textured by depth and height, and the two salts keep left and right
          // from mirroring each other.
          albedo = bricks(hz, hy + 2.0, 0.36, 0.74, hx < 0 ? 11 : 53);
          break;
        case 2: {
          ramp = GREY;
          const double tiles = bricks(hx + 3.0, hz, 0.62, 0.62, 97);
          // The grain is hashed from screen pixels, not from the floor position, so it stays
          // equally fine at every distance.
          albedo = 0.75 * tiles + 0.1 * hash01(px, py);
          break;
        }
        case 3:
          albedo = 0.55 * bricks(hx + 3.0, hz, 0.5, 0.9, 31);
          break;
        case 4: {
          // The far wall with a wooden door in it.
          const bool in_door = std::fabs(hx) < 0.42 && hy > -0.45;
          // The arch is the upper part of an ellipse centred at y = -0.45 with half-axes 0.42 and
          // 0.17, whose squares are 0.1764 and 0.0289. It joins the straight door without a step
          // because both are 0.42 wide on each side.
          const bool door_arch =
              std::fabs(hx) < 0.42 && hy > -0.62 && hx * hx / 0.1764 + (hy + 0.45) * (hy + 0.45) / 0.0289 < 1;
          if (in_door || door_arch) {
            ramp = WOOD;
            // Six planks of 0.14 fill the door's width of 0.84, and the first tenth of each is a
            // dark groove. Adding 0.42 keeps the argument positive, as fmod would otherwise return
            // negative remainders.
            const double plank = std::fmod(hx + 0.42, 0.14) / 0.14;
            albedo = plank < 0.1 ? 0.45 : 0.85 + 0.15 * hash01(static_cast<int>((hx + 0.42) / 0.14), 7);
            if (std::fabs(hy - 0.0) < 0.035 || std::fabs(hy - 0.55) < 0.035) ramp = GREY, albedo = 0.5;
            if (std::fabs(hx - 0.28) < 0.04 && std::fabs(hy - 0.28) < 0.04) ramp = GOLD, albedo = 1.2;
          } else {
            albedo = bricks(hx + 3.0, hy + 2.0, 0.36, 0.74, 71);
            if (std::fabs(hx) < 0.49 && hy > -0.70) albedo *= 0.6;  // the door's stone frame in shadow
          }
          break;
        }
      }
      // Ambient light falls from 0.88 at the eye to about 0.18 at the far wall.
      const double ambient = 0.08 + 0.8 / (1.0 + 0.35 * hz * hz);
      double torchlight = 0;
      for (const Light& l : lights) {
        // The 1 in the divisor limits the light to the torch's own power at distance 0. Nothing
        // casts a shadow.
        const double dx = hx - l.x, dy = hy - l.y, dz = hz - l.z;
        torchlight += l.power / (1.0 + 4.0 * (dx * dx + dy * dy + dz * dz));
      }
      const double s = std::clamp(albedo * (ambient + torchlight) * 9.5, 0.0, 15.0);
      // Where the torches outshine the ambient light the stone takes their
      // warm colour, dithered in gradually.
      const double warm = torchlight / (ambient + torchlight);
      // The warm share starts to show above 0.45; at 0.65 the left side is 0.5, which is compared
      // with the pixel's dither threshold. Floor and door have other ramps and keep their own
      // colour.
      const bool warm_pixel = ramp == STONE && (warm - 0.45) * 2.5 > bayer(px, py);
      plot(px, py, warm_pixel ? dithered(WOOD, s * 0.95 + 1.0, px, py) : dithered(ramp, s, px, py));
    }
  }

  // The torches themselves, projected onto the view.
  for (const Light& l : lights) {
    // Drawn after the pixel loop, which would otherwise paint over them. Position and size are
    // both divided by depth, so in a corridor 320 wide the near torch is 35 pixels high and the
    // far one 16.
    const int tx = static_cast<int>(cx + focal * l.x / l.z);
    const int ty = static_cast<int>(cy + focal * l.y / l.z);
    const int size = static_cast<int>(focal * 0.34 / l.z);
    torch(tx, ty - size / 2, size);
  }
}

// ---- Fire and light --------------------------------------------------------

void flame(int cx, int base_y, int height) {
  const int half = std::max(1, height / 3);
  for (int dy = 0; dy < height; ++dy) {
    const double t = static_cast<double>(dy) / height;  // 0 at the base, 1 at the tip
    // The outline is a single column at the base, is widest about halfway up at some 0.65 of half,
    // and narrows again to the tip.
    const double width = half * std::sin(3.14159 * (0.25 + 0.75 * (1 - t))) * (1 - 0.6 * t);
    // The sway is at most 6% of the height and is cut to whole pixels below, so a flame under 17
    // high, such as the candle's 12, stands straight.
    const double sway = std::sin(t * 5.0) * height * 0.06;
    const int w = static_cast<int>(width + 0.5);
    for (int dx = -w; dx <= w; ++dx) {
      // Adding 0.5 keeps edge below 1 at the outermost pixel. A row one pixel wide counts as the
      // centre and can take the core colour.
      const double edge = w ? std::fabs(static_cast<double>(dx)) / (w + 0.5) : 0;
      uint8_t c = FLAME_EDGE;
      // The later test overrides the earlier one, so the core must come last, as its limits lie
      // inside those of the middle colour.
      if (edge < 0.75 && t < 0.85) c = FLAME_MID;
      if (edge < 0.40 && t < 0.55) c = FLAME_CORE;
      plot(cx + dx + static_cast<int>(sway), base_y - dy, c);
    }
  }
}

void torch(int cx, int top_y, int height) {
  // The flame takes the upper half, but at least 3 rows. A height below 3 therefore leaves no
  // shaft at all.
  const int flame_height = std::max(3, height * 5 / 10);
  const int shaft_top = top_y + flame_height;
  const int w = std::max(1, height / 8);
  for (int y = shaft_top; y <= top_y + height; ++y) {
    // Each side narrows by up to w / 2 towards the bottom: at height 30, w is 3 and the last row
    // is drawn in by 1. The divisor would be 0 at height 3, hence the max.
    const int taper = (y - shaft_top) * w / std::max(1, height - flame_height) / 2;
    line(cx - w + taper, y, cx + w - taper, y, shade(WOOD, 5));
    plot(cx - w + taper, y, shade(WOOD, 8));
  }
  line(cx - w - 1, shaft_top, cx + w + 1, shaft_top, shade(GREY, 7));
  line(cx - w - 1, shaft_top + 1, cx + w + 1, shaft_top + 1, shade(GREY, 4));
  // The base is one row above the metal rim, so the flame's topmost row is exactly top_y.
  flame(cx, shaft_top - 1, flame_height);
}

// base_y is the last row of the wax; the holder takes the three rows below it. Wick and flame
// stand above height, reaching 13 rows over the wax, and the flame covers the upper wick pixel.
void candle(int cx, int base_y, int height) {
  const int w = 3;
  box(cx - w, base_y - height, cx + w, base_y, shade(CREAM, 11));
  line(cx - w, base_y - height, cx - w, base_y, shade(CREAM, 14));
  line(cx + w, base_y - height, cx + w, base_y, shade(CREAM, 7));
  box(cx - w - 4, base_y + 1, cx + w + 4, base_y + 3, shade(GOLD, 8));
  line(cx - w - 4, base_y + 1, cx + w + 4, base_y + 1, shade(GOLD, 13));
  line(cx, base_y - height - 1, cx, base_y - height - 2, shade(GREY, 1));
  flame(cx, base_y - height - 2, 12);
}

// ---- Weapons and emblems ---------------------------------------------------

void sword(int tip_x, int tip_y, int hilt_x, int hilt_y) {
  const double dx = hilt_x - tip_x, dy = hilt_y - tip_y;
  // The minimum of 1 avoids dividing by zero when tip and hilt coincide.
  const double len = std::max(1.0, std::hypot(dx, dy));
  const double ux = dx / len, uy = dy / len;  // tip towards hilt
  const double nx = -uy, ny = ux;             // across the blade
  // Turns blade coordinates, along from the tip and across from the centre line, into screen
  // pixels, so everything below is written once for any direction.
  auto at = [&](double along, double across, int& x, int& y) {
    x = static_cast<int>(std::lround(tip_x + ux * along + nx * across));
    y = static_cast<int>(std::lround(tip_y + uy * along + ny * across));
  };
  int ax, ay, bx, by;
  // Blade: a light edge, a dark edge, a fuller in the middle.
  for (double a = 0; a <= len; a += 0.5) {
    // The half-width grows from 0.6 at the tip to 2 within 2.8 pixels. Half-pixel steps in both
    // directions keep a slanted blade free of holes.
    const double half = std::min(2.0, 0.6 + a * 0.5);
    for (double c = -half; c <= half; c += 0.5) {
      at(a, c, ax, ay);
      plot(ax, ay, c < -0.6 ? shade(STEEL, 14) : c > 0.6 ? shade(STEEL, 6) : shade(STEEL, 11));
    }
  }
  // Cross-guard, grip and pommel beyond the hilt point.
  at(len, -6, ax, ay);
  at(len, 6, bx, by);
  line(ax, ay, bx, by, shade(GOLD, 10));
  at(len + 1, -6, ax, ay);
  at(len + 1, 6, bx, by);
  line(ax, ay, bx, by, shade(GOLD, 6));
  // The grip and pommel reach about 12 pixels past the hilt point, so a caller has to leave that
  // room. On the hero page the hilt is at y = 122 and the pommel's centre at 112.
  for (double a = len + 2; a <= len + 8; a += 0.5) {
    at(a, -1, ax, ay);
    at(a, 1, bx, by);
    line(ax, ay, bx, by, shade(WOOD, (static_cast<int>(a * 2) % 3) ? 5 : 8));
  }
  at(len + 10, 0, ax, ay);
  disc(ax, ay, 2, shade(GOLD, 9));
  plot(ax - 1, ay - 1, shade(GOLD, 14));
}

void shield(int cx, int top_y, int width, int height) {
  const int half = width / 2;
  for (int dy = 0; dy < height; ++dy) {
    const double t = static_cast<double>(dy) / height;
    // The sides are straight for 45% of the height and then follow a quarter ellipse to the point.
    // At 36 by 44, row 30 has t = 0.68 and a half-width of 16 instead of 18.
    const double w = t < 0.45 ? half : half * std::sqrt(std::max(0.0, 1 - (t - 0.45) / 0.55 * (t - 0.45) / 0.55));
    const int wi = static_cast<int>(w);
    for (int dx = -wi; dx <= wi; ++dx) {
      const bool rim = std::abs(dx) >= wi - 1 || dy <= 1;
      const bool cross = std::abs(dx) <= 1 || std::abs(dy - height * 2 / 5) <= 1;
      // The rim wins over the cross, and the left half of the field is two shades lighter, as if
      // lit from that side.
      uint8_t c = rim ? shade(GOLD, 10) : cross ? shade(GOLD, 12) : shade(RED, 7 + (dx < 0 ? 2 : 0));
      plot(cx + dx, top_y + dy, c);
    }
  }
}

// The index wraps after six runes, but must not be negative because % keeps the sign. At size 12
// the strokes span 12 by 19 pixels, and the glow adds one pixel on every side.
void rune(int x, int y, int size, int which, int ramp) {
  // Strokes on a 10 x 16 grid.
  struct Stroke {
    int x1, y1, x2, y2;
  };
  static const std::vector<Stroke> RUNES[] = {
      {{2, 0, 2, 16}, {2, 5, 9, 0}, {2, 10, 9, 5}},   // fehu
      {{1, 16, 1, 0}, {1, 0, 9, 5}, {9, 5, 9, 16}},   // uruz
      {{2, 0, 2, 16}, {2, 4, 8, 8}, {8, 8, 2, 12}},   // thurisaz
      {{5, 0, 5, 16}, {5, 7, 0, 1}, {5, 7, 10, 1}},   // algiz
      {{5, 0, 5, 16}, {5, 0, 0, 6}, {5, 0, 10, 6}},   // tiwaz
      {{8, 0, 2, 6}, {2, 6, 8, 10}, {8, 10, 2, 16}},  // sowilo
  };
  const double k = size / 10.0;
  auto strokes = [&](int width_extra, uint8_t colour) {
    for (const Stroke& s : RUNES[which % 6]) {
      const int ax = x + static_cast<int>(s.x1 * k), ay = y + static_cast<int>(s.y1 * k);
      const int bx = x + static_cast<int>(s.x2 * k), by = y + static_cast<int>(s.y2 * k);
      // An extra of 1 draws each stroke nine times, shifted by up to a pixel each way; 0 draws it
      // once.
      for (int ox = -width_extra; ox <= width_extra; ++ox)
        for (int oy = -width_extra; oy <= width_extra; ++oy) line(ax + ox, ay + oy, bx + ox, by + oy, colour);
    }
  };
  // The glow has to be drawn first, or it would cover the cut.
  strokes(1, shade(ramp, 6));   // glow
  strokes(0, shade(ramp, 14));  // the cut
}

void crescent(int cx, int cy, int radius, int ramp) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const double d = std::hypot(dx, dy);
      // A second disc, 0.85 of the radius and shifted to the upper right, is cut out of the first,
      // which leaves the sickle at the lower left.
      const double d2 = std::hypot(dx - radius * 0.55, dy + radius * 0.35);
      if (d <= radius && d2 > radius * 0.85) {
        // The shade falls from about 14.5 at the upper left to 7.5 at the lower right. Radius 0
        // never gets to this division, since its only pixel fails the test above.
        const double s = 13.5 - 5.0 * (dx + dy + radius) / (2.0 * radius);
        plot(cx + dx, cy + dy, dithered(ramp, s, cx + dx, cy + dy));
      }
    }
  }
}

// ---- Icons -----------------------------------------------------------------

void glyph(int x1, int y1, int x2, int y2, Glyph which) {
  // The other three arrows are derived from this one, so a change here changes all four.
  // Transposing moves the tip from the top to the left edge.
  static const Art ARROW_UP = {
      "....X....", "...XXX...", "..XXXXX..", ".XXXXXXX.", "XXXXXXXXX",
      "...XXX...", "...XXX...", "...XXX...", "...XXX...",
  };
  static const Art TURN_LEFT = {
      "...X.........", "..XX.........", ".XXXXXXXXXX..", "XXXXXXXXXXXX.", ".XXXXXXXXXXXX",
      "..XX......XXX", "...X......XXX", "..........XXX", "..........XXX",
  };
  static const Art DOUBLE_LEFT = {
      "...X...X", "..XX..XX", ".XXX.XXX", "XXXXXXXX", ".XXX.XXX", "..XX..XX", "...X...X",
  };
  static const Art CROSS = {
      "XX.....XX", "XXX...XXX", ".XXX.XXX.", "..XXXXX..", "...XXX...",
      "..XXXXX..", ".XXX.XXX.", "XXX...XXX", "XX.....XX",
  };
  static const Art STAR_ART = {
      ".....X.....", ".....X.....", "....XXX....", "XXXXXXXXXXX", ".XXXXXXXXX.",
      "...XXXXX...", "...XX.XX...", "..XX...XX..", ".X.......X.",
  };
  static const Art SWAP = {
      "...X.......", "..XX.......", ".XXXXXXXXX.", "..XX.......", "...X.......", "...........",
      ".......X...", ".......XX..", ".XXXXXXXXX.", ".......XX..", ".......X...",
  };
  static const Art EXIT = {
      "XXXXXX.....", "X....X.....", "X....X..X..", "X....X..XX.", "X..XXXXXXXX",
      "X....X..XX.", "X....X..X..", "X....X.....", "XXXXXX.....",
  };
  Art art;
  uint8_t colour = shade(GOLD, 12);
  switch (which) {
    case Glyph::ArrowUp:
      art = ARROW_UP;
      break;
    case Glyph::ArrowDown:
      art = flipped_vertically(ARROW_UP);
      break;
    case Glyph::ArrowLeft:
      art = transposed(ARROW_UP);
      break;
    case Glyph::ArrowRight:
      art = flipped_horizontally(transposed(ARROW_UP));
      break;
    case Glyph::TurnLeft:
      art = TURN_LEFT;
      break;
    case Glyph::TurnRight:
      art = flipped_horizontally(TURN_LEFT);
      break;
    case Glyph::DoubleLeft:
      art = DOUBLE_LEFT;
      break;
    case Glyph::Cross:
      art = CROSS;
      // The one icon that is not gold.
      colour = shade(RED, 12);
      break;
    case Glyph::Star:
      art = STAR_ART;
      break;
    case Glyph::Swap:
      art = SWAP;
      break;
    case Glyph::Exit:
      art = EXIT;
      break;
  }
  // The shadow is the same art one pixel to the right and down, and goes first so that the icon
  // covers it. Each shape uses only 'X', so a single legend entry recolours it.
  icon_centred(x1 + 1, y1 + 1, x2 + 1, y2 + 1, art, {{'X', shade(GREY, 0)}});
  icon_centred(x1, y1, x2, y2, art, {{'X', colour}});
}

// A letter newly used in one of the arts below needs an entry here. Case does not tell light from
// dark: 'r' is lighter than 'R', but 'G' is lighter than 'g'.
std::vector<Legend> art_legend() {
  return {{'K', shade(GREY, 0)},
          {'k', shade(GREY, 4)},
          {'g', shade(GREY, 9)},
          {'G', shade(GREY, 13)},
          {'W', WHITE},
          {'B', shade(BLUE, 8)},
          {'b', shade(BLUE, 12)},
          {'R', shade(RED, 9)},
          {'r', shade(RED, 13)},
          {'d', shade(RED, 4)},
          {'Y', shade(GOLD, 11)},
          {'y', shade(GOLD, 7)},
          {'w', shade(WOOD, 7)},
          {'o', shade(WOOD, 11)},
          {'t', shade(TEAL, 11)},
          {'T', shade(TEAL, 14)},
          {'c', shade(CREAM, 12)},
          {'v', shade(VIOLET, 10)}};
}

Art disk_art() {
  return {
      "KKKKKKKKKKKKK.", "KBBgGGGGGgBBKK", "KBBgKKgGGgBBBK", "KBBgKKgGGgBBBK", "KBBgGGGGGgBBBK", "KBBBBBBBBBBBBK",
      "KBWWWWWWWWWWBK", "KBWkkkkkkkWWBK", "KBWWWWWWWWWWBK", "KBWkkkkkWWWWBK", "KBWWWWWWWWWWBK", "KKKKKKKKKKKKKK",
  };
}

Art info_art() {
  return {
      "....KKKKK....", "..KKbbbbbKK..", ".KbbbbWbbbbK.", ".KbbbWWWbbbK.", "KbbbbbWbbbbbK",
      "KbbbbbbbbbbbK", "KbbbbWWWbbbbK", "KbbbbbWWbbbbK", "KbbbbbWWbbbbK", ".KbbbbWWbbbK.",
      ".KbbbWWWWbbK.", "..KKbbbbbKK..", "....KKKKK....",
  };
}

Art printer_art() {
  return {
      "....KKKKKKKKKK....", "....KWWWWWWWWK....", "....KWkkkkkkWK....", "....KWWWWWWWWK....", "..KKKKKKKKKKKKKK..",
      ".KGGGGGGGGGGGGGGK.", ".KGgggggggggggYGK.", ".KGggggggggggggGK.", ".KkkkkkkkkkkkkkkK.", ".KkKKKKKKKKKKKKkK.",
      ".KkkKWWWWWWWWKkkK.", "..KKKWkkkkkkWKKK..", "....KWWWWWWWWK....", "....KWkkkkkWWK....", "....KKKKKKKKKK....",
  };
}

Art mouth_art() {
  return {
      ".....RRRR..RRRR.....", "...RRrrrRRRRrrrRR...", ".RRRrrrrrRRrrrrrRRR.",
      "RRRRRRRRRRRRRRRRRRRR", "dRdKKKKKKKKKKKKKKdRd", ".dRRRRRRRRRRRRRRRRd.",
      "..dRRRRrrrrrRRRRd...", "....ddRRRRRRRdd.....", "......dddddddd......",
  };
}

// Potion, key and bread are all 12 wide, and the play screen places them 18 pixels apart in its
// item window, so a wider one would eat into the gap.
Art potion_art() {
  return {
      "....KKK.....", "....KoK.....", "....KoK.....", "...KggGK....", "..KgBBBgK...", ".KBBbbBBBK..",
      ".KBbWbBBBK..", ".KBBbBBBBK..", ".KBBBBBBBK..", "..KBBBBBK...", "...KKKKK....",
  };
}

Art key_art() {
  return {
      "..KKKK......", ".KYYYYK.....", "KYy..yYK....", "KY....YK....", "KYy..yYKKKKK",
      ".KYYYYYYYYYK", "..KKKKKYKYKK", "......KYKYK.", ".......K.K..",
  };
}

Art bread_art() {
  return {
      "...KKKKKK...", "..KooooooK..", ".KoowwoowoK.", "KowwowwowwoK",
      "KowwwwwwwwoK", "KwwwwwwwwwwK", ".KwwwwwwwwK.", "..KKKKKKKK..",
  };
}

Art book_art() {
  return {
      ".KKKKKKKKKKKKKKK.", "KRRRRRRRRRRRRRRRK", "KRdRRRRRRRRRRRdRK", "KRRRRRRYYYRRRRRRK", "KRRRRRYyRyYRRRRRK",
      "KRRRRRYRRRYRRRRRK", "KRRRRRYyRyYRRRRRK", "KRRRRRRYYYRRRRRRK", "KRRRRRRRRRRRRRRRK", "KRdRRRRRRRRRRRdRK",
      "KRRRRRRRRRRRRRRRK", "KccccccccccccccRK", "KcgggggggggggggcK", "KKKKKKKKKKKKKKKKK",
  };
}

// The five bar icons have to stay 5 by 4: a bar has four rows inside its border and starts its
// track 9 pixels from the left edge, which leaves two columns free after the icon.
Art heart_art() { return {".r.r.", "rrrrr", ".rrr.", "..r.."}; }
Art star_art() { return {"..b..", "bbbbb", ".bbb.", "b...b"}; }
Art food_art() { return {".ooo.", "oowoo", "ooooo", ".w.w."}; }
Art drop_art() { return {"..t..", ".tTt.", "tTttt", ".ttt."}; }
Art moon_art() { return {".vvv.", "vv...", "vv...", ".vvv."}; }

}  // namespace demo
