// gfx_view_e2e_test.cpp - the picture viewer from the outside: files of each
// format made here byte by byte, `gfx-view --headless SCRIPT FILE` run on
// them, and its snapshot compared with exactly the file's pixels and colours.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/scanout.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

using Bytes = std::vector<uint8_t>;

constexpr int W = 320, H = 200;
constexpr int SPRITE_W = 37, SPRITE_H = 23;  // odd sizes, so rows cannot line up by luck

std::string show_and_end() { return "wait 200\nsnapshot " + output_path("shown.png") + "\nkey esc\nwait 100\n"; }

// The colour table mode 0x13 starts with: what a file without a palette is shown in.
Bytes mode13_dac() {
  start_mode13();
  return dac_bytes();
}

Bytes picture_pixels() {
  Bytes pixels(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) pixels[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(x * 3 + y * 7 + x / 5);
  return pixels;
}

Bytes palette_bytes() {
  Bytes palette(768);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
  return palette;
}

// A Sprite record: width - 1, height - 1 (little-endian), then the pixels.
Bytes sprite_record() {
  Bytes sprite = {SPRITE_W - 1, 0, SPRITE_H - 1, 0};
  for (int y = 0; y < SPRITE_H; ++y)
    for (int x = 0; x < SPRITE_W; ++x) sprite.push_back(static_cast<uint8_t>(1 + (x * 11 + y * 5) % 254));
  return sprite;
}

// The screen after the sprite is drawn at (0, 0) on the black screen.
Bytes screen_with_sprite() {
  Bytes screen(static_cast<size_t>(W) * H, 0);
  const Bytes sprite = sprite_record();
  for (int y = 0; y < SPRITE_H; ++y)
    for (int x = 0; x < SPRITE_W; ++x) screen[static_cast<size_t>(y) * W + x] = sprite[4 + y * SPRITE_W + x];
  return screen;
}

Bytes joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string as_string(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string write_in_dir(const std::string& dir, const std::string& name, const Bytes& bytes) {
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(write_file(path, as_string(bytes))) << path;
  return path;
}

// ---- Every format shows exactly its pixels and colours -----------------------

struct FormatCase {
  const char* name;
  const char* file;  // the name tells the format
  Bytes (*contents)();
  Bytes (*screen)();  // what must be on screen
  bool has_palette;   // else the colours stay those of mode 0x13
};

Bytes tsc_file() { return picture_pixels(); }
Bytes tpa_file() { return palette_bytes(); }
Bytes tim_file() { return sprite_record(); }
Bytes tpi_file() { return joined(sprite_record(), palette_bytes()); }
Bytes tps_file() { return joined(picture_pixels(), palette_bytes()); }
Bytes black_screen() { return Bytes(static_cast<size_t>(W) * H, 0); }

// A palette file shows as 16 x 16 cells of 20 x 12, colour row * 16 + column,
// with four black rows above and below.
Bytes swatch_screen() {
  Bytes screen(static_cast<size_t>(W) * H, 0);
  for (int y = 4; y < 196; ++y)
    for (int x = 0; x < W; ++x)
      screen[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>((y - 4) / 12 * 16 + x / 20);
  return screen;
}

const FormatCase FORMAT_CASES[] = {
    {"Tsc", "picture.TSC", tsc_file, picture_pixels, false},
    {"TpaAsASwatch", "colours.TPA", tpa_file, swatch_screen, true},
    {"Tim", "sprite.TIM", tim_file, screen_with_sprite, false},
    {"Tpi", "sprite.TPI", tpi_file, screen_with_sprite, true},
    {"TpsLowerCase", "picture.tps", tps_file, picture_pixels, true},
};

class GfxViewFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(GfxViewFormat, ShowsExactlyTheFilesPixelsAndPalette) {
  const FormatCase& c = GetParam();
  const std::string file = write_in_dir(make_temp_dir(), c.file, c.contents());
  const ProgramRun run = run_headless("gfx-view", show_and_end(), {file});
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes dac = c.has_palette ? palette_bytes() : mode13_dac();
  EXPECT_TRUE(snapshot_matches(output_path("shown.png"), expected_picture(c.screen(), dac)));
  EXPECT_EQ(run.err, "") << "a well-formed file draws no complaint";
}

INSTANTIATE_TEST_SUITE_P(Formats, GfxViewFormat, testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Files without a palette, shown in one given -----------------------------

struct PaletteCase {
  const char* name;
  const char* file;
  Bytes (*contents)();
  Bytes (*screen)();
  std::string palette_argument;  // how --palette is given
};

const PaletteCase PALETTE_CASES[] = {
    {"TscSeparateValue", "picture.TSC", tsc_file, picture_pixels, "--palette"},
    {"TimJoinedValue", "sprite.tim", tim_file, screen_with_sprite, "--palette="},
};

class GfxViewPalette : public testing::TestWithParam<PaletteCase> {};

TEST_P(GfxViewPalette, ShowsTheFileInThePaletteGiven) {
  const PaletteCase& c = GetParam();
  const std::string dir = make_temp_dir();
  const std::string file = write_in_dir(dir, c.file, c.contents());
  const std::string palette = write_in_dir(dir, "colours.tpa", palette_bytes());
  std::vector<std::string> arguments = {c.palette_argument + (c.palette_argument == "--palette" ? "" : palette)};
  if (c.palette_argument == "--palette") arguments.push_back(palette);
  arguments.push_back(file);
  const ProgramRun run = run_headless("gfx-view", show_and_end(), arguments);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("shown.png"), expected_picture(c.screen(), palette_bytes())));
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Files, GfxViewPalette, testing::ValuesIn(PALETTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GfxViewPaletteRefusals, WrongFilesAreNamed) {
  const std::string dir = make_temp_dir();
  const std::string tps = write_in_dir(dir, "picture.TPS", tps_file());
  const std::string tsc = write_in_dir(dir, "picture.TSC", tsc_file());
  const std::string palette = write_in_dir(dir, "colours.TPA", palette_bytes());

  const ProgramRun own = run_headless("gfx-view", show_and_end(), {"--palette", palette, tps});
  EXPECT_EQ(own.status, 2) << describe(own);
  EXPECT_NE(own.err.find("--palette is for TSC and TIM files"), std::string::npos) << own.err;

  const ProgramRun not_tpa = run_headless("gfx-view", show_and_end(), {"--palette", tps, tsc});
  EXPECT_EQ(not_tpa.status, 2) << describe(not_tpa);
  EXPECT_NE(not_tpa.err.find("--palette takes a TPA palette file"), std::string::npos) << not_tpa.err;

  const ProgramRun missing = run_headless("gfx-view", show_and_end(), {"--palette", dir + "/gone.TPA", tsc});
  EXPECT_EQ(missing.status, 1) << describe(missing);
  EXPECT_NE(missing.err.find("gone.TPA: cannot be opened"), std::string::npos) << missing.err;
}

// ---- Files it cannot or will not show ----------------------------------------

// A file the viewer cannot read, or of which the library would show nothing,
// is refused with its name and a reason before any host starts: no script
// runs (no snapshot), and without --headless no window opens, so no display
// is needed to hear why.
struct RefusalCase {
  const char* name;
  const char* file;  // in a fresh folder
  Bytes contents;    // empty: the file is not there
  int status;
  const char* said;
};

Bytes lying_sprite() {
  Bytes lying = sprite_record();
  lying[2] = 199;  // 37 x 200 promised, 37 x 23 given: never drawn from past the file's end
  return lying;
}

const RefusalCase REFUSAL_CASES[] = {
    {"Missing", "absent.TSC", {}, 1, "absent.TSC: cannot be opened"},
    {"NotAPictureName", "photo.png", Bytes(100, 1), 2, "photo.png: does not end in TSC, TPA, TIM, TPI or TPS"},
    {"ExtensionNotBeginningWithT", "picture.BMP", picture_pixels(), 2, "picture.BMP: does not end in"},
    {"SpriteWhoseHeaderLies", "lying.TIM", lying_sprite(), 2, "more pixels than the file holds"},
    {"SpriteTooShortForItsHeader", "tiny.TIM", Bytes(3, 0), 2, "too short to hold a sprite"},
    {"TpiShorterThanItsPalette", "short.TPI", Bytes(700, 0), 2, "too short to hold a sprite and its palette"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class GfxViewRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(GfxViewRefusal, RefusedWithItsNameBeforeAnyHostStarts) {
  const RefusalCase& c = GetParam();
  const std::string dir = make_temp_dir();
  const std::string file = c.contents.empty() ? dir + "/" + c.file : write_in_dir(dir, c.file, c.contents);
  std::filesystem::remove(output_path("shown.png"));
  const ProgramRun headless = run_headless("gfx-view", show_and_end(), {file});
  EXPECT_EQ(headless.status, c.status) << describe(headless);
  EXPECT_NE(headless.err.find(c.said), std::string::npos) << headless.err;
  EXPECT_FALSE(std::filesystem::exists(output_path("shown.png"))) << "the script ran";

  RunOptions no_display;
  no_display.environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  const ProgramRun windowed = run_binary("gfx-view", {file}, no_display);
  EXPECT_EQ(windowed.status, c.status) << describe(windowed);
  EXPECT_NE(windowed.err.find(c.said), std::string::npos) << windowed.err;
  EXPECT_EQ(windowed.err.find("display"), std::string::npos) << windowed.err;
}

INSTANTIATE_TEST_SUITE_P(Files, GfxViewRefusal, testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Files past the 65535 bytes a picture file may hold: the viewer's message
// must say what the library then does. A TPI is read as its Sprite (the file
// less its palette) with one 16-bit count, so only that part must fit.
Bytes big_sprite(int width, int height) {
  Bytes sprite = {static_cast<uint8_t>(width - 1), static_cast<uint8_t>((width - 1) >> 8),
                  static_cast<uint8_t>(height - 1), static_cast<uint8_t>((height - 1) >> 8)};
  for (int i = 0; i < width * height; ++i) sprite.push_back(static_cast<uint8_t>(1 + i % 251));
  return sprite;
}

// The sprite drawn at (0, 0) on the black screen, rows past the window's end
// wrapping to its start, as the linear routines place them.
Bytes screen_with(const Bytes& sprite) {
  const int width = (sprite[0] | sprite[1] << 8) + 1, height = (sprite[2] | sprite[3] << 8) + 1;
  Bytes window(65536, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) window[static_cast<uint16_t>(y * 320 + x)] = sprite[4 + y * width + x];
  window.resize(static_cast<size_t>(W) * H);
  return window;
}

struct BigFileCase {
  const char* name;
  const char* file;
  Bytes sprite;      // the file's Sprite; a TPI file gets the palette after it
  bool shown;        // the library draws it
  const char* said;  // what the message must say
};

const BigFileCase BIG_FILE_CASES[] = {
    {"TpiWhoseSpriteFitsIsShown", "big.TPI", big_sprite(255, 256), true, "shown all the same"},
    {"TpiWhoseSpriteIsOver65535ShowsNothing", "bigger.TPI", big_sprite(256, 256), false, "nothing is shown"},
    {"TimOver65535ShowsNothing", "big.TIM", big_sprite(256, 256), false, "nothing is shown"},
};

void PrintTo(const BigFileCase& c, std::ostream* os) { *os << c.name; }

class GfxViewBigFile : public testing::TestWithParam<BigFileCase> {};

TEST_P(GfxViewBigFile, TheMessageSaysWhatIsShown) {
  const BigFileCase& c = GetParam();
  const bool tpi = std::string(c.file).ends_with("TPI");
  const Bytes contents = tpi ? joined(c.sprite, palette_bytes()) : c.sprite;
  ASSERT_GT(contents.size(), 65535u);
  const std::string file = write_in_dir(make_temp_dir(), c.file, contents);
  const ProgramRun run = run_headless("gfx-view", show_and_end(), {file});
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  if (!c.shown) {
    EXPECT_EQ(run.status, 2) << describe(run);  // refused before it is shown
    return;
  }
  ASSERT_EQ(run.status, 0) << describe(run);
  const Bytes screen = c.shown ? screen_with(c.sprite) : black_screen();
  const Bytes dac = c.shown && tpi ? palette_bytes() : mode13_dac();
  EXPECT_TRUE(snapshot_matches(output_path("shown.png"), expected_picture(screen, dac)));
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  if (c.shown) {
    EXPECT_EQ(run.err.find("nothing is shown"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GfxViewBigFile, testing::ValuesIn(BIG_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A relative FILE means the file in the folder the viewer was started in,
// even when --data makes another folder current that has one of that name.
TEST(GfxViewFiles, RelativePathCountsFromTheStartFolderAlsoWithData) {
  const std::string start = make_temp_dir("start");
  const std::string data = make_temp_dir("data");
  write_in_dir(start, "same.TPS", tps_file());
  write_in_dir(data, "same.TPS", Bytes(64768, 9));
  RunOptions options;
  options.working_dir = start;
  const ProgramRun run = run_headless("gfx-view", show_and_end(), {"--data", data, "same.TPS"}, options);
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_TRUE(snapshot_matches(output_path("shown.png"), expected_picture(picture_pixels(), palette_bytes())));

  // A name with no dot ("ends in the letters TPS") that only the data folder has is not there.
  write_in_dir(data, "onlyTPS", tps_file());
  const ProgramRun elsewhere = run_headless("gfx-view", show_and_end(), {"--data", data, "onlyTPS"}, options);
  EXPECT_EQ(elsewhere.status, 1) << describe(elsewhere);
}

// ---- What ends it ------------------------------------------------------------

struct EndingCase {
  const char* name;
  const char* input;  // script lines after the picture is shown
  int status;
};

const EndingCase ENDING_CASES[] = {
    {"Escape", "key esc\n", 0},
    {"LetterKey", "key q\n", 0},
    {"KeyWithoutCharacter", "key f1\n", 0},
    {"LeftClick", "click left 100 100\n", 0},
    {"RightClick", "click right 10 190\n", 0},
    {"MiddleClick", "click middle\n", 0},
    {"NothingKeepsItOpen", "", 124},  // the script runs out while the picture still shows
};

class GfxViewEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(GfxViewEnding, EndsOnAnyKeyOrClickWithStatus0) {
  const std::string file = write_in_dir(make_temp_dir(), "picture.TSC", picture_pixels());
  const ProgramRun run = run_headless("gfx-view", std::string("wait 300\n") + GetParam().input + "wait 100\n", {file});
  EXPECT_EQ(run.status, GetParam().status) << describe(run);
}

INSTANTIATE_TEST_SUITE_P(Inputs, GfxViewEnding, testing::ValuesIn(ENDING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
