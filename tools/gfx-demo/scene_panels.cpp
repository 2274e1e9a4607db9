// scene_panels.cpp - scene 3: the library's panels, labels and buttons on
// the linear screen. A window of raised and sunken panels; a press moves
// from button to button (draw_sunken_button, then draw_button again), a
// progress bar fills with fill_rect beside a sunken label counting up, and
// a message opens with open_panel and goes again with close_panel, which
// puts back exactly what it covered.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/panel.h>

#include "canvas.h"
#include "colours.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint16_t MODE = pc::MODE_256_COLOUR;
constexpr int W = 320, H = 200;

constexpr uint8_t DESK = 1, DESK_LAST = 32;
constexpr uint8_t DESK_DOT = 33;
constexpr uint8_t TEXT = 240, TEXT_SHADOW = 241;
constexpr uint8_t LCD = 242;
constexpr uint8_t BAR = 243;
constexpr uint8_t POPUP_TEXT = 244;

// Layout.
constexpr int16_t WINDOW_X1 = 6, WINDOW_Y1 = 6, WINDOW_X2 = 313, WINDOW_Y2 = 193;
constexpr int16_t LEFT = 16, RIGHT = 303;
constexpr int16_t NOTES_TOP = 34;
constexpr int NOTE_LINES = 5;
constexpr int16_t BAR_X1 = LEFT, BAR_X2 = 246;
constexpr int16_t PERCENT_X = 254;
constexpr int16_t BUTTON_STEP = 73;
constexpr int BUTTONS = 4;
constexpr uint32_t PRESS_MS = 700;     // each button is pressed this long
constexpr uint32_t FILL_MS = 4000;     // the bar fills in this time
constexpr uint32_t MESSAGE_MS = 3200;  // one cycle of the message: shut, then open
constexpr uint32_t MESSAGE_OPEN_MS = 1400;

const char* const NOTES[NOTE_LINES] = {
    "draw_panel: a raised bevel",       "draw_sunken_panel: a sunken well", "labels, buttons: text in the font",
    "open_panel saves what it covers,", "close_panel puts it all back.",
};
const char* const CAPTIONS[BUTTONS] = {"Open", "Save", "Help", "Quit"};

struct Layout {
  int16_t line;  // one line of text with spacing
  int16_t notes_bottom;
  int16_t bar_y1, bar_y2;
  int16_t buttons_y;
  int16_t status_y;
  int16_t caption_y;
};

struct State {
  Layout at{};
  int pressed = -1;            // button drawn sunken now
  int bar_filled = -1;         // columns of the bar filled, -1: bar empty and drawn
  int percent = -1;            // shown in the sunken label
  uint8_t* message = nullptr;  // the open message's SavedArea, null while shut
  int messages = 0;            // messages opened, for their place
};
State g;

Colours scene_colours() {
  Colours c{};
  ramp(c, DESK, 16, {4, 18, 22}, {6, 10, 26});
  ramp(c, 16, DESK_LAST, {6, 10, 26}, {12, 4, 22});
  set_entry(c, DESK_DOT, {14, 26, 32});
  set_entry(c, TEXT, {62, 62, 58});
  set_entry(c, TEXT_SHADOW, {4, 5, 8});
  set_entry(c, LCD, {22, 63, 30});
  set_entry(c, BAR, {63, 42, 8});
  set_entry(c, POPUP_TEXT, {63, 56, 20});
  panel_greys(c);
  return c;
}

Layout layout() {
  Layout at;
  at.line = static_cast<int16_t>(text_height() + 2);
  at.notes_bottom = static_cast<int16_t>(NOTES_TOP + 8 + NOTE_LINES * at.line);
  at.bar_y1 = static_cast<int16_t>(at.notes_bottom + 8);
  at.bar_y2 = static_cast<int16_t>(at.bar_y1 + text_height() + 5);
  at.buttons_y = static_cast<int16_t>(at.bar_y2 + 8);
  at.status_y = static_cast<int16_t>(at.buttons_y + button_height + 8);
  at.caption_y = static_cast<int16_t>(WINDOW_Y2 - 6 - text_height());
  return at;
}

Canvas desktop() {
  Canvas canvas = make_canvas(W, H, 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double level = (x + 1.6 * y) / (W + 1.6 * H);
      const int index = static_cast<int>(level * (DESK_LAST - DESK) + dither(x, y));
      canvas.pixels[static_cast<size_t>(y * W + x)] = static_cast<uint8_t>(DESK + index);
      if (x % 8 == 0 && y % 8 == 0) canvas.pixels[static_cast<size_t>(y * W + x)] = DESK_DOT;
    }
  }
  return canvas;
}

void write_in(uint8_t colour) { recolour_font(colour); }

