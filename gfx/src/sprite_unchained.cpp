// sprite_unchained.cpp - the sprite operations of the unchained screen and
// the block draw into the off-screen target.
//
// Depends on the unchained transfers (raster/unchained.h), the off-screen
// target transfers (raster/offscreen.h) and the retrace wait
// (raster/pixel.h). Nothing here allocates, frees or keeps a Sprite.
#include <cstdint>

#include <dosgfx/gfx/sprite.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/offscreen.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>

namespace dosgfx {

void save_sprite_unchained(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* sprite) {
  const int16_t width_minus_1 = static_cast<int16_t>(right - left);
  const int16_t height_minus_1 = static_cast<int16_t>(bottom - top);
  store_sprite_header(sprite, static_cast<uint16_t>(width_minus_1), static_cast<uint16_t>(height_minus_1));
  blit_copy_unchained(left, top, static_cast<uint16_t>(width_minus_1 + 1), static_cast<uint16_t>(height_minus_1 + 1),
                      sprite_pixels(sprite), DIR_CAPTURE);
}

void draw_sprite_unchained(int16_t x, int16_t y, const uint8_t* sprite, uint16_t mode) {
  if (mode != DRAW_COPY && mode != DRAW_KEYED) return;
  // The transfers take a writable buffer because they also capture; drawing only reads it.
  uint8_t* pixels = const_cast<uint8_t*>(sprite_pixels(sprite));
  if (mode == DRAW_COPY) {
    blit_copy_unchained(x, y, sprite_width(sprite), sprite_height(sprite), pixels, DIR_DRAW);
  } else {
    blit_keyed_unchained(x, y, sprite_width(sprite), sprite_height(sprite), pixels, DIR_DRAW);
  }
}

void draw_block_unchained(int16_t x, int16_t y, int16_t width_minus_1, int16_t height_minus_1, uint8_t* block,
                          uint16_t mode) {
  store_sprite_header(block, static_cast<uint16_t>(width_minus_1), static_cast<uint16_t>(height_minus_1));
  draw_sprite_unchained(x, y, block, mode);
}

void move_block_unchained(int16_t x, int16_t y, int16_t width, int16_t height, int16_t dx, int16_t dy, uint8_t* image,
                          uint8_t* background) {
  const uint16_t w = static_cast<uint16_t>(width);
  const uint16_t h = static_cast<uint16_t>(height);
  const int16_t new_x = static_cast<int16_t>(x + dx);
  const int16_t new_y = static_cast<int16_t>(y + dy);
  wait_vretrace();
  blit_copy_unchained(x, y, w, h, background, DIR_DRAW);
  blit_copy_unchained(new_x, new_y, w, h, background, DIR_CAPTURE);
  blit_keyed_unchained(new_x, new_y, w, h, image, DIR_DRAW);
}

void draw_block_target(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t* block, int16_t keyed) {
  const uint16_t w = static_cast<uint16_t>(width);
  const uint16_t h = static_cast<uint16_t>(height);
  if (keyed == 0) {
    blit_copy_target(x, y, w, h, block, DIR_DRAW);
  } else {
    blit_keyed_target(x, y, w, h, block, DIR_DRAW);
  }
}

}  // namespace dosgfx
