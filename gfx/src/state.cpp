// state.cpp - the one instance of the gfx floor's state.
#include <dosgfx/gfx/state.h>

namespace dosgfx {

GfxState gfx_state;

void reset_gfx() { gfx_state = GfxState{}; }

}  // namespace dosgfx
