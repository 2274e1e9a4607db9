// screen-guide: the picture guide to the dungeon game's screens.
//
// Beside the guide's own behaviour, which takes no command line, main
// offers one choice the original never had: --language en writes the help
// lines in our English version instead of the German ones. The choice is
// made here, before the guide starts; the guide itself has no settings.
#include <iterator>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/guide.h>
#include <dosgfx/app/help_texts.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/machine.h>

#include "common/guarded_main.h"

using namespace dosgfx;

namespace {

bool choose_language(const std::string& value, std::string* error) {
  if (value == "de") {
    help_text_pages = &help_pages;
  } else if (value == "en") {
    help_text_pages = &help_pages_english;
  } else {
    *error = "--language takes de or en, not '" + value + "'";
    return false;
  }
  return true;
}

// Said after the hosts' common help.
constexpr const char* GUIDE_HELP =
    "\n"
    "Controls:\n"
    "  right button, upper half of the picture   the next picture\n"
    "  right button, lower half of the picture   the picture before\n"
    "                                            (the five pictures wrap round)\n"
    "  left button       opens the help scroll for what lies under the arrow;\n"
    "                    the next click or key closes it\n"
    "  Escape, or both buttons together          end the guide\n"
    "  Alt+Enter or F11  fullscreen on and off (the window's own keys)\n"
    "  Ctrl+F5           save a screenshot (the window's own key)\n"
    "\n"
    "Exit status: 0 when the guide ends; the host's statuses as above.\n";

}  // namespace

static int run_guide(int argc, char** argv) {
  host::ProgramInfo program{
      .name = "screen-guide",
      .summary = "an interactive picture guide to the screens of a dungeon role-playing game",
      .arguments = "",
      .min_arguments = 0,
      .max_arguments = 0,
      .details = GUIDE_HELP,
      .options = {{.name = "--language",
                   .value = "de|en",
                   .help = "the language of the help lines: de, German, the guide's\n"
                           "own (the default), or en, our English version",
                   .set = choose_language}},
      .data_files = {std::begin(DATA_FILES), std::end(DATA_FILES)},
      .demo_data = true,
      .main =
          [](std::span<const std::string>) {
            // Between its input polls the guide only waits for input (its
            // loops count nothing and look at no clock): the host may sleep
            // until some comes.
            pc::declare_empty_polls_wait_for_input();
            return guide_main();
          },
  };
  return host::run_program(argc, argv, program);
}

int main(int argc, char** argv) { return tools::guarded_main("screen-guide", run_guide, argc, argv); }
