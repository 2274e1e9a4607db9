// sprite.h - the Sprite record, the draw modes, and the operations on
// sprites and headerless pixel blocks, for both screen layouts.
//
// Sprite: 16-bit little-endian width - 1, 16-bit little-endian height - 1,
// then width * height pixel bytes, rows top to bottom without gaps. The
// header is used as it stands; callers keep rectangles on the screen.
// No operation here allocates, frees or keeps a Sprite.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/raster/sprite_header.h>

namespace dosgfx {

enum DrawMode : uint16_t {
  DRAW_COPY = 0,   // source
  DRAW_KEYED = 1,  // source where source != 0 (0 is transparent)
  DRAW_XOR = 2,    // target XOR source
  DRAW_OR = 3,     // target OR source
  DRAW_AND = 4,    // target AND source
  DRAW_NOT = 5,    // NOT source
  DRAW_TEXT = 6,   // glyphs only: ink in fore_colour on back_colour
};

// A rectangle transfer of the linear screen, as in raster/linear.h.
using LinearTransfer = void (*)(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                                uint16_t direction);
// The transfer a draw mode selects on the linear screen (DRAW_COPY ..
// DRAW_NOT, taken as unsigned); null for every other mode.
LinearTransfer linear_transfer_for(uint16_t mode);

// save_sprite: right < left or bottom < top stores 0xFFFF for that side and
// captures no pixels. move_block waits for the next retrace, puts background
// back where the image was, captures the new place into background and
// draws the image there keyed; the first placement is the caller's.

// Linear screen.
void save_sprite(int16_t left, int16_t top, int16_t right, int16_t bottom,
                 uint8_t* sprite);  // inclusive rectangle into sprite, header included
void draw_sprite(int16_t x, int16_t y, const uint8_t* sprite, uint16_t mode);  // modes 0..5; others draw nothing
void move_block(int16_t x, int16_t y, int16_t width, int16_t height, int16_t dx, int16_t dy, uint8_t* image,
                uint8_t* background);  // keyed image moved by (dx, dy), background kept

// Unchained screen (page at video_segment).
void save_sprite_unchained(int16_t left, int16_t top, int16_t right, int16_t bottom,
                           uint8_t* sprite);  // right >= left, bottom >= top
void draw_sprite_unchained(int16_t x, int16_t y, const uint8_t* sprite,
                           uint16_t mode);  // modes 0 and 1; others draw nothing
void draw_block_unchained(int16_t x, int16_t y, int16_t width_minus_1, int16_t height_minus_1, uint8_t* block,
                          uint16_t mode);  // writes the header into block[0..3], then draws
void move_block_unchained(int16_t x, int16_t y, int16_t width, int16_t height, int16_t dx, int16_t dy, uint8_t* image,
                          uint8_t* background);  // as move_block

// Off-screen target (set by set_target_sprite); the screen is not touched.
void draw_block_target(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t* block,
                       int16_t keyed);  // keyed != 0: pixels of 0 skipped

}  // namespace dosgfx
