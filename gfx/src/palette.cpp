// palette.cpp - colour tables between memory and the adapter's DAC.
//
// Depends on platform/ports.h. Every entry is addressed by writing its index
// first, so nothing relies on the DAC's automatic advance. Values go to the
// adapter unchanged; there is no retrace wait and no buffering. The loads
// hand that pattern of port writes (index, red, green, blue for each entry)
// to the adapter in one block, which has the effect of the separate writes.

#include <array>
#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>

namespace dosgfx {

namespace {

constexpr unsigned GREY_RAMP_FIRST = 246;  // first entry set_palette_grey_ramp overrides
constexpr uint8_t GREY_RAMP_STEP = 6;      // grey level added per ramp entry

using EntryWrites = std::array<pc::DacEntryWrite, pc::DAC_ENTRIES>;

// Index, then red, green, blue of one entry, as palette holds it at entry i.
pc::DacEntryWrite entry_of(const uint8_t* palette, unsigned i) {
  return {static_cast<uint8_t>(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
}

}  // namespace

void get_palette(uint8_t* palette) {
  for (unsigned i = 0; i < pc::DAC_ENTRIES; ++i) {
    pc::outb(vga::DAC_READ_INDEX, static_cast<uint8_t>(i));
    palette[3 * i] = pc::inb(vga::DAC_DATA);
    palette[3 * i + 1] = pc::inb(vga::DAC_DATA);
    palette[3 * i + 2] = pc::inb(vga::DAC_DATA);
  }
}

void set_palette(const uint8_t* palette) {
  EntryWrites writes;
  for (unsigned i = 0; i < pc::DAC_ENTRIES; ++i) writes[i] = entry_of(palette, i);
  pc::out_dac_entries(writes);
}

void set_palette_grey_ramp(const uint8_t* palette) {
  EntryWrites writes;
  for (unsigned i = 0; i < GREY_RAMP_FIRST; ++i) writes[i] = entry_of(palette, i);
  for (unsigned k = 0; GREY_RAMP_FIRST + k < pc::DAC_ENTRIES; ++k) {
    const uint8_t grey = static_cast<uint8_t>(GREY_RAMP_STEP * k);
    writes[GREY_RAMP_FIRST + k] = {static_cast<uint8_t>(GREY_RAMP_FIRST + k), grey, grey, grey};
  }
  pc::out_dac_entries(writes);
}

}  // namespace dosgfx
