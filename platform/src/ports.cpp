// ports.cpp - the I/O port dispatcher and the interrupt flag.
//
// Input Status 1 is a poll point (machine.cpp); every other port goes
// straight to the adapter model and tells the spin detection that the
// program is doing something besides reading the status.

#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx::pc {

void outb(uint16_t port, uint8_t value) {
  detail::note_program_activity();
  detail::note_port_activity();
  detail::adapter_out(port, value);
}

void outw(uint16_t port, uint16_t value) {
  detail::note_program_activity();
  detail::note_port_activity();
  detail::adapter_out_word(port, value);
}

void out_dac_entries(std::span<const DacEntryWrite> entries) {
  if (entries.empty()) return;
  detail::note_program_activity();
  detail::note_port_activity();
  detail::dac_write_entries(entries);
}

uint8_t inb(uint16_t port) {
  if (port == vga::INPUT_STATUS_1) return detail::input_status_read();
  detail::note_program_activity();
  detail::note_port_activity();
  return detail::adapter_in(port);
}

void disable_interrupts() { detail::g_machine.interrupts_enabled = false; }
void enable_interrupts() { detail::g_machine.interrupts_enabled = true; }
bool interrupts_enabled() { return detail::g_machine.interrupts_enabled; }

}  // namespace dosgfx::pc
