// canvas.cpp - clipped drawing helpers over the library's raster, sprite
// and text routines, for the demo pictures.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <dosgfx/dosgfx.h>
#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/text/font.h>

#include "demo_palette.h"

using namespace dosgfx;

namespace demo {
namespace {

// Draws clipped shapes, shaded surfaces, pixel art and labels onto one shared 320x200 screen.
// begin_canvas has to run first, since it sets the mode, the target and the font; the drawing
// helpers then paint over one another in call order, and capture_screen copies out the result.
// Shapes and surfaces come down to plot or line, which do the clipping. Fractional shades pass
// through dithered, which picks a palette index by pixel position. The noise state is shared too,
// so a stone_box leaves it reseeded for whoever draws random numbers next.
constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;

// Must never be 0, because xorshift turns 0 into 0 for ever; seed therefore replaces 0 with 1.
uint32_t noise_state = 1;

bool on_screen(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }

// Whether the loaded glyph table is the whole of the font file: the library
// goes on with what it could read of a short or unreadable font, but a
// label drawn with half a font would be a wrong picture written as good.
bool font_loaded_whole(const std::string& font_path) {
  if (font_glyphs == nullptr) return false;
  constexpr size_t HEADER = 4;  // width and height, 16 bits each
  // One byte per glyph pixel for 256 glyphs: an 8x9 font has 256 * 72 = 18432 bytes, 18436 with
  // the header. Starting from size_t keeps the whole product in that type.
  const size_t table = size_t{256} * glyph_width * glyph_height;
  // One byte more than the font: a longer file is no match either. Made
  // before the file is open, so that a failed allocation leaves nothing open.
  std::vector<uint8_t> bytes(HEADER + table + 1);
  std::FILE* file = std::fopen(font_path.c_str(), "rb");
  if (file == nullptr) return false;
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  // Has to be asked before fclose, after which the stream may no longer be used.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed && got == HEADER + table && std::memcmp(bytes.data() + HEADER, font_glyphs, table) == 0;
}

}  // namespace

// ---- Set-up ----------------------------------------------------------------

void begin_canvas(const std::string& font_path) {
  reset_library();
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
  if (!font_path.empty()) {
    load_font(font_path.c_str());
    if (!font_loaded_whole(font_path)) throw std::runtime_error(font_path + ": cannot read back the labels' font");
  }
  // Index 0 lies below the ramps, which start at 1, and make_palette leaves its entry at zeros, so
  // it is black under every tint.
  box(0, 0, W - 1, H - 1, 0);
}

std::vector<uint8_t> capture_screen() {
  std::vector<uint8_t> picture(static_cast<size_t>(W) * H);
  blit_copy(0, 0, W, H, picture.data(), DIR_CAPTURE);
  return picture;
}

// ---- Noise and dithering ---------------------------------------------------

void seed(uint32_t value) { noise_state = value ? value : 1; }

// Each step can be undone, so a non-zero state never reaches 0; bits shifted out of the 32 are
// simply dropped.
uint32_t random_u32() {
  // xorshift32: small, fast, and the same sequence everywhere.
  noise_state ^= noise_state << 13;
  noise_state ^= noise_state >> 17;
  noise_state ^= noise_state << 5;
  return noise_state;
}

// Keeps the top 24 bits and divides by 2 to the 24th, so the largest result is 16777215 /
// 16777216, still below 1.
double random_unit() { return (random_u32() >> 8) / 16777216.0; }

double bayer(int x, int y) {
  static const int MATRIX[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step centres the 16 thresholds, from 0.03125 to 0.96875. The masks repeat the matrix
  // every four pixels.
  return (MATRIX[y & 3][x & 3] + 0.5) / 16.0;
}

uint8_t dithered(int ramp, double s, int x, int y) {
  // Shade n fills the whole 4x4 cell at s = n + 0.5, and a whole s mixes two shades evenly: 7.5
  // gives solid 7, 8.0 gives eight pixels of 7 and eight of 8. shade clamps what falls outside the
  // ramp.
  return shade(ramp, static_cast<int>(std::floor(s + bayer(x, y) - 0.5)));
}

// ---- Pixels and lines ------------------------------------------------------

void plot(int x, int y, uint8_t colour) {
  // Tested before the narrowing, so a large coordinate cannot wrap round into the screen.
  if (on_screen(x, y)) put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}

uint8_t pixel_at(int x, int y) {
  return on_screen(x, y) ? static_cast<uint8_t>(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y))) : 0;
}

