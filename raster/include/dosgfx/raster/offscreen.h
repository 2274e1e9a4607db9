// offscreen.h - rectangle transfers between a packed pixel buffer and the
// off-screen target: the pixel area of a Sprite chosen by set_target_sprite
// (below), addressed with a fixed row pitch of 179 bytes.
//
// Pixel (x, y) of the target is the byte (y * 179 + x) mod 65536 past
// target_pixels, whatever width the Sprite's header states. Nothing is
// clipped: columns past 178 continue on the next row. Our memory is flat,
// so a pixel whose offset lands outside the target's pixel area (width x
// height as the Sprite's header states them at the time of the transfer)
// is skipped instead of touching neighbouring memory; every rectangle
// inside the area moves exactly.
// Direction: low byte 0 captures (target to buffer), any other draws.
// Interrupts are disabled during the transfer and enabled on return.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/raster/state.h>

namespace dosgfx {

inline constexpr uint16_t TARGET_PITCH = 179;  // bytes from one target row to the next

void set_target_sprite(uint8_t* sprite);  // the target becomes the Sprite's pixel area (null: none); reads nothing

void blit_copy_target(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                      uint16_t direction);  // target <- source, one block move per row
void blit_keyed_target(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                       uint16_t direction);  // target <- source where source != 0

}  // namespace dosgfx
