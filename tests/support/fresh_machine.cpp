#include "tests/support/fresh_machine.h"

#include "app/guide.h"
#include "app/pointer.h"
#include "app/popup.h"
#include "gfx/display.h"
#include "platform/machine.h"
#include "raster/linear.h"
#include "text/font.h"
#include "gfx/picture_file.h"
#include "raster/offscreen.h"
#include "raster/unchained.h"
#include "text/panel.h"
#include "text/scroll.h"

void reset_everything() {
  pc::reset_machine();
  reset_linear_state();
  reset_display_state();
  reset_font_state();
  reset_offscreen_state();
  reset_unchained_state();
  reset_picture_file_state();
  reset_panel_state();
  reset_scroll_state();
  reset_guide_state();
  reset_pointer_state();
  reset_popup_state();
}

void start_mode13() {
  reset_everything();
  set_video_mode(0x13);
  init_screen_target();
}
