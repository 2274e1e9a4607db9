// gfx_demo_e2e_test.cpp - the library showcase from the outside: `gfx-demo
// --headless SCRIPT` is walked through its scenes with clicks and the space
// bar, and its snapshots are checked for the scene's screen size, for a
// real picture, for animation and for the way back to the first scene.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>

#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

constexpr int SCENES = 5;
constexpr int TEXT_INK = 240;  // the caption colour of the 256-colour scenes

struct SceneLook {
  const char* name;
  int width, height;   // the scene's screen
  size_t min_colours;  // distinct indices a real picture of it shows at least
};

const SceneLook LOOKS[SCENES] = {
    {"SpriteOverPicture", 320, 200, 40}, {"PageFlipping", 320, 200, 30}, {"Panels", 320, 200, 20},
    {"HardwareScrolling", 320, 200, 60}, {"PlanarSpans", 640, 480, 12},
};

RunOptions in_dir(const std::string& dir) {
  RunOptions options;
  options.working_dir = dir;
  return options;
}

std::string snap(const std::string& name) { return "snapshot " + output_path(name) + "\n"; }

host::IndexedImage load(const std::string& name) {
  host::IndexedImage image;
  EXPECT_TRUE(load_snapshot(output_path(name), &image));
  return image;
}

size_t distinct_colours(const host::IndexedImage& image) {
  return std::set<uint8_t>(image.indices.begin(), image.indices.end()).size();
}

bool same_picture(const host::IndexedImage& a, const host::IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.indices == b.indices && a.palette == b.palette;
}

// Rows [top, bottom) of an image, for comparing parts the animation leaves alone.
std::vector<uint8_t> rows(const host::IndexedImage& image, int top, int bottom) {
  return std::vector<uint8_t>(image.indices.begin() + static_cast<ptrdiff_t>(top) * image.width,
                              image.indices.begin() + static_cast<ptrdiff_t>(bottom) * image.width);
}

// Every scene in turn, alternately by click and by space, two snapshots in
// each; one more click after the last scene, then Escape.
TEST(GfxDemoTour, EveryScenePicturedAnimatedAndTheLastWrapsToTheFirst) {
  std::string script;
  for (int scene = 0; scene < SCENES; ++scene) {
    if (scene > 0) script += scene % 2 == 1 ? "click left 160 100\n" : "key space\n";
    script += "wait 1000\n" + snap("scene" + std::to_string(scene) + "a.png") + "wait 700\n" +
              snap("scene" + std::to_string(scene) + "b.png");
  }
  script += "click right 20 20\nwait 1000\n" + snap("wrapped.png") + "key esc\nwait 100\n";
  const ProgramRun run = run_headless("gfx-demo", script, {}, in_dir(make_temp_dir()));
  ASSERT_EQ(run.status, 0) << describe(run);

  std::vector<host::IndexedImage> first(SCENES);
  for (int scene = 0; scene < SCENES; ++scene) {
    const SceneLook& look = LOOKS[scene];
    SCOPED_TRACE(look.name);
    first[scene] = load("scene" + std::to_string(scene) + "a.png");
    const host::IndexedImage later = load("scene" + std::to_string(scene) + "b.png");
    EXPECT_EQ(first[scene].width, look.width);
    EXPECT_EQ(first[scene].height, look.height);
    EXPECT_GE(distinct_colours(first[scene]), look.min_colours);
    EXPECT_FALSE(same_picture(first[scene], later)) << "nothing moved in 700 ms";
    if (scene > 0) {
      EXPECT_FALSE(same_picture(first[scene - 1], first[scene])) << "still the scene before";
    }
  }
  // The caption band of scene 1 is never crossed by its sprite.
  const host::IndexedImage wrapped = load("wrapped.png");
  ASSERT_EQ(wrapped.width, 320);
  EXPECT_EQ(rows(wrapped, 0, 16), rows(first[0], 0, 16)) << "the click after the last scene shows the first";
}

