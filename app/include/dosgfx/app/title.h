// title.h - the title sequence and the palettes of the guide.
#pragma once

namespace dosgfx {

void play_title();             // title in from black, held two seconds, out; picture palettes read; black loaded
void fade_in_first_picture();  // black to std_palette at speed 40

}  // namespace dosgfx
