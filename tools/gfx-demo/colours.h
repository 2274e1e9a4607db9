// colours.h - building the colour tables of the scenes: 768 bytes of 6-bit
// red, green, blue, as set_palette sends them to the DAC.
#pragma once

#include <array>
#include <cstdint>

#include <dosgfx/gfx/palette.h>

namespace demo {

using Colours = std::array<uint8_t, dosgfx::PALETTE_SIZE>;

struct Rgb {
  uint8_t r, g, b;  // 0..63 each
};

void set_entry(Colours& colours, int index, Rgb rgb);
// Entries first..last run evenly from one colour to the other, both ends included.
void ramp(Colours& colours, int first, int last, Rgb from, Rgb to);

// The panel colours 247..255 of draw_panel and draw_sunken_panel: a steel
// grey lit from the top right.
void panel_greys(Colours& colours);

}  // namespace demo
