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
//
// Row transfers (draw_rows, capture_rows) move a rectangle of window bytes
// to or from a program buffer under one of the six combining rules. Each
// byte has exactly the effect of the read_byte and write_byte a program
// would make for it, in the same order; where the adapter is in its plain
// state for the rows (chain 4 or unchained with byte addressing, write mode
// 0, no Set/Reset, full Bit Mask, no rotation or logical function, read
// mode 0) the rows are combined as plain memory, and the planes, latches and
// registers they leave are the same.
//
// Plane transfers (draw_planes, capture_planes) move a rectangle of the
// unchained layout plane by plane, the plane selected through its register
// before its pixels go: the port writes and byte moves of a program that
// walks the planes one after the other, as one block service. In the plain
// unchained state the rectangle goes in one pass, every fourth buffer byte to
// or from a plane, and ends with what the separate steps leave.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosgfx::pc {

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

// How a row transfer meets the byte it lands on: target <- f(target, source).
enum class Combine : uint8_t {
  COPY,   // source
  KEYED,  // source where it is not 0; elsewhere nothing is written
  XOR,    // target XOR source (the target is read first)
  OR,     // target OR source (the target is read first)
  AND,    // target AND source (the target is read first)
  NOT,    // NOT source; the target is not read
};

// A rectangle of window bytes and the program buffer it meets: byte i of
// row r is offset (offset + r * pitch + i) mod 65536 of segment and
// buffer[r * buffer_pitch + i * buffer_step]. Rows are visited in order,
// each from its first byte to its last.
struct WindowRows {
  uint16_t segment;
  uint16_t offset;      // row 0, byte 0
  uint16_t pitch;       // offset step from one row to the next
  uint16_t width;       // bytes per row
  uint16_t rows;        // number of rows
  uint8_t* buffer;      // the program's byte for row 0, byte 0
  size_t buffer_pitch;  // buffer step from one row to the next
  size_t buffer_step;   // buffer step from one byte to the next (1 packed, 4 for one plane of four)
};

// Window <- f(window, buffer): a window read where the rule reads the
// target, then a window write unless KEYED meets a 0. The buffer is only read.
void draw_rows(const WindowRows& rows, Combine rule);
// Buffer <- f(buffer, window): every window byte is read once.
void capture_rows(const WindowRows& rows, Combine rule);

// A rectangle of the unchained layout and the packed buffer it meets: pixel
// i of row r is buffer[r * width + i]; its column c = (column + i) mod 65536
// lies in plane c mod 4, at offset (offset + r * pitch + c / 4) mod 65536 of
// segment.
struct PlaneRect {
  uint16_t segment;
  uint16_t offset;  // row 0 at column 0
  uint16_t pitch;   // offset step from one row to the next
  uint16_t column;  // column of each row's first pixel
  uint16_t width;   // pixels per row
  uint16_t rows;    // number of rows
  uint8_t* buffer;  // width * rows pixels, row after row
};

// The planes last_plane + 1, + 2, + 3 and last_plane (mod 4) in that order,
// each that holds a column of the rectangle: one outw that selects it
// (drawing: the Map Mask to that plane alone; capturing: Read Map Select to
// it), then its pixels row by row, each row's in buffer order, moved as
// draw_rows / capture_rows move them under rule. Leaves the planes, the
// registers, the latches, the buffer and the display generation as those
// steps do. The interrupt flag is the caller's.
void draw_planes(const PlaneRect& rect, unsigned last_plane, Combine rule);
void capture_planes(const PlaneRect& rect, unsigned last_plane, Combine rule);

}  // namespace dosgfx::pc
