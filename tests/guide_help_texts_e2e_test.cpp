// The guide with its help lines from a file, headless on the demo data:
// the built-in texts exported and read back show exactly the built-in
// popups over every region of every page, in both languages; an edited line
// shows; a broken file is refused before the guide starts, with its file
// and line; --show-regions outlines the regions of the picture shown.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/help_texts.h>
#include <dosgfx/host/indexed_png.h>

#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;

const std::string kDemo = GUIDE_DEMO_DATA_DIR;
constexpr const char* kTitle = "wait 8500\n";                         // the title has played, picture 0 is in
constexpr const char* kNextPage = "click right 160 50\nwait 2000\n";  // forward, the fade done
constexpr const char* kQuit = "key esc\nwait 300\n";

std::string exported(const std::string& name, const std::vector<std::string>& language = {}) {
  const std::string path = output_path(name);
  std::vector<std::string> arguments = {"--export-help-texts", path};
  arguments.insert(arguments.end(), language.begin(), language.end());
  const ProgramRun run = run_binary("screen-guide", arguments);
  EXPECT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(run.err.empty()) << run.err;
  return path;
}

// A script that opens the popup at the centre of every region of every
// page, a snapshot of each, named PREFIX-PAGE-REGION.png; returns the names.
std::string every_popup_script(const std::string& prefix, std::vector<std::string>* snapshots) {
  std::string script = kTitle;
  for (int page = 0; page < HELP_PAGES; ++page) {
    for (size_t r = 0; r < help_pages[page].size(); ++r) {
      const HelpRegion& region = help_pages[page][r];
      const std::string png = output_path(prefix + "-" + std::to_string(page) + "-" + std::to_string(r + 1) + ".png");
      script += "move " + std::to_string((region.x1 + region.x2) / 2) + " " +
                std::to_string((region.y1 + region.y2) / 2) + "\nwait 50\nclick left\nwait 200\nsnapshot " + png +
                "\nkey space\nwait 200\n";
      snapshots->push_back(png);
    }
    script += kNextPage;
  }
  return script + kQuit;
}

testing::AssertionResult same_pictures(const std::string& a, const std::string& b) {
  host::IndexedImage first, second;
  if (testing::AssertionResult loaded = load_snapshot(a, &first); !loaded) return loaded;
  if (testing::AssertionResult loaded = load_snapshot(b, &second); !loaded) return loaded;
  if (first.indices != second.indices) return testing::AssertionFailure() << a << " and " << b << " differ in pixels";
  if (first.palette != second.palette) return testing::AssertionFailure() << a << " and " << b << " differ in colours";
  return testing::AssertionSuccess();
}

// ---- Exported and read back ----------------------------------------------------------

struct Language {
  const char* name;
  const char* code;
};

class HelpTextsReadBack : public testing::TestWithParam<Language> {};

