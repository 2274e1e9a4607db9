// scroll.h - hardware scrolling (start address and pel panning) and the
// span fill of the 16-colour planar modes.
//
// The user of these routines stores planar_base, status_port, crtc_port
// and bytes_per_line first; nothing here sets them. Planar layout: pixel x
// of row y is bit 7 - x mod 8 of byte x / 8 of the row starting at
// planar_base + y * bytes_per_line. The scroll routines count the start
// address in bytes, eight pixels each. Every retrace wait is one frame.
//
// Guards for values outside the routines' contract (none of them hangs):
// - bytes_per_line 0: every address counts as a line boundary.
// - a step of 0 returns at once; a negative step moves by its magnitude.
// - a retrace wait on a port other than Input Status 1 gives up after a
//   frame's worth of reads that never show the wanted state of bit 3.
// - a leftward scroll at start address 0 stops there (the left limit).
// - fill_span_planar with x2 < x1 touches no byte; with x2 = x1 it colours
//   no pixel, but where x1 mod 8 is not 0 it reads and writes back byte
//   x1 / 8 under Bit Mask 0, so the latches hold that byte afterwards.
//
// fill_span_planar expects write mode 0, no rotation and the replace
// function, and leaves the Bit Mask full and Set/Reset disabled.
// scroll_vertical starts from the start address the adapter holds and moves
// it step lines a frame, each write at a retrace start, until at least
// |distance| lines are covered. scroll_horizontal moves right for a positive
// distance, left for a negative one, step pixels a frame through pel
// panning with a start-address step every eight pixels, and stops at a line
// boundary; it continues from start_address and pel_pan as it last left
// them, not from the adapter.
#pragma once

#include <cstdint>

#include <dosgfx/platform/memory.h>
#include <dosgfx/text/state.h>

namespace dosgfx {

void fill_span_planar(int16_t x1, int16_t x2, int16_t y,
                      uint16_t colour);                    // pixels x1 <= x < x2 of row y via Set/Reset
uint16_t scroll_vertical(int16_t distance, int16_t step);  // step lines per frame; returns the new start address
uint16_t scroll_horizontal(int16_t distance,
                           int16_t step);  // step pixels (1..8) per frame; returns the new start address
uint16_t set_line_width(uint16_t width);   // CRTC Offset <- min(width / 2, 255); returns twice that
void set_start_address(uint16_t address);  // Start Address High, then Low; no wait
void set_pel_panning(uint16_t value);      // at the next retrace start: pel panning <- low byte

}  // namespace dosgfx
