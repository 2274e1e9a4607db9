// headless_run.h - running our programs from a test: a binary with
// arguments, or a headless script, with its exit status and output.
//
//   ProgramRun run = run_headless("screen-guide",
//                                 "wait 3000\nsnapshot " + output_path("first.png") + "\nkey esc\nwait 100\n",
//                                 {"--data", GUIDE_DEMO_DATA_DIR});
//   EXPECT_EQ(run.status, 0) << describe(run);
#pragma once

#include <string>
#include <vector>

#include "support/test_files.h"

struct ProgramRun {
  int status = -1;          // exit status; 128 + signal when killed by one; -1 when it could not run or timed out
  std::string out;          // what it wrote to standard output
  std::string err;          // what it wrote to standard error
  std::string command;      // the command line, for messages
  std::string script_path;  // run_headless: the script file written for it
};

struct RunOptions {
  std::string working_dir;               // the folder the program starts in; "" = the test's own
  std::vector<std::string> environment;  // changes to the test's environment: "NAME=VALUE" sets, "NAME" removes
  int timeout_seconds = 120;             // a hung program is killed after this much real time (status -1)
  bool unprivileged = false;             // run as root: as the user nobody instead, so that file permissions hold
};

// With RunOptions::unprivileged, when the test runs as root, the program
// runs as the user nobody from a copy of it in a folder nobody can reach
// (see make_shared_temp_dir), starting in that folder unless working_dir
// says otherwise, and a headless script is written there too: the build
// tree may lie where other users cannot go (a clone in /root). What the
// program is given to read or write must lie in a shared folder as well.
bool runs_unprivileged(const RunOptions& options);

// A fresh empty folder outside the build tree that every user may enter
// and read: under the system's temporary folder, in one folder of this test
// process's own that is removed when the process ends. Only the test writes
// there, or with program_writes only the program (as root: the folder
// belongs to nobody, and the test only reads what the program wrote,
// through copy_out_of_shared).
std::string make_shared_temp_dir(const std::string& label = "shared", bool program_writes = false);

// A plain file the program wrote into a shared folder, copied into the
// test's output folder as file_name, to read and to look at after a
// failure. The copy's path, or "" when path is no plain file.
std::string copy_out_of_shared(const std::string& path, const std::string& file_name);

// Runs program (a name in GUIDE_BIN_DIR, e.g. "screen-guide", or a path
// holding a '/') with the given arguments.
ProgramRun run_binary(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// Writes script to a file in the test's output folder and runs
// `program --headless FILE arguments...`.
ProgramRun run_headless(const std::string& program, const std::string& script,
                        const std::vector<std::string>& arguments = {}, const RunOptions& options = {});

// A copy of the demo data (GUIDE_DEMO_DATA_DIR) in a fresh folder, without
// the files named in leave_out. Returns the folder: one under the test's
// output folder, or in `into` when it is given (e.g. make_shared_temp_dir()).
std::string copy_demo_data(const std::vector<std::string>& leave_out = {}, const std::string& into = "");

// The command, status and both outputs, for a failure message.
std::string describe(const ProgramRun& run);
