#include "support/fresh_machine.h"

#include <dosgfx/dosgfx.h>

void start_mode13() {
  reset_library();
  set_video_mode(0x13);
  init_screen_target();
}
