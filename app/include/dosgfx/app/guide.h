// guide.h - the screen guide's main routine. Its state is app/state.h.
#pragma once

#include <dosgfx/app/state.h>

namespace dosgfx {

// The guide: start-up in its fixed order, title, browser loop, then text
// mode; returns what the mode switch to text leaves in AX (0), or 1 when
// its buffers cannot be allocated.
int guide_main();

}  // namespace dosgfx
