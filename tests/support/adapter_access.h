// adapter_access.h - small helpers tests use to set up and read back the
// stand-in adapter directly, without going through the library.
#pragma once

#include <cstdint>
#include <vector>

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
