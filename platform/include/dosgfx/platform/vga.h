// vga.h - the stand-in VGA adapter as tests and tools see it: the register
// files, the DAC, the latches, the attribute flip-flop, the current mode, the
// four planes of display memory and the frame clock that drives the retrace.
//
// Programs reach the adapter only through ports.h and memory.h; this view
// exists so that a test can check what a routine left behind without going
// through the ports (which would move the DAC positions or the flip-flop).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/services.h>

namespace dosgfx::pc {

inline constexpr size_t PLANE_COUNT = 4;
inline constexpr size_t PLANE_SIZE = 65536;       // bytes per plane: 256 KiB in all
inline constexpr uint32_t WINDOW_BASE = 0xA0000;  // physical start of the display window
inline constexpr uint32_t WINDOW_SIZE = 0x10000;  // the window is 64 KiB

// Every register the adapter holds, as the ports leave them.
struct VgaRegisters {
  uint8_t misc_output = 0;               // Miscellaneous Output (0x3C2 write, 0x3CC read)
  std::array<uint8_t, 8> seq{};          // sequencer registers 0..4 (5..7 unused)
  uint8_t seq_index = 0;                 // last index written to 0x3C4
  std::array<uint8_t, 16> gc{};          // graphics controller registers 0..8
  uint8_t gc_index = 0;                  // last index written to 0x3CE
  std::array<uint8_t, 32> crtc{};        // CRT controller registers 0..0x18
  uint8_t crtc_index = 0;                // last index written to 0x3D4
  std::array<uint8_t, 32> attr{};        // attribute registers 0..0x14
  uint8_t attr_index = 0;                // last index byte written to 0x3C0, palette-source bit (5) included
  bool attr_expects_data = false;        // flip-flop: false = the next 0x3C0 write is an index
  std::array<uint8_t, DAC_BYTES> dac{};  // 256 entries of red, green, blue, 6 bits each
  uint8_t dac_read_index = 0;            // entry the next 0x3C9 read comes from
  uint8_t dac_read_component = 0;        // 0 red, 1 green, 2 blue
  uint8_t dac_write_index = 0;           // entry the next complete triple goes to
  uint8_t dac_write_component = 0;       // components of the pending triple received so far
  std::array<uint8_t, 3> dac_pending{};  // a triple being written; the entry changes on its blue
  uint8_t pel_mask = 0xFF;               // DAC pixel mask (0x3C6), ANDed with every pixel shown
  bool dac_last_was_read = false;        // which of 0x3C7/0x3C8 was written last (0x3C7 reads back 3 or 0)
  std::array<uint8_t, 4> latch{};        // one byte per plane, loaded by every read of the window
  uint8_t mode = MODE_TEXT;              // the mode number the video BIOS last set
  bool operator==(const VgaRegisters&) const = default;
};

const VgaRegisters& vga_registers();

// One byte of one plane (plane 0..3, address within the plane 0..65535),
// read and written directly: no latches, no Map Mask, no generation change
// for reads. Writing marks the picture changed.
uint8_t plane_byte(unsigned plane, uint16_t address);
void set_plane_byte(unsigned plane, uint16_t address, uint8_t value);

// Row transfers (memory.h) take their plain ways only while this is on (the
// default); off, every byte goes through the window as read_byte and
// write_byte take it, so that tests can compare the two.
void use_plain_window_rows(bool enabled);
// The adapter's inner loops use the widest vectors the processor has while
// this is on (the default); off, the loops every processor runs.
void use_wide_vectors(bool enabled);

// The display start address as the CRTC holds it (Start Address High/Low).
// The screen shows a new value from the end of the next vertical retrace
// on: the CRT controller latches it at the retrace's start.
uint16_t crtc_start_address();

// The frame clock: 70 frames per second, each beginning with its vertical
// retrace (Input Status 1 bit 3), which lasts RETRACE_US.
inline constexpr uint64_t FRAMES_PER_SECOND = 70;
inline constexpr uint64_t RETRACE_US = 64;                     // two scan lines of the 449-line frame
inline constexpr uint64_t IDLE_WAKE_BEFORE_RETRACE_US = 1000;  // an idle poll wakes this long before the next retrace
uint64_t frame_start_us(uint64_t frame);                       // start of frame n (and of its retrace)
uint64_t next_frame_start_us(uint64_t t_us);                   // the first frame start after t_us
bool in_vertical_retrace(uint64_t t_us);

}  // namespace dosgfx::pc
