// draw-rectangle - draws a rectangle with blit_copy on a freshly reset
// stand-in PC in mode 0x13 and checks what the monitor would show.
// Exit status 0 when the picture is right, 1 otherwise.
#include <cstdio>

#include <dosgfx/gfx/display.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/scanout.h>

#include "rectangle.h"

using namespace dosgfx;

int main() {
  pc::reset_machine();                  // power-on state: text mode, memory cleared
  set_video_mode(pc::MODE_256_COLOUR);  // 320x200, 256 colours, through the video BIOS
  init_screen_target();                 // the linear routines write to segment 0xA000
  example::draw_rectangle();
  if (!example::shows_rectangle(pc::scan_out())) return 1;
  std::printf("draw-rectangle: a %ux%u rectangle at (%d, %d) in colour %u\n", example::RECT_WIDTH, example::RECT_HEIGHT,
              example::RECT_X, example::RECT_Y, example::RECT_COLOUR);
  return 0;
}
