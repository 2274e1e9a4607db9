// random_run_test.cpp - the screen guide under a long random headless script
// (tests/support/random_guide_script.h): after every closed popup and every
// right click the snapshot must show the picture the model says, in the
// palette it says, with the arrow at the mouse and nothing else changed.
//
// CI runs a short script. The long one is asked for through the environment:
//   GUIDE_LONG_RANDOM_RUN=100000     inputs (default 2000)
//   GUIDE_RANDOM_RUN_SEED=N          seed (default below)
//   GUIDE_RANDOM_RUN_CHECK_EVERY=N   snapshot every Nth moment (default 1: all)
// Snapshots that match are removed as they are checked; the first few that
// do not are left with their diff images.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/pointer.h>
#include <dosgfx/raster/sprite_header.h>

#include "support/headless_run.h"
#include "support/random_guide_script.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

constexpr size_t CI_INPUTS = 2000;
constexpr uint64_t DEFAULT_SEED = 20240531;
constexpr int WIDTH = 320, HEIGHT = 200;
constexpr size_t SCREEN_BYTES = WIDTH * HEIGHT;
constexpr int MAX_REPORTED_MISMATCHES = 5;  // a broken guide would otherwise fail thousands of times

const char* const PALETTE_FILES[] = {STD_PALETTE_FILE, HLDPAL_PALETTE_FILE, NEWGAME_PALETTE_FILE};  // by GuidePalette

uint64_t from_environment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return *end == '\0' ? value : fallback;
}

std::vector<uint8_t> data_file(const char* name) {
  const std::string bytes = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name);
  return {bytes.begin(), bytes.end()};
}

// The screen the model expects: the picture, the 0 the first arrow move
// left at (0, 0) if no picture has been drawn since, and the arrow drawn
// keyed at its tip. The arrow is not clipped: its offsets are taken in the
// 64 KiB display window, so columns past x 319 land at the start of the next
// row and rows past 199 in the hidden part or back at the top.
std::vector<uint8_t> expected_screen(const std::vector<uint8_t>& picture, const RandomRunCheck& check) {
  std::vector<uint8_t> screen(picture);
  screen.resize(SCREEN_BYTES);
  if (check.origin_cleared) screen[0] = 0;
  const int arrow_width = sprite_width(pointer_sprite), arrow_height = sprite_height(pointer_sprite);
  for (int dy = 0; dy < arrow_height; ++dy) {
    for (int dx = 0; dx < arrow_width; ++dx) {
      const uint8_t colour = sprite_pixels(pointer_sprite)[dy * arrow_width + dx];
      if (colour == 0) continue;
      const unsigned offset = static_cast<unsigned>((check.arrow_y + dy) * WIDTH + check.arrow_x + dx) & 0xFFFFu;
      if (offset < SCREEN_BYTES) screen[offset] = colour;
    }
  }
  return screen;
}

std::string describe_check(const RandomRunCheck& check, size_t index) {
  return "snapshot " + std::to_string(index) + " (script line " + std::to_string(check.line) + ", after " +
         std::to_string(check.inputs_before) + " inputs, following a " + check.after + "): expected " +
         PICTURE_FILES[check.picture] + " in " + PALETTE_FILES[static_cast<int>(check.palette)] + ", arrow at (" +
         std::to_string(check.arrow_x) + ", " + std::to_string(check.arrow_y) + ")" +
         (check.origin_cleared ? ", (0, 0) cleared" : "");
}

