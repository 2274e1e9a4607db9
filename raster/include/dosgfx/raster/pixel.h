// pixel.h - the smallest raster operations on the linear screen: the
// vertical retrace wait, single pixels and straight lines.
//
// put_pixel/get_pixel address the window at screen_segment; draw_line
// writes to segment 0xA000 itself (not screen_segment). Nothing is clipped;
// offsets are formed modulo 65536. put_pixel, get_pixel and draw_line leave
// interrupts enabled; wait_vretrace does not touch the flag.
#pragma once

#include <cstdint>

namespace dosgfx {

void wait_vretrace();  // returns just after the next vertical retrace has begun; no time limit
void put_pixel(int16_t x, int16_t y, uint16_t colour);                            // low byte of colour at (x, y)
uint16_t get_pixel(int16_t x, int16_t y);                                         // the pixel at (x, y), 0..255
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);  // both end points drawn

// Calls plot(x, y) for every point of the line from (x1, y1) to (x2, y2) in
// order: both ends included, x-major on equal distances, the error term
// starting at 2 * minor - major and a diagonal step whenever it is >= 0;
// (0,0)-(4,1) gives (0,0) (1,0) (2,1) (3,1) (4,1). The one line algorithm of
// the library.
template <typename Plot>
void walk_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Plot&& plot);

}  // namespace dosgfx

#include <dosgfx/raster/pixel_line.inl>
