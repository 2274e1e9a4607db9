// host_screenshot_test.cpp - the window host's screenshots without a window:
// the pictures folder the user's settings name, the file names, the PNG's
// pixel shape, the upscaled copy and the one number it shares with the
// screenshot, and the notice's band.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/notice.h>
#include <dosgfx/host/screenshot.h>
#include <dosgfx/platform/machine.h>

#include "support/planted_files.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;

// ---- The pictures folder -------------------------------------------------------

struct FolderCase {
  // Doubles as the suffix of the generated test name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  std::map<std::string, std::string> environment;  // "HOME" "$T" is the test's folder
  const char* user_dirs;                           // the user-dirs.dirs file in $HOME/.config; null: none
  const char* folder;                              // the answer, "$T" the test's folder; "" none
  // googletest finds this by argument-dependent lookup; without it a failing case would be printed
  // as raw bytes.
  friend void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }
};

// Between them the cases fix the order of precedence: the file's entry, then the variable, then
// Pictures under HOME, then no folder. In MalformedLinesAreSkipped the first line lacks its quotes
// and the second is a relative path, so neither counts and the answer falls back to $T/Pictures.
const FolderCase kFolderCases[] = {
    {"WithoutSettingsPicturesInHome", {{"HOME", "$T"}}, nullptr, "$T/Pictures"},
    {"UserDirsFileNamesIt",
     {{"HOME", "$T"}},
     "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
     "$T/Bilder"},
    {"AbsolutePathInTheFile",
     {{"HOME", "$T"}},
     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/shots\"\n",
     "/srv/shots"},
    {"FileWinsOverTheVariable",
     {{"HOME", "$T"}, {"XDG_PICTURES_DIR", "/elsewhere"}},
     "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
     "$T/Fotos"},
    {"VariableWithoutTheFile", {{"HOME", "$T"}, {"XDG_PICTURES_DIR", "/var/pictures"}}, nullptr, "/var/pictures"},
    {"MalformedLinesAreSkipped",
     {{"HOME", "$T"}},
     "XDG_PICTURES_DIR=$HOME/Bilder\nXDG_PICTURES_DIR=\"relative\"\n",
     "$T/Pictures"},
    {"NoHomeNoFolder", {}, nullptr, ""},
};

class PicturesFolder : public testing::TestWithParam<FolderCase> {};

