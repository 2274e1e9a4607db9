// guide_writes_nothing_test.cpp - the screen guide writes no file: it runs
// headless under strace, and every call that could open a file for writing,
// create, rename, remove or link one must be one the snapshot writer makes
// for a snapshot the script asked for (its temporary .NAME.XXXXXX.part
// created beside it, renamed to it; either removed). Skipped when strace is
// missing or the system does not allow tracing.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/random_guide_script.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

namespace fs = std::filesystem;

// Every call by which a program can put something on disk or change a name.
const char* const TRACED_CALLS =
    "open,openat,openat2,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,truncate,link,linkat,"
    "symlink,symlinkat";
const char* const WRITE_OPEN_FLAGS[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND", "O_TMPFILE"};
const std::string PARTIAL_SUFFIX = ".part";  // the writer's temporary file: FOLDER/.NAME.XXXXXX.part
constexpr size_t PARTIAL_RANDOM = 6;         // the XXXXXX

std::string find_strace() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "strace";
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return "";
}

// One traced call: its name, its quoted arguments (unescaped) and the rest
// of its argument text (flags), as strace -f prints it.
struct TracedCall {
  std::string name;
  std::vector<std::string> paths;
  std::string rest;
  std::string text;  // the whole line, for messages
};

// Parses "PID name(args) = result" lines; signals, exits and the second
// halves of interrupted calls ("<... name resumed>") carry no new path.
std::vector<TracedCall> parse_trace(const std::string& trace) {
  std::vector<TracedCall> calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t open_paren = line.find('(', i);
    if (open_paren == std::string::npos || line.compare(i, 4, "<...") == 0 || line.compare(i, 3, "+++") == 0 ||
        line.compare(i, 3, "---") == 0) {
      continue;
    }
    TracedCall call;
    call.name = line.substr(i, open_paren - i);
    call.text = line;
    for (size_t j = open_paren + 1; j < line.size(); ++j) {
      if (line[j] != '"') {
        call.rest += line[j];
        continue;
      }
      std::string path;
      for (++j; j < line.size() && line[j] != '"'; ++j) {
        if (line[j] == '\\' && j + 1 < line.size()) ++j;  // our paths have no escapes but quotes and backslashes
        path += line[j];
      }
      call.paths.push_back(path);
    }
    calls.push_back(call);
  }
  return calls;
}

bool opens_for_writing(const TracedCall& call) {
  if (call.name != "open" && call.name != "openat" && call.name != "openat2") return false;
  for (const char* flag : WRITE_OPEN_FLAGS)
    if (call.rest.find(flag) != std::string::npos) return true;
  return false;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct TraceVerdict {
  std::vector<std::string> forbidden;       // calls that write and are no snapshot's
  std::set<std::string> snapshots_written;  // snapshots created and renamed into place
  std::set<std::string> files_read;         // names opened read-only
};

// The file a writer's temporary is for (FOLDER/.NAME.XXXXXX.part is
// FOLDER/NAME's), or "" for any other path.
std::string partial_for(const std::string& path) {
  const fs::path as_path(path);
  const std::string file = as_path.filename().string();
  if (file.size() < 2 + PARTIAL_RANDOM + 1 + PARTIAL_SUFFIX.size() || file[0] != '.' ||
      !ends_with(file, PARTIAL_SUFFIX))
    return "";
  const std::string middle = file.substr(1, file.size() - 1 - PARTIAL_SUFFIX.size());  // NAME.XXXXXX
  const size_t dot = middle.size() - PARTIAL_RANDOM - 1;
  if (middle[dot] != '.') return "";
  return (as_path.parent_path() / middle.substr(0, dot)).string();
}

TraceVerdict judge(const std::vector<TracedCall>& calls, const std::set<std::string>& snapshots) {
  TraceVerdict verdict;
  auto is_partial = [&](const std::string& path) { return snapshots.count(partial_for(path)) != 0; };
  for (const TracedCall& call : calls) {
    const std::string first = call.paths.empty() ? "" : call.paths.front();
    // A coverage build's program writes its line counts as it ends: the
    // instrumentation's, not the guide's.
    if (GUIDE_COVERAGE && ends_with(first, ".gcda")) continue;
    if (call.name == "open" || call.name == "openat" || call.name == "openat2") {
      if (!opens_for_writing(call)) {
        verdict.files_read.insert(fs::path(first).filename().string());
      } else if (!is_partial(first)) {
        verdict.forbidden.push_back(call.text);
      }
    } else if (call.name == "rename" || call.name == "renameat" || call.name == "renameat2") {
      if (call.paths.size() == 2 && is_partial(call.paths[0]) && partial_for(call.paths[0]) == call.paths[1]) {
        verdict.snapshots_written.insert(call.paths[1]);
      } else {
        verdict.forbidden.push_back(call.text);
      }
    } else if (call.name == "unlink" || call.name == "unlinkat") {
      if (!is_partial(first) && snapshots.count(first) == 0) verdict.forbidden.push_back(call.text);
    } else {
      verdict.forbidden.push_back(call.text);  // creat, mkdir, link, symlink, truncate: never
    }
  }
  return verdict;
}

// Names and contents of the files in a folder.
std::map<std::string, std::string> folder_contents(const std::string& dir) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    contents[entry.path().filename().string()] = read_file(entry.path().string());
  return contents;
}