TEST(RandomRun, EveryClosedPopupAndPageChangeShowsTheModelledScreen) {
  const size_t inputs = from_environment("GUIDE_LONG_RANDOM_RUN", CI_INPUTS);
  const uint64_t seed = from_environment("GUIDE_RANDOM_RUN_SEED", DEFAULT_SEED);
  const size_t check_every = std::max<uint64_t>(1, from_environment("GUIDE_RANDOM_RUN_CHECK_EVERY", 1));

  std::array<std::vector<uint8_t>, 5> pictures;
  for (size_t i = 0; i < pictures.size(); ++i) {
    pictures[i] = data_file(PICTURE_FILES[i]);
    ASSERT_EQ(pictures[i].size(), SCREEN_BYTES) << PICTURE_FILES[i];
  }
  std::array<std::array<uint8_t, 768>, 3> palettes{};
  for (size_t i = 0; i < palettes.size(); ++i) {
    const std::vector<uint8_t> bytes = data_file(PALETTE_FILES[i]);
    ASSERT_EQ(bytes.size(), palettes[i].size()) << PALETTE_FILES[i];
    std::copy(bytes.begin(), bytes.end(), palettes[i].begin());
  }

  const std::string snapshots = make_temp_dir("snapshots");
  const RandomGuideScript script = make_random_guide_script(seed, inputs, snapshots, check_every);
  // The script is only as good as its mix: every kind of input is in it.
  for (int kind = 0; kind < INPUT_KIND_COUNT; ++kind) {
    EXPECT_GT(script.kinds[kind], 0u) << "no input of kind '" << random_input_kind_name(RandomInputKind(kind))
                                      << "' in the script";
  }
  ASSERT_FALSE(script.checks.empty());

  RunOptions options;
  options.timeout_seconds = static_cast<int>(120 + inputs / 200);
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun run = run_headless("screen-guide", script.text, {"--data", GUIDE_DEMO_DATA_DIR}, options);
  const double run_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.status, 0) << "the guide did not end on the final Escape with status 0\n" << describe(run);

  int mismatches = 0;
  size_t checked = 0;
  for (size_t i = 0; i < script.checks.size() && mismatches < MAX_REPORTED_MISMATCHES; ++i) {
    const RandomRunCheck& check = script.checks[i];
    host::IndexedImage image;
    testing::AssertionResult loaded = load_snapshot(check.path, &image);
    if (!loaded) {
      ADD_FAILURE() << describe_check(check, i) << ": " << loaded.message()
                    << " (the guide ended early or stopped taking snapshots)";
      break;
    }
    std::array<uint8_t, 768> dac{};
    const bool dac_read = snapshot_dac(image, &dac);
    const std::array<uint8_t, 768>& palette = palettes[static_cast<int>(check.palette)];
    const std::vector<uint8_t> screen = expected_screen(pictures[check.picture], check);
    ++checked;
    if (dac_read && dac == palette && image.width == WIDTH && image.height == HEIGHT && image.indices == screen) {
      std::filesystem::remove(check.path);
      continue;
    }
    ++mismatches;
    // Leaves the actual, expected and diff pictures beside the snapshot.
    const std::vector<uint8_t> dac_bytes(palette.begin(), palette.end());
    EXPECT_TRUE(snapshot_matches(check.path, expected_picture(screen, dac_bytes), Compare::Indices))
        << describe_check(check, i);
    EXPECT_TRUE(snapshot_palette_is(check.path, dac_bytes)) << describe_check(check, i);
  }
  if (mismatches >= MAX_REPORTED_MISMATCHES) ADD_FAILURE() << "stopped after " << mismatches << " mismatches";

  const double total_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seed", std::to_string(seed));
  RecordProperty("inputs", std::to_string(script.inputs));
  RecordProperty("snapshots", std::to_string(script.checks.size()));
  std::printf(
      "random run: seed %llu, %zu inputs, %zu script lines, %zu snapshots (every %zu), %zu checked, "
      "%.1f s virtual; guide run %.2f s wall, with checks %.2f s wall\n",
      static_cast<unsigned long long>(seed), script.inputs,
      static_cast<size_t>(std::count(script.text.begin(), script.text.end(), '\n')), script.checks.size(), check_every,
      checked, script.virtual_ms / 1000.0, run_seconds, total_seconds);
  for (int kind = 0; kind < INPUT_KIND_COUNT; ++kind)
    std::printf("  %-24s %zu\n", random_input_kind_name(RandomInputKind(kind)), script.kinds[kind]);
}

}  // namespace