void line(int x1, int y1, int x2, int y2, uint8_t colour) {
  // With both ends on the screen, all of the line is, so the library may draw it unclipped.
  // Otherwise every step is walked and plot drops those outside; the ends must fit in int16_t, as
  // they are narrowed before that.
  if (on_screen(x1, y1) && on_screen(x2, y2)) {
    draw_line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2),
              colour);
    return;
  }
  walk_line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2),
            [colour](int16_t x, int16_t y) { plot(x, y, colour); });
}

void box(int x1, int y1, int x2, int y2, uint8_t colour) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, W - 1);
  y2 = std::min(y2, H - 1);
  // The x test matters for a box beside the screen: columns 330 to 340 become 330 to 319, and line
  // would draw that backwards and touch column 319. Corners given in reverse order draw nothing.
  for (int y = y1; y <= y2 && x1 <= x2; ++y) line(x1, y, x2, y, colour);
}

void frame(int x1, int y1, int x2, int y2, uint8_t colour) {
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
}

void disc(int cx, int cy, int radius, uint8_t colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Half the row's width, rounded down: radius 5 at dy 3 gives sqrt(16.25), so 4; at dy 5 it
    // gives sqrt(0.25), so 0 and a single pixel.
    const int dx = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy) + 0.25));
    line(cx - dx, cy + dy, cx + dx, cy + dy, colour);
  }
}

void ring(int cx, int cy, int radius, uint8_t colour) {
  // Midpoint circle.
  int x = radius, y = 0, err = 1 - radius;
  // Walks one eighth of the circle and mirrors each point eight ways. Radius 5 visits (5,0),
  // (5,1), (5,2) and (4,3), then stops as x falls below y.
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) plot(cx + p[0], cy + p[1], colour);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      // err is updated from the new x and y, so both must move first.
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// ---- Surfaces --------------------------------------------------------------

void gradient_box(int x1, int y1, int x2, int y2, int ramp, double shade_top, double shade_bottom) {
  // At least 1, so that a single row does not divide by zero; it then gets shade_top.
  const int rows = std::max(1, y2 - y1);
  for (int y = y1; y <= y2; ++y) {
    const double s = shade_top + (shade_bottom - shade_top) * (y - y1) / rows;
    for (int x = x1; x <= x2; ++x) plot(x, y, dithered(ramp, s, x, y));
  }
}

