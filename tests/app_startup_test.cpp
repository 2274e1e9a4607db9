// app_startup_test.cpp - the guide's start-up seen from inside: buffers,
// positions in the picture block and what each file read leaves, with files
// present, missing, longer and shorter than their count.
//
// The guide runs in this process on the headless host with a short script
// (wait for the start-up, press Escape); its module state is looked at after
// it has returned. The names it gives its host for each picture shown are
// taken on the tests' fake host.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/guide.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/host/headless_host.h>
#include <dosgfx/platform/host_text.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/scanout.h>

#include "support/fake_host.h"
#include "support/fresh_guide.h"
#include "support/headless_run.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;

constexpr size_t PICTURE_BYTES = 64000;
// Title (2 x 64 x 40 ms fades and 2 s) and picture 0's fade-in are over by then.
constexpr const char* START_THEN_ESCAPE = "wait 9000\nkey esc\nwait 200\n";

std::string bytes_of(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

bool all_zero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

class StartupTest : public testing::Test {
 protected:
  void SetUp() override { reset_guide_and_library(); }

  // Runs the guide in dir with script; returns its exit status.
  int run_guide(const std::string& dir, const std::string& script_text = START_THEN_ESCAPE) {
    host::Script script;
    std::string error;
    EXPECT_TRUE(host::parse_script(script_text, "startup", test_output_dir(), &script, &error)) << error;
    const fs::path start_dir = fs::current_path();
    fs::current_path(dir);
    std::ostringstream diagnostics;
    const int status = host::run_headless(
        script, "screen-guide", [] { return guide_main(); }, diagnostics);
    fs::current_path(start_dir);
    return status;
  }

  std::string picture_in_block(int index) const {
    return bytes_of(picture_block + static_cast<size_t>(index) * PAGE_STEP, PICTURE_BYTES);
  }
};

TEST_F(StartupTest, EveryFilePresentLoadsEverythingAndEndsOnPictureZero) {
  const std::string dir = copy_demo_data();
  ASSERT_EQ(run_guide(dir), 0);

  EXPECT_EQ(current_picture, FIRST_PICTURE);
  EXPECT_EQ(shown_picture, FIRST_PICTURE);
  EXPECT_EQ(picture3_mark, 3);
  EXPECT_EQ(picture4_mark, 4);
  EXPECT_EQ(last_picture, 4);
  EXPECT_EQ(help_page, 0);

  for (int i = 0; i < PICTURE_COUNT; ++i)
    EXPECT_EQ(picture_in_block(i), read_file(dir + "/" + PICTURE_FILES[i])) << PICTURE_FILES[i];
  // Nothing is written behind the fifth picture.
  EXPECT_TRUE(all_zero(picture_block + 5 * PAGE_STEP, PICTURE_BLOCK_SIZE - 5 * PAGE_STEP));

  EXPECT_EQ(bytes_of(scroll_sprite, SCROLL_FILE_BYTES), read_file(dir + "/" + SCROLL_FILE));
  EXPECT_EQ(bytes_of(std_palette, PALETTE_SIZE), read_file(dir + "/" + STD_PALETTE_FILE));
  EXPECT_EQ(bytes_of(hldpal_palette, PALETTE_SIZE), read_file(dir + "/" + HLDPAL_PALETTE_FILE));
  EXPECT_EQ(bytes_of(newgame_palette, PALETTE_SIZE), read_file(dir + "/" + NEWGAME_PALETTE_FILE));
  EXPECT_TRUE(all_zero(black_palette, PALETTE_SIZE));
  // The title went through the work buffer.
  EXPECT_EQ(bytes_of(work_buffer, PICTURE_BYTES), read_file(dir + "/" + TITLE_PICTURE_FILE));

  EXPECT_FALSE(pc::graphics_active()) << "the guide ends in text mode";
}

TEST_F(StartupTest, MissingB5LeavesPictureTwoEmptyAndTheMarksInPlace) {
  const std::string dir = copy_demo_data({PICTURE_FILES[2]});
  ASSERT_EQ(run_guide(dir), 0);
  EXPECT_TRUE(all_zero(picture_block + 2 * PAGE_STEP, PICTURE_BYTES));
  EXPECT_EQ(picture3_mark, 3);
  EXPECT_EQ(picture4_mark, 4);
  EXPECT_EQ(last_picture, 4);
  EXPECT_EQ(picture_in_block(3), read_file(dir + "/" + PICTURE_FILES[3]));
}

TEST_F(StartupTest, MissingScreenOpensNoneOfTheOtherPictures) {
  const std::string dir = copy_demo_data({PICTURE_FILES[0]});
  ASSERT_EQ(run_guide(dir), 0);
  EXPECT_EQ(last_picture, FIRST_PICTURE);
  EXPECT_EQ(current_picture, FIRST_PICTURE);
  EXPECT_EQ(picture3_mark, NO_PICTURE);
  EXPECT_EQ(picture4_mark, NO_PICTURE);
  // The other four files are there, yet the block holds none of them.
  EXPECT_TRUE(all_zero(picture_block, PICTURE_BLOCK_SIZE));
}

TEST_F(StartupTest, NoFilesAtAllStillStartsAndEndsOnEscape) {
  const std::string dir = make_temp_dir("empty");
  ASSERT_EQ(run_guide(dir), 0);
  EXPECT_EQ(last_picture, FIRST_PICTURE);
  EXPECT_TRUE(all_zero(picture_block, PICTURE_BLOCK_SIZE));
  EXPECT_TRUE(all_zero(scroll_sprite, SCROLL_SPRITE_SIZE));
  // Unread buffers are zero, not whatever the heap held: runs are reproducible.
  EXPECT_TRUE(all_zero(std_palette, PALETTE_SIZE));
  EXPECT_TRUE(all_zero(hldpal_palette, PALETTE_SIZE));
  EXPECT_TRUE(all_zero(newgame_palette, PALETTE_SIZE));
  EXPECT_TRUE(all_zero(work_buffer, WORK_BUFFER_SIZE));
}

TEST_F(StartupTest, LongerFilesAreReadOnlyForTheirCount) {
  const std::string dir = copy_demo_data();
  const std::string screen = read_file(dir + "/" + PICTURE_FILES[0]);
  const std::string std_tpa = read_file(dir + "/" + STD_PALETTE_FILE);
  const std::string rolle = read_file(dir + "/" + SCROLL_FILE);
  ASSERT_TRUE(write_file(dir + "/" + PICTURE_FILES[0], screen + std::string(6000, '\xAB')));
  ASSERT_TRUE(write_file(dir + "/" + STD_PALETTE_FILE, std_tpa + std::string(100, '\xCD')));
  // A scroll file bigger than its whole buffer must not spill past it.
  ASSERT_TRUE(write_file(dir + "/" + SCROLL_FILE, rolle + std::string(40000, '\xEE')));
  ASSERT_EQ(run_guide(dir), 0);

  EXPECT_EQ(picture_in_block(0), screen);
  EXPECT_EQ(picture_in_block(1), read_file(dir + "/" + PICTURE_FILES[1]));
  EXPECT_EQ(bytes_of(std_palette, PALETTE_SIZE), std_tpa);
  EXPECT_EQ(bytes_of(scroll_sprite, SCROLL_FILE_BYTES), rolle);
  EXPECT_TRUE(all_zero(scroll_sprite + SCROLL_FILE_BYTES, SCROLL_SPRITE_SIZE - SCROLL_FILE_BYTES));
}

TEST_F(StartupTest, ShorterFilesFillOnlyWhatTheyHold) {
  const std::string dir = copy_demo_data();
  const std::string screen = read_file(dir + "/" + PICTURE_FILES[0]);
  const std::string hldpal = read_file(dir + "/" + HLDPAL_PALETTE_FILE);
  ASSERT_TRUE(write_file(dir + "/" + PICTURE_FILES[0], screen.substr(0, 1000)));
  ASSERT_TRUE(write_file(dir + "/" + HLDPAL_PALETTE_FILE, hldpal.substr(0, 300)));
  ASSERT_EQ(run_guide(dir), 0);

  EXPECT_EQ(bytes_of(picture_block, 1000), screen.substr(0, 1000));
  EXPECT_TRUE(all_zero(picture_block + 1000, PICTURE_BYTES - 1000));
  // A short first picture still counts as opened: the others are read.
  EXPECT_EQ(picture_in_block(4), read_file(dir + "/" + PICTURE_FILES[4]));
  EXPECT_EQ(bytes_of(hldpal_palette, 300), hldpal.substr(0, 300));
  EXPECT_TRUE(all_zero(hldpal_palette + 300, PALETTE_SIZE - 300));
}

TEST_F(StartupTest, MissingStdKeepsTheTitlePaletteForPictureZero) {
  const std::string dir = copy_demo_data({STD_PALETTE_FILE});
  ASSERT_EQ(run_guide(dir), 0);
  EXPECT_EQ(bytes_of(std_palette, PALETTE_SIZE), read_file(dir + "/" + TITLE_PALETTE_FILE));
}

// Every picture the guide shows is named to the host as it appears, the
// title first; the name goes again when the guide ends. Paging forward from
// picture 4 wraps to 0, back from 0 to 4.
TEST_F(StartupTest, NamesEachPictureShownToTheHost) {
  const std::string dir = copy_demo_data();
  const fs::path start_dir = fs::current_path();
  fs::current_path(dir);
  FakeHost host;
  host.limit_us = 120'000'000;
  using Input = FakeHost::Input;
  std::vector<Input> inputs = {{9'000'000, Input::Move, 160, 40}};
  uint64_t at = 9'000'000;
  const auto right_click = [&](int y) {
    inputs.push_back({at, Input::Move, 160, y});
    inputs.push_back({at + 10'000, Input::Buttons, 2});
    inputs.push_back({at + 60'000, Input::Buttons, 0});
    at += 2'000'000;
  };
  for (int i = 0; i < 5; ++i) right_click(40);  // 1, 2, 3, 4, then 0 again
  right_click(160);                             // back to 4
  inputs.push_back({at, Input::Key, 27});
  host.play(inputs);
  pc::attach_host(&host);
  int status = -1;
  try {
    status = guide_main();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  pc::attach_host(nullptr);
  fs::current_path(start_dir);
  EXPECT_EQ(status, 0);

  const auto named = [](const char* text) { return FakeHost::HandedText{pc::HostText::PictureName, text}; };
  const std::vector<FakeHost::HandedText> names = {
      named("The guide's title picture"),
      named("Screen 1 of 5: the game's main play screen"),
      named("Screen 2 of 5: the hero page"),
      named("Screen 3 of 5: the spell screen"),
      named("Screen 4 of 5: the hero definition screen"),
      named("Screen 5 of 5: the new-game menu"),
      named("Screen 1 of 5: the game's main play screen"),
      named("Screen 5 of 5: the new-game menu"),
      named(""),
  };
  EXPECT_EQ(host.texts, names);
}

}  // namespace
