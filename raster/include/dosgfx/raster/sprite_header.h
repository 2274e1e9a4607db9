// sprite_header.h - the 4-byte header in front of a Sprite's pixels, read
// and written one byte at a time, low byte first:
//
//   bytes 0, 1   width - 1  (16-bit little-endian)
//   bytes 2, 3   height - 1 (16-bit little-endian)
//   then width * height pixel bytes, rows top to bottom without gaps.
//
// The lowest floor that reads a Sprite (the off-screen target) keeps it;
// every reader above, the tools' included, takes these helpers instead of
// decoding bytes itself. None of them checks that the pixels are there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosgfx {

inline constexpr size_t SPRITE_HEADER_SIZE = 4;     // bytes in front of a Sprite's pixels
inline constexpr size_t SPRITE_SIDE_MAX = 0x10000;  // the widest or tallest side a header can give

// The two header words as stored: width - 1 and height - 1.
inline uint16_t sprite_width_minus_1(const uint8_t* sprite) {
  return static_cast<uint16_t>(sprite[0] | sprite[1] << 8);
}
inline uint16_t sprite_height_minus_1(const uint8_t* sprite) {
  return static_cast<uint16_t>(sprite[2] | sprite[3] << 8);
}

// The header's width and height as 16-bit values: a stored 0xFFFF gives 0
// here, as the 16-bit arithmetic of the drawing routines sees it.
inline uint16_t sprite_width(const uint8_t* sprite) { return static_cast<uint16_t>(sprite_width_minus_1(sprite) + 1); }
inline uint16_t sprite_height(const uint8_t* sprite) {
  return static_cast<uint16_t>(sprite_height_minus_1(sprite) + 1);
}
inline uint8_t* sprite_pixels(uint8_t* sprite) { return sprite + SPRITE_HEADER_SIZE; }
inline const uint8_t* sprite_pixels(const uint8_t* sprite) { return sprite + SPRITE_HEADER_SIZE; }

// The sides the header promises, 1..65536 each, in size_t: a stored 0xFFFF
// is a side of 65536, so nothing computed from them wraps.
inline size_t sprite_columns(const uint8_t* sprite) { return size_t{sprite_width_minus_1(sprite)} + 1; }
inline size_t sprite_rows(const uint8_t* sprite) { return size_t{sprite_height_minus_1(sprite)} + 1; }
inline size_t sprite_pixel_count(const uint8_t* sprite) { return sprite_columns(sprite) * sprite_rows(sprite); }
// Bytes the whole record occupies: the header and every pixel it promises.
inline size_t sprite_record_bytes(const uint8_t* sprite) { return SPRITE_HEADER_SIZE + sprite_pixel_count(sprite); }

// Stores width - 1 and height - 1 as the header: byte 0 the low byte, byte 1
// the value / 256, likewise bytes 2 and 3.
inline void store_sprite_header(uint8_t* sprite, uint16_t width_minus_1, uint16_t height_minus_1) {
  sprite[0] = static_cast<uint8_t>(width_minus_1 & 0xFF);
  sprite[1] = static_cast<uint8_t>(width_minus_1 / 256);
  sprite[2] = static_cast<uint8_t>(height_minus_1 & 0xFF);
  sprite[3] = static_cast<uint8_t>(height_minus_1 / 256);
}

}  // namespace dosgfx
