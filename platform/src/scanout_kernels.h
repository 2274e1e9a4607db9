// scanout_kernels.h - the two inner loops of the scan-out, with the widest
// vectors the processor has: DAC indices to 32-bit colours, and one line of
// the unchained layout gathered from the four planes. Internal to platform/.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/dac.h>

namespace dosgfx::pc::detail {

// A colour table as the lookup wants it: the 256 colours, and each of
// their four bytes as a table of its own.
struct ColourTable {
  uint32_t colour[DAC_ENTRIES];
  alignas(64) uint8_t byte[4][DAC_ENTRIES];
};
void prepare_colour_table(ColourTable& table);  // fills byte from colour

// out[i] = table.colour[indices[i]] for n pixels.
void colours_of(const uint8_t* indices, uint32_t* out, size_t n, const ColourTable& table);

// The DAC indices byte addressing shows for `quads` consecutive plane
// addresses from `first`: four pixels per address, planes 0 to 3. first is
// a multiple of 4 and first + quads <= 65536.
void unchained_line(uint16_t first, size_t quads, uint8_t* out);

}  // namespace dosgfx::pc::detail