const std::vector<std::string> ALL_DATA_FILES(std::begin(DATA_FILES), std::end(DATA_FILES));

struct WriteCase {
  const char* name;
  std::vector<std::string> leave_out;  // data files not given to the guide
  size_t random_inputs;                // 0: the fixed script below
  std::string ending;                  // how the fixed script ends the guide
};

const WriteCase WRITE_CASES[] = {
    {"RandomSessionWithSnapshots", {}, 400, ""},
    {"EveryFileMissing", ALL_DATA_FILES, 0, "key esc\n"},
    {"QuitOnBothButtons", {}, 0, "move 100 50\npress left\npress right\n"},
};

class GuideWritesNothing : public testing::TestWithParam<WriteCase> {
 protected:
  void SetUp() override {
    strace_ = find_strace();
    if (strace_.empty()) GTEST_SKIP() << "strace is not installed (Debian: apt-get install strace)";
    const ProgramRun probe = run_binary(strace_, {"-f", "-qq", "-e", "trace=none", "-o", "/dev/null", "/bin/true"});
    if (probe.status != 0) GTEST_SKIP() << "tracing is not permitted here (ptrace refused):\n" << describe(probe);
  }
  std::string strace_;
};

TEST_P(GuideWritesNothing, NoFileIsWrittenButTheSnapshotsAskedFor) {
  const WriteCase& c = GetParam();
  const std::string data = copy_demo_data(c.leave_out);
  const std::string snapshot_dir = make_temp_dir("snapshots");
  std::string script;
  std::set<std::string> snapshots;
  if (c.random_inputs > 0) {
    const RandomGuideScript random = make_random_guide_script(20240601, c.random_inputs, snapshot_dir);
    script = random.text;
    for (const RandomRunCheck& check : random.checks) snapshots.insert(check.path);
  } else {
    for (const char* name : {"a.png", "b.png", "c.png"}) snapshots.insert(snapshot_dir + "/" + name);
    auto it = snapshots.begin();
    script = "wait 8500\nmove 200 150\nwait 100\nsnapshot " + *it++ + "\nclick left 150 60\nwait 200\nsnapshot " +
             *it++ + "\nkey x\nwait 100\nclick right 150 60\nwait 1000\nsnapshot " + *it++ + "\n" + c.ending +
             "wait 200\n";
  }
  const std::map<std::string, std::string> data_before = folder_contents(data);

  const std::string script_path = output_path("script.txt"), trace_path = output_path("trace.txt");
  ASSERT_TRUE(write_file(script_path, script));
  RunOptions options;
  options.timeout_seconds = 300;
  // LeakSanitizer cannot work under ptrace; in a sanitizer build the leak
  // check is left to the other tests, address and undefined checks stay on.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  options.environment.push_back(std::string("ASAN_OPTIONS=") + (asan_options != nullptr ? asan_options : "") +
                                (asan_options != nullptr && *asan_options != '\0' ? ":" : "") + "detect_leaks=0");
  const ProgramRun run =
      run_binary(strace_,
                 {"-f", "-qq", "-s", "4096", "-e", std::string("trace=") + TRACED_CALLS, "-o", trace_path,
                  std::string(GUIDE_BIN_DIR) + "/screen-guide", "--headless", script_path, "--data", data},
                 options);
  ASSERT_EQ(run.status, 0) << describe(run);

  const std::string trace = read_file(trace_path);
  const TraceVerdict verdict = judge(parse_trace(trace), snapshots);
  std::string forbidden;
  for (const std::string& line : verdict.forbidden) forbidden += "\n  " + line;
  EXPECT_TRUE(verdict.forbidden.empty()) << "calls that write or create files (trace: " << trace_path
                                         << "):" << forbidden;
  // The trace was read as it should be: the snapshots asked for are seen
  // being written, and the data files being read.
  EXPECT_EQ(verdict.snapshots_written, snapshots) << "trace: " << trace_path;
  for (const std::string& name : ALL_DATA_FILES) {
    const bool given = std::find(c.leave_out.begin(), c.leave_out.end(), name) == c.leave_out.end();
    if (given) {
      EXPECT_EQ(verdict.files_read.count(name), 1u) << name << " was not seen being read; trace: " << trace_path;
    }
  }
  EXPECT_EQ(folder_contents(data), data_before) << "the data folder changed";
}

