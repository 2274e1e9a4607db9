// adapter.h - what the parts of the stand-in PC share about the adapter
// model (memory.cpp, ports.cpp, scanout.cpp, bios.cpp). Not for use outside
// platform/: tests and tools use vga.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/vga.h>

namespace dosgfx::pc::detail {

// The adapter's state record and its display memory.
//
// The 256 KiB are stored so that the bytes chain-4 addressing reaches (plane
// address a with a % 4 == 0, plane p, CPU offset a | p) form one contiguous
// run of 64 KiB in CPU-offset order; the other three quarters of each plane
// follow. Mode 0x13 transfers and its scan-out are then plain memcpy and
// straight loops.
extern VgaRegisters g_vga;
extern uint8_t g_store[PLANE_COUNT * PLANE_SIZE];
extern uint64_t g_generation;       // display_generation()
extern bool g_plain_chain4_writes;  // a window write is a plain store at store index = offset
extern bool g_plain_chain4_reads;   // a window read is a plain load (the latches still follow)
extern bool g_plain_planar_writes;  // unchained: a window write stores the byte in each Map Mask plane
extern bool g_plain_planar_reads;   // unchained: a window read gives the Read Map Select plane (latches follow)
extern bool g_plain_window_rows;    // row transfers may take their plain ways (window_rows.cpp)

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
  if (g_plain_chain4_writes) {
    g_store[offset] = value;  // chain-4 offset o is store byte o
    ++g_generation;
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
struct DisplayedScroll {
  uint16_t start;       // display start address, CRTC units
  uint8_t pel_panning;  // Horizontal Pel Panning register value
};
void before_scroll_register_write();  // call before Start Address High/Low or Pel Panning change
void reset_start_latch();             // a mode set: the registers as set show at once
DisplayedScroll displayed_scroll();   // the start and panning of the frame on the screen now

// Port side of the adapter.
void adapter_out(uint16_t port, uint8_t value);
void adapter_out_word(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1
uint8_t adapter_in(uint16_t port);

// Mode set as the video BIOS does it; false for a mode the adapter lacks.
bool adapter_set_mode(uint8_t mode, bool clear_memory);
void adapter_power_on();

// The video BIOS's 8x8 character table, characters 0..127, 8 bytes each.
inline constexpr uint32_t ROM_FONT_ADDRESS = 0xFFA6E;  // F000:FA6E
inline constexpr size_t ROM_FONT_SIZE = 128 * 8;
extern const uint8_t ROM_FONT_8X8[ROM_FONT_SIZE];

// Poll points (machine.cpp): the host is called, and a poll that finds
// nothing new idles until the next frame.
void poll_host();
void idle_until_next_frame();  // the poll found nothing new
bool builtin_host_attached();  // no host: nothing can ever be fed
void note_port_activity();     // any port access but an Input Status 1 read: the program is not spinning
uint8_t input_status_read();
void reset_poll_state();
uint64_t frame_at(uint64_t t_us);  // the frame that t_us falls in (frame_start_us(frame) <= t_us)

extern bool g_interrupts_enabled;  // the interrupt flag

// Mouse driver (mouse_driver.cpp) and keyboard (console.cpp) resets.
void mouse_driver_reset_for_mode(uint8_t mode);
void mouse_driver_power_on();
void keyboard_power_on();
bool key_queued();        // a character is waiting to be read (no poll, no idle)
uint64_t input_serial();  // counts every feed: a poll that sees it move saw input
void note_mouse_input();  // the host fed the mouse

void mouse_driver_call(Regs& regs);  // INT 0x33

}  // namespace dosgfx::pc::detail
