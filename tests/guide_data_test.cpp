// guide_data_test.cpp - how the guide finds its data as a new user meets it:
// names in any case, the one line that names what is missing and where the
// host looked, and the installed demo data when nothing else is there.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;  // case records print as their names

constexpr int ARROW_SIDE = 17;
const std::string INTO_THE_LOOP = "wait 8500\nmove 200 150\nwait 200\n";

std::vector<uint8_t> demo_bytes(const std::string& name) {
  const std::string bytes = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name);
  return {bytes.begin(), bytes.end()};
}

// A demo picture in a demo palette, the arrow parked at (200, 150) and the
// pixel the arrow's first move clears left out.
ExpectedPicture demo_picture(const std::string& picture, const std::string& palette) {
  ExpectedPicture expected = expected_picture(demo_bytes(picture), demo_bytes(palette));
  mask_out(expected, 200, 150, ARROW_SIDE, ARROW_SIDE);
  mask_out(expected, 0, 0, 1, 1);
  return expected;
}

std::string snapshot(const std::string& name) { return "snapshot " + output_path(name) + "\n"; }

// Lines of text that mention the data files.
std::vector<std::string> data_lines(const std::string& err) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    if (line.find("data files") != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A data set off a DOS disk: every name in lower case. The guide shows the
// same title, picture and palettes as from the upper-case set.
TEST(GuideData, NamesInLowerCaseAreFound) {
  const std::string dir = make_temp_dir("lower");
  for (const char* name : DATA_FILES) {
    fs::copy_file(fs::path(GUIDE_DEMO_DATA_DIR) / name, fs::path(dir) / lower(name));
  }
  const ProgramRun run = run_headless("screen-guide",
                                      "wait 3600\n" + snapshot("title.png") + "wait 4900\nmove 200 150\nwait 200\n" +
                                          snapshot("first.png") + "click right 200 150\nwait 1500\n" +
                                          snapshot("last.png") + "key esc\nwait 100\n",
                                      {"--data", dir});
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(data_lines(run.err).empty()) << run.err;
  EXPECT_TRUE(
      snapshot_matches(output_path("title.png"), expected_picture(demo_bytes("KURZ.TSC"), demo_bytes("KURZ.TPA"))));
  EXPECT_TRUE(snapshot_matches(output_path("first.png"), demo_picture("SCREEN.TSC", "STD.TPA")));
  EXPECT_TRUE(snapshot_matches(output_path("last.png"), demo_picture("NEWGAME.TSC", "NEWGAME.TPA")));
}

struct MissingCase {
  const char* name;
  std::vector<std::string> present;  // of the demo files, those in the folder; {"*"} for all
  bool with_data_option;             // --data FOLDER, or started in FOLDER
  std::string says;                  // the line, FOLDER standing for the folder; "" for none
};

const std::string ALL =
    "tt.tf8, KURZ.TPA, KURZ.TSC, STD.TPA, HLDPAL.TPA, NEWGAME.TPA, ROLLE.TIM, SCREEN.TSC, "
    "SCREENHG.TSC, B5.TSC, HLDDEF.TSC, NEWGAME.TSC";

const MissingCase kMissingCases[] = {
    {"EmptyDataFolder",
     {},
     true,
     "screen-guide: none of the data files are in FOLDER (the --data folder); missing: " + ALL},
    {"TwoMissingFromTheDataFolder",
     {"tt.tf8", "KURZ.TPA", "KURZ.TSC", "HLDPAL.TPA", "NEWGAME.TPA", "SCREEN.TSC", "SCREENHG.TSC", "B5.TSC",
      "HLDDEF.TSC", "NEWGAME.TSC"},
     true,
     "screen-guide: data files missing from FOLDER (the --data folder): STD.TPA, ROLLE.TIM"},
    {"CurrentFolderWithOnePicture",
     {"B5.TSC"},
     false,
     "screen-guide: data files missing from FOLDER (the current folder): tt.tf8, KURZ.TPA, KURZ.TSC, STD.TPA, "
     "HLDPAL.TPA, NEWGAME.TPA, ROLLE.TIM, SCREEN.TSC, SCREENHG.TSC, HLDDEF.TSC, NEWGAME.TSC"},
    {"CompleteSet", {"*"}, true, ""},
    {"CompleteSetInTheCurrentFolder", {"*"}, false, ""},
};

class GuideMissingData : public testing::TestWithParam<MissingCase> {};

// One line on stderr before the program starts, naming the folder and the
// files; the guide itself runs on and ends on Escape as ever.
TEST_P(GuideMissingData, NamedInOneLineBeforeTheProgramStarts) {
  const MissingCase& c = GetParam();
  const std::string dir = make_temp_dir("data");
  for (const char* name : DATA_FILES) {
    if (c.present == std::vector<std::string>{"*"} ||
        std::find(c.present.begin(), c.present.end(), name) != c.present.end()) {
      fs::copy_file(fs::path(GUIDE_DEMO_DATA_DIR) / name, fs::path(dir) / name);
    }
  }
  RunOptions options;
  std::vector<std::string> arguments;
  if (c.with_data_option) {
    arguments = {"--data", dir};
  } else {
    options.working_dir = dir;
  }
  const ProgramRun run = run_headless("screen-guide", INTO_THE_LOOP + "key esc\nwait 100\n", arguments, options);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_EQ(run.out, "") << "the guide itself says nothing";
  const std::vector<std::string> lines = data_lines(run.err);
  if (c.says.empty()) {
    EXPECT_TRUE(lines.empty()) << run.err;
    return;
  }
  std::string expected = c.says;
  expected.replace(expected.find("FOLDER"), 6, fs::canonical(dir).string());
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0], expected);
  EXPECT_EQ(run.err.find(lines[0]), 0u) << "the line comes before anything else is said:\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Folders, GuideMissingData, testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Started in a folder without any data file and no --data, the guide shows