void stone_box(int x1, int y1, int x2, int y2, int ramp, double base, double spread) {
  // Courses of blocks 12 rows high, offset by half a block every course, with
  // a grain of noise and dark mortar lines.
  constexpr int COURSE = 12;
  constexpr int BLOCK = 22;
  for (int y = y1; y <= y2; ++y) {
    const int course = (y - y1) / COURSE;
    const int row_in = (y - y1) % COURSE;
    // Odd courses start 11 columns into a block, so their first block shows only its right half.
    const int offset = (course % 2) * (BLOCK / 2);
    for (int x = x1; x <= x2; ++x) {
      const int col_in = (x - x1 + offset) % BLOCK;
      // A course across the screen has at most 16 blocks, so steps of 37 keep the numbers of
      // different courses apart.
      const int block_id = (x - x1 + offset) / BLOCK + course * 37;
      // Seeding from the block number gives all pixels of a block the same tone without storing
      // it.
      seed(static_cast<uint32_t>(block_id) * 2654435761u + 17);
      const double block_tone = (random_unit() - 0.5) * spread;
      // Reseeds from the screen position, so the grain does not depend on drawing order; the
      // block's tone must already have been drawn.
      seed(((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) + 1);
      const double grain = (random_unit() - 0.5) * 1.2;
      double s = base + block_tone + grain;
      // Mortar replaces the shade, dropping tone and grain, while the edges only adjust it. The
      // order decides corners: mortar wins over the lit edge, and that over the dark one.
      if (row_in == 0 || col_in == 0)
        s = base - 3.5;
      else if (row_in == 1 || col_in == 1)
        s += 1.0;  // lit upper-left edge of the block
      else if (row_in == COURSE - 1 || col_in == BLOCK - 1)
        s -= 1.2;
      plot(x, y, dithered(ramp, s, x, y));
    }
  }
}

void bevel(int x1, int y1, int x2, int y2, int ramp, int face, bool raised) {
  box(x1, y1, x2, y2, shade(ramp, face));
  // Face 7 gives 11 and 9 for the light sides and 2 and 5 for the dark ones; shade clamps faces
  // near a ramp's end.
  const uint8_t light = shade(ramp, face + 4), lighter = shade(ramp, face + 2);
  const uint8_t dark = shade(ramp, face - 5), darker = shade(ramp, face - 2);
  const uint8_t tl_outer = raised ? light : dark, tl_inner = raised ? lighter : darker;
  const uint8_t br_outer = raised ? dark : light, br_inner = raised ? darker : lighter;
  line(x1, y1, x2, y1, tl_outer);
  line(x1, y1, x1, y2, tl_outer);
  line(x1 + 1, y1 + 1, x2 - 1, y1 + 1, tl_inner);
  line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, tl_inner);
  // Starting one pixel in leaves the bottom-left and top-right corners to the top-left colour; the
  // inner ring does the same.
  line(x1 + 1, y2, x2, y2, br_outer);
  line(x2, y1 + 1, x2, y2, br_outer);
  line(x1 + 2, y2 - 1, x2 - 1, y2 - 1, br_inner);
  line(x2 - 1, y1 + 2, x2 - 1, y2 - 1, br_inner);
}

void inset(int x1, int y1, int x2, int y2, int ramp, int fill) {
  box(x1, y1, x2, y2, shade(ramp, fill));
  line(x1, y1, x2, y1, shade(ramp, 0));
  line(x1, y1, x1, y2, shade(ramp, 0));
  line(x1 + 1, y2, x2, y2, shade(ramp, fill + 6));
  line(x2, y1 + 1, x2, y2, shade(ramp, fill + 6));
}

void button(int x1, int y1, int x2, int y2) {
  frame(x1, y1, x2, y2, shade(GREY, 0));
  bevel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, STEEL, 7, true);
}

// ---- Pixel art -------------------------------------------------------------

void icon(int x, int y, const Art& rows, const std::vector<Legend>& legend) {
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The search does not stop at a match, so with a repeated key the last entry shows.
      for (const Legend& l : legend)
        if (l.key == rows[r][c]) plot(x + static_cast<int>(c), y + static_cast<int>(r), l.colour);
    }
  }
}

void icon_centred(int x1, int y1, int x2, int y2, const Art& rows, const std::vector<Legend>& legend) {
  int width = 0;
  for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
  const int height = static_cast<int>(rows.size());
  // An odd spare pixel goes right or below: 15 columns in a box of 20 leave 2 on the left and 3 on
  // the right.
  icon(x1 + (x2 - x1 + 1 - width) / 2, y1 + (y2 - y1 + 1 - height) / 2, rows, legend);
}

Art flipped_vertically(const Art& rows) { return Art(rows.rbegin(), rows.rend()); }

Art flipped_horizontally(const Art& rows) {
  Art out;
  // Each row is reversed by its own length, so rows must be equally long to stay aligned.
  for (const std::string& row : rows) out.emplace_back(row.rbegin(), row.rend());
  return out;
}

