// clock.cpp - delays and the clock, both the host's.

#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/machine.h>

#include "adapter.h"

namespace dosgfx::pc {

void delay_ms(uint16_t ms) {
  detail::note_program_activity();
  Host& h = host();
  h.poll();
  h.sleep_until(h.now_us() + uint64_t{ms} * 1000);
  detail::note_port_activity();  // time has passed: a following status read is a fresh start
}

uint64_t now_us() {
  detail::note_program_activity();
  return host().now_us();
}

}  // namespace dosgfx::pc
