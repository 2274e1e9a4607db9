// palette.cpp - colour tables between memory and the adapter's DAC.
//
// Depends on platform/ports.h. Every entry is addressed by writing its index
// first, so nothing relies on the DAC's automatic advance. Values go to the
// adapter unchanged; there is no retrace wait and no buffering.

#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>

namespace dosgfx {

namespace {

constexpr unsigned GREY_RAMP_FIRST = 246;  // first entry set_palette_grey_ramp overrides
constexpr uint8_t GREY_RAMP_STEP = 6;      // grey level added per ramp entry

// Index, then red, green, blue of one entry.
void write_entry(unsigned index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::outb(vga::DAC_WRITE_INDEX, static_cast<uint8_t>(index));
  pc::outb(vga::DAC_DATA, red);
  pc::outb(vga::DAC_DATA, green);
  pc::outb(vga::DAC_DATA, blue);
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
  for (unsigned i = 0; i < pc::DAC_ENTRIES; ++i) write_entry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

void set_palette_grey_ramp(const uint8_t* palette) {
  for (unsigned i = 0; i < GREY_RAMP_FIRST; ++i) write_entry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
  for (unsigned k = 0; GREY_RAMP_FIRST + k < pc::DAC_ENTRIES; ++k) {
    const uint8_t grey = static_cast<uint8_t>(GREY_RAMP_STEP * k);
    write_entry(GREY_RAMP_FIRST + k, grey, grey, grey);
  }
}

}  // namespace dosgfx
