// guide.h - the screen guide's main routine. Its state is app/state.h.
#pragma once

#include <dosgfx/app/state.h>

// The guide: start-up, title, browser loop; returns the exit status.
int guide_main();
