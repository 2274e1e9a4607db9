// ports.h - the stand-in PC's I/O ports and interrupt flag.
//
// Every port the library touches goes through these three calls. One
// dispatcher routes each port to the adapter's sequencer, graphics
// controller, CRT controller, attribute controller, DAC or status register.
// A read of Input Status 1 is also a poll point: the host may pump input,
// present a frame or, when the program is spinning on the retrace bit,
// sleep until the bit can next change.
//
// out_dac_entries is a block service: the port writes of a whole palette
// load in one call, with exactly the effect of the separate writes.
#pragma once

#include <cstdint>
#include <span>

namespace dosgfx::pc {

void outb(uint16_t port, uint8_t value);   // write one byte to a port
void outw(uint16_t port, uint16_t value);  // low byte to port (index), high byte to port + 1 (data)
uint8_t inb(uint16_t port);                // read one byte from a port

// One DAC entry as a program loads it: the index to the DAC Write Index port
// (0x3C8), then red, green and blue to the DAC Data port (0x3C9).
struct DacEntryWrite {
  uint8_t index, red, green, blue;
};
// outb(DAC_WRITE_INDEX, index), outb(DAC_DATA, red), outb(DAC_DATA, green),
// outb(DAC_DATA, blue) for each entry in order, in one call: the DAC, its
// positions, the display generation and the rest of the machine end exactly
// as those 4 * entries.size() writes leave them.
void out_dac_entries(std::span<const DacEntryWrite> entries);

void disable_interrupts();  // clear the interrupt flag (cli)
void enable_interrupts();   // set the interrupt flag (sti)
bool interrupts_enabled();  // the flag as the last cli/sti left it; tests read it back

}  // namespace dosgfx::pc
