// hosted-rectangle - the same rectangle, run by the hosts: in a window, or
// with --headless SCRIPT on a virtual clock (a script's snapshot command
// writes the picture as a PNG). Escape ends it; any other key is ignored.
#include <dosgfx/gfx/display.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/scanout.h>

#include "rectangle.h"

using namespace dosgfx;

namespace {

constexpr uint8_t KEY_ESCAPE = 27;

int hosted_main() {
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
  example::draw_rectangle();
  if (!example::shows_rectangle(pc::scan_out())) return 1;
  while (pc::read_key() != KEY_ESCAPE) {
  }
  set_video_mode(pc::MODE_TEXT);  // back to text mode: the window closes
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::ProgramInfo program{
      .name = "hosted-rectangle",
      .summary = "a rectangle drawn with the dosgfx library; Escape ends it",
      .arguments = "",
      .min_arguments = 0,
      .max_arguments = 0,
      .main = [](std::span<const std::string>) { return hosted_main(); },
  };
  return host::run_program(argc, argv, program);
}
