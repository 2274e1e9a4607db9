// palette.h - moving colour tables between memory and the adapter's DAC.
//
// Palette: 768 bytes, 256 entries of red, green, blue, each 0..63, sent to
// the adapter unchanged. The index is written before every entry; all 256
// entries are always moved. No wait for the retrace.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/dac.h>

namespace dosgfx {

inline constexpr size_t PALETTE_SIZE = pc::DAC_BYTES;  // bytes in a Palette: 768

void get_palette(uint8_t* palette);                  // all 256 entries from the DAC
void set_palette(const uint8_t* palette);            // all 256 entries to the DAC
void set_palette_grey_ramp(const uint8_t* palette);  // entries 0..245 from palette, 246..255 greys 0, 6, ..., 54

}  // namespace dosgfx
