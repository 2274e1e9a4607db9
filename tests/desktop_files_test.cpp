// desktop_files_test.cpp - the manual pages and the bash completion cover
// every option each program's --help lists, the pages render without a
// warning, and the menu entries name programs and icons that are built.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// Both parameterized suites below run once per entry, so a program added here needs a manual page,
// a bash completion and a --help that exits with 0.
const char* const kPrograms[] = {"screen-guide", "make-demo-data", "gfx-convert", "gfx-view", "gfx-demo"};

// Every long option --help names: "--" and a lower-case word, at the start
// of a word (after a space, '[' or ',').
std::set<std::string> help_options(const std::string& program) {
  // Only standard output is searched for options. The checks here are EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value; after a failure the caller
  // goes on with whatever was printed.
  const ProgramRun help = run_binary(program, {"--help"});
  EXPECT_EQ(help.status, 0) << describe(help);
  std::set<std::string> options;
  const std::string& text = help.out;
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    // Testing at == 0 first keeps text[at - 1] from indexing before the string. A "--" in the
    // middle of a word, as in "a--b", is passed over.
    const bool word_start =
        at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n' || text[at - 1] == '[' || text[at - 1] == ',';
    // The name ends at the first character that is neither a lower-case letter nor a hyphen, so
    // "--name=VALUE" gives "--name".
    size_t end = at + 2;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
    // A bare "--" leaves end at at + 2 and is dropped; a ruled line such as "-----" is dropped by
    // its third hyphen.
    if (word_start && end > at + 2 && text[at + 2] != '-') options.insert(text.substr(at, end - at));
  }
  return options;
}

std::string test_name(const testing::TestParamInfo<const char*>& info) {
  // gtest takes only letters, digits and underscores in these names, and the program names have
  // hyphens.
  return test_support::camel_case_name(info.param);
}

class ManualPage : public testing::TestWithParam<const char*> {};

