// state.h - the raster floor's state: where its routines write. One record,
// zero at start but for video_segment; reset_raster() puts all of it back.
//
// The routines and their callers use the names below, each bound to its
// field of raster_state, so a field added to the record is reset with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosgfx {

struct RasterState {
  uint16_t screen_segment = 0;       // segment of the linear screen window; 0 until init_screen_target
  uint16_t video_segment = 0xA000;   // segment of the page the unchained routines address (page 0 at start)
  uint8_t* target_pixels = nullptr;  // first pixel of the off-screen target, a Sprite + 4; null until set
};

extern RasterState raster_state;

inline uint16_t& screen_segment = raster_state.screen_segment;
inline uint16_t& video_segment = raster_state.video_segment;
inline uint8_t*& target_pixels = raster_state.target_pixels;

void reset_raster();  // every field back to its start value

}  // namespace dosgfx
