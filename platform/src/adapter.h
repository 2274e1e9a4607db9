// adapter.h - what the parts of the stand-in PC share about the adapter
// model (memory.cpp, ports.cpp, scanout.cpp, bios.cpp). Not for use outside
// platform/: tests and tools use vga.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga.h>

#include "machine_state.h"

namespace dosgfx::pc::detail {

// The adapter's state is g_machine.adapter (machine_state.h); its display
// memory keeps the chain-4 run first, and store_index finds plane p's byte
// at plane address a.
inline constexpr size_t OFF_RUN_PLANE_BYTES = PLANE_SIZE / 4 * 3;  // a plane's bytes outside the chain-4 run

constexpr size_t store_index(unsigned plane, uint32_t address) {
  return (address & 3) == 0 ? (address | plane)
                            : PLANE_SIZE + plane * OFF_RUN_PLANE_BYTES + (address >> 2) * 3 + (address & 3) - 1;
}

// CPU access to the display window, offset 0..0xFFFF from 0xA0000.
uint8_t window_read(uint16_t offset);
void window_write_through_planes(uint16_t offset, uint8_t value);  // any addressing and write mode
// Inline so that the pixel-by-pixel transfers pay no call for a plain
// chain-4 store, the common case in mode 0x13.
inline void window_write(uint16_t offset, uint8_t value) {
  AdapterState& adapter = g_machine.adapter;
  if (adapter.plain_chain4_writes) {
    adapter.store[offset] = value;  // chain-4 offset o is store byte o
    ++adapter.generation;
    return;
  }
  window_write_through_planes(offset, value);
}
// Runs of consecutive window offsets, offset + n <= 0x10000.
void window_read_run(uint16_t offset, uint8_t* dst, size_t n);
void window_write_run(uint16_t offset, const uint8_t* src, size_t n);

// The CRT controller's start latch (start_latch.cpp): a start address
// written takes effect at the next retrace start and shows once it ends;
// during a retrace the screen keeps the frame before it.
void before_scroll_register_write();  // call before Start Address High/Low or Pel Panning change
void reset_start_latch();             // a mode set: the registers as set show at once
DisplayedScroll displayed_scroll();   // the start and panning of the frame on the screen now

// Port side of the adapter.
void adapter_out(uint16_t port, uint8_t value);
void adapter_out_word(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1
uint8_t adapter_in(uint16_t port);
void dac_write_entries(std::span<const DacEntryWrite> entries);  // out_dac_entries (ports.h), after the port activity

// Mode set as the video BIOS does it; false for a mode the adapter lacks.
bool adapter_set_mode(uint8_t mode, bool clear_memory);

// The video BIOS's 8x8 character table, characters 0..127, 8 bytes each.
inline constexpr uint32_t ROM_FONT_ADDRESS = 0xFFA6E;  // F000:FA6E
inline constexpr size_t ROM_FONT_SIZE = 128 * 8;
extern const uint8_t ROM_FONT_8X8[ROM_FONT_SIZE];

// Poll points (machine.cpp): the host is called, and a poll that finds
// nothing new idles until the next frame.
void poll_host();
void idle_empty_poll();        // the poll found nothing new
bool builtin_host_attached();  // no host: nothing can ever be fed
void note_port_activity();     // any port access but an Input Status 1 read: the program is not spinning
void note_program_activity();  // any call of the program's but an empty input poll: it is not only waiting
uint8_t input_status_read();
uint64_t frame_at(uint64_t t_us);  // the frame that t_us falls in (frame_start_us(frame) <= t_us)

// Mouse driver (mouse_driver.cpp) and keyboard (console.cpp).
void mouse_driver_reset_for_mode(uint8_t mode);
bool key_queued();        // a character is waiting to be read (no poll, no idle)
uint64_t input_serial();  // counts every feed: a poll that sees it move saw input
void note_mouse_input();  // the host fed the mouse

void mouse_driver_call(Regs& regs);  // INT 0x33

}  // namespace dosgfx::pc::detail
