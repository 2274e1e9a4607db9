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

// Captures the inclusive rectangle of the unchained page into sprite,
// header included. Callers pass right >= left and bottom >= top.
void save_sprite_unchained(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t* sprite) {
  const int16_t width_minus_1 = static_cast<int16_t>(right - left);
  const int16_t height_minus_1 = static_cast<int16_t>(bottom - top);
  store_sprite_header(sprite, static_cast<uint16_t>(width_minus_1), static_cast<uint16_t>(height_minus_1));
  blit_copy_unchained(left, top, static_cast<uint16_t>(width_minus_1 + 1), static_cast<uint16_t>(height_minus_1 + 1),
                      sprite_pixels(sprite), DIR_CAPTURE);
}

// Draws sprite with its top-left pixel at (x, y) of the unchained page:
// DRAW_COPY and DRAW_KEYED only; every other mode draws nothing.
void draw_sprite_unchained(int16_t x, int16_t y, const uint8_t* sprite, uint16_t mode) {
  if (mode != DRAW_COPY && mode != DRAW_KEYED) return;
  // The transfers take a writable buffer because they also capture; drawing only reads it.
  uint8_t* pixels = const_cast<uint8_t*>(sprite) + SPRITE_HEADER_SIZE;
  if (mode == DRAW_COPY) {
    blit_copy_unchained(x, y, sprite_width(sprite), sprite_height(sprite), pixels, DIR_DRAW);
  } else {
    blit_keyed_unchained(x, y, sprite_width(sprite), sprite_height(sprite), pixels, DIR_DRAW);
  }
}

// Makes block a Sprite by writing its header into the four bytes in front
// of its pixels, then draws it with draw_sprite_unchained.
void draw_block_unchained(int16_t x, int16_t y, int16_t width_minus_1, int16_t height_minus_1, uint8_t* block,
                          uint16_t mode) {
  store_sprite_header(block, static_cast<uint16_t>(width_minus_1), static_cast<uint16_t>(height_minus_1));
  draw_sprite_unchained(x, y, block, mode);
}

// Moves a keyed image by (dx, dy) on the unchained page at the top of a
// frame: puts back what it covered, saves what it will cover, draws it.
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

// Draws a headerless block into the off-screen target; keyed != 0 skips
// its pixels of 0. The screen is not touched.
void draw_block_target(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t* block, int16_t keyed) {
  const uint16_t w = static_cast<uint16_t>(width);
  const uint16_t h = static_cast<uint16_t>(height);
  if (keyed == 0) {
    blit_copy_target(x, y, w, h, block, DIR_DRAW);
  } else {
    blit_keyed_target(x, y, w, h, block, DIR_DRAW);
  }
}