TEST_P(HelpTextsReadBack, ShowsTheBuiltInPopupsOverEveryRegion) {
  const std::string code = GetParam().code;
  const std::string file = exported("help-" + code + ".txt", {"--language", code});

  std::vector<std::string> built_in, from_file;
  const ProgramRun own = run_headless("screen-guide", every_popup_script("built-in-" + code, &built_in),
                                      {"--data", kDemo, "--language", code});
  ASSERT_EQ(own.status, 0) << describe(own);
  const ProgramRun read = run_headless("screen-guide", every_popup_script("from-file-" + code, &from_file),
                                       {"--data", kDemo, "--help-texts", file});
  ASSERT_EQ(read.status, 0) << describe(read);
  EXPECT_TRUE(read.err.empty()) << "the demo font and scroll take every built-in line:\n" << read.err;

  ASSERT_EQ(built_in.size(), 55u);
  for (size_t i = 0; i < built_in.size(); ++i) EXPECT_TRUE(same_pictures(built_in[i], from_file[i]));
  // The popups did open: region 1 of page 0 and region 2 show different lines.
  EXPECT_FALSE(same_pictures(built_in[0], built_in[1]));
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpTextsReadBack,
                         testing::Values(Language{"German", "de"}, Language{"English", "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The German file with the view window's lines edited to the English ones:
// the popup there is the English popup, not the German one.
TEST(HelpTextsFile, AnEditedLineShows) {
  const std::string file = exported("edited.txt");
  std::string text = read_file(file);
  const std::string german = "| Das ist das Spiel-\n| fenster...\n";
  const size_t at = text.find(german);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, german.size(), "| This is the game's\n| view window...\n");
  ASSERT_TRUE(write_file(file, text));

  const auto popup = [](const std::string& png) {
    return std::string(kTitle) + "move 98 72\nwait 50\nclick left\nwait 200\nsnapshot " + png + "\nkey space\n" + kQuit;
  };
  const std::string edited = output_path("edited.png"), english = output_path("english.png"),
                    german_png = output_path("german.png");
  ProgramRun run = run_headless("screen-guide", popup(edited), {"--data", kDemo, "--help-texts", file});
  ASSERT_EQ(run.status, 0) << describe(run);
  run = run_headless("screen-guide", popup(english), {"--data", kDemo, "--language", "en"});
  ASSERT_EQ(run.status, 0) << describe(run);
  run = run_headless("screen-guide", popup(german_png), {"--data", kDemo});
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(same_pictures(edited, english));
  EXPECT_FALSE(same_pictures(edited, german_png));
}

// ---- Refused before the guide starts -----------------------------------------------------

struct ProgramRefusal {
  const char* name;
  std::string text;                            // the help-texts file, written as "broken.txt"
  std::string said;                            // what stderr starts with
  std::vector<std::string> data_changes = {};  // "FILE=HEX" header bytes written over a copy of the demo data
};

std::string one_region(const std::string& region) {
  return "help-texts 1\npage 0\n" + region + "page 1\npage 2\npage 3\npage 4\n";
}

const std::vector<ProgramRefusal>& program_refusals() {
  static const std::vector<ProgramRefusal> cases = {
      {"LongLine", one_region("region 1 1 9 9\n| eine Zeile, zu lang f\xC3\xBCr die Rolle\n"),
       "broken.txt:4: the help line is longer than 21 characters"},
      {"OffTheScreen", one_region("region 1 1 400 9\n| x\n"), "broken.txt:3: a region's corners lie on the screen"},
      {"NotTheCodePage", one_region("region 1 1 9 9\n| \xE2\x82\xAC\n"),
       "broken.txt:4: character 1, U+20AC '\xE2\x82\xAC', is not in code page 437"},
      {"NotAHelpTextsFile", "P5 320 200\n", "broken.txt:1: not a help-texts file"},
      // A scroll 40 pixels high (header byte 2: H - 1): line 4 of a region
      // ends below the screen where the popup opens at the bottom.
      {"BelowTheScreen",
       one_region("region 1 1 9 9\n| 1\n| 2\n| 3\n| 4\n"),
       "broken.txt:7: help line 4 would be drawn below the screen",
       {"ROLLE.TIM=b10027"}},
  };
  return cases;
}

void PrintTo(const ProgramRefusal& c, std::ostream* os) { *os << c.name; }

// A copy of the demo data with header bytes changed: "NAME=HEX" writes the
// bytes at the start of NAME.
std::string changed_demo_data(const std::vector<std::string>& changes) {
  const std::string data = copy_demo_data();
  for (const std::string& change : changes) {
    const size_t equals = change.find('=');
    const std::string path = data + "/" + change.substr(0, equals);
    std::string bytes = read_file(path);
    const std::string hex = change.substr(equals + 1);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes[i / 2] = static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    EXPECT_TRUE(write_file(path, bytes));
  }
  return data;
}

class HelpTextsRefused : public testing::TestWithParam<ProgramRefusal> {};

// The file named as given, relative to the folder the guide started in
// although --data moves it; status 2; the guide never ran (the script's
// first snapshot is not there).
TEST_P(HelpTextsRefused, SaysFileAndLineWithStatus2) {
  const ProgramRefusal& c = GetParam();
  const std::string work = make_temp_dir("refused");
  ASSERT_TRUE(write_file(work + "/broken.txt", c.text));
  const std::string data = c.data_changes.empty() ? kDemo : changed_demo_data(c.data_changes);
  const std::string png = output_path("refused.png");
  fs::remove(png);
  RunOptions options;
  options.working_dir = work;
  const ProgramRun run = run_headless("screen-guide", "snapshot " + png + "\n" + kTitle + kQuit,
                                      {"--data", data, "--help-texts", "broken.txt"}, options);
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_EQ(run.err.substr(0, c.said.size()), c.said) << describe(run);
  EXPECT_FALSE(fs::exists(png)) << "the guide ran";
}

INSTANTIATE_TEST_SUITE_P(Files, HelpTextsRefused, testing::ValuesIn(program_refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTextsFile, AMissingFileAFolderOrATooLargeFileIsRefused) {
  for (const std::string& name : {output_path("no-such-file.txt"), make_temp_dir("a-folder")}) {
    const ProgramRun run = run_headless("screen-guide", kQuit, {"--data", kDemo, "--help-texts", name});
    EXPECT_EQ(run.status, 2) << describe(run);
    EXPECT_EQ(run.err.rfind(name + ": cannot be read: ", 0), 0u) << describe(run);
  }
  // One byte more than a help-texts file may hold: refused without being parsed.
  const std::string large = output_path("large.txt");
  ASSERT_TRUE(write_file(large, "help-texts 1\n" + std::string((1 << 20) - 12, '#')));
  const ProgramRun run = run_headless("screen-guide", kQuit, {"--data", kDemo, "--help-texts", large});
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_EQ(run.err, large + ": larger than a help-texts file may be (1048576 bytes)\n") << describe(run);
}

// Glyphs a pixel wider (the header says 9 x 8, the same table size): the
// lines of 21 run past the scroll, said as warnings, and the guide runs.
TEST(HelpTextsFile, ALinePastTheScrollIsAWarning) {
  const std::string data = changed_demo_data({"tt.tf8=09000800"});
  const std::string file = exported("wide.txt");
  const ProgramRun run =
      run_headless("screen-guide", std::string(kTitle) + kQuit, {"--data", data, "--help-texts", file});
  EXPECT_EQ(run.status, 0) << describe(run);
  EXPECT_NE(run.err.find(file + ":"), std::string::npos) << describe(run);
  EXPECT_NE(run.err.find(": warning: help line 3 is 199 pixels wide"), std::string::npos) << describe(run);
}

TEST(HelpTextsExport, AFolderThatIsNotThereIsAFailure) {
  const std::string path = output_path("no-such-folder/help.txt");
  const ProgramRun run = run_binary("screen-guide", {"--export-help-texts", path});
  EXPECT_EQ(run.status, 1) << describe(run);
  EXPECT_EQ(run.err.rfind("screen-guide: " + path + ": cannot create", 0), 0u) << describe(run);
}

// ---- --show-regions ---------------------------------------------------------------------

std::vector<uint8_t> demo_bytes(const std::string& name) {
  const std::string text = read_file(kDemo + "/" + name);
  return {text.begin(), text.end()};
}

// The picture with every region of page outlined as the guide must: a dash
// of 4 pixels of the palette's lightest entry, then 4 of its darkest, round
// the rectangle clockwise from its top-left corner.
ExpectedPicture outlined(const char* picture_file, const char* palette_file, int page) {
  std::vector<uint8_t> picture = demo_bytes(picture_file);
  picture.resize(64000);
  const std::vector<uint8_t> palette = demo_bytes(palette_file);
  int light = 0, dark = 0;
  for (int i = 0; i < 256; ++i) {
    const auto sum = [&](int e) { return palette[3 * e] + palette[3 * e + 1] + palette[3 * e + 2]; };
    if (sum(i) > sum(light)) light = i;
    if (sum(i) < sum(dark)) dark = i;
  }
  for (const HelpRegion& region : help_pages[page]) {
    std::vector<std::pair<int, int>> border;
    for (int x = region.x1; x <= region.x2; ++x) border.emplace_back(x, region.y1);
    for (int y = region.y1 + 1; y <= region.y2; ++y) border.emplace_back(region.x2, y);
    for (int x = region.x2 - 1; x >= region.x1; --x) border.emplace_back(x, region.y2);
    for (int y = region.y2 - 1; y > region.y1; --y) border.emplace_back(region.x1, y);
    for (size_t i = 0; i < border.size(); ++i)
      picture[static_cast<size_t>(border[i].second * 320 + border[i].first)] =
          static_cast<uint8_t>(i / 4 % 2 == 0 ? light : dark);
  }
  ExpectedPicture expected = expected_picture(picture, palette);
  mask_out(expected, 0, 0, 1, 1);        // the first pointer move writes colour 0 there once
  mask_out(expected, 200, 150, 17, 17);  // the arrow
  return expected;
}

TEST(ShowRegions, OutlinesThePageShownAndKeepsThemUnderThePopup) {
  const std::string first = output_path("regions-0.png"), after_popup = output_path("regions-0-after-popup.png"),
                    second = output_path("regions-1.png");
  const std::string script = std::string(kTitle) + "move 200 150\nwait 100\nsnapshot " + first +
                             "\nclick left 98 72\nwait 200\nkey space\nwait 200\nmove 200 150\nwait 100\nsnapshot " +
                             after_popup + "\n" + kNextPage + "move 200 150\nwait 100\nsnapshot " + second + "\n" +
                             kQuit;
  const ProgramRun run = run_headless("screen-guide", script, {"--data", kDemo, "--show-regions"});
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(first, outlined(PICTURE_FILES[0], STD_PALETTE_FILE, 0)));
  EXPECT_TRUE(snapshot_matches(after_popup, outlined(PICTURE_FILES[0], STD_PALETTE_FILE, 0)));
  EXPECT_TRUE(snapshot_matches(second, outlined(PICTURE_FILES[1], STD_PALETTE_FILE, 1)));
}

}  // namespace
