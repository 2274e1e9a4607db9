// state.cpp - the one instance of the gfx floor's state.
#include <dosgfx/gfx/state.h>

GfxState gfx_state;

void reset_gfx() { gfx_state = GfxState{}; }