// The scrolling scene moves the picture, not redraws it: a later snapshot is
// the earlier one shifted sideways by whole pixels.
TEST(GfxDemoScroll, LaterPictureIsTheEarlierShiftedLeft) {
  const std::string script = "key space\nwait 300\nkey space\nwait 300\nkey space\nwait 1000\n" + snap("early.png") +
                             "wait 500\n" + snap("late.png") + "key esc\nwait 100\n";
  const ProgramRun run = run_headless("gfx-demo", script, {}, in_dir(make_temp_dir()));
  ASSERT_EQ(run.status, 0) << describe(run);
  const host::IndexedImage early = load("early.png"), late = load("late.png");
  ASSERT_EQ(early.width, 320);
  ASSERT_EQ(late.width, 320);
  int shift_found = 0;
  for (int shift = 1; shift < 160 && shift_found == 0; ++shift) {
    bool matches = true;
    for (int y = 0; y < early.height && matches; ++y)
      for (int x = 0; x + shift < early.width && matches; ++x)
        matches =
            late.indices[static_cast<size_t>(y) * 320 + x] == early.indices[static_cast<size_t>(y) * 320 + x + shift];
    if (matches) shift_found = shift;
  }
  EXPECT_GT(shift_found, 0) << "the later window is no sideways shift of the earlier one";
}

// The scrolling scene rests at each corner of its tour with a caption wholly
// inside the window, at the same place at every corner: the caption's ink
// lies the same in all four.
TEST(GfxDemoScroll, EachCornerShowsItsCaptionWhole) {
  // The scene starts after three spaces; it rests a second at its start, then
  // reaches the corners about 3.2, 5.7 and 8.9 s in, resting a second at each.
  std::string script = "key space\nwait 300\nkey space\nwait 300\nkey space\n";
  int at_ms = 0;
  for (const int corner_ms : {500, 3600, 6000, 9300}) {
    script += "wait " + std::to_string(corner_ms - at_ms) + "\n" + snap("corner" + std::to_string(corner_ms) + ".png");
    at_ms = corner_ms;
  }
  script += "key esc\nwait 100\n";
  const ProgramRun run = run_headless("gfx-demo", script, {}, in_dir(copy_demo_data()));
  ASSERT_EQ(run.status, 0) << describe(run);
  const auto caption_ink = [](const host::IndexedImage& image) {
    std::vector<uint8_t> ink;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const uint8_t index = image.indices[static_cast<size_t>(y) * image.width + x];
        ink.push_back(index == TEXT_INK || index == TEXT_INK + 1 ? index : 0);
      }
    }
    return ink;
  };
  const host::IndexedImage start = load("corner500.png");
  ASSERT_EQ(start.width, 320);
  const std::vector<uint8_t> ink = caption_ink(start);
  EXPECT_GT(std::count(ink.begin(), ink.end(), TEXT_INK), 300);
  // Nothing of the caption touches the window's edges.
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(ink[static_cast<size_t>(y) * 320], 0) << "row " << y;
    EXPECT_EQ(ink[static_cast<size_t>(y) * 320 + 319], 0) << "row " << y;
  }
  for (const char* corner : {"corner3600.png", "corner6000.png", "corner9300.png"}) {
    SCOPED_TRACE(corner);
    const host::IndexedImage image = load(corner);
    EXPECT_FALSE(same_picture(image, start)) << "still at the start";
    EXPECT_EQ(caption_ink(image), ink);
  }
}

// The panels scene writes in "tt.tf8" when the current folder has it, and in
// the ROM's 8x8 characters otherwise; either way its captions show ink.
TEST(GfxDemoFont, PanelsWriteInTheDataFontWhenPresentElseInTheRomFont) {
  const std::string script = "key space\nwait 300\nkey space\nwait 500\n" + snap("panels.png") + "key esc\nwait 100\n";
  const ProgramRun with_file = run_headless("gfx-demo", script, {}, in_dir(copy_demo_data()));
  ASSERT_EQ(with_file.status, 0) << describe(with_file);
  const host::IndexedImage file_font = load("panels.png");
  const ProgramRun with_rom = run_headless("gfx-demo", script, {}, in_dir(make_temp_dir()));
  ASSERT_EQ(with_rom.status, 0) << describe(with_rom);
  const host::IndexedImage rom_font = load("panels.png");

  const auto ink = [](const host::IndexedImage& image) {
    size_t count = 0;
    for (uint8_t index : image.indices) count += index == TEXT_INK;
    return count;
  };
  EXPECT_GT(ink(file_font), 200u);
  EXPECT_GT(ink(rom_font), 200u);
  EXPECT_NE(file_font.indices, rom_font.indices) << "the font file made no difference";
}

}  // namespace
