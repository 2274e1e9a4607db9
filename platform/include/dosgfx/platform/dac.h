// dac.h - the shape of the DAC's colour table (256 entries of red, green
// and blue, six bits each) and the 8 bits a monitor shows for a 6-bit
// component. Palettes, picture files, the scan-out, snapshots and the tools
// all count and widen colours by these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosgfx::pc {

inline constexpr size_t DAC_ENTRIES = 256;            // colours in the table
inline constexpr size_t DAC_BYTES = 3 * DAC_ENTRIES;  // red, green, blue per entry: 768
inline constexpr uint8_t DAC_COMPONENT_MAX = 63;      // the DAC keeps six bits of each component

// A 6-bit component widened to 8 bits: the top bits repeat in the low two,
// so 0 stays 0 and 63 becomes 255, the monitor's full scale.
constexpr uint8_t widen_dac(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace dosgfx::pc
