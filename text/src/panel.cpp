// panel.cpp - lines, frames, fills, bevelled panels, saved panels, labels
// and buttons for the linear and the unchained screen.
//
// Depends on draw_line (raster/pixel.h), draw_line_unchained
// (raster/unchained.h), the sprite capture and draw of both layouts
// (gfx/sprite.h) and the text writer (text/font.h). Every box is single
// lines from one of the two line drawers: one per filled row plus eight
// bevel lines.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/panel.h>

namespace dosgfx {

namespace {

constexpr size_t SAVED_AREA_HEADER = 4;     // x, y as 16-bit words in front of the Sprite
constexpr size_t SAVED_PIXELS_MAX = 65532;  // a Sprite record fits one 64 KiB block
constexpr int16_t UNCHAINED_WIDTH = 320;
constexpr int16_t UNCHAINED_HEIGHT = 200;

using LineDrawer = void (*)(int16_t, int16_t, int16_t, int16_t, uint16_t);

// The palette indices of one bevel style.
struct PanelColours {
  uint8_t fill;
  uint8_t outer_left_bottom;
  uint8_t outer_top_right;
  uint8_t inner_left_bottom;
  uint8_t inner_top_right;
};

constexpr PanelColours RAISED{255, 248, 254, 252, 253};
constexpr PanelColours SUNKEN{250, 253, 251, 249, 247};

int16_t add(int16_t a, int a_plus) { return static_cast<int16_t>(a + a_plus); }

void frame_with(LineDrawer line, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  line(x1, y1, x2, y1, colour);
  line(x2, y1, x2, y2, colour);
  line(x2, y2, x1, y2, colour);
  line(x1, y2, x1, y1, colour);
}

// Rows y1..y2, one line each; with y2 < y1 nothing.
void fill_with(LineDrawer line, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  const int rows = y2 - y1;
  for (int i = 0; i <= rows; ++i) line(x1, add(y1, i), x2, add(y1, i), colour);
}

// The fill, the outer ring and the inner ring, in the order that gives the
// corners their colours.
void panel_with(LineDrawer line, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PanelColours& c) {
  fill_with(line, x1, y1, x2, y2, c.fill);
  line(x1, y1, x1, y2, c.outer_left_bottom);
  line(x1, y2, x2, y2, c.outer_left_bottom);
  line(x1, y1, x2, y1, c.outer_top_right);
  line(x2, y1, x2, y2, c.outer_top_right);
  const int16_t ix1 = add(x1, 1), iy1 = add(y1, 1), ix2 = add(x2, -1), iy2 = add(y2, -1);
  line(ix1, iy1, ix1, iy2, c.inner_left_bottom);
  line(ix1, iy2, ix2, iy2, c.inner_left_bottom);
  line(add(ix1, 1), iy1, ix2, iy1, c.inner_top_right);
  line(ix2, iy1, ix2, add(iy2, -1), c.inner_top_right);
}

using SaveSprite = void (*)(int16_t, int16_t, int16_t, int16_t, uint8_t*);
using DrawSprite = void (*)(int16_t, int16_t, const uint8_t*, uint16_t);

// The size is computed wide, so no rectangle can wrap into a small one.
uint8_t* open_with(SaveSprite save, LineDrawer line, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const long width = static_cast<long>(x2) - x1 + 1;
  const long height = static_cast<long>(y2) - y1 + 1;
  if (width < 1 || height < 1) return nullptr;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixels > SAVED_PIXELS_MAX) return nullptr;
  uint8_t* area = static_cast<uint8_t*>(std::malloc(SAVED_AREA_HEADER + SPRITE_HEADER_SIZE + pixels));
  if (area == nullptr) return nullptr;
  const uint16_t left = static_cast<uint16_t>(x1), top = static_cast<uint16_t>(y1);
  area[0] = static_cast<uint8_t>(left & 0xFF);
  area[1] = static_cast<uint8_t>(left >> 8);
  area[2] = static_cast<uint8_t>(top & 0xFF);
  area[3] = static_cast<uint8_t>(top >> 8);
  save(x1, y1, x2, y2, area + SAVED_AREA_HEADER);
  panel_with(line, x1, y1, x2, y2, RAISED);
  return area;
}

// Puts a SavedArea's pixels back where they were taken and frees it.
void close_with(DrawSprite draw, uint8_t* area) {
  if (area == nullptr) return;
  const int16_t x = static_cast<int16_t>(area[0] | area[1] << 8);
  const int16_t y = static_cast<int16_t>(area[2] | area[3] << 8);
  draw(x, y, area + SAVED_AREA_HEADER, DRAW_COPY);
  std::free(area);
}

using PanelDrawer = void (*)(int16_t, int16_t, int16_t, int16_t);

// A panel sized to text plus one glyph of margin each side, the text keyed
// inside it; draw_mode is put back afterwards.
void label_with(PanelDrawer panel, int16_t x, int16_t y, const char* text) {
  const uint16_t saved_mode = draw_mode;
  draw_mode = DRAW_KEYED;
  const uint16_t length = static_cast<uint16_t>(text == nullptr ? 0 : std::strlen(text));
  panel(x, y, static_cast<int16_t>(x + (length + 2) * glyph_width + 4), static_cast<int16_t>(y + glyph_height + 6));
  draw_text(static_cast<int16_t>(x + glyph_width + 2), static_cast<int16_t>(y + 4), text);
  draw_mode = saved_mode;
}

// A button_width x button_height panel with the caption centred, keyed; a
// caption as wide as the button or wider draws nothing. The caption's width
// is taken wide so that no length can wrap into a small one.
void button_with(PanelDrawer panel, int16_t x, int16_t y, const char* text) {
  const uint16_t saved_mode = draw_mode;
  const long text_width = static_cast<long>(text == nullptr ? 0 : std::strlen(text)) * glyph_width;
  const long spare_width = static_cast<long>(button_width) - text_width;
  const int spare_height = static_cast<int16_t>(button_height - glyph_height);
  draw_mode = DRAW_KEYED;
  if (spare_width > 0) {
    panel(x, y, static_cast<int16_t>(x + button_width), static_cast<int16_t>(y + button_height));
    draw_text(static_cast<int16_t>(x + spare_width / 2), static_cast<int16_t>(y + spare_height / 2 + 1), text);
  }
  draw_mode = saved_mode;
}

}  // namespace

