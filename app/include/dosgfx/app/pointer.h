// pointer.h - the guide's own mouse arrow over a save-under area, the
// mouse poll in screen pixels, and the hit test.
//
// Nothing is clipped: near the edges the arrow and its save-under area wrap
// as the linear transfers do. poll_mouse never draws. point_in_rect compares
// signed: a rectangle with x1 > x2 or y1 > y2 holds no point.
#pragma once

#include <cstdint>

#include <dosgfx/app/state.h>  // pointer_under, pointer_x, pointer_y, mouse_x, mouse_y, mouse_buttons

namespace dosgfx {

inline constexpr int POINTER_SPRITE_SIZE = 4 + 16 * 17;  // the 16x17 arrow

extern const uint8_t pointer_sprite[POINTER_SPRITE_SIZE];  // the arrow; its tip (top-left) is the hot spot

int16_t point_in_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px,
                      int16_t py);  // 1 inside, edges included
void poll_mouse();                  // mouse_read into mouse_x (halved, rounding toward zero), mouse_y, mouse_buttons
void pointer_erase();               // put back what the arrow covers
void pointer_draw();                // save the 17x17 area at the mouse, draw the arrow keyed there, remember the place
void pointer_move();                // pointer_erase, then pointer_draw

}  // namespace dosgfx
