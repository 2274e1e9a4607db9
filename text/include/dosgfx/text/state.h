// state.h - the text floor's state: the current font and colours, the
// fade's working palette, the button size and the scroll routines'
// settings. One record; reset_text() releases the font the floor loaded
// and puts every field back to its start value.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/memory.h>

namespace dosgfx {

inline constexpr size_t FONT_CELL_MAX = 255;  // the largest glyph cell (W x H): 256 glyphs fit one 65535-byte read

struct TextState {
  // Font and text (font.h).
  uint8_t* font_glyphs = nullptr;          // the current font's glyph table; null: no font loaded
  uint16_t glyph_width = 0;                // width of every glyph, pixels
  uint16_t glyph_height = 0;               // height of every glyph, pixels
  uint16_t draw_mode = 0;                  // DrawMode for glyphs (DRAW_COPY)
  uint16_t fore_colour = 1;                // ink in DRAW_TEXT; colour of lines, frames and fills
  uint16_t back_colour = 0;                // cell background in DRAW_TEXT
  uint8_t* owned_table = nullptr;          // the block load_font allocated; only this one is ever released here
  uint8_t solid_cell[FONT_CELL_MAX] = {};  // one colour for a solid cell, so a glyph itself is never written

  // Fades (fade.h).
  uint8_t fade_work[PALETTE_SIZE] = {};  // the working palette every fade loads into the DAC

  // Panels and buttons (panel.h).
  uint16_t button_width = 64;   // a button's box runs from x to x + button_width
  uint16_t button_height = 15;  // ... and from y to y + button_height

  // Hardware scrolling and the planar span fill (scroll.h).
  pc::FarPtr planar_base = {0, 0};  // first byte of the planar page; the user sets it
  uint16_t status_port = 0;         // Input Status 1 (bit 3 retrace), e.g. 0x3DA; the user sets it
  uint16_t crtc_port = 0;           // CRT controller index port, e.g. 0x3D4 (data at + 1); the user sets it
  uint16_t bytes_per_line = 0;      // display memory bytes per scan line; the user sets it
  uint16_t start_address = 0;       // display start as the scroll routines last set it
  int16_t pel_pan = 0;              // the pel-panning value scroll_horizontal applies next
  uint16_t at_left_limit = 0;       // 1: a leftward scroll has reached a line boundary
  uint16_t at_right_limit = 0;      // 1: a rightward scroll has reached a line boundary
};

extern TextState text_state;

inline uint8_t*& font_glyphs = text_state.font_glyphs;
inline uint16_t& glyph_width = text_state.glyph_width;
inline uint16_t& glyph_height = text_state.glyph_height;
inline uint16_t& draw_mode = text_state.draw_mode;
inline uint16_t& fore_colour = text_state.fore_colour;
inline uint16_t& back_colour = text_state.back_colour;
inline uint8_t (&fade_work)[PALETTE_SIZE] = text_state.fade_work;
inline uint16_t& button_width = text_state.button_width;
inline uint16_t& button_height = text_state.button_height;
inline pc::FarPtr& planar_base = text_state.planar_base;
inline uint16_t& status_port = text_state.status_port;
inline uint16_t& crtc_port = text_state.crtc_port;
inline uint16_t& bytes_per_line = text_state.bytes_per_line;
inline uint16_t& start_address = text_state.start_address;
inline int16_t& pel_pan = text_state.pel_pan;
inline uint16_t& at_left_limit = text_state.at_left_limit;
inline uint16_t& at_right_limit = text_state.at_right_limit;

void reset_text();  // the font load_font took released; every field back to its start value

}  // namespace dosgfx
