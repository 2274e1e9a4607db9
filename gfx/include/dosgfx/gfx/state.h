// state.h - the gfx floor's state: where show_picture_file puts what it
// reads. One record, zero at start; reset_gfx() puts all of it back.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/platform/memory.h>

namespace dosgfx {

struct GfxState {
  pc::FarPtr picture_target = {0,
                               0};  // where show_picture_file reads TSC/TPS pixels; 0xA000:0 after init_screen_target
  uint8_t* sprite_load_buffer = nullptr;  // where show_picture_file reads TIM/TPI Sprites; null at start
  size_t sprite_load_buffer_size = 0;     // bytes that block holds
};

extern GfxState gfx_state;

inline pc::FarPtr& picture_target = gfx_state.picture_target;
inline uint8_t*& sprite_load_buffer = gfx_state.sprite_load_buffer;
inline size_t& sprite_load_buffer_size = gfx_state.sprite_load_buffer_size;

void reset_gfx();  // every field back to its start value

}  // namespace dosgfx
