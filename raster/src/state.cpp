// state.cpp - the one instance of the raster floor's state.
#include <dosgfx/raster/state.h>

namespace dosgfx {

RasterState raster_state;

void reset_raster() { raster_state = RasterState{}; }

}  // namespace dosgfx
