// colours.cpp - colour tables for the scenes.
#include "colours.h"

#include <cstddef>

using namespace dosgfx;

namespace demo {

void set_entry(Colours& colours, int index, Rgb rgb) {
  // Entries outside the table are dropped, so a ramp may run past either end.
  if (index < 0 || index > 255) return;
  // The mask wraps instead of clamping: 64 becomes 0, not 63.
  colours[static_cast<size_t>(index) * 3] = rgb.r & 63;
  colours[static_cast<size_t>(index) * 3 + 1] = rgb.g & 63;
  colours[static_cast<size_t>(index) * 3 + 2] = rgb.b & 63;
}

void ramp(Colours& colours, int first, int last, Rgb from, Rgb to) {
  const int span = last - first;
  for (int i = 0; i <= span; ++i) {
    const auto mix = [&](uint8_t a, uint8_t b) {
      // Weighted average in int, with span / 2 added to round to nearest: 0 to 63 over span 4
      // gives (63 + 2) / 4 = 16 at i = 1. A one-entry ramp has span 0 and takes the from colour,
      // avoiding a division by zero.
      return static_cast<uint8_t>(span == 0 ? a : (a * (span - i) + b * i + span / 2) / span);
    };
    set_entry(colours, first + i, {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)});
  }
}

void panel_greys(Colours& colours) {
  // Raised: face 255, light top/right 254 and 253, dark left/bottom 248 and 252.
  // Sunken: well 250, light left/bottom 253 and 249, dark top/right 251 and 247.
  set_entry(colours, 247, {5, 6, 9});
  set_entry(colours, 248, {6, 7, 10});
  set_entry(colours, 249, {30, 33, 40});
  set_entry(colours, 250, {9, 11, 16});
  set_entry(colours, 251, {3, 4, 6});
  set_entry(colours, 252, {17, 19, 25});
  set_entry(colours, 253, {50, 53, 58});
  set_entry(colours, 254, {58, 60, 63});
  set_entry(colours, 255, {32, 35, 42});
}

}  // namespace demo
