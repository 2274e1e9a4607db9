// gfx-view --info FILE...: the format, size and palette of each file and
// what the library and the guide make of it, with no window and no display.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// One file put to gfx-view --info. The status follows whether the file can be opened, not whether
// it is of use: the refused picture and the plain text file still expect 0, and only the missing
// file expects 1.
struct InfoCase {
  const char* name;
  const char* file;                       // in a copy of the demo data
  // A plain function pointer, so the lambdas in the table can capture nothing and get the folder
  // as their argument.
  void (*setup)(const std::string& dir);  // changes to the copy, or nullptr
  std::vector<std::string> lines;         // each in the report, in this order
  int status;
};

// ASSERT_TRUE returns from the function it stands in, so this helper and the setups that use it
// must return void.
void write_bytes(const std::string& path, size_t count, char value) {
  ASSERT_TRUE(write_file(path, std::string(count, value)));
}

// clang-format off
const InfoCase INFO_CASES[] = {
    {"GuidePictureAndItsPalette", "SCREEN.TSC", nullptr,
     {"  format:  TSC picture, 320x200", "the guide shows it with STD.TPA (", "  library: shows it",
      "  guide:   takes it as picture 0"}, 0},
    {"PictureThreeNamesHldpal", "HLDDEF.TSC", nullptr, {"the guide shows it with HLDPAL.TPA", "as picture 3"}, 0},
    {"PaletteMissingFromTheFolder", "NEWGAME.TSC", [](const std::string& d) { fs::remove(d + "/NEWGAME.TPA"); },
     {"the guide shows it with NEWGAME.TPA (not in its folder)"}, 0},
    {"ShortPictureRefusedWithItsReason", "B5.TSC", [](const std::string& d) { write_bytes(d + "/B5.TSC", 1000, 1); },
     {"  format:  TSC by its name, but is 1000 bytes", "  library: shows it, but is 1000 bytes",
      "  guide:   refuses it as a picture: is 1000 bytes"}, 0},
    {"ScrollAndFont", "ROLLE.TIM", nullptr, {"TIM sprite, 178x124", "takes it as the parchment scroll (178x124)"}, 0},
    {"ScrollTallerThanTheScreen", "ROLLE.TIM",
     [](const std::string& d) {
       // The header holds width - 1 and height - 1, low byte first: 9 gives 10 columns, 219 gives
       // 220 rows, 20 more than the screen has. The 10 * 220 = 2200 pixels below make the file as
       // long as its header says, so only the height stands out.
       std::string sprite = {char(9), 0, char(219), 0};  // 10 x 220
       sprite += std::string(2200, 3);
       ASSERT_TRUE(write_file(d + "/ROLLE.TIM", sprite));
     },
     {"draws no scroll, the lines go on the bare picture: it is taller than the screen's 200 rows"}, 0},
    {"Font", "tt.tf8", nullptr, {".tf8 font, glyphs 8x9", "takes it as its font"}, 0},
    {"PngIsAnImageToConvert", "mine.png",
     [](const std::string& d) {
       // The PNG is made from a palette of 256 colours, which fill the 16x16 image the report must
       // name.
       ASSERT_EQ(run_binary("gfx-convert", {d + "/STD.TPA", d + "/mine.png"}).status, 0);
     },
     {"  format:  PNG image, 16x16, indexed", "no picture file; make one with gfx-convert mine.png SCREEN.TSC",
      "  guide:   not one of its twelve data files"}, 0},
    {"OtherFile", "notes.txt", [](const std::string& d) { write_bytes(d + "/notes.txt", 10, 'a'); },
     {"  format:  not a picture file, font or image read here"}, 0},
    {"MissingFile", "gone.tsc", nullptr, {"gone.tsc\n  cannot open"}, 1},
};
// clang-format on

class ViewInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(ViewInfo, TellsWhatTheFileIsAndWhoTakesIt) {
  const InfoCase& c = GetParam();
  const std::string dir = copy_demo_data();
  if (c.setup != nullptr) c.setup(dir);
  RunOptions options;
  options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};  // no display to be had
  const ProgramRun run = run_binary("gfx-view", {"--info", dir + "/" + c.file}, options);
  EXPECT_EQ(run.status, c.status) << describe(run);
  size_t at = 0;
  for (const std::string& line : c.lines) {
    // The search starts where the last text was found, not behind it, so two expected pieces may
    // lie in one line of the report, as "HLDPAL.TPA" and "as picture 3" may.
    const size_t found = run.out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\nin\n" << run.out;
    // A text not found leaves the position alone, so the ones after it are still looked for.
    if (found != std::string::npos) at = found;
  }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ViewInfo, testing::ValuesIn(INFO_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewInfoArguments, SeveralFilesOneReportEachAndOptionsRefused) {
  const std::string dir = copy_demo_data();
  const ProgramRun two = run_binary("gfx-view", {"--info", dir + "/STD.TPA", dir + "/KURZ.TSC"});
  EXPECT_EQ(two.status, 0) << describe(two);
  EXPECT_NE(two.out.find("takes it as a palette"), std::string::npos) << two.out;
  EXPECT_NE(two.out.find("takes it as the title picture"), std::string::npos) << two.out;
  const ProgramRun none = run_binary("gfx-view", {"--info"});
  EXPECT_EQ(none.status, 2) << describe(none);
  // The picture exists, so the status 2 comes from the option alone.
  const ProgramRun other = run_binary("gfx-view", {"--info", "--palette", "x.tpa", dir + "/SCREEN.TSC"});
  EXPECT_EQ(other.status, 2) << describe(other);
  EXPECT_NE(other.err.find("--info takes only files, not --palette"), std::string::npos) << other.err;
}

}  // namespace
