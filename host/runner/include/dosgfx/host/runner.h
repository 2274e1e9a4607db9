// runner.h - how a program of ours runs on a host: the command line common
// to all of them, the choice of window or headless host, the stand-in PC
// attached to it, and the exit status.
//
//   PROGRAM [--headless SCRIPT] [--data DIR] [--scale N] [--aspect 4:3|square]
//           [--fullscreen] [--screenshots DIR] [ARGS...]
//
// The program's main routine runs on the calling thread; the host gets
// control at the PC's poll points. run_program returns the program's exit
// status (or 124 when a headless script ran out, 2 for bad usage).
//
// A program that reads data files from its current folder names them in
// data_files. Before it starts, the runner picks its folder (--data DIR; else
// the current folder if it holds any of the files; else, for a program with
// demo data, the demo data installed beside it, <bin>/../share/PROGRAM/demo-data)
// and names on stderr, in one line, the files that folder lacks. Names are
// matched without regard to case, as the stand-in PC opens them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dosgfx::host {

// An option of the program's own, beside the common ones: "--name VALUE"
// or "--name=VALUE", given to set before the program starts; a flag is
// "--name" alone, and set gets "".
struct ProgramOption {
  const char* name;   // "--language"
  const char* value;  // how --help shows the value: "de|en"; "" for a flag
  const char* help;   // what it does, for --help (lines after the first indented by the runner)
  // Takes the value; false with a reason in *error for a value it refuses.
  std::function<bool(const std::string& value, std::string* error)> set;
  bool flag = false;  // takes no value
};

struct ProgramInfo {
  const char* name;                          // program name for messages and --help
  const char* summary;                       // one line: what the program does
  const char* arguments;                     // usage of the positional arguments, "" for none
  int min_arguments = 0;                     // positional arguments required
  int max_arguments = 0;                     // positional arguments allowed
  const char* details = "";                  // said after the common --help text: what the program itself does
  std::vector<ProgramOption> options = {};   // the program's own options
  std::vector<const char*> data_files = {};  // read from the current folder, in the order read
  bool demo_data = false;                    // a demo data set is installed for it under share/PROGRAM/demo-data
  // The window and the web page take the arrows, Space, Enter, Page Up and
  // Page Down as the mouse (key_mouse.h): for a program that reads none of
  // them itself. The headless host never does.
  bool keys_as_mouse = false;
  // The program's main routine, given its positional arguments (paths
  // already made absolute where --data changes the directory).
  std::function<int(std::span<const std::string> arguments)> main;
  // Optional: looks at the same arguments before any host starts (no window
  // opens, no script runs) and returns 0 to go on, or the exit status to end
  // with, having said why on stderr. For refusing input at once.
  std::function<int(std::span<const std::string> arguments)> check = {};
  // Optional: work the options asked for in place of the run (an export,
  // say), asked once the command line is read, before the data folder is
  // chosen and any host starts; the exit status to end with, or nullopt to
  // run the program.
  std::function<std::optional<int>()> instead = {};
};

int run_program(int argc, char** argv, const ProgramInfo& program);

}  // namespace dosgfx::host
