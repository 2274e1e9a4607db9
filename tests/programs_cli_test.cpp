// programs_cli_test.cpp - what every program says when asked: --version and
// --help, the guide's controls in its help, and its own option refused
// with a reason; and the guide where it may not look at its demo data.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/headless_run.h"

namespace {

const char* const kPrograms[] = {"screen-guide", "make-demo-data", "gfx-convert", "gfx-view", "gfx-demo"};

class EveryProgram : public testing::TestWithParam<const char*> {};

TEST_P(EveryProgram, SaysItsVersionAndHelp) {
  const std::string program = GetParam();
  const ProgramRun version = run_binary(program, {"--version"});
  EXPECT_EQ(version.status, 0) << describe(version);
  EXPECT_EQ(version.out, program + " " GUIDE_VERSION "\n" GUIDE_LICENCE_LINE "\n") << describe(version);
  EXPECT_NE(version.out.find("MIT"), std::string::npos) << describe(version);
  const ProgramRun help = run_binary(program, {"--help"});
  EXPECT_EQ(help.status, 0) << describe(help);
  EXPECT_EQ(help.out.rfind("usage: " + program, 0), 0u) << describe(help);
  EXPECT_NE(help.out.find("--version"), std::string::npos) << describe(help);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(kPrograms),
                         [](const auto& info) { return test_support::camel_case_name(info.param); });

TEST(GuideHelp, ListsTheControls) {
  const ProgramRun help = run_binary("screen-guide", {"--help"});
  ASSERT_EQ(help.status, 0) << describe(help);
  for (const char* control : {"right button, upper half", "right button, lower half", "left button",
                              "Escape, or both buttons together", "Alt+Enter or F11", "Ctrl+F5", "--language de|en"}) {
    EXPECT_NE(help.out.find(control), std::string::npos) << control << " is missing from:\n" << help.out;
  }
}

// The programs that take keys as the mouse say which; gfx-demo, which reads
// Space and the arrows itself, says nothing of them.
struct KeysHelpCase {
  const char* program;
  bool keys_as_mouse;
};

class KeysAsTheMouseHelp : public testing::TestWithParam<KeysHelpCase> {};

TEST_P(KeysAsTheMouseHelp, IsSaidByTheProgramsThatAskForIt) {
  const ProgramRun help = run_binary(GetParam().program, {"--help"});
  ASSERT_EQ(help.status, 0) << describe(help);
  for (const char* line :
       {"these keys are the mouse", "arrow keys        move the pointer", "Space or Enter    the left button",
        "Page Up           the right button in the upper", "Page Down         the right button in the lower"}) {
    EXPECT_EQ(help.out.find(line) != std::string::npos, GetParam().keys_as_mouse) << line << " in:\n" << help.out;
  }
}

const KeysHelpCase kKeysHelpCases[] = {{"screen-guide", true}, {"gfx-view", true}, {"gfx-demo", false}};

INSTANTIATE_TEST_SUITE_P(Programs, KeysAsTheMouseHelp, testing::ValuesIn(kKeysHelpCases),
                         [](const auto& info) { return test_support::camel_case_name(info.param.program); });

TEST(GuideHelp, RefusesAnUnknownLanguage) {
  const ProgramRun run = run_binary("screen-guide", {"--language", "fr", "--headless", "/dev/null"});
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_NE(run.err.find("--language takes de or en, not 'fr'"), std::string::npos) << describe(run);
}

// The demo data the program would read, as its --help names it; "" if none.
std::string demo_data_in_help(const std::string& help) {
  const std::string lead = "the demo data installed with it,\n  ";
  const size_t at = help.find(lead);
  if (at == std::string::npos) return "";
  const size_t start = at + lead.size();
  return help.substr(start, help.find('\n', start) - start);
}

// A copy of the guide beside demo data in a folder its user may not enter
// (as the user nobody when the test is root): every question about that
// folder fails, and each is answered with a message, never an abort.
TEST(GuideDemoData, AFolderItMayNotLookAtIsSaidNotAborted) {
  namespace fs = std::filesystem;
  RunOptions options;
  options.unprivileged = true;
  const fs::path install = make_shared_temp_dir("install");
  fs::create_directories(install / "bin");
  fs::copy_file(std::string(GUIDE_BIN_DIR) + "/screen-guide", install / "bin" / "screen-guide");
  const std::string program = (install / "bin" / "screen-guide").string();
  const ProgramRun open = run_binary(program, {"--help"}, options);
  ASSERT_EQ(open.status, 0) << describe(open);
  const fs::path demo = demo_data_in_help(open.out);
  const fs::path locked = demo.parent_path();
  ASSERT_NE(locked, install / "bin") << describe(open);
  ASSERT_EQ(locked.lexically_relative(install).begin()->string().substr(0, 2) == "..", false) << describe(open);
  fs::create_directories(demo);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);

  const ProgramRun help = run_binary(program, {"--help"}, options);
  const ProgramRun run = run_headless(program, "wait 100\nkey esc\nwait 100\n", {}, options);
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(help.status, 0) << describe(help);
  EXPECT_NE(help.out.find("(which cannot be looked at: Permission denied)"), std::string::npos) << describe(help);
  EXPECT_NE(run.status, 134) << describe(run);
  EXPECT_NE(run.err.find(demo.string() + " (cannot be looked at: Permission denied)"), std::string::npos)
      << describe(run);
}

}  // namespace
