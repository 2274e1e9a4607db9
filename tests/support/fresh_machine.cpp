// fresh_machine.cpp - start_mode13 for the floor FRESH_MACHINE_FLOOR names
// (set by tests/CMakeLists.txt): 0 the stand-in PC, 1 raster, 2 gfx, 3 text,
// 4 the whole library. Each build resets the floors it links and no other.
#include "support/fresh_machine.h"

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/services.h>

#ifndef FRESH_MACHINE_FLOOR
#error "FRESH_MACHINE_FLOOR names the floor this fixture is built for (tests/CMakeLists.txt)"
#endif
#if FRESH_MACHINE_FLOOR >= 1
#include <dosgfx/raster/state.h>
#endif
#if FRESH_MACHINE_FLOOR >= 2
#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/state.h>
#endif
#if FRESH_MACHINE_FLOOR >= 3
#include <dosgfx/text/state.h>
#endif
#if FRESH_MACHINE_FLOOR >= 4
#include <dosgfx/dosgfx.h>
#endif

using namespace dosgfx;

void start_mode13() {
#if FRESH_MACHINE_FLOOR >= 4
  reset_library();
#else
  pc::reset_machine();
#if FRESH_MACHINE_FLOOR >= 1
  reset_raster();
#endif
#if FRESH_MACHINE_FLOOR >= 2
  reset_gfx();
#endif
#if FRESH_MACHINE_FLOOR >= 3
  reset_text();
#endif
#endif

#if FRESH_MACHINE_FLOOR >= 2
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
#else
  pc::Regs regs;
  regs.ax = static_cast<uint16_t>(pc::VIDEO_SET_MODE << 8 | pc::MODE_256_COLOUR);
  pc::int10(regs);
#if FRESH_MACHINE_FLOOR >= 1
  screen_segment = pc::VIDEO_SEGMENT;  // init_screen_target's part on this floor
#endif
#endif
}