void draw_fore_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { draw_line(x1, y1, x2, y2, fore_colour); }
void draw_fore_line_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  draw_line_unchained(x1, y1, x2, y2, fore_colour);
}

void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { frame_with(draw_line, x1, y1, x2, y2, fore_colour); }
void draw_frame_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  frame_with(draw_line_unchained, x1, y1, x2, y2, fore_colour);
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { fill_with(draw_line, x1, y1, x2, y2, fore_colour); }
void fill_rect_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  fill_with(draw_line_unchained, x1, y1, x2, y2, fore_colour);
}

void fill_screen_unchained() {
  for (int16_t y = 0; y < UNCHAINED_HEIGHT; ++y) draw_line_unchained(0, y, UNCHAINED_WIDTH - 1, y, fore_colour);
}

void draw_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { panel_with(draw_line, x1, y1, x2, y2, RAISED); }
void draw_sunken_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  panel_with(draw_line, x1, y1, x2, y2, SUNKEN);
}

uint8_t* open_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return open_with(save_sprite, draw_line, x1, y1, x2, y2);
}
uint8_t* open_panel_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return open_with(save_sprite_unchained, draw_line_unchained, x1, y1, x2, y2);
}

void close_panel(uint8_t* area) { close_with(draw_sprite, area); }
void close_panel_unchained(uint8_t* area) { close_with(draw_sprite_unchained, area); }

void draw_label(int16_t x, int16_t y, const char* text) { label_with(draw_panel, x, y, text); }
void draw_sunken_label(int16_t x, int16_t y, const char* text) { label_with(draw_sunken_panel, x, y, text); }
void draw_button(int16_t x, int16_t y, const char* text) { button_with(draw_panel, x, y, text); }
void draw_sunken_button(int16_t x, int16_t y, const char* text) { button_with(draw_sunken_panel, x, y, text); }

}  // namespace dosgfx