// The lookup is passed in as a function, so the cases run against a made-up environment and the
// real one of the process is neither read nor changed.
TEST_P(PicturesFolder, IsWhereTheUsersSettingsSay) {
  const FolderCase& c = GetParam();
  const std::string home = make_temp_dir("home");
  // Replaces the first "$T" only, which is enough for a single path: "$T/Bilder" becomes the
  // temporary folder followed by "/Bilder". Text without it comes back as it was, so the "$HOME"
  // in the file's contents is left for the code under test to expand.
  const auto filled = [&](std::string text) {
    if (const size_t at = text.find("$T"); at != std::string::npos) text.replace(at, 2, home);
    return text;
  };
  // The lookup below hands out pointers into these strings, so the map must outlive the call and
  // stay unmodified during it.
  std::map<std::string, std::string> environment;
  for (const auto& [name, value] : c.environment) environment[name] = filled(value);
  if (c.user_dirs != nullptr) {
    fs::create_directories(fs::path(home) / ".config");
    ASSERT_TRUE(write_file(home + "/.config/user-dirs.dirs", c.user_dirs));
  }
  // Behaves like the standard getenv, with null for a variable that is not set. It uses find
  // because operator[] would insert an empty string and make an unset variable look set.
  const auto getenv = [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  // For NoHomeNoFolder the expected text is empty, so the answer must be an empty path.
  EXPECT_EQ(host::pictures_folder(getenv), fs::path(filled(c.folder)));
}

INSTANTIATE_TEST_SUITE_P(Settings, PicturesFolder, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// HOME and XDG_CONFIG_HOME are different folders here, so the result shows that the file is read
// from the one while "$HOME" inside it still expands to the other.
TEST(PicturesFolderConfig, XdgConfigHomeMovesTheFile) {
  const std::string home = make_temp_dir("home"), config = make_temp_dir("config");
  ASSERT_TRUE(write_file(config + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Images\"\n"));
  const auto getenv = [&](const char* name) -> const char* {
    if (std::string(name) == "HOME") return home.c_str();
    if (std::string(name) == "XDG_CONFIG_HOME") return config.c_str();
    return nullptr;
  };
  EXPECT_EQ(host::pictures_folder(getenv), fs::path(home) / "Images");
}

// ---- Names and files ------------------------------------------------------------

TEST(ScreenshotNames, FirstFreeNumberADanglingLinkHoldsItsName) {
  const fs::path folder = make_temp_dir("names");
  // Asking for a name does not reserve it: the test has to create guide-0001.png itself before the
  // next call moves on.
  EXPECT_EQ(host::next_screenshot_path(folder, "guide"), folder / "guide-0001.png");
  ASSERT_TRUE(write_file((folder / "guide-0001.png").string(), "x"));
  // The link's target does not exist, so a check that follows links would report 0002 as free. The
  // name has to be tested without following the link.
  fs::create_symlink(folder / "nowhere.png", folder / "guide-0002.png");
  EXPECT_EQ(host::next_screenshot_path(folder, "guide"), folder / "guide-0003.png");
  EXPECT_EQ(host::copy_path(folder / "guide-0003.png", 1280, 960), folder / "guide-0003-1280x960.png");
}

// A pattern in which a shift by one pixel shows: neighbours in a row differ by 7, and at width 320
// a pixel and the one below differ by 320 * 7 + 1 = 2241, which is 193 modulo 256. The width must
// not be zero unless the picture is empty.
pc::Picture test_picture(int width, int height) {
  pc::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7 + i / width);
  // DAC components are six bits wide, so the values stay within 0 to 63.
  for (size_t i = 0; i < picture.dac.size(); ++i) picture.dac[i] = static_cast<uint8_t>(i % 64);
  return picture;
}

struct ShapeCase {
  const char* name;
  int width, height;
  host::Aspect aspect;
  // The ratio that gives a 4:3 display: 320x200 is 1.6 wide to high, and 1.6 / (4 / 3) = 6 / 5.
  // For 640x480 the same sum gives 1 / 1.
  host::PixelAspect stored;
  // The width is multiplied by 4 and the height also takes up the pixel shape: 200 * 4 * 6 / 5 =
  // 960 for the 4:3 display, but 200 * 4 = 800 with square pixels.
  int copy_width, copy_height;  // at copy scale 4
  friend void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }
};

const ShapeCase kShapeCases[] = {
    {"LowResolutionFourThree", 320, 200, host::Aspect::Vga, {6, 5}, 1280, 960},
    {"LowResolutionSquare", 320, 200, host::Aspect::Square, {1, 1}, 1280, 800},
    {"SixFortyByFourEighty", 640, 480, host::Aspect::Vga, {1, 1}, 2560, 1920},
    {"SixFortyByFourHundred", 640, 400, host::Aspect::Vga, {6, 5}, 2560, 1920},
};

class ScreenshotFile : public testing::TestWithParam<ShapeCase> {};

