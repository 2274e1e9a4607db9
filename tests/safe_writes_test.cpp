// safe_writes_test.cpp - every program that writes a file, against what can
// stand at the name it writes or around it: a link planted at the fixed
// temporary name "NAME.part" or at the name itself, a hard link, a device,
// a FIFO, a folder, a dangling link, a read-only folder, a limit on file
// sizes, a small full tmpfs, a NUL in the name; and writers to one name at
// once.
//
// A case looks at the destination's folder and at the folder its links
// point into, before and after the run. A write must leave exactly the
// names it writes changed, each a regular file of the bytes the program
// makes (make-demo-data: all twelve, the set whole); a refusal must leave
// both folders exactly as they were; neither may leave a temporary behind.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/planted_files.h"

extern char** environ;

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;  // case records print as their names

constexpr const char* CONSOLE_FONT = "/usr/share/consolefonts/default8x9.psf.gz";  // make-demo-data's too
constexpr uid_t NOBODY = 65534;  // who runs the programs of a read-only case when the test is root
constexpr int SKIPPED = 77;      // a case's child: what the case needs cannot be had here
constexpr const char* SMALL_TMPFS = "size=128k";

// ---- The writers ------------------------------------------------------------------

struct Command {
  std::string program;  // a name in GUIDE_BIN_DIR, or a path
  std::vector<std::string> arguments;
};

std::string script_in(const std::string& folder, const std::string& text) {
  const std::string path = folder + "/script-" + std::to_string(next_serial()) + ".txt";
  EXPECT_TRUE(write_file(path, text)) << path;
  return path;
}

// The guide's main play screen, taken by a headless script.
Command snapshot_at(const std::string& target, const std::string& inputs, int wait_ms) {
  const std::string script = "wait " + std::to_string(wait_ms) + "\nsnapshot " + target + "\nkey esc\nwait 500\n";
  return {"screen-guide", {"--headless", script_in(inputs, script), "--data", inputs}};
}

Command guide_snapshot(const std::string& target, const std::string& inputs) {
  return snapshot_at(target, inputs, 8500);
}

Command palette_swatch(const std::string& target, const std::string& inputs) {
  return {"gfx-convert", {inputs + "/" + STD_PALETTE_FILE, target}};
}

Command console_font(const std::string& target, const std::string&) { return {"gfx-convert", {CONSOLE_FONT, target}}; }

Command demo_data(const std::string& target, const std::string&) {
  return {"make-demo-data", {"--force", fs::path(target).parent_path().string()}};
}

struct Writer {
  const char* name;
  const char* file;  // the name it writes in the case's folder
  // The command that writes target; inputs is a folder with a copy of the
  // demo data, where the command may put a script.
  Command (*command)(const std::string& target, const std::string& inputs);
  bool writes_set = false;      // make-demo-data: every data file of target's folder
  const char* needs = nullptr;  // a file of the system it reads
};

// make-demo-data writes SCREEN.TSC after seven other files: a writer that
// goes file by file has changed those by the time it meets the name.
const Writer kWriters[] = {
    {"Snapshot", "shot.png", guide_snapshot},
    {"GfxConvertPng", "swatch.png", palette_swatch},
    {"GfxConvertFont", "font.tf8", console_font, false, CONSOLE_FONT},
    {"MakeDemoData", PICTURE_FILES[0], demo_data, true, CONSOLE_FONT},
};

// The names a writer writes in its folder and their bytes, as it makes
// them into an empty folder.
const std::map<std::string, std::string>& expected_files(const Writer& writer) {
  static std::map<std::string, std::map<std::string, std::string>> made;
  std::map<std::string, std::string>& files = made[writer.name];
  if (!files.empty()) return files;
  if (writer.writes_set) {
    for (const char* name : DATA_FILES) files[name] = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name);
    return files;
  }
  const std::string target = make_temp_dir("expected") + "/" + writer.file;
  const Command command = writer.command(target, copy_demo_data());
  const ProgramRun run = run_binary(command.program, command.arguments);
  EXPECT_EQ(run.status, 0) << describe(run);
  files[writer.file] = read_file(target);
  EXPECT_FALSE(files[writer.file].empty()) << describe(run);
  return files;
}

// ---- What stands around the destination -------------------------------------------

