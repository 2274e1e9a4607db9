// fade.h - palette fades: the DAC walks from one Palette to another, one
// unit per component per step, 64 steps with a pause after each.
#pragma once

#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/text/state.h>

namespace dosgfx {

// Blocks for 64 steps, each loaded into the DAC and followed by a pause of
// 50 - min(speed, 49) ms. from itself is never loaded and neither palette is
// written (from may be fade_work); there is no extra load of to at the end.
void fade_palette(const uint8_t* from, const uint8_t* to, int16_t speed);

}  // namespace dosgfx
