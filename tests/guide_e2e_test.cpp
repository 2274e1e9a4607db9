// guide_e2e_test.cpp - the screen guide from the outside: the headless host
// runs `screen-guide --headless SCRIPT --data DIR`, and its snapshots are
// compared with what must be on screen, computed from the data files.
//
// Timeline of the start-up: the title fades in for 64 x 40 ms, stays 2 s,
// fades out for 64 x 40 ms (7.12 s in all); picture 0 then fades in for
// 64 x 10 ms, so the browser loop runs from about 7.8 s on.
#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/help_texts.h>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

constexpr int ARROW_SIDE = 17;  // the arrow and the column right of it

// Into the browser loop, with the arrow parked at a known place.
constexpr int PARK_X = 200, PARK_Y = 150;
const std::string INTO_THE_LOOP = "wait 8500\nmove 200 150\nwait 200\n";

std::vector<uint8_t> file_bytes(const std::string& dir, const std::string& name) {
  const std::string bytes = read_file(dir + "/" + name);
  return {bytes.begin(), bytes.end()};
}

std::string snapshot(const std::string& name) { return "snapshot " + output_path(name) + "\n"; }

// Picture file shown in palette file, except under the arrow at (x, y) and at
// (0, 0), which the arrow's first move clears once.
ExpectedPicture picture_with_arrow(const std::string& dir, const std::string& picture, const std::string& palette,
                                   int x, int y) {
  ExpectedPicture expected = expected_picture(file_bytes(dir, picture), file_bytes(dir, palette));
  mask_out(expected, x, y, ARROW_SIDE, ARROW_SIDE);
  mask_out(expected, 0, 0, 1, 1);
  return expected;
}

ProgramRun run_guide(const std::string& dir, const std::string& script) {
  return run_headless("screen-guide", script, {"--data", dir});
}

// ---- Start-up --------------------------------------------------------------

TEST(GuideStartup, TitleInItsPaletteThenPictureZeroInTheStandardPalette) {
  const std::string dir = copy_demo_data();
  // 3.6 s: the title's fade-in is over, its fade-out not begun.
  const ProgramRun run = run_guide(dir, "wait 3600\n" + snapshot("title.png") + "wait 4900\nmove 200 150\nwait 200\n" +
                                            snapshot("picture0.png") + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("title.png"), expected_picture(file_bytes(dir, TITLE_PICTURE_FILE),
                                                                          file_bytes(dir, TITLE_PALETTE_FILE))));
  EXPECT_TRUE(snapshot_matches(output_path("picture0.png"),
                               picture_with_arrow(dir, PICTURE_FILES[0], STD_PALETTE_FILE, PARK_X, PARK_Y)));
}

TEST(GuideStartup, MissingStdShowsPictureZeroInTheTitlePalette) {
  const std::string dir = copy_demo_data({STD_PALETTE_FILE});
  const ProgramRun run = run_guide(dir, INTO_THE_LOOP + snapshot("picture0.png") + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("picture0.png"),
                               picture_with_arrow(dir, PICTURE_FILES[0], TITLE_PALETTE_FILE, PARK_X, PARK_Y)));
}

struct MissingCase {
  const char* name;
  std::vector<std::string> leave_out;
};

const MissingCase MISSING_CASES[] = {
    {"Nothing", {}},
    {"Title", {TITLE_PALETTE_FILE, TITLE_PICTURE_FILE}},
    {"Scroll", {SCROLL_FILE}},
    {"Font", {FONT_FILE}},
    {"FirstPicture", {PICTURE_FILES[0]}},
    {"Everything", {std::begin(DATA_FILES), std::end(DATA_FILES)}},
};

class GuideMissingFiles : public testing::TestWithParam<MissingCase> {};

// Whatever is missing, the guide starts, pages, opens and closes the popup
// and ends on Escape with status 0.
TEST_P(GuideMissingFiles, StillRunsAndEndsOnEscape) {
  const std::string dir = copy_demo_data(GetParam().leave_out);
  const ProgramRun run = run_guide(dir, INTO_THE_LOOP +
                                            "click right 100 50\nwait 1000\n"
                                            "click left 100 50\nwait 300\nclick left\nwait 300\n"
                                            "click right 100 150\nwait 1000\n"
                                            "key esc\nwait 100\n");
  EXPECT_EQ(run.status, 0) << describe(run);
}