enum class Where {
  Plain,
  ReadOnlyFolder,  // the program may not write the folder (as the user nobody when the test is root)
  FileSizeLimit,   // the program may not make a file longer than 512 bytes (ulimit -f 1)
  SmallFullTmpfs,  // the folder is a small tmpfs of its own, filled up
};

struct Hazard {
  const char* name;
  Plant planted;  // at the destination, before the run
  Where where;
  bool written;             // the program writes; otherwise it refuses, exit status `status`
  const char* reason = "";  // in its message when it refuses
  int status = 1;
  bool nul_in_name = false;  // the name asked holds a NUL after the destination's name (a script's)
};

const Hazard kHazards[] = {
    {"LinkAtTheTemporaryName", Plant::LinkAtPart, Where::Plain, true},
    {"LinkAtTheDestination", Plant::LinkToVictim, Where::Plain, true},
    {"HardLink", Plant::HardLink, Where::Plain, true},
    {"Device", Plant::Device, Where::Plain, false, "is a character device, not a regular file"},
    {"Fifo", Plant::Fifo, Where::Plain, false, "is a FIFO, not a regular file"},
    {"Folder", Plant::Folder, Where::Plain, false, "is a folder, not a regular file"},
    {"DanglingLink", Plant::DanglingLink, Where::Plain, true},
    {"ReadOnlyFolder", Plant::OldFile, Where::ReadOnlyFolder, false, "Permission denied"},
    {"FileSizeLimit", Plant::OldFile, Where::FileSizeLimit, false, "File too large"},
    {"SmallFullTmpfs", Plant::OldFile, Where::SmallFullTmpfs, false, "No space left on device"},
    {"NulInTheName", Plant::OldFile, Where::Plain, false, "holds a NUL byte", 2, true},
};

struct WriteCase {
  std::string name;
  Writer writer;
  Hazard hazard;
};

std::vector<WriteCase> write_cases() {
  std::vector<WriteCase> cases;
  for (const Hazard& hazard : kHazards) {
    for (const Writer& writer : kWriters) {
      // Only a script can name a file with a NUL in it.
      if (hazard.nul_in_name && writer.command != guide_snapshot) continue;
      cases.push_back({std::string(writer.name) + hazard.name, writer, hazard});
    }
  }
  return cases;
}

// ---- One case -----------------------------------------------------------------------

// Every entry of the two folders (what is in a folder too), one line each.
std::string folder_state(const fs::path& here, const fs::path& elsewhere) {
  std::map<std::string, std::string> lines;
  for (const auto& [label, folder] : {std::pair{"here", here}, std::pair{"elsewhere", elsewhere}}) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
      const std::string name = entry->path().lexically_relative(folder).string();
      lines[std::string(label) + "/" + name] = what_is_at(entry->path(), true);
    }
  }
  std::string text;
  for (const auto& [name, what] : lines) text += name + ": " + what + "\n";
  return text;
}

// The state after a write: the names written hold the expected bytes.
std::string written_state(const std::string& before, const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> lines;
  size_t start = 0;
  while (start < before.size()) {
    const size_t end = before.find('\n', start);
    const std::string line = before.substr(start, end - start);
    const size_t colon = line.find(": ");
    lines[line.substr(0, colon)] = line.substr(colon + 2);
    start = end + 1;
  }
  for (const auto& [name, bytes] : files) lines["here/" + name] = file_description(bytes, true);
  std::string text;
  for (const auto& [name, what] : lines) text += name + ": " + what + "\n";
  return text;
}

struct CaseRun {
  std::string before, after;  // folder_state around the run
  ProgramRun run;
  std::string skipped;  // why the case cannot be had here
};

// Fills the folder's file system up with one file.
bool fill_up(const fs::path& folder, std::string* why) {
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = std::string("filler: ") + std::strerror(errno);
    return false;
  }
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const int error = errno;
  ::close(fd);
  if (error == ENOSPC) return true;
  *why = std::string("filling up: ") + std::strerror(error);
  return false;
}

// Writes text to a file of /proc in one write.
bool write_proc(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// In a child process: a mount namespace of its own (with a user namespace
// of its own when not root), and a small tmpfs over folder in it. False
// with a reason when the system allows neither.
bool mount_small_tmpfs(const fs::path& folder, std::string* why) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  bool own_namespace = uid == 0 && ::unshare(CLONE_NEWNS) == 0;
  if (!own_namespace && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    own_namespace = write_proc("/proc/self/setgroups", "deny") &&
                    write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
                    write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
  }
  if (!own_namespace) {
    *why = std::string("no mount namespace of its own for a small tmpfs (not root, and no user namespaces): ") +
           std::strerror(errno);
    return false;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, SMALL_TMPFS) != 0) {
    *why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    return false;
  }
  return true;
}

