#include "tests/support/fresh_machine.h"

#include "app/guide.h"
#include "app/pointer.h"
#include "app/popup.h"
#include "gfx/display.h"
#include "platform/machine.h"
#include "raster/linear.h"
#include "text/font.h"

void reset_everything() {
  pc::reset_machine();
  reset_linear_state();
  reset_display_state();
  reset_font_state();
  reset_guide_state();
  reset_pointer_state();
  reset_popup_state();
}

void start_mode13() {
  reset_everything();
  set_video_mode(0x13);
  init_screen_target();
}
