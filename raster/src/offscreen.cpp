// offscreen.cpp - the off-screen target: its choice (set_target_sprite) and
// the two transfers into and out of it at a row pitch of 179 bytes.
//
// The target is addressed as a 64 KiB segment: offsets from target_pixels
// wrap modulo 65536. Our memory is flat, so every byte is then checked
// against the Sprite's pixel area and no offset can leave its block.
//
// That area is measured from the Sprite's header as it stands at each
// transfer, not when the target was chosen: the header is the Sprite's own
// record of its size, the one every sprite operation goes by, and a caller
// may choose the target first and write (or change) the header afterwards.
#include <algorithm>
#include <cstring>

#include <dosgfx/platform/ports.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/offscreen.h>
#include <dosgfx/raster/sprite_header.h>

namespace dosgfx {

namespace {

constexpr uint32_t SEGMENT_BYTES = 65536;  // offsets wrap at this

// Calls move(target_offset, buffer_index, count) for every run of bytes of
// the rectangle that lies inside the target's pixel area, row after row in
// ascending order. Target offsets wrap modulo 65536 per byte; the buffer
// position simply continues, width bytes per row. Width or height 0 moves
// nothing.
template <typename Move>
void for_each_run(int16_t x, int16_t y, uint16_t width, uint16_t height, Move&& move) {
  if (target_pixels == nullptr || width == 0 || height == 0) return;
  const size_t limit = std::min<size_t>(sprite_pixel_count(target_pixels - SPRITE_HEADER_SIZE), SEGMENT_BYTES);
  uint16_t row_offset = static_cast<uint16_t>(static_cast<uint16_t>(y) * TARGET_PITCH + static_cast<uint16_t>(x));
  size_t buffer_index = 0;
  for (uint32_t row = 0; row < height; ++row) {
    uint32_t done = 0;
    while (done < width) {
      // A row may wrap past offset 65535 once; split it there.
      const uint32_t offset = static_cast<uint16_t>(row_offset + done);
      const uint32_t run = std::min<uint32_t>(width - done, SEGMENT_BYTES - offset);
      if (offset < limit) {
        const size_t inside = std::min<size_t>(run, limit - offset);
        move(static_cast<size_t>(offset), buffer_index + done, inside);
      }
      done += run;
    }
    buffer_index += width;
    row_offset = static_cast<uint16_t>(row_offset + TARGET_PITCH);
  }
}

}  // namespace

// Neither the Sprite nor its header is read or changed here; the transfers
// read the header each time.
void set_target_sprite(uint8_t* sprite) { target_pixels = sprite == nullptr ? nullptr : sprite_pixels(sprite); }

// A row is split only where it wraps or leaves the target's area.
void blit_copy_target(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  pc::disable_interrupts();
  const bool drawing = static_cast<uint8_t>(direction) != DIR_CAPTURE;
  for_each_run(x, y, width, height, [&](size_t offset, size_t index, size_t count) {
    if (drawing) {
      std::memmove(target_pixels + offset, buffer + index, count);
    } else {
      std::memmove(buffer + index, target_pixels + offset, count);
    }
  });
  pc::enable_interrupts();
}

void blit_keyed_target(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  pc::disable_interrupts();
  const bool drawing = static_cast<uint8_t>(direction) != DIR_CAPTURE;
  for_each_run(x, y, width, height, [&](size_t offset, size_t index, size_t count) {
    uint8_t* target = target_pixels + offset;
    uint8_t* packed = buffer + index;
    for (size_t i = 0; i < count; ++i) {
      if (drawing) {
        if (packed[i] != 0) target[i] = packed[i];
      } else {
        if (target[i] != 0) packed[i] = target[i];
      }
    }
  });
  pc::enable_interrupts();
}

}  // namespace dosgfx