// the demo data that lies beside its program, and says nothing of it.
TEST(GuideDemoData, IsTheDefaultWhereNothingElseIs) {
  RunOptions options;
  options.working_dir = make_temp_dir("empty");
  const ProgramRun run =
      run_headless("screen-guide", INTO_THE_LOOP + snapshot("first.png") + "key esc\nwait 100\n", {}, options);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(data_lines(run.err).empty()) << run.err;
  EXPECT_TRUE(snapshot_matches(output_path("first.png"), demo_picture("SCREEN.TSC", "STD.TPA")));
}

// A program copied where no demo data lies beside it says where it looked.
TEST(GuideDemoData, WhenNotInstalledTheMessageSaysWhereItLooked) {
  const fs::path root = make_temp_dir("moved");
  fs::create_directories(root / "bin");
  fs::copy_file(fs::path(GUIDE_BIN_DIR) / "screen-guide", root / "bin" / "screen-guide");
  RunOptions options;
  options.working_dir = make_temp_dir("empty");
  const ProgramRun run =
      run_headless((root / "bin" / "screen-guide").string(), INTO_THE_LOOP + "key esc\nwait 100\n", {}, options);
  ASSERT_EQ(run.status, 0) << describe(run);
  const std::vector<std::string> lines = data_lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0], "screen-guide: none of the data files are in " + fs::canonical(options.working_dir).string() +
                          " (the current folder) nor in " +
                          (fs::canonical(root) / "share/screen-guide/demo-data").string() +
                          " (no demo data installed); missing: " + ALL);
}

TEST(GuideDemoData, HelpSaysWhereTheDataComesFrom) {
  const ProgramRun run = run_binary("screen-guide", {"--help"});
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_NE(run.out.find("demo data installed with it"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(fs::canonical(GUIDE_DEMO_DATA_DIR).string()), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("names matched in any case"), std::string::npos) << run.out;
}

}  // namespace