class SafeWrite : public testing::TestWithParam<WriteCase> {
 protected:
  // Everything of a case from the old files to the state after the run;
  // with a small tmpfs in a child process, reported through files.
  CaseRun run_case() {
    const WriteCase& c = GetParam();
    const bool read_only = c.hazard.where == Where::ReadOnlyFolder;
    RunOptions options;
    options.unprivileged = read_only;
    options.timeout_seconds = 60;
    here_ = runs_unprivileged(options) ? make_shared_temp_dir("here", true) : make_temp_dir("here");
    elsewhere_ = make_temp_dir("elsewhere");
    const std::string inputs = copy_demo_data({}, runs_unprivileged(options) ? make_shared_temp_dir("inputs") : "");
    if (c.hazard.where != Where::SmallFullTmpfs) return prepare_and_run(options, inputs);

    const fs::path report = make_temp_dir("report");
    const pid_t child = ::fork();
    CaseRun run;
    if (child < 0) {
      run.skipped = std::string("fork: ") + std::strerror(errno);
      return run;
    }
    if (child == 0) {
      // Only _exit from here on: the parent's exit handlers are not the child's.
      std::string why;
      if (!mount_small_tmpfs(here_, &why)) {
        write_file((report / "skipped").string(), why);
        ::_exit(SKIPPED);
      }
      const CaseRun run = prepare_and_run(options, inputs);
      const bool reported = write_file((report / "skipped").string(), run.skipped) &&
                            write_file((report / "before").string(), run.before) &&
                            write_file((report / "after").string(), run.after) &&
                            write_file((report / "status").string(), std::to_string(run.run.status)) &&
                            write_file((report / "err").string(), run.run.err) &&
                            write_file((report / "command").string(), run.run.command);
      ::_exit(reported ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.skipped = read_file((report / "skipped").string());
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != SKIPPED)) {
      ADD_FAILURE() << "the case's child ended with wait status " << status;
    }
    run.before = read_file((report / "before").string());
    run.after = read_file((report / "after").string());
    run.run.status = std::atoi(read_file((report / "status").string()).c_str());
    run.run.err = read_file((report / "err").string());
    run.run.command = read_file((report / "command").string());
    return run;
  }

  void TearDown() override {
    if (!here_.empty()) ::chmod(here_.c_str(), 0755);  // a read-only case's folder, to be removed
  }

 private:
  CaseRun prepare_and_run(const RunOptions& options, const std::string& inputs) {
    const WriteCase& c = GetParam();
    CaseRun run;
    const fs::path destination = here_ / c.writer.file;
    if (c.writer.writes_set) {
      for (const char* name : DATA_FILES) {
        if (name != c.writer.file) write_file((here_ / name).string(), OLD_BYTES + name);
      }
    }
    if (!plant(c.hazard.planted, destination, elsewhere_, &run.skipped)) return run;
    if (c.hazard.where == Where::SmallFullTmpfs && !fill_up(here_, &run.skipped)) return run;
    if (c.hazard.where == Where::ReadOnlyFolder) {
      // Files the program itself could write in place, in a folder it may not change.
      for (const fs::directory_entry& entry : fs::directory_iterator(here_)) {
        if (runs_unprivileged(options)) (void)::lchown(entry.path().c_str(), NOBODY, NOBODY);
        ::chmod(entry.path().c_str(), 0666);
      }
      ::chmod(here_.c_str(), 0555);
    }
    run.before = folder_state(here_, elsewhere_);

    const std::string target =
        c.hazard.nul_in_name ? destination.string() + std::string("\0.png", 5) : destination.string();
    Command command = c.writer.command(target, inputs);
    if (c.hazard.where == Where::FileSizeLimit) {
      const std::string program = command.program.find('/') == std::string::npos
                                      ? std::string(GUIDE_BIN_DIR) + "/" + command.program
                                      : command.program;
      command.arguments.insert(command.arguments.begin(),
                               {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" \"$@\"", program});
      command.program = "/bin/sh";
    }
    run.run = run_binary(command.program, command.arguments, options);
    run.after = folder_state(here_, elsewhere_);
    return run;
  }

