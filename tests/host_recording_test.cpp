// host_recording_test.cpp - the recorder (recording.h) on the stand-in PC in
// mode 0x13: the picture drawn through display memory and the DAC's ports,
// the clock passed to it frame start by frame start, the GIF decoded by
// giflib as a viewer shows it.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/recording.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/vga.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"
#include "support/gif_frames.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

constexpr uint16_t SCREEN = 0xA000;

// What was on screen from a frame start on.
struct Shown {
  uint64_t at_us;
  uint8_t marker;  // pixel (0, 0)
};

class Recording : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised case's name holds its table's
    path_ = output_path(name + ".gif");
    for (const auto& stale : {path_, host::recording_part_path(path_, 2).string()}) std::filesystem::remove(stale);
  }

  void start(uint64_t t_us = 0) {
    recorder_.start(t_us, [this](std::span<const uint8_t> gif, int part, std::string* saved, std::string* error) {
      return host::save_recording_as(path_, gif, part, saved, error);
    });
  }

  // Frames first..last (inclusive): draw(n) runs before frame n is shown.
  void play(uint64_t first, uint64_t last, const std::function<void(uint64_t)>& draw) {
    for (uint64_t n = first; n <= last; ++n) {
      draw(n);
      recorder_.observe(pc::frame_start_us(n));
    }
  }

  void mark(uint64_t n, uint8_t marker) {
    pc::write_byte(SCREEN, 0, marker);
    shown_.push_back({pc::frame_start_us(n), marker});
  }

  GifMovie decoded(int part = 1) {
    GifMovie movie;
    std::string error;
    EXPECT_TRUE(decode_gif(host::recording_part_path(path_, part).string(), &movie, &error)) << error;
    return movie;
  }

  std::vector<host::RecordingNote::Kind> note_kinds() {
    std::vector<host::RecordingNote::Kind> kinds;
    for (const host::RecordingNote& note : recorder_.take_notes()) kinds.push_back(note.kind);
    return kinds;
  }

  std::string path_;
  host::Recorder recorder_;
  std::vector<Shown> shown_;
};

uint64_t rounded_cs(uint64_t us) { return (us + 5000) / 10000; }

TEST_F(Recording, TenSecondsWithoutAChangeAreOneFrame) {
  start();
  play(0, 700, [](uint64_t) {});
  recorder_.stop(10'000'000);
  EXPECT_EQ(note_kinds(), std::vector{host::RecordingNote::Kind::Saved});
  const GifMovie movie = decoded();
  ASSERT_EQ(movie.frames.size(), 1u);
  EXPECT_EQ(movie.frames[0].delay_cs, 1000);
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.height, 200);
  EXPECT_TRUE(movie.loops);
}

TEST_F(Recording, ADelayPastTheFormatsLimitIsMadeUpOfFramesThatChangeNothing) {
  start();
  play(0, 0, [](uint64_t) {});
  recorder_.stop(1'000'000'000);  // 1000 s: 100000 hundredths, more than a delay can hold
  const GifMovie movie = decoded();
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.total_cs(), 100'000);
  EXPECT_EQ(movie.frames[1].rgb, movie.frames[0].rgb);
}

// How often the picture changes, in display frames (1: every frame, 1/70 s,
// less than the least delay).
struct PaceCase {
  const char* name;
  std::vector<int> gaps;  // frames between changes, repeated
};

const PaceCase kPaces[] = {
    {"EveryFrame", {1}},
    {"EveryOtherFrame", {2}},
    {"EveryThirdFrame", {3}},
    {"Irregular", {1, 1, 5, 2, 1, 7, 3, 1, 2, 40}},
};

class RecordingPace : public Recording, public testing::WithParamInterface<PaceCase> {};

// Each frame holds the picture on screen at its own start (the delays
// rounded to hundredths from the first frame), the delays add up to the
// time recorded, and none but the last is shorter than two hundredths.
TEST_P(RecordingPace, EachFrameShowsThePictureAtItsStartAndTheDelaysAddUp) {
  const std::vector<int>& gaps = GetParam().gaps;
  constexpr uint64_t FIRST = 3, LAST = 300;  // starting at a frame start that is not a whole hundredth
  uint64_t next_change = FIRST;
  size_t gap = 0;
  uint8_t marker = 0;
  start(pc::frame_start_us(FIRST));
  play(FIRST, LAST, [&](uint64_t n) {
    if (n != next_change) return;
    mark(n, ++marker);
    next_change += static_cast<uint64_t>(gaps[gap++ % gaps.size()]);
  });
  const uint64_t origin = pc::frame_start_us(FIRST), end = pc::frame_start_us(LAST) + 5'000;
  recorder_.stop(end);
  const GifMovie movie = decoded();
  ASSERT_FALSE(movie.frames.empty());
  EXPECT_EQ(static_cast<uint64_t>(movie.total_cs()), rounded_cs(end - origin));
  uint64_t start_cs = 0;
  for (size_t k = 0; k < movie.frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k) + " at " + std::to_string(start_cs) + " cs");
    if (k + 1 < movie.frames.size()) {
      EXPECT_GE(movie.frames[k].delay_cs, host::MIN_FRAME_DELAY_CS);
    }
    uint8_t expected = 0;
    for (const Shown& shown : shown_) {
      if (rounded_cs(shown.at_us - origin) <= start_cs) expected = shown.marker;
    }
    EXPECT_EQ(movie.frames[k].indices[0], expected);
    start_cs += static_cast<uint64_t>(movie.frames[k].delay_cs);
  }
  // The last picture is the last frame's.
  EXPECT_EQ(movie.frames.back().indices[0], shown_.back().marker);
}