// The judge itself, on lines as strace 6 prints them: only the snapshot
// writer's own calls pass.
TEST(TraceJudge, FlagsEveryWriteButTheSnapshotWriters) {
  const std::string trace =
      "101  openat(AT_FDCWD, \"SCREEN.TSC\", O_RDONLY) = 3\n"
      "101  openat(AT_FDCWD, \"/out/.a.png.x7Gq2Z.part\", O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW, 0666) = 3\n"
      "101  rename(\"/out/.a.png.x7Gq2Z.part\", \"/out/a.png\") = 0\n"
      "101  unlink(\"/out/a.png\") = 0\n"
      "101  openat(AT_FDCWD, \"STD.TPA\", O_RDWR) = 3\n"
      "101  openat(AT_FDCWD, \"/out/.b.png.Qw3rTy.part\", O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW, 0666) = 3\n"
      "101  rename(\"/out/.a.png.x7Gq2Z.part\", \"/out/c.png\") = 0\n"
      "101  openat(AT_FDCWD, \"/out/a.png.part\", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 3\n"
      "101  creat(\"x\", 0644) = -1 EACCES (Permission denied)\n"
      "102  openat(AT_FDCWD, \"log\", O_WRONLY|O_APPEND <unfinished ...>\n"
      "101  unlinkat(AT_FDCWD, \"SCREEN.TSC\", 0) = 0\n"
      "102  <... openat resumed>) = 4\n"
      "102  +++ exited with 0 +++\n";
  const TraceVerdict verdict = judge(parse_trace(trace), {"/out/a.png"});
  ASSERT_EQ(verdict.forbidden.size(), 7u);
  EXPECT_NE(verdict.forbidden[0].find(STD_PALETTE_FILE), std::string::npos);
  EXPECT_NE(verdict.forbidden[1].find(".b.png.Qw3rTy.part"), std::string::npos);
  EXPECT_NE(verdict.forbidden[2].find("c.png"), std::string::npos);
  EXPECT_NE(verdict.forbidden[3].find("/out/a.png.part"), std::string::npos) << "not a temporary's name";
  EXPECT_NE(verdict.forbidden[4].find("creat"), std::string::npos);
  EXPECT_NE(verdict.forbidden[5].find("log"), std::string::npos);
  EXPECT_NE(verdict.forbidden[6].find("unlinkat"), std::string::npos);
  EXPECT_EQ(verdict.snapshots_written, std::set<std::string>{"/out/a.png"});
  EXPECT_EQ(verdict.files_read, std::set<std::string>{PICTURE_FILES[0]});
}

INSTANTIATE_TEST_SUITE_P(Runs, GuideWritesNothing, testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