  fs::path here_, elsewhere_;
};

TEST_P(SafeWrite, WritesWholeOrLeavesEverythingAsItWas) {
  const WriteCase& c = GetParam();
  if (c.writer.needs != nullptr && !fs::exists(c.writer.needs)) {
    GTEST_SKIP() << c.writer.needs << " is missing (Debian: apt-get install console-data)";
  }
  const std::map<std::string, std::string>& files = expected_files(c.writer);
  const CaseRun run = run_case();
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  if (c.hazard.written) {
    EXPECT_EQ(run.run.status, 0) << describe(run.run);
    EXPECT_EQ(run.after, written_state(run.before, files)) << describe(run.run);
  } else {
    EXPECT_EQ(run.run.status, c.hazard.status) << describe(run.run);
    EXPECT_NE(run.run.err.find(c.hazard.reason), std::string::npos) << describe(run.run);
    EXPECT_EQ(run.after, run.before) << describe(run.run);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, SafeWrite, testing::ValuesIn(write_cases()),
                         [](const auto& info) { return info.param.name; });

// ---- Writers to one name at once ----------------------------------------------------

// Starts the command, its output and errors into log; the process id, or -1.
pid_t start(const Command& command, const std::string& log) {
  std::vector<std::string> words{command.program.find('/') == std::string::npos
                                     ? std::string(GUIDE_BIN_DIR) + "/" + command.program
                                     : command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct ConcurrentCase {
  const char* name;
  // Commands that each write target, each with bytes of its own.
  std::vector<Command> (*commands)(const std::string& target, const std::string& inputs);
};

std::vector<Command> four_swatches(const std::string& target, const std::string& inputs) {
  std::vector<Command> commands;
  for (const char* palette : {STD_PALETTE_FILE, TITLE_PALETTE_FILE, HLDPAL_PALETTE_FILE, NEWGAME_PALETTE_FILE})
    commands.push_back({"gfx-convert", {inputs + "/" + palette, target}});
  return commands;
}

std::vector<Command> four_snapshots(const std::string& target, const std::string& inputs) {
  std::vector<Command> commands;
  for (const int wait_ms : {100, 3000, 8500, 10500}) commands.push_back(snapshot_at(target, inputs, wait_ms));
  return commands;
}

const ConcurrentCase kConcurrentCases[] = {
    {"GfxConvertPng", four_swatches},
    {"Snapshot", four_snapshots},
};

class ConcurrentWriters : public testing::TestWithParam<ConcurrentCase> {};

TEST_P(ConcurrentWriters, EachFinishesWholeAndTheLastWins) {
  constexpr int ROUNDS = 20;
  const std::string inputs = copy_demo_data();
  const fs::path here = make_temp_dir("here");
  const std::string target = (here / "shared.png").string();
  const std::vector<Command> commands = GetParam().commands(target, inputs);

  // What each writes alone.
  std::vector<std::string> expected;
  for (const Command& command : commands) {
    const ProgramRun run = run_binary(command.program, command.arguments);
    ASSERT_EQ(run.status, 0) << describe(run);
    expected.push_back(read_file(target));
  }
  for (size_t i = 1; i < expected.size(); ++i) ASSERT_NE(expected[i], expected[0]) << "writer " << i << " is alike";

  for (int round = 0; round < ROUNDS; ++round) {
    std::vector<pid_t> writers;
    std::vector<std::string> logs;
    for (size_t k = 0; k < commands.size(); ++k) {
      logs.push_back(output_path("round-" + std::to_string(round) + "-writer-" + std::to_string(k) + ".log"));
      writers.push_back(start(commands[k], logs.back()));
      ASSERT_GT(writers.back(), 0) << "cannot start " << commands[k].program;
    }
    for (size_t k = 0; k < writers.size(); ++k) {
      int status = 0;
      while (::waitpid(writers[k], &status, 0) < 0 && errno == EINTR) {
      }
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << ", writer " << k << ": wait status " << status << "\n"
          << read_file(logs[k]);
    }
    const std::string result = read_file(target);
    EXPECT_NE(std::find(expected.begin(), expected.end(), result), expected.end())
        << "round " << round << ": " << target << " is none of the writers' files (" << result.size() << " bytes)";
    EXPECT_EQ(temporaries_in(here), std::vector<std::string>{}) << "round " << round;
    if (testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentWriters, testing::ValuesIn(kConcurrentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
