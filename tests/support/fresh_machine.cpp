#include "support/fresh_machine.h"

#include <dosgfx/dosgfx.h>

using namespace dosgfx;

void start_mode13() {
  reset_library();
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
}
