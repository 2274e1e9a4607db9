/*
 * Each helper wraps one kind of access to the platform layer: a BIOS or mouse interrupt, a port
 * write, or a pass over video memory. Nothing is kept here, so all effects land in the machine's
 * own state and a later call meets what earlier ones left. window_bytes reads back through the
 * same segment that fill_window writes, while read_mouse goes through mouse_call.
 */
#include "support/adapter_access.h"

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

using namespace dosgfx;

void bios_set_mode(uint8_t mode) {
  pc::Regs regs;
  regs.ax = mode;
  pc::int10(regs);
}

// A word written to an index port puts its low byte there and its high byte in the data port after
// it: index 2, value 0x0F goes out as 0x0F02.
void out_seq(uint8_t index, uint8_t value) { pc::outw(vga::SEQ_INDEX, static_cast<uint16_t>(index | (value << 8))); }
void out_gc(uint8_t index, uint8_t value) { pc::outw(vga::GC_INDEX, static_cast<uint16_t>(index | (value << 8))); }
void out_crtc(uint8_t index, uint8_t value) { pc::outw(vga::CRTC_INDEX, static_cast<uint16_t>(index | (value << 8))); }

uint8_t window_pattern(uint32_t offset, uint32_t seed) {
  // Offset 1, seed 1 gives 138; offset 4, seed 1 gives 0, as the sum 5 divides by five.
  const uint32_t v = (offset * 37u + seed * 101u) & 0xFFu;
  return (offset + seed) % 5 == 0 ? 0 : static_cast<uint8_t>(v);
}

void fill_window(uint32_t seed) {
  // The counter is 32 bits wide because a 16-bit one would wrap before reaching 0x10000.
  for (uint32_t o = 0; o < 0x10000; ++o)
    pc::write_byte(pc::VIDEO_SEGMENT, static_cast<uint16_t>(o), window_pattern(o, seed));
}

std::vector<uint8_t> window_bytes() {
  std::vector<uint8_t> bytes(0x10000);
  pc::read_bytes(pc::VIDEO_SEGMENT, 0, bytes.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> dac_bytes() {
  const auto& dac = pc::vga_registers().dac;
  return {dac.begin(), dac.end()};
}

void set_dac_entry(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue) {
  pc::outb(vga::DAC_WRITE_INDEX, entry);
  pc::outb(vga::DAC_DATA, red);
  pc::outb(vga::DAC_DATA, green);
  pc::outb(vga::DAC_DATA, blue);
}

pc::Regs mouse_call(uint16_t function, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di) {
  pc::Regs regs;
  regs.ax = function;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  regs.si = si;
  regs.di = di;
  pc::int33(regs);
  return regs;
}

MouseReading read_mouse() {
  const pc::Regs regs = mouse_call(pc::MOUSE_FN_READ);
  return {regs.bx, regs.cx, regs.dx};
}

void feed_mouse(int x, int y, uint16_t buttons) {
  pc::feed_mouse_position(x, y);
  pc::feed_mouse_buttons(buttons);
}
