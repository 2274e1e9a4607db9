// memory.h - the stand-in PC's real-mode address space, as segment:offset.
//
// Physical address = segment * 16 + offset. The display window
// 0xA0000..0xAFFFF is routed to the adapter and answers through its current
// addressing (chain 4, or unchained with Map Mask and Read Map Select; write
// mode 0 with Set/Reset, Bit Mask and the latches). The video BIOS's ROM
// font table lives in ROM at 0xF000:0xFA6E (read only). Any other address
// touches no memory: writes are dropped, reads give 0xFF.
//
// Block transfers walk ascending offsets and wrap at 65536 within the
// segment, exactly as a string move with a 16-bit index register does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

struct FarPtr {
  uint16_t segment;  // paragraph number
  uint16_t offset;   // byte offset within the 64 KiB segment
};

inline constexpr uint16_t VIDEO_SEGMENT = 0xA000;  // start of the display window

uint8_t read_byte(uint16_t segment, uint16_t offset);
void write_byte(uint16_t segment, uint16_t offset, uint8_t value);
void write_word(uint16_t segment, uint16_t offset, uint16_t value);  // low byte first, offset + 1 wraps

// n bytes from/to consecutive offsets (modulo 65536) of one segment.
// In chain-4 mode with plain writes these run at memcpy speed.
void read_bytes(uint16_t segment, uint16_t offset, uint8_t* dst, size_t n);
void write_bytes(uint16_t segment, uint16_t offset, const uint8_t* src, size_t n);

}  // namespace pc