void draw_window() {
  draw_panel(WINDOW_X1, WINDOW_Y1, WINDOW_X2, WINDOW_Y2);
  write_in(TEXT);
  draw_label(LEFT, 12, caption_of(current_scene));
  draw_sunken_panel(LEFT, NOTES_TOP, RIGHT, g.at.notes_bottom);
  const uint16_t mode_before = draw_mode;
  set_draw_mode(DRAW_KEYED);
  write_in(LCD);
  for (int i = 0; i < NOTE_LINES; ++i) {
    draw_text(LEFT + 6, static_cast<int16_t>(NOTES_TOP + 5 + i * g.at.line), NOTES[i]);
  }
  set_draw_mode(mode_before);
  write_in(TEXT);
  for (int i = 0; i < BUTTONS; ++i)
    draw_button(static_cast<int16_t>(LEFT + i * BUTTON_STEP), g.at.buttons_y, CAPTIONS[i]);
  shadowed_text(LEFT, g.at.caption_y, "click or space: next scene, Esc: end", TEXT, TEXT_SHADOW);
}

void press(int index) {
  if (index == g.pressed) return;
  write_in(TEXT);
  if (g.pressed >= 0)
    draw_button(static_cast<int16_t>(LEFT + g.pressed * BUTTON_STEP), g.at.buttons_y, CAPTIONS[g.pressed]);
  draw_sunken_button(static_cast<int16_t>(LEFT + index * BUTTON_STEP), g.at.buttons_y, CAPTIONS[index]);
  g.pressed = index;
  char status[40];
  std::snprintf(status, sizeof status, "Status: %-4s pressed", CAPTIONS[index]);
  write_in(LCD);
  draw_sunken_label(LEFT, g.at.status_y, status);
}

// The bar: a sunken well filled from the left in fore_colour.
void fill_bar(uint32_t t_ms) {
  const int inner_x1 = BAR_X1 + 3, inner_x2 = BAR_X2 - 3;
  const int width = inner_x2 - inner_x1 + 1;
  const int filled = static_cast<int>(static_cast<uint64_t>(t_ms % FILL_MS) * width / FILL_MS);
  if (filled < g.bar_filled || g.bar_filled < 0) {
    draw_sunken_panel(BAR_X1, g.at.bar_y1, BAR_X2, g.at.bar_y2);
    g.bar_filled = 0;
  }
  if (filled > g.bar_filled) {
    const uint16_t colour_before = get_fore_colour();
    set_fore_colour(BAR);
    fill_rect(static_cast<int16_t>(inner_x1 + g.bar_filled), static_cast<int16_t>(g.at.bar_y1 + 3),
              static_cast<int16_t>(inner_x1 + filled - 1), static_cast<int16_t>(g.at.bar_y2 - 3));
    set_fore_colour(colour_before);
    g.bar_filled = filled;
  }
  const int percent = filled * 100 / width;
  if (percent != g.percent) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    write_in(LCD);
    draw_sunken_label(PERCENT_X, static_cast<int16_t>(g.at.bar_y1 - 1), text);
    g.percent = percent;
  }
}

// The message comes and goes over the notes, at one of two places.
void show_message(uint32_t t_ms) {
  const bool open = t_ms % MESSAGE_MS >= MESSAGE_MS - MESSAGE_OPEN_MS;
  if (open == (g.message != nullptr)) return;
  if (!open) {
    close_panel(g.message);
    g.message = nullptr;
    return;
  }
  const int16_t width = 188, height = static_cast<int16_t>(text_height() + 6 + button_height + 20);
  const int16_t x1 = (g.messages++ % 2 == 0) ? 24 : 110;
  const int16_t y1 = static_cast<int16_t>(NOTES_TOP + 4);
  g.message = open_panel(x1, y1, static_cast<int16_t>(x1 + width), static_cast<int16_t>(y1 + height));
  if (g.message == nullptr) return;
  write_in(POPUP_TEXT);
  draw_label(static_cast<int16_t>(x1 + 8), static_cast<int16_t>(y1 + 6), "Saved by open_panel");
  write_in(TEXT);
  draw_button(static_cast<int16_t>(x1 + width - 8 - button_width),
              static_cast<int16_t>(y1 + height - 6 - button_height), "OK");
}

void begin() {
  set_video_mode(MODE);
  init_screen_target();
  const Colours colours = scene_colours();
  set_palette(colours.data());
  g = State{};
  g.at = layout();
  Canvas picture = desktop();
  blit_copy(0, 0, W, H, picture.pixels.data(), DIR_DRAW);
  draw_window();
  press(0);
  fill_bar(0);
}

void frame(uint32_t t_ms) {
  press(static_cast<int>(t_ms / PRESS_MS % BUTTONS));
  fill_bar(t_ms);
  show_message(t_ms);
  wait_vretrace();
}

void end() {
  if (g.message != nullptr) close_panel(g.message);
  g.message = nullptr;
}

}  // namespace

const Scene PANELS_SCENE = {"panels, labels and buttons", begin, frame, end};

}  // namespace demo