TEST_P(ScreenshotFile, CarriesThePixelShapeAndTheCopyIsSharp) {
  const ShapeCase& c = GetParam();
  const fs::path folder = fs::path(make_temp_dir("shots")) / "not" / "yet";  // made when saving
  const pc::Picture picture = test_picture(c.width, c.height);
  host::SavedScreenshot saved;
  std::string error;
  ASSERT_TRUE(host::save_screenshot(folder, "demo", picture, {.aspect = c.aspect, .copy_scale = 4}, &saved, &error))
      << error;
  EXPECT_EQ(saved.path, folder / "demo-0001.png");
  host::IndexedImage shot, copy;
  ASSERT_TRUE(host::read_indexed_png(saved.path.string(), &shot, &error)) << error;
  EXPECT_EQ(shot.aspect, c.stored);
  // The screenshot itself is not resampled; its shape is carried only by the stored aspect.
  EXPECT_EQ(shot.indices, picture.pixels);

  ASSERT_EQ(saved.copy,
            folder / ("demo-0001-" + std::to_string(c.copy_width) + "x" + std::to_string(c.copy_height) + ".png"));
  ASSERT_TRUE(host::read_indexed_png(saved.copy.string(), &copy, &error)) << error;
  // The copy has the shape worked into its pixel counts, so a viewer must not stretch it again.
  EXPECT_EQ(copy.aspect, (host::PixelAspect{1, 1}));
  // Both sizes are asserted, not just expected, because the loop below computes its indices from
  // them.
  ASSERT_EQ(copy.width, c.copy_width);
  ASSERT_EQ(copy.height, c.copy_height);
  EXPECT_EQ(copy.palette, shot.palette);
  // Every output pixel is the picture pixel it lies in: no blend, no shift.
  for (int y = 0; y < copy.height; y += 7) {
    for (int x = 0; x < copy.width; x += 5) {
      // Integer division picks the source pixel: at 1280x960 from 320x200, x = 5 gives 5 * 320 /
      // 1280 = 1 and y = 7 gives 7 * 200 / 960 = 1. Rows are scaled by 4.8, so a source row covers
      // four or five output rows.
      const int px = x * c.width / copy.width, py = y * c.height / copy.height;
      ASSERT_EQ(copy.indices[static_cast<size_t>(y) * copy.width + x],
                picture.pixels[static_cast<size_t>(py) * c.width + px])
          << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenshotFile, testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands in the folder before a screenshot with its copy: the pair
// takes the first number free for both, and nothing there changes.
struct CollisionCase {
  const char* name;
  std::vector<std::pair<std::string, Plant>> present;  // names in the folder, and what stands there
  int number;                                          // the number the pair takes
  friend void PrintTo(const CollisionCase& c, std::ostream* out) { *out << c.name; }
};

// The planted copy names must carry the size that a 320x200 picture gets at scale 4, or they would
// not collide. In the last case 1 is lost to the screenshot's name and 2 to the copy's, which
// leaves 3.
const CollisionCase kCollisionCases[] = {
    {"CopyNameTakenByAFile", {{"demo-0001-1280x960.png", Plant::OldFile}}, 2},
    {"CopyNameTakenByAFolder", {{"demo-0001-1280x960.png", Plant::Folder}}, 2},
    {"CopyNameTakenByADanglingLink", {{"demo-0001-1280x960.png", Plant::DanglingLink}}, 2},
    {"ShotNameTaken", {{"demo-0001.png", Plant::OldFile}}, 2},
    {"ShotAndThenCopyTaken", {{"demo-0001.png", Plant::OldFile}, {"demo-0002-1280x960.png", Plant::OldFile}}, 3},
};

class ScreenshotCollision : public testing::TestWithParam<CollisionCase> {};

TEST_P(ScreenshotCollision, TheShotAndItsCopyTakeOneFreeNumber) {
  const CollisionCase& c = GetParam();
  const fs::path folder = make_temp_dir("shots"), elsewhere = make_temp_dir("elsewhere");
  std::map<std::string, std::string> before;
  // The state of each planted entry is recorded before saving, to be compared with what stands
  // there afterwards.
  for (const auto& [name, what] : c.present) {
    std::string why;
    ASSERT_TRUE(plant(what, folder / name, elsewhere, &why)) << why;
    before[name] = what_is_at(folder / name, true);
  }
  host::SavedScreenshot saved;
  std::string error;
  ASSERT_TRUE(host::save_screenshot(folder, "demo", test_picture(320, 200), {.copy_scale = 4}, &saved, &error))
      << error;
  // Padding by a fixed "000" yields four digits only while the expected number is a single digit.
  const std::string number = "000" + std::to_string(c.number);
  EXPECT_EQ(saved.path, folder / ("demo-" + number + ".png"));
  EXPECT_EQ(saved.copy, folder / ("demo-" + number + "-1280x960.png"));

  std::map<std::string, std::string> after;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Only the two new files are left out, so a leftover temporary file would appear in this map
    // and break the comparison just as a changed entry would.
    if (entry.path() != saved.path && entry.path() != saved.copy) after[name] = what_is_at(entry.path(), true);
  }
  EXPECT_EQ(after, before) << "something in the folder changed, or was left there";
  host::IndexedImage image;
  EXPECT_TRUE(host::read_indexed_png(saved.path.string(), &image, &error)) << error;
  EXPECT_TRUE(host::read_indexed_png(saved.copy.string(), &image, &error)) << error;
  // Saving must not have created a file outside the folder by writing through a link.
  EXPECT_EQ(what_is_at(elsewhere / "nowhere"), "nothing");
}

INSTANTIATE_TEST_SUITE_P(Folders, ScreenshotCollision, testing::ValuesIn(kCollisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenshotFileErrors, AFolderThatCannotBeMadeIsSaid) {
  // A regular file stands where a parent folder is needed, so making the folder fails whatever the
  // permissions of the user running the test.
  const std::string blocker = make_temp_dir("block") + "/file";
  ASSERT_TRUE(write_file(blocker, "in the way"));
  host::SavedScreenshot saved;
  std::string error;
  EXPECT_FALSE(host::save_screenshot(blocker + "/shots", "demo", test_picture(320, 200), {}, &saved, &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  EXPECT_TRUE(saved.path.empty());
  // This folder is usable, so the empty picture is the only reason left for the refusal.
  EXPECT_FALSE(host::save_screenshot(make_temp_dir("text"), "demo", pc::Picture{}, {}, &saved, &error));
  EXPECT_NE(error.find("no graphics picture"), std::string::npos) << error;
}

// ---- The notice -------------------------------------------------------------------

TEST(Notice, LongTextsKeepTheirStartAndTheirEnd) {
  EXPECT_EQ(host::fit_notice("Screenshot saved: /a/b.png", 40), "Screenshot saved: /a/b.png");
  // Of the 30 characters three go to the dots, and the other 27 are split into 13 from the start
  // and 14 from the end, which keeps the file's number readable.
  EXPECT_EQ(host::fit_notice("Screenshot saved: /home/someone/Pictures/screen-guide-0001.png", 30),
            "Screenshot sa...guide-0001.png");
  // The accented letter is two bytes in UTF-8 and each becomes its own question mark, so the
  // result has five characters.
  EXPECT_EQ(host::fit_notice("caf\xC3\xA9", 10), "caf??");
  // A limit of 2 has no room for the dots, so the text is simply cut.
  EXPECT_EQ(host::fit_notice("abcdef", 2), "ab");
}

TEST(Notice, BandHoldsTheRomCharactersLightOnDark) {
  pc::reset_machine();
  const host::NoticeBitmap bitmap = host::notice_bitmap("I-");
  // Two characters side by side, with the padding on both the left and the right.
  ASSERT_EQ(bitmap.width, 2 * host::NOTICE_GLYPH + 2 * host::NOTICE_PAD_X);
  ASSERT_EQ(bitmap.height, host::NOTICE_GLYPH + 2 * host::NOTICE_PAD_Y);
  const auto at = [&](int x, int y) { return bitmap.argb[static_cast<size_t>(y) * bitmap.width + x]; };
  // The corner lies in the padding, where no character can put ink.
  EXPECT_EQ(at(0, 0), host::NOTICE_BAND);
  int ink_i = 0, ink_dash = 0;
  for (int y = 0; y < host::NOTICE_GLYPH; ++y) {
    for (int x = 0; x < host::NOTICE_GLYPH; ++x) {
      // Each comparison adds 0 or 1, so these count ink pixels; the dash's cell starts one glyph
      // width to the right of the I's.
      ink_i += at(host::NOTICE_PAD_X + x, host::NOTICE_PAD_Y + y) == host::NOTICE_INK;
      ink_dash += at(host::NOTICE_PAD_X + host::NOTICE_GLYPH + x, host::NOTICE_PAD_Y + y) == host::NOTICE_INK;
    }
  }
  EXPECT_GT(ink_i, ink_dash);  // an I has more ink than a dash
  // Together with the comparison above this shows that both characters were drawn, without tying
  // the test to exact glyph shapes.
  EXPECT_GT(ink_dash, 0);
}

}  // namespace