TEST_P(ManualPage, RendersWithoutWarningsAndNamesEveryOption) {
  if (!GUIDE_HAS_MANPAGES) GTEST_SKIP() << "this build leaves the manual pages out (GUIDE_BUILD_MANPAGES=OFF)";
  const std::string program = GetParam();
  const std::string page = std::string(GUIDE_BINARY_DIR) + "/man/" + program + ".1.gz";
  ASSERT_TRUE(fs::exists(page)) << page;
  // Asked only after the page was found, so a page that was not built fails the test even on a
  // machine without man.
  if (std::system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  RunOptions options;
  // A fixed width and locale make the text independent of the terminal and the user's language,
  // and cat as pager keeps man from waiting for a key.
  options.environment = {"MANWIDTH=100", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"};
  const ProgramRun shown = run_binary("/usr/bin/man", {"--warnings", "-l", page}, options);
  ASSERT_EQ(shown.status, 0) << describe(shown);
  EXPECT_EQ(shown.err, "") << "groff warned about " << page;
  EXPECT_NE(shown.out.find("NAME"), std::string::npos);
  for (const std::string& option : help_options(program)) {
    EXPECT_NE(shown.out.find(option), std::string::npos) << option << " is in --help but not in " << program << "(1)";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPage, testing::ValuesIn(kPrograms), test_name);

// What bash offers after the words typed so far, through the installed
// completion function.
std::vector<std::string> completions(const std::string& program, const std::vector<std::string>& words,
                                     const std::string& folder = "") {
  std::string script = "source '" GUIDE_SOURCE_DIR "/packaging/bash-completion/dosgfx-programs'\n";
  if (!folder.empty()) script += "cd '" + folder + "'\n";
  // Builds the variables bash sets for a completion function. For gfx-view with "--palette" and ""
  // this gives COMP_WORDS=(gfx-view '--palette' '') and COMP_CWORD=2; the quotes keep the empty
  // last word as an element. The program is word 0, so words.size() is the index of the word being
  // completed.
  script += "COMP_WORDS=(" + program;
  for (const std::string& word : words) script += " '" + word + "'";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n_dosgfx_programs " + program +
            "\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const ProgramRun run = run_binary("/bin/bash", {"-c", script});
  EXPECT_EQ(run.status, 0) << describe(run);
  std::vector<std::string> offered;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // With nothing to offer, printf still prints one blank line; dropping it makes the result an
    // empty vector.
    if (!line.empty()) offered.push_back(line);
  }
  return offered;
}

class Completion : public testing::TestWithParam<const char*> {};

TEST_P(Completion, OffersEveryOptionOfTheHelp) {
  const std::string program = GetParam();
  const std::vector<std::string> offered = completions(program, {"--"});
  const std::set<std::string> offered_set(offered.begin(), offered.end());
  // Checked one way only: completions that --help does not list pass.
  for (const std::string& option : help_options(program)) {
    EXPECT_EQ(offered_set.count(option), 1u) << program << " " << option << " is not completed";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Completion, testing::ValuesIn(kPrograms), test_name);

TEST(CompletionValues, OptionValuesAndFiles) {
  // The empty last word stands for a cursor after a space, with nothing typed yet. Comparing
  // vectors fixes the order of the values too.
  EXPECT_EQ(completions("screen-guide", {"--language", ""}), (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(completions("gfx-view", {"--aspect", ""}), (std::vector<std::string>{"4:3", "square"}));
  const std::string dir = make_temp_dir("files");
  ASSERT_TRUE(write_file(dir + "/colours.TPA", "x"));
  ASSERT_TRUE(write_file(dir + "/picture.tsc", "x"));
  // Must be offered by neither completion below.
  ASSERT_TRUE(write_file(dir + "/notes.txt", "x"));
  EXPECT_EQ(completions("gfx-view", {"--palette", ""}, dir), (std::vector<std::string>{"colours.TPA"}));
  const std::vector<std::string> files = completions("gfx-view", {""}, dir);
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), (std::set<std::string>{"colours.TPA", "picture.tsc"}));
}

// The menu entries start programs that are installed and show icons that are drawn.
TEST(MenuEntries, NameBuiltProgramsAndIcons) {
  for (const std::string name : {"screen-guide", "gfx-demo"}) {
    const std::string entry = read_file(std::string(GUIDE_SOURCE_DIR) + "/packaging/" + name + ".desktop");
    // The newlines on both sides make this match a whole line, so an Exec with arguments does not
    // count.
    EXPECT_NE(entry.find("\nExec=" + name + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + name + "\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::exists(std::string(GUIDE_BIN_DIR) + "/" + name));
    for (const char* size : {"32x32", "64x64", "128x128", "256x256"}) {
      EXPECT_TRUE(fs::exists(std::string(GUIDE_BINARY_DIR) + "/icons/" + size + "/apps/" + name + ".png")) << size;
    }
  }
}

// The guide's entry offers its English help as an action, and the action's
// command line is one the guide takes: run headless, it opens a popup whose
// lines are not the German ones.
TEST(MenuEntries, GuideOffersItsEnglishHelp) {
  const std::string entry = read_file(std::string(GUIDE_SOURCE_DIR) + "/packaging/screen-guide.desktop");
  ASSERT_NE(entry.find("\nActions=english-help;\n"), std::string::npos) << entry;
  const size_t action = entry.find("\n[Desktop Action english-help]\n");
  ASSERT_NE(action, std::string::npos) << entry;
  // Searching from the action's heading skips the Exec line of the main entry.
  const size_t exec = entry.find("\nExec=", action);
  ASSERT_NE(exec, std::string::npos) << entry;
  // "\nExec=" is 6 characters long. With exec at 100 and the line's end at 132, 26 characters are
  // taken from 106 on: "screen-guide --language en".
  std::istringstream command(entry.substr(exec + 6, entry.find('\n', exec + 6) - exec - 6));
  std::string program;
  command >> program;
  EXPECT_EQ(program, "screen-guide");
  std::vector<std::string> arguments;
  for (std::string word; command >> word;) arguments.push_back(word);
  EXPECT_EQ(arguments, (std::vector<std::string>{"--language", "en"}));

  const std::string script = "wait 8500\nclick left 248 70\nwait 500\nsnapshot " + output_path("popup.png") +
                             "\nkey esc\nwait 300\nkey esc\nwait 3000\n";
  const ProgramRun english = run_headless("screen-guide", script, arguments);
  ASSERT_EQ(english.status, 0) << describe(english);
  // Read before the second run, which writes its snapshot to the same path.
  const std::string english_popup = read_file(output_path("popup.png"));
  const ProgramRun german = run_headless("screen-guide", script, {});
  ASSERT_EQ(german.status, 0) << describe(german);
  EXPECT_NE(read_file(output_path("popup.png")), english_popup) << "the action's guide shows the German lines";
}

}  // namespace