Art transposed(const Art& rows) {
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  // Short rows leave their gaps as '.', so the result is always rectangular.
  Art out(width, std::string(rows.size(), '.'));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) out[c][r] = rows[r][c];
  return out;
}

// ---- Text ------------------------------------------------------------------

std::string cp437(const std::string& utf8) {
  struct Pair {
    const char* utf8;
    char code;
  };
  static const Pair MAP[] = {{"ä", '\x84'}, {"ö", '\x94'}, {"ü", '\x81'}, {"Ä", '\x8E'}, {"Ö", '\x99'},
                             {"Ü", '\x9A'}, {"ß", '\xE1'}, {"°", '\xF8'}, {"·", '\xFA'}};
  std::string out;
  // No step here: either a mapped key or a single byte moves i on.
  for (size_t i = 0; i < utf8.size();) {
    bool mapped = false;
    for (const Pair& p : MAP) {
      const std::string key = p.utf8;
      if (utf8.compare(i, key.size(), key) == 0) {
        out += p.code;
        i += key.size();
        mapped = true;
        break;
      }
    }
    // ASCII passes unchanged; a multi-byte character missing from the table comes out as several
    // separate bytes.
    if (!mapped) out += utf8[i++];
  }
  return out;
}

// Counts converted bytes, one per glyph: "Höhe" is 5 bytes in UTF-8 but 4 glyphs wide.
int text_width(const std::string& utf8) { return static_cast<int>(cp437(utf8).size()) * glyph_width; }

void text(int x, int y, uint8_t colour, const std::string& utf8) {
  if (!font_glyphs) return;
  // The font's ink becomes the label's colour; keyed, so the picture shows
  // between the strokes.
  recolour_font(colour);
  set_draw_mode(DRAW_KEYED);
  const std::string bytes = cp437(utf8);
  draw_text(static_cast<int16_t>(x), static_cast<int16_t>(y), bytes.c_str());
}

void text_shadowed(int x, int y, uint8_t colour, uint8_t shadow, const std::string& utf8) {
  // The shadow goes first so that the label covers it where they overlap.
  text(x + 1, y + 1, shadow, utf8);
  text(x, y, colour, utf8);
}

void text_centred(int x1, int x2, int y, uint8_t colour, const std::string& utf8) {
  text(x1 + (x2 - x1 + 1 - text_width(utf8)) / 2, y, colour, utf8);
}

int big_text_width(int scale, const std::string& utf8) { return text_width(utf8) * scale; }

void big_text(int x, int y, int scale, int ramp, const std::string& utf8) {
  if (!font_glyphs) return;
  const std::string bytes = cp437(utf8);
  const int gw = glyph_width, gh = glyph_height;
  const size_t cell = static_cast<size_t>(gw) * static_cast<size_t>(gh);
  // The whole string's shadow is laid before any letter, so no shadow can cover ink already drawn.
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? scale : 0;  // the shadow first, then the letters
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The cast keeps codes above 127 from indexing backwards where char is signed: '\x84' must
      // select glyph 132.
      const uint8_t* glyph = font_glyphs + static_cast<uint8_t>(bytes[i]) * cell;
      const int gx = x + static_cast<int>(i) * gw * scale;
      for (int r = 0; r < gh; ++r) {
        for (int c = 0; c < gw; ++c) {
          if (!glyph[r * gw + c]) continue;
          for (int dy = 0; dy < scale; ++dy) {
            const int py = y + r * scale + dy + shift;
            // Runs from 14.5 at the top towards 5.5: with 9 glyph rows at scale 4, row 18 of 36
            // gets 10.0 and the last 5.75.
            const double s = 14.5 - 9.0 * (r * scale + dy) / (gh * scale);
            for (int dx = 0; dx < scale; ++dx) {
              const int px = gx + c * scale + dx + shift;
              plot(px, py, pass == 0 ? shade(GREY, 0) : dithered(ramp, s, px, py));
            }
          }
        }
      }
    }
  }
}

}  // namespace demo