INSTANTIATE_TEST_SUITE_P(Files, GuideMissingFiles, testing::ValuesIn(MISSING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Paging ----------------------------------------------------------------

// One right click, then what must be on screen once the fade (if any) is over.
struct Page {
  bool forward;
  const char* picture;
  const char* palette;
};

TEST(GuidePaging, ForwardRoundAndBackWithThePaletteOfThePictureArrivedAt) {
  const std::string dir = copy_demo_data();
  const std::vector<Page> pages = {
      {true, PICTURE_FILES[1], STD_PALETTE_FILE},
      {true, PICTURE_FILES[2], STD_PALETTE_FILE},
      {true, PICTURE_FILES[3], HLDPAL_PALETTE_FILE},
      {true, PICTURE_FILES[4], NEWGAME_PALETTE_FILE},
      {true, PICTURE_FILES[0], STD_PALETTE_FILE},       // forward past the last wraps to the first
      {false, PICTURE_FILES[4], NEWGAME_PALETTE_FILE},  // back past the first wraps to the last
      {false, PICTURE_FILES[3], HLDPAL_PALETTE_FILE},
      {false, PICTURE_FILES[2], HLDPAL_PALETTE_FILE},  // no fade on arriving at 2: 3's palette stays
      {false, PICTURE_FILES[1], HLDPAL_PALETTE_FILE},
      {false, PICTURE_FILES[0], STD_PALETTE_FILE},
  };
  std::string script = INTO_THE_LOOP;
  for (size_t i = 0; i < pages.size(); ++i) {
    script += pages[i].forward ? "click right 100 50\n" : "click right 100 150\n";
    script += "wait 1000\n" + snapshot("page" + std::to_string(i) + ".png");
  }
  const ProgramRun run = run_guide(dir, script + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  for (size_t i = 0; i < pages.size(); ++i) {
    const int y = pages[i].forward ? 50 : 150;
    EXPECT_TRUE(snapshot_matches(output_path("page" + std::to_string(i) + ".png"),
                                 picture_with_arrow(dir, pages[i].picture, pages[i].palette, 100, y)))
        << "click " << i << ": " << pages[i].picture << " in " << pages[i].palette;
  }
}

// The DAC after k steps of a fade: every component moved k units towards its target.
std::array<uint8_t, 768> fade_after(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, int k) {
  std::array<uint8_t, 768> dac{};
  for (size_t i = 0; i < dac.size(); ++i) {
    const int d = static_cast<int>(to[i]) - from[i];
    dac[i] = static_cast<uint8_t>(from[i] + (d > 0 ? std::min(d, k) : -std::min(-d, k)));
  }
  return dac;
}

// Paging back from picture 0 arrives at picture 4, whose fade starts from
// picture 3's palette, not from the standard palette then on screen.
// A press and release at one moment, as a touchpad's tap sends them, still
// pages, and still opens and closes the popup.
TEST(GuideInstantClicks, PageAndOpenAndCloseThePopup) {
  const std::string dir = copy_demo_data();
  const ProgramRun run =
      run_guide(dir, INTO_THE_LOOP + "move 100 50\npress right\nrelease right\nwait 1000\n" + snapshot("paged.png") +
                         "press left\nrelease left\nwait 300\n" + snapshot("open.png") +
                         "press left\nrelease left\nwait 300\n" + snapshot("closed.png") + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  const ExpectedPicture paged = picture_with_arrow(dir, "SCREENHG.TSC", "STD.TPA", 100, 50);
  EXPECT_TRUE(snapshot_matches(output_path("paged.png"), paged));
  EXPECT_FALSE(snapshot_matches(output_path("open.png"), paged)) << "the popup did not open";
  EXPECT_TRUE(snapshot_matches(output_path("closed.png"), paged)) << "the popup did not close";
}

// A right click of 50 ms while picture 0 fades in, before the loop first
// reads the mouse, is over before anything reads it: as on a PC, the guide
// never sees it and stays on picture 0.
TEST(GuideInstantClicks, AClickDuringTheFadeInIsNotSeen) {
  const std::string dir = copy_demo_data();
  const ProgramRun run = run_guide(dir, "wait 7300\nclick right 100 50\nwait 1200\nmove 200 150\nwait 200\n" +
                                            snapshot("after.png") + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("after.png"),
                               picture_with_arrow(dir, PICTURE_FILES[0], STD_PALETTE_FILE, PARK_X, PARK_Y)));
}

TEST(GuidePaging, FadeOnArrivalStartsFromThePaletteTheArrivalImplies) {
  const std::string dir = copy_demo_data();
  const ProgramRun run = run_guide(dir, INTO_THE_LOOP + "click right 100 150\nwait 100\n" + snapshot("mid_fade.png") +
                                            "wait 1000\nkey esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  host::IndexedImage image;
  ASSERT_TRUE(load_snapshot(output_path("mid_fade.png"), &image));
  std::array<uint8_t, 768> dac{};
  ASSERT_TRUE(snapshot_dac(image, &dac));
  const std::vector<uint8_t> hldpal = file_bytes(dir, HLDPAL_PALETTE_FILE),
                             newgame = file_bytes(dir, NEWGAME_PALETTE_FILE);
  const std::vector<uint8_t> std_tpa = file_bytes(dir, STD_PALETTE_FILE);
  int step = -1;
  for (int k = 1; k < 63 && step < 0; ++k)
    if (dac == fade_after(hldpal, newgame, k)) step = k;
  EXPECT_GT(step, 0) << "the DAC is no step of the fade from HLDPAL.TPA to NEWGAME.TPA";
  for (int k = 1; k < 63; ++k) EXPECT_NE(dac, fade_after(std_tpa, newgame, k)) << "faded from STD.TPA, step " << k;
}

// ---- The arrow -------------------------------------------------------------

TEST(GuidePointer, WanderingLeavesNoTraceOnThePicture) {
  const std::string dir = copy_demo_data();
  std::string script = INTO_THE_LOOP;
  // Back and forth across the picture, over the edges and corners.
  const int path[][2] = {{10, 10},   {11, 10},  {300, 20}, {319, 0},   {319, 199}, {0, 199}, {160, 100},
                         {161, 101}, {250, 60}, {40, 180}, {305, 185}, {200, 5},   {90, 90}};
  for (const auto& p : path) script += "move " + std::to_string(p[0]) + " " + std::to_string(p[1]) + "\nwait 40\n";
  script += "move 60 70\nwait 100\n" + snapshot("after.png") + "key esc\nwait 100\n";
  const ProgramRun run = run_guide(dir, script);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(
      snapshot_matches(output_path("after.png"), picture_with_arrow(dir, PICTURE_FILES[0], STD_PALETTE_FILE, 60, 70)));
}

// ---- Inputs that change nothing, and quitting --------------------------------

struct QuietCase {
  const char* name;
  std::string input;  // ends with the mouse at (QUIET_X, QUIET_Y)
};
constexpr int QUIET_X = 100, QUIET_Y = 100;

const QuietCase QUIET_CASES[] = {
    // Row 100 lies in both halves: forward and back in one pass.
    {"RightClickOnRow100", "click right 100 100\n"},
    {"RightHeldOnRow100", "move 100 100\npress right\nwait 500\nrelease right\n"},
    {"MiddleClick", "click middle 100 100\n"},
    {"MiddleWithRight", "move 100 100\npress middle\npress right\nwait 100\nrelease right\nrelease middle\n"},
    {"OtherKey", "move 100 100\nkey a\n"},
    {"KeyWithoutCharacter", "move 100 100\nkey f1\n"},
};

class GuideQuietInput : public testing::TestWithParam<QuietCase> {};

TEST_P(GuideQuietInput, LeavesPictureZeroAsItWas) {
  const std::string dir = copy_demo_data();
  const ProgramRun run =
      run_guide(dir, INTO_THE_LOOP + GetParam().input + "wait 1000\n" + snapshot("after.png") + "key esc\nwait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("after.png"),
                               picture_with_arrow(dir, PICTURE_FILES[0], STD_PALETTE_FILE, QUIET_X, QUIET_Y)));
}

INSTANTIATE_TEST_SUITE_P(Inputs, GuideQuietInput, testing::ValuesIn(QUIET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitCase {
  const char* name;
  std::string input;
};

const QuitCase QUIT_CASES[] = {
    {"Escape", "key esc\n"},
    {"BothButtons", "move 100 50\npress left\npress right\n"},
    {"EscapeOnAnotherPicture", "click right 100 50\nwait 1000\nkey esc\n"},
};

class GuideQuit : public testing::TestWithParam<QuitCase> {};

// The guide ends with status 0 at once: the snapshot the script asks for
// after the quit is never taken.
TEST_P(GuideQuit, EndsAtOnceWithStatusZero) {
  const std::string dir = copy_demo_data();
  const ProgramRun run =
      run_guide(dir, INTO_THE_LOOP + GetParam().input + "wait 200\n" + snapshot("after.png") + "wait 100\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(read_file(output_path("after.png")).empty()) << "the guide was still running";
}

INSTANTIATE_TEST_SUITE_P(Ways, GuideQuit, testing::ValuesIn(QUIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Snapshots ----------------------------------------------------------------

// A snapshot is the same file on every run: the title in mid-fade, picture
// 0 with the arrow, and the help scroll open.
TEST(GuideSnapshots, EveryRunWritesTheSameBytes) {
  const std::vector<std::string> moments = {"wait 1000\n", INTO_THE_LOOP, "click left 60 60\nwait 300\n"};
  std::vector<std::vector<std::string>> runs;
  for (const char* run_name : {"first", "second"}) {
    std::string script;
    std::vector<std::string> files;
    for (size_t i = 0; i < moments.size(); ++i) {
      files.push_back(std::string("same-bytes-") + run_name + "-" + std::to_string(i) + ".png");
      script += moments[i] + snapshot(files.back());
    }
    // Escape closes the scroll, a second one ends the guide.
    const ProgramRun run = run_guide(GUIDE_DEMO_DATA_DIR, script + "key esc\nwait 300\nkey esc\nwait 100\n");
    ASSERT_EQ(run.status, 0) << describe(run);
    std::vector<std::string> bytes;
    for (const std::string& file : files) bytes.push_back(read_file(output_path(file)));
    runs.push_back(bytes);
  }
  for (size_t i = 0; i < moments.size(); ++i) {
    EXPECT_FALSE(runs[0][i].empty()) << "snapshot " << i;
    EXPECT_TRUE(runs[0][i] == runs[1][i]) << "snapshot " << i << " differs between the runs";
  }
}

// ---- The demo data set ------------------------------------------------------

TEST(DemoData, EveryRunWritesTheSameBytes) {
  const std::string first = make_temp_dir("first"), second = make_temp_dir("second");
  for (const std::string& dir : {first, second}) {
    const ProgramRun run = run_binary("make-demo-data", {dir});
    ASSERT_EQ(run.status, 0) << describe(run);
    // It says what it wrote: the folder, then each file.
    std::string said = "make-demo-data: wrote the guide's 12 data files to " + dir + ":\n";
    for (const char* name : DATA_FILES) said += "  " + dir + "/" + name + "\n";
    EXPECT_EQ(run.out, said);
  }
  for (const char* name : DATA_FILES) {
    const std::string bytes = read_file(first + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, read_file(second + "/" + name)) << name;
  }
}

TEST(DemoData, ScrollAndPalettesGiveTheFixedIndicesTheirRoles) {
  const std::string dir = GUIDE_DEMO_DATA_DIR;
  const std::vector<uint8_t> scroll = file_bytes(dir, SCROLL_FILE);
  ASSERT_EQ(scroll.size(), 4u + 178 * 124);
  EXPECT_EQ((std::vector<uint8_t>{scroll[0], scroll[1], scroll[2], scroll[3]}), (std::vector<uint8_t>{177, 0, 123, 0}));
  auto scroll_at = [&](int x, int y) { return scroll[4 + static_cast<size_t>(y) * 178 + x]; };
  for (const auto& corner : {std::array{0, 0}, std::array{177, 0}, std::array{0, 123}, std::array{177, 123}})
    EXPECT_EQ(scroll_at(corner[0], corner[1]), 0) << "corner " << corner[0] << "," << corner[1] << " is transparent";
  // Where the help lines go, the sheet is the text's background colour.
  for (int y = 10; y <= 108; ++y)
    for (int x = 10; x <= 175; ++x) ASSERT_EQ(scroll_at(x, y), 245) << x << "," << y;

  const std::vector<uint8_t> std_tpa = file_bytes(dir, STD_PALETTE_FILE);
  const std::vector<std::vector<uint8_t>> palettes = {file_bytes(dir, TITLE_PALETTE_FILE), std_tpa,
                                                      file_bytes(dir, HLDPAL_PALETTE_FILE),
                                                      file_bytes(dir, NEWGAME_PALETTE_FILE)};
  for (const std::vector<uint8_t>& p : palettes) {
    ASSERT_EQ(p.size(), 768u);
    for (uint8_t v : p) EXPECT_LE(v, 63);
    // Ink, parchment, arrow and panels look the same on every picture.
    EXPECT_TRUE(std::equal(p.begin() + 3 * 239, p.end(), std_tpa.begin() + 3 * 239));
  }
  auto brightness = [&](int index) { return std_tpa[3 * index] + std_tpa[3 * index + 1] + std_tpa[3 * index + 2]; };
  EXPECT_GT(brightness(245) - brightness(239), 90) << "the help text stands out from the parchment";
  EXPECT_GT(brightness(253) - brightness(255), 90) << "the arrow's body stands out from its outline";
  // The picture palettes differ visibly, so the fades between them show.
  for (size_t a = 1; a < palettes.size(); ++a) {
    for (size_t b = a + 1; b < palettes.size(); ++b) {
      int differing = 0;
      for (int i = 1; i < 239; ++i)
        differing += std::abs(palettes[a][3 * i] - palettes[b][3 * i]) +
                         std::abs(palettes[a][3 * i + 1] - palettes[b][3 * i + 1]) +
                         std::abs(palettes[a][3 * i + 2] - palettes[b][3 * i + 2]) >
                     6;
      EXPECT_GT(differing, 150) << "palettes " << a << " and " << b;
    }
  }
}

TEST(DemoData, EveryHelpRegionShowsAControl) {
  for (int page = 0; page < HELP_PAGES; ++page) {
    const std::vector<uint8_t> picture = file_bytes(GUIDE_DEMO_DATA_DIR, PICTURE_FILES[page]);
    ASSERT_EQ(picture.size(), 64000u);
    int region_number = 0;
    for (const HelpRegion& region : help_pages[page]) {
      ++region_number;
      std::set<uint8_t> colours;
      for (int y = region.y1; y <= region.y2; ++y)
        for (int x = region.x1; x <= region.x2; ++x) colours.insert(picture[static_cast<size_t>(y) * 320 + x]);
      EXPECT_GE(colours.size(), 4u) << PICTURE_FILES[page] << " region " << region_number << " looks empty";
    }
  }
}

TEST(DemoData, UsageAndErrors) {
  const ProgramRun help = run_binary("make-demo-data", {"--help"});
  EXPECT_EQ(help.status, 0) << describe(help);
  EXPECT_NE(help.out.find("usage"), std::string::npos) << describe(help);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"one", "two"}, {"--colour", make_temp_dir("unknown")}}) {
    const ProgramRun run = run_binary("make-demo-data", arguments);
    EXPECT_EQ(run.status, 2) << describe(run);
    EXPECT_FALSE(run.err.empty()) << describe(run);
  }

  // A folder that cannot be made: a file stands where it should go.
  const std::string base = make_temp_dir("errors");
  ASSERT_TRUE(write_file(base + "/plain", "x"));
  const ProgramRun no_dir = run_binary("make-demo-data", {base + "/plain/data"});
  EXPECT_EQ(no_dir.status, 1) << describe(no_dir);
  EXPECT_NE(no_dir.err.find("plain/data"), std::string::npos) << describe(no_dir);

  // A file that cannot be written: a folder stands in its place.
  const std::string blocked = base + "/blocked";
  std::filesystem::create_directories(blocked + "/" + TITLE_PICTURE_FILE);
  const ProgramRun no_file = run_binary("make-demo-data", {"--force", blocked});
  EXPECT_EQ(no_file.status, 1) << describe(no_file);
  EXPECT_NE(no_file.err.find(TITLE_PICTURE_FILE), std::string::npos) << describe(no_file);
}

// A folder with a data set of its own (here one picture, named in lower
// case as off a DOS disk) is left alone; --force replaces that very file.
TEST(DemoData, LeavesAFolderWithDataFilesAloneUnlessForced) {
  const std::string dir = make_temp_dir("own");
  ASSERT_TRUE(write_file(dir + "/b5.tsc", "my own picture"));
  ASSERT_TRUE(write_file(dir + "/notes.txt", "kept"));
  const ProgramRun refused = run_binary("make-demo-data", {dir});
  EXPECT_EQ(refused.status, 1) << describe(refused);
  EXPECT_NE(refused.err.find("b5.tsc"), std::string::npos) << describe(refused);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << describe(refused);
  EXPECT_EQ(read_file(dir + "/b5.tsc"), "my own picture");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 2u) << "nothing may be written into the refused folder";

  const ProgramRun forced = run_binary("make-demo-data", {"--force", dir});
  ASSERT_EQ(forced.status, 0) << describe(forced);
  EXPECT_EQ(read_file(dir + "/b5.tsc"), read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/B5.TSC"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/B5.TSC"))
      << "the file in lower case is replaced, not joined by a second";
  EXPECT_EQ(read_file(dir + "/notes.txt"), "kept");
}

}  // namespace
