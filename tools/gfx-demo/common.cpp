// common.cpp - input, clock, font and text shared by the scenes.
#include <cstdio>
#include <cstring>
#include <vector>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/font.h>

#include "demo.h"

using namespace dosgfx;

namespace demo {
namespace {

constexpr uint8_t KEY_ESCAPE = 27;
constexpr uint8_t KEY_SPACE = 32;
constexpr char FONT_FILE[] = "tt.tf8";
constexpr uint16_t ROM_GLYPH_SIDE = 8;  // the BIOS's characters are 8 x 8 pixels
constexpr size_t ROM_CHARACTERS = 128;  // ... for codes 0..127

// What the next look asks: the keyboard, then each button's press count.
enum Turn { KEYBOARD, LEFT_BUTTON, RIGHT_BUTTON, MIDDLE_BUTTON, TURNS };
int g_turn = KEYBOARD;

std::vector<uint8_t> g_rom_glyphs;  // the ROM font as a glyph table, when no file font loads

Command look_at_keyboard() {
  if (!pc::key_waiting()) return Command::NONE;
  const uint8_t code = pc::read_key();
  if (code == 0) {
    (void)pc::read_key();  // a key without a character: its scan code follows
    return Command::NONE;
  }
  if (code == KEY_ESCAPE) return Command::QUIT;
  if (code == KEY_SPACE) return Command::NEXT;
  return Command::NONE;
}

// The driver counts presses between two asks, so no click is missed however
// short it is or however long a frame takes.
Command look_at_button(int16_t button) {
  int16_t x = 0, y = 0, which = button, count = 0;
  mouse_press_info(&x, &y, &which, &count);
  return count > 0 ? Command::NEXT : Command::NONE;
}

}  // namespace

int current_scene = 0;

Command look_for_input() {
  const int turn = g_turn;
  g_turn = (g_turn + 1) % TURNS;
  switch (turn) {
    case KEYBOARD:
      return look_at_keyboard();
    case LEFT_BUTTON:
      return look_at_button(0);
    case RIGHT_BUTTON:
      return look_at_button(1);
    default:
      return look_at_button(2);
  }
}

void reset_input() {
  mouse_reset();
  for (int16_t button = 0; button < 3; ++button) (void)look_at_button(button);
  g_turn = KEYBOARD;
}

uint32_t now_ms() { return static_cast<uint32_t>(pc::now_us() / 1000); }

bool set_up_font() {
  (void)load_font(FONT_FILE);
  if (font_glyphs != nullptr) return true;
  // The BIOS table: one byte a row, leftmost pixel in bit 7.
  const pc::FarPtr rom = get_rom_font();
  g_rom_glyphs.assign(FONT_GLYPHS * ROM_GLYPH_SIDE * ROM_GLYPH_SIDE, 0);
  for (size_t code = 0; code < ROM_CHARACTERS; ++code) {
    for (size_t row = 0; row < ROM_GLYPH_SIDE; ++row) {
      const uint8_t bits = pc::read_byte(rom.segment, static_cast<uint16_t>(rom.offset + code * ROM_GLYPH_SIDE + row));
      for (size_t column = 0; column < ROM_GLYPH_SIDE; ++column) {
        const bool ink = (bits >> (7 - column)) & 1;
        g_rom_glyphs[(code * ROM_GLYPH_SIDE + row) * ROM_GLYPH_SIDE + column] = ink ? 1 : 0;
      }
    }
  }
  font_glyphs = g_rom_glyphs.data();
  glyph_width = ROM_GLYPH_SIDE;
  glyph_height = ROM_GLYPH_SIDE;
  return false;
}

void shadowed_text(int16_t x, int16_t y, const char* text, uint8_t colour, uint8_t shadow_colour, bool unchained) {
  const uint16_t mode_before = draw_mode;
  set_draw_mode(DRAW_KEYED);
  const auto write = [&](int16_t at_x, int16_t at_y) {
    if (unchained) {
      draw_text_unchained(at_x, at_y, text);
    } else {
      draw_text(at_x, at_y, text);
    }
  };
  recolour_font(shadow_colour);
  write(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
  recolour_font(colour);
  write(x, y);
  set_draw_mode(mode_before);
}

int text_width(const char* text) { return static_cast<int>(std::strlen(text)) * glyph_width; }

int text_height() { return glyph_height; }

const char* caption_of(int index) {
  static char caption[96];
  std::snprintf(caption, sizeof caption, "%d/%d %s", index + 1, SCENE_COUNT, SCENES[index]->title);
  return caption;
}

}  // namespace demo
