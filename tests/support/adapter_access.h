// adapter_access.h - small helpers tests use to set up and read back the
// stand-in adapter and mouse driver directly, without going through the
// library.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include <dosgfx/platform/bios.h>

// INT 0x10 mode set with AH = 0, AL = mode.
void bios_set_mode(uint8_t mode);

// One 16-bit write of index (low byte) and value (high byte) to the
// sequencer, graphics controller or CRT controller.
void out_seq(uint8_t index, uint8_t value);
void out_gc(uint8_t index, uint8_t value);
void out_crtc(uint8_t index, uint8_t value);

// A byte pattern with zeros sprinkled in (so keyed rules meet both cases),
// different for every seed.
uint8_t window_pattern(uint32_t offset, uint32_t seed);
// The whole 64 KiB window at 0xA000 filled with window_pattern, so every
// stray write shows.
void fill_window(uint32_t seed);
// The 64 KiB window at 0xA000 as the CPU reads it.
std::vector<uint8_t> window_bytes();

// ---- The DAC ----------------------------------------------------------------

// The DAC's 768 bytes as the adapter holds them, read without the ports (so
// neither DAC position moves).
std::vector<uint8_t> dac_bytes();
// One entry through the ports: its index, then red, green, blue.
void set_dac_entry(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue);

// ---- The mouse driver -------------------------------------------------------

// INT 0x33 with AX = function and the registers given; the registers as the
// driver leaves them.
dosgfx::pc::Regs mouse_call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
                            uint16_t di = 0);

// What function 3 reports, in driver units.
struct MouseReading {
  uint16_t buttons = 0, x = 0, y = 0;
  bool operator==(const MouseReading&) const = default;
  friend void PrintTo(const MouseReading& m, std::ostream* out) {
    *out << "buttons " << m.buttons << " at (" << m.x << ", " << m.y << ")";
  }
};
MouseReading read_mouse();

// What a host feeds: the pointer to (x, y) in driver units, then the buttons
// to mask (bit 0 left, 1 right, 2 middle), so a press lands at (x, y).
void feed_mouse(int x, int y, uint16_t buttons);
