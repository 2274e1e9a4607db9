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
#pragma once

#include <functional>
#include <span>
#include <string>

namespace host {

struct ProgramInfo {
  const char* name;          // program name for messages and --help
  const char* summary;       // one line: what the program does
  const char* arguments;     // usage of the positional arguments, "" for none
  int min_arguments = 0;     // positional arguments required
  int max_arguments = 0;     // positional arguments allowed
  const char* details = "";  // said after the common --help text: what the program itself does
  // The program's main routine, given its positional arguments (paths
  // already made absolute where --data changes the directory).
  std::function<int(std::span<const std::string> arguments)> main;
};

int run_program(int argc, char** argv, const ProgramInfo& program);

}  // namespace host
