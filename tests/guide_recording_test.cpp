// guide_recording_test.cpp - a headless recording of the guide (record FILE
// and stop): its frames against snapshots taken at every frame start of the
// same run, through a fade, a page change and the popup; its delays against
// the virtual time recorded; and the programs' recordings from the command
// line.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/guide.h>
#include <dosgfx/host/headless_host.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/vga.h>

#include "support/fresh_guide.h"
#include "support/gif_frames.h"
#include "support/headless_run.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;

constexpr uint64_t RECORD_MS = 8000;  // the start-up is over; a frame start (every 100 ms is one)
constexpr uint64_t STOP_MS = 13500;

// Page back (a fade to the last picture), forward again (a fade back), open
// the popup and close it.
std::string session(const std::string& gif) {
  return "wait " + std::to_string(RECORD_MS) + "\nrecord " + gif +
         "\nmove 200 150\nwait 200\nclick right 160 150\nwait 1500\nclick right 160 50\nwait 1500\n"
         "move 102 86\nwait 100\nclick left\nwait 700\nclick left\nwait " +
         std::to_string(STOP_MS - RECORD_MS - 200 - 100 - 1500 - 100 - 1500 - 100 - 100 - 700 - 100) +
         "\nstop\nkey esc\nwait 300\n";
}

uint64_t rounded_cs(uint64_t us) { return (us + 5000) / 10000; }

class GuideRecording : public testing::Test {
 protected:
  void SetUp() override { reset_guide_and_library(); }
};

TEST_F(GuideRecording, EachFrameIsTheSnapshotAtItsStartAndTheDelaysAddUpToTheTimeRecorded) {
  const std::string gif = output_path("session.gif");
  fs::remove(gif);
  host::Script script;
  std::string error;
  ASSERT_TRUE(host::parse_script(session(gif), "session", test_output_dir(), &script, &error)) << error;
  // A snapshot at every frame start of the recording, before the commands due then.
  const uint64_t first_frame = RECORD_MS * pc::FRAMES_PER_SECOND / 1000;
  const uint64_t last_frame = STOP_MS * pc::FRAMES_PER_SECOND / 1000;
  std::vector<host::ScriptCommand> snapshots;
  for (uint64_t n = first_frame; n <= last_frame; ++n) {
    host::ScriptCommand& shot = snapshots.emplace_back();
    shot.at_us = pc::frame_start_us(n);
    shot.action = host::Action::Snapshot;
    shot.path = output_path("frame-" + std::to_string(n) + ".png");
  }
  snapshots.insert(snapshots.end(), script.commands.begin(), script.commands.end());
  std::stable_sort(snapshots.begin(), snapshots.end(),
                   [](const host::ScriptCommand& a, const host::ScriptCommand& b) { return a.at_us < b.at_us; });
  script.commands = snapshots;

  const fs::path start_dir = fs::current_path();
  fs::current_path(GUIDE_DEMO_DATA_DIR);
  std::ostringstream diagnostics;
  const int status = host::run_headless(
      script, "screen-guide", [] { return guide_main(); }, diagnostics);
  fs::current_path(start_dir);
  ASSERT_EQ(status, 0) << diagnostics.str();

  GifMovie movie;
  ASSERT_TRUE(decode_gif(gif, &movie, &error)) << error;
  const uint64_t origin_us = pc::frame_start_us(first_frame);
  EXPECT_EQ(static_cast<uint64_t>(movie.total_cs()), rounded_cs(STOP_MS * 1000 - origin_us));

  // The fades give frames of their own colours; the popup and the page change frames of the first colours.
  const size_t coloured = static_cast<size_t>(
      std::count_if(movie.frames.begin(), movie.frames.end(), [](const GifFrame& f) { return f.own_colours; }));
  EXPECT_GE(coloured, 20u);
  EXPECT_GE(movie.frames.size() - coloured, 4u);

  uint64_t start_cs = 0;
  for (size_t k = 0; k < movie.frames.size(); ++k) {
    const GifFrame& frame = movie.frames[k];
    // The frame start it began at: the last one whose time rounds to its start or before.
    uint64_t n = first_frame;
    while (n + 1 <= last_frame && rounded_cs(pc::frame_start_us(n + 1) - origin_us) <= start_cs) ++n;
    host::IndexedImage shot;
    ASSERT_TRUE(host::read_indexed_png(output_path("frame-" + std::to_string(n) + ".png"), &shot, &error)) << error;
    SCOPED_TRACE("GIF frame " + std::to_string(k) + " at " + std::to_string(start_cs) + " cs, snapshot frame-" +
                 std::to_string(n) + ".png");
    ASSERT_EQ(shot.width, movie.width);
    ASSERT_EQ(shot.height, movie.height);
    EXPECT_TRUE(frame.indices == shot.indices);
    EXPECT_TRUE(frame.colours == shot.palette);
    std::vector<uint8_t> rgb(3 * shot.indices.size());
    for (size_t i = 0; i < shot.indices.size(); ++i) {
      std::copy_n(&shot.palette[3 * static_cast<size_t>(shot.indices[i])], 3, &rgb[3 * i]);
    }
    EXPECT_TRUE(frame.rgb == rgb);  // as a viewer shows it
    start_cs += static_cast<uint64_t>(frame.delay_cs);
  }
}

TEST(ProgramRecordings, ScaledFromTheCommandLineAndEndedWithTheProgram) {
  const std::string gif = output_path("scaled.gif");
  fs::remove(gif);
  // No stop: the program's end ends the recording. The title fades in from text mode.
  const ProgramRun run = run_headless("screen-guide", "record " + gif + "\nwait 3000\nkey esc\nwait 6000\n",
                                      {"--data", GUIDE_DEMO_DATA_DIR, "--screenshot-scale", "2"});
  ASSERT_EQ(run.status, 0) << describe(run);
  GifMovie movie;
  std::string error;
  ASSERT_TRUE(decode_gif(gif, &movie, &error)) << error;
  EXPECT_EQ(movie.width, 640);
  EXPECT_EQ(movie.height, 480);
  EXPECT_GT(movie.frames.size(), 20u);
}

TEST(ProgramRecordings, AFileThatCannotBeWrittenEndsTheRunWithStatusOneAndLeavesNothing) {
  const std::string dir = make_temp_dir();
  fs::create_directory(dir + "/taken.gif");  // a folder stands at the name
  const ProgramRun run =
      run_headless("gfx-demo", "record " + dir + "/taken.gif\nwait 500\nstop\nwait 100\nkey esc\nwait 100\n");
  EXPECT_EQ(run.status, 1) << describe(run);
  EXPECT_NE(run.err.find("recording not written"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_directory(dir + "/taken.gif"));
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) entries += entry.path().filename() != "taken.gif";
  EXPECT_EQ(entries, 0u);  // no temporary left behind
}

}  // namespace
