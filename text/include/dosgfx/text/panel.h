// panel.h - lines, frames, filled rectangles, bevelled panels (optionally
// saving what they cover), labels and buttons, all built from the two line
// drawers: draw_line (linear) and draw_line_unchained (page at
// video_segment).
//
// Rectangles are inclusive corners (x1, y1) top-left, (x2, y2) bottom-right;
// nothing is clipped. Lines, frames and fills use fore_colour; panels the
// fixed indices 247..255. A panel is at least 3 x 3 pixels. open_panel gives
// null, saving and drawing nothing, for a rectangle turned inside out, one of
// more than 65532 pixels (a Sprite fits one 64 KiB block) or no memory.
// Labels and buttons draw their text keyed and put draw_mode back.
#pragma once

#include <cstdint>

#include <dosgfx/text/state.h>

namespace dosgfx {

void draw_fore_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // one line in fore_colour
void draw_fore_line_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // four lines clockwise from (x1, y1)
void draw_frame_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // rows y1..y2, top first
void fill_rect_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void fill_screen_unchained();                                            // all 200 rows of the page
void draw_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);         // raised bevel, fill 255
void draw_sunken_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // sunken bevel, fill 250
uint8_t* open_panel(int16_t x1, int16_t y1, int16_t x2,
                    int16_t y2);  // SavedArea of what it covers, then the panel; null on failure
uint8_t* open_panel_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void close_panel(uint8_t* area);  // puts the saved pixels back and frees the block
void close_panel_unchained(uint8_t* area);
void draw_label(int16_t x, int16_t y, const char* text);  // panel round text, glyphs keyed
void draw_sunken_label(int16_t x, int16_t y, const char* text);
void draw_button(int16_t x, int16_t y, const char* text);  // centred caption; too wide: nothing
void draw_sunken_button(int16_t x, int16_t y, const char* text);

}  // namespace dosgfx
