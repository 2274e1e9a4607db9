// programs_cli_test.cpp - what every program says when asked: --version and
// --help, the guide's controls in its help, and its own option refused
// with a reason.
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
  EXPECT_EQ(version.out, program + " " GUIDE_VERSION "\n") << describe(version);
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

TEST(GuideHelp, RefusesAnUnknownLanguage) {
  const ProgramRun run = run_binary("screen-guide", {"--language", "fr", "--headless", "/dev/null"});
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_NE(run.err.find("--language takes de or en, not 'fr'"), std::string::npos) << describe(run);
}

}  // namespace
