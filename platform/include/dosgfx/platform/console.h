// console.h - the DOS console's keyboard services.
//
// key_waiting tests whether a character can be read; read_key reads one
// without echo, waiting if none is there. A key without a character code
// (arrows, function keys) gives 0 first, then its scan code. Both are poll
// points; a program spinning on key_waiting costs no CPU.
#pragma once

#include <cstdint>

namespace dosgfx::pc {

bool key_waiting();
uint8_t read_key();

}  // namespace dosgfx::pc
