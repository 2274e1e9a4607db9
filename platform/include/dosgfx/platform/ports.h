// ports.h - the stand-in PC's I/O ports and interrupt flag.
//
// Every port the library touches goes through these three calls. One
// dispatcher routes each port to the adapter's sequencer, graphics
// controller, CRT controller, attribute controller, DAC or status register.
// A read of Input Status 1 is also a poll point: the host may pump input,
// present a frame or, when the program is spinning on the retrace bit,
// sleep until the bit can next change.
#pragma once

#include <cstdint>

namespace dosgfx::pc {

void outb(uint16_t port, uint8_t value);   // write one byte to a port
void outw(uint16_t port, uint16_t value);  // low byte to port (index), high byte to port + 1 (data)
uint8_t inb(uint16_t port);                // read one byte from a port

void disable_interrupts();  // clear the interrupt flag (cli)
void enable_interrupts();   // set the interrupt flag (sti)
bool interrupts_enabled();  // the flag as the last cli/sti left it; tests read it back

}  // namespace dosgfx::pc
