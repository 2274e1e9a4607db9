// sprite.cpp - Sprites on the linear screen: capture, drawing by draw mode,
// and the keyed block mover.
//
// Depends on raster/linear.h (the six transfers) and raster/pixel.h (the
// retrace wait). The unchained twins and draw_block_target live elsewhere.
// Nothing here allocates, clips or tests a header.

#include <cstdint>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>

namespace dosgfx {

namespace {

// The transfer each DrawMode 0..5 selects, in the order of the mode numbers.
constexpr LinearTransfer LINEAR_TRANSFERS[] = {
    blit_copy,   // DRAW_COPY
    blit_keyed,  // DRAW_KEYED
    blit_xor,    // DRAW_XOR
    blit_or,     // DRAW_OR
    blit_and,    // DRAW_AND
    blit_not,    // DRAW_NOT
};
constexpr uint16_t LINEAR_MODE_COUNT = sizeof(LINEAR_TRANSFERS) / sizeof(LINEAR_TRANSFERS[0]);

}  // namespace

LinearTransfer linear_transfer_for(uint16_t mode) {
  return mode < LINEAR_MODE_COUNT ? LINEAR_TRANSFERS[mode] : nullptr;
}

void save_sprite(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* sprite) {
  const uint16_t width_minus_1 = static_cast<uint16_t>(right - left);
  const uint16_t height_minus_1 = static_cast<uint16_t>(bottom - top);
  store_sprite_header(sprite, width_minus_1, height_minus_1);
  blit_copy(left, top, static_cast<uint16_t>(width_minus_1 + 1), static_cast<uint16_t>(height_minus_1 + 1),
            sprite_pixels(sprite), DIR_CAPTURE);
}

void draw_sprite(int16_t x, int16_t y, const uint8_t* sprite, uint16_t mode) {
  const LinearTransfer transfer = linear_transfer_for(mode);
  if (transfer == nullptr) return;
  // Drawing only reads the buffer, so the Sprite stays untouched.
  uint8_t* pixels = const_cast<uint8_t*>(sprite_pixels(sprite));
  transfer(x, y, sprite_width(sprite), sprite_height(sprite), pixels, DIR_DRAW);
}

void move_block(int16_t x, int16_t y, int16_t width, int16_t height, int16_t dx, int16_t dy, uint8_t* image,
                uint8_t* background) {
  const uint16_t w = static_cast<uint16_t>(width);
  const uint16_t h = static_cast<uint16_t>(height);
  const int16_t new_x = static_cast<int16_t>(x + dx);
  const int16_t new_y = static_cast<int16_t>(y + dy);
  wait_vretrace();
  blit_copy(x, y, w, h, background, DIR_DRAW);
  blit_copy(new_x, new_y, w, h, background, DIR_CAPTURE);
  blit_keyed(new_x, new_y, w, h, image, DIR_DRAW);
}

}  // namespace dosgfx
