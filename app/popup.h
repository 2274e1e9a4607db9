// popup.h - the help popup: the parchment scroll at the arrow's tip with
// the German help lines of the regions under it.
#pragma once

#include <cstdint>

#include <dosgfx/app/state.h>  // popup_x, popup_y

void popup_step();                // a left click of the browser loop: open, show_help, close
void show_help(int16_t page);     // waits for the release, writes the lines, waits for a click or key and its release
