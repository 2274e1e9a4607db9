// clock.h - time as the running program sees it: real time in a window,
// virtual time in a headless run.
#pragma once

#include <cstdint>

namespace dosgfx::pc {

void delay_ms(uint16_t ms);  // pause for ms milliseconds (input keeps arriving, frames keep presenting)
uint64_t now_us();           // the host's clock, microseconds since it started

}  // namespace dosgfx::pc