INSTANTIATE_TEST_SUITE_P(Paces, RecordingPace, testing::ValuesIn(kPaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Recording, AFrameInOtherColoursCarriesItsOwnTableAndAPixelChangeOnlyItsRectangle) {
  const std::vector<uint8_t> standard = dac_bytes();
  start();
  play(0, 40, [&](uint64_t n) {
    if (n == 10) set_dac_entry(15, 10, 20, 30);                                    // a step of a fade
    if (n == 20) set_dac_entry(15, standard[45], standard[46], standard[47]);      // back
    if (n == 30) pc::write_byte(SCREEN, static_cast<uint16_t>(7 * 320 + 9), 200);  // one pixel
  });
  recorder_.stop(pc::frame_start_us(40));
  const GifMovie movie = decoded();
  ASSERT_EQ(movie.frames.size(), 4u);
  EXPECT_FALSE(movie.frames[0].own_colours);
  EXPECT_TRUE(movie.frames[1].own_colours);
  EXPECT_EQ(movie.frames[1].colours[45], pc::widen_dac(10));
  EXPECT_EQ(movie.frames[1].colours[46], pc::widen_dac(20));
  EXPECT_EQ(movie.frames[1].colours[47], pc::widen_dac(30));
  EXPECT_EQ(movie.frames[1].width * movie.frames[1].height, 320 * 200);  // colours apply to the frame drawn
  EXPECT_FALSE(movie.frames[2].own_colours);
  EXPECT_FALSE(movie.frames[3].own_colours);
  EXPECT_EQ(movie.frames[3].left, 9);
  EXPECT_EQ(movie.frames[3].top, 7);
  EXPECT_EQ(movie.frames[3].width * movie.frames[3].height, 1);
  EXPECT_EQ(movie.frames[3].indices[7 * 320 + 9], 200);
  for (size_t i = 0; i < 768; ++i) EXPECT_EQ(movie.frames[0].colours[i], pc::widen_dac(standard[i])) << i;
}

TEST_F(Recording, AModeChangeEndsTheFileAndTheRecordingGoesOnInTheNext) {
  start();
  play(0, 10, [&](uint64_t n) { pc::write_byte(SCREEN, 0, static_cast<uint8_t>(n)); });
  recorder_.mode_changed(pc::frame_start_us(10) + 100);
  bios_set_mode(0x03);
  play(11, 20, [](uint64_t) {});  // text mode: nothing to record
  bios_set_mode(0x13);
  play(21, 30, [&](uint64_t n) { pc::write_byte(SCREEN, 1, static_cast<uint8_t>(n)); });
  recorder_.stop(pc::frame_start_us(30));
  EXPECT_EQ(note_kinds(), (std::vector{host::RecordingNote::Kind::Saved, host::RecordingNote::Kind::Saved}));
  const GifMovie first = decoded(1), second = decoded(2);
  ASSERT_FALSE(first.frames.empty());
  ASSERT_FALSE(second.frames.empty());
  EXPECT_EQ(first.frames.back().indices[0], 10);
  EXPECT_EQ(second.frames.front().indices[0], 0);  // a fresh screen
  EXPECT_EQ(second.frames.back().indices[1], 30);
}

TEST_F(Recording, ItStopsByItselfAtTheSizeLimitWithTheFramesUpToThen) {
  host::RecordingOptions options;
  options.max_bytes = 300'000;
  recorder_ = host::Recorder(options);
  start();
  uint32_t seed = 1;
  play(0, 140, [&](uint64_t n) {
    if (n % 3 != 0) return;
    std::vector<uint8_t> noise(64000);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    pc::write_bytes(SCREEN, 0, noise.data(), noise.size());
  });
  EXPECT_FALSE(recorder_.active());
  recorder_.stop(pc::frame_start_us(140));  // nothing more to do
  EXPECT_EQ(note_kinds(), (std::vector{host::RecordingNote::Kind::SizeLimit, host::RecordingNote::Kind::Saved}));
  EXPECT_LE(std::filesystem::file_size(path_), options.max_bytes);
  const GifMovie movie = decoded();
  EXPECT_GE(movie.frames.size(), 2u);
  // The frames up to the one that did not fit: three display frames each.
  EXPECT_EQ(static_cast<uint64_t>(movie.total_cs()), rounded_cs(pc::frame_start_us(3 * movie.frames.size())));
}

TEST_F(Recording, WithAScaleTheFramesAreThatMultipleOfTheDisplaySize) {
  host::RecordingOptions options;
  options.scale = 2;
  recorder_ = host::Recorder(options);
  start();
  play(0, 5, [](uint64_t n) { pc::write_byte(SCREEN, 0, static_cast<uint8_t>(n)); });
  recorder_.stop(pc::frame_start_us(5));
  const GifMovie movie = decoded();
  EXPECT_EQ(movie.width, 640);
  EXPECT_EQ(movie.height, 480);
}

TEST_F(Recording, NothingShownIsNoFile) {
  bios_set_mode(0x03);
  start();
  play(0, 10, [](uint64_t) {});
  recorder_.stop(pc::frame_start_us(10));
  EXPECT_EQ(note_kinds(), std::vector{host::RecordingNote::Kind::Empty});
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
