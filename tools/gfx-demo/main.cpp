// gfx-demo [--headless SCRIPT] - a showcase of the graphics library in five
// scenes on the stand-in PC: a sprite moved over a picture, page flipping
// on the unchained layout, panels, labels and buttons, smooth hardware
// scrolling, and a 16-colour planar picture made of spans.
//
// A click or the space bar goes to the next scene, after the last one back
// to the first; Escape ends the demo with status 0.
#include <span>
#include <string>

#include <dosgfx/gfx/display.h>
#include <dosgfx/host/runner.h>

#include "common/guarded_main.h"
#include "demo.h"

using namespace dosgfx;

namespace demo {

const Scene* const SCENES[SCENE_COUNT] = {&SPRITE_SCENE, &PAGES_SCENE, &PANELS_SCENE, &SCROLL_SCENE, &PLANAR_SCENE};

}  // namespace demo

namespace {

// Runs the scenes in turn until Escape.
int run_demo(std::span<const std::string>) {
  set_video_mode(pc::MODE_256_COLOUR);  // the mode the font and the input are set up in
  init_screen_target();
  demo::set_up_font();
  demo::reset_input();
  for (int index = 0;; index = (index + 1) % demo::SCENE_COUNT) {
    const demo::Scene& scene = *demo::SCENES[index];
    demo::current_scene = index;
    scene.begin();
    const uint32_t start = demo::now_ms();
    demo::Command command = demo::Command::NONE;
    while ((command = demo::look_for_input()) == demo::Command::NONE) scene.frame(demo::now_ms() - start);
    scene.end();
    if (command == demo::Command::QUIT) break;
  }
  set_video_mode(pc::MODE_TEXT);
  return 0;
}

constexpr const char* DEMO_HELP =
    "\n"
    "The scenes:\n"
    "  1  a sprite moved over a picture with move_block\n"
    "  2  page flipping on the unchained 256-colour layout\n"
    "  3  panels, labels and buttons\n"
    "  4  smooth hardware scrolling over a 640x400 picture\n"
    "  5  a 640x480 16-colour planar picture filled span by span\n"
    "\n"
    "The captions are written in the font \"tt.tf8\" when the current folder (or\n"
    "--data DIR) has it, else in the video BIOS's 8x8 characters.\n"
    "\n"
    "A click of any mouse button or the space bar goes to the next scene; after\n"
    "the fifth the demo starts again with the first. Escape ends it with status 0.\n";

}  // namespace

static int run_showcase(int argc, char** argv) {
  host::ProgramInfo program{
      .name = "gfx-demo",
      .summary = "a showcase of the graphics library in five animated scenes",
      .arguments = "",
      .min_arguments = 0,
      .max_arguments = 0,
      .details = DEMO_HELP,
      .main = run_demo,
  };
  return host::run_program(argc, argv, program);
}

int main(int argc, char** argv) { return tools::guarded_main("gfx-demo", run_showcase, argc, argv); }
