// screen-guide: the picture guide to the dungeon game's screens.
#include <dosgfx/app/guide.h>
#include <dosgfx/host/runner.h>

int main(int argc, char** argv) {
  host::ProgramInfo program{
      .name = "screen-guide",
      .summary = "an interactive picture guide to the screens of a dungeon role-playing game",
      .arguments = "",
      .min_arguments = 0,
      .max_arguments = 0,
      .main = [](std::span<const std::string>) { return guide_main(); },
  };
  return host::run_program(argc, argv, program);
}
