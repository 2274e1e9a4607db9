// fade.h - palette fades: the DAC walks from one Palette to another, one
// unit per component per step, 64 steps with a pause after each.
#pragma once

#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/text/state.h>


// Blocks for 64 steps; pause per step = 50 - min(speed, 49) ms.
void fade_palette(const uint8_t* from, const uint8_t* to, int16_t speed);
