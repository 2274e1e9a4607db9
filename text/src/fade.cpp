// fade.cpp - palette fades: a working copy walks from one Palette to
// another, one unit per component per step, loaded into the DAC after every
// step, with a fixed pause between steps.
//
// Depends on gfx/palette.h (set_palette) and platform/clock.h (delay_ms).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/text/fade.h>

namespace dosgfx {

namespace {

constexpr int FADE_STEPS = 64;         // one more than the widest distance in the DAC's 0..63 range
constexpr int SLOWEST_PAUSE_MS = 50;   // pause at speed 0; each unit of speed takes 1 ms off
constexpr int16_t FASTEST_SPEED = 49;  // speeds from here on all give 1 ms

}  // namespace

void fade_palette(const uint8_t* from, const uint8_t* to, int16_t speed) {
  const uint16_t pause_ms = static_cast<uint16_t>(SLOWEST_PAUSE_MS - std::min(speed, FASTEST_SPEED));
  std::memmove(fade_work, from, PALETTE_SIZE);  // from may be fade_work itself
  for (int step = 0; step < FADE_STEPS; ++step) {
    for (size_t i = 0; i < PALETTE_SIZE; ++i) {
      // Down first, then up against the value as it now stands.
      if (fade_work[i] > to[i]) --fade_work[i];
      if (fade_work[i] < to[i]) ++fade_work[i];
    }
    set_palette(fade_work);
    pc::delay_ms(pause_ms);
  }
}

}  // namespace dosgfx
