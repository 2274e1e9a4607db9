// fault_injection_test.cpp - faults survived: the guide's start-up and a
// short session (a page, a popup, Escape), and every loader, run again and
// again with the N-th allocation failing, then with the N-th read of a data
// file failing (an I/O error, and separately a short read), for every N
// until a run has no point left to fail. Every run must end cleanly: the
// guide with its message and status 1 where it cannot have its buffers,
// otherwise running on as it does with a file that is short or missing;
// no crash, no sanitizer report, no block and no file left open.
//
// The faults come from tests/faults/injection.cpp, put in front of the
// allocation functions and fdopen by the linker (tests/CMakeLists.txt).
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/guide.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/host/headless_host.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/text/font.h>

#include "faults/injection.h"
#include "support/fresh_guide.h"
#include "support/headless_run.h"  // GUIDE_DEMO_DATA_DIR, and the demo data built first
#include "support/test_files.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using faults::Kind;

constexpr Kind KINDS[] = {Kind::ALLOCATION, Kind::READ_ERROR, Kind::SHORT_READ};
constexpr long MAX_POINTS = 10000;  // more points than any run here has: a loop that never ends is a fault

// Descriptors open in this process.
int open_descriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

std::string demo(const std::string& name) { return read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name); }

// Whether buffer holds a start of file's bytes and after it what it held
// before the read (underneath): what a read that stopped early leaves.
::testing::AssertionResult prefix_then(const char* what, const uint8_t* buffer, size_t count, const std::string& file,
                                       const std::vector<uint8_t>& underneath) {
  size_t k = 0;
  while (k < count && k < file.size() && buffer[k] == static_cast<uint8_t>(file[k])) ++k;
  for (size_t i = k; i < count; ++i) {
    if (buffer[i] != underneath[i]) {
      return ::testing::AssertionFailure()
             << what << ": byte " << i << " is " << int{buffer[i]}
             << ", neither the file's nor what it held (the file's first " << k << " bytes are there)";
    }
  }
  return ::testing::AssertionSuccess();
}

// Changes to a folder for the lifetime of the object.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// ---- The guide -------------------------------------------------------------

// Into the browser loop, a page forward, the popup over a help region of
// picture 1, closed by a key, then Escape.
const char* const SESSION =
    "wait 8500\n"
    "click right 160 20\n"
    "wait 1000\n"
    "click left 20 20\n"
    "wait 300\n"
    "key space\n"
    "wait 300\n"
    "key esc\n"
    "wait 500\n";

struct GuideRun {
  int status = -1;
  std::string err;
};

GuideRun run_guide(Kind kind, long n) {
  host::Script script;
  std::string error;
  EXPECT_TRUE(host::parse_script(SESSION, "session", fs::current_path(), &script, &error)) << error;
  std::ostringstream diagnostics;
  GuideRun run;
  testing::internal::CaptureStderr();
  run.status = host::run_headless(
      script, "screen-guide",
      [&] {
        const faults::Armed armed(kind, n);
        return guide_main();
      },
      diagnostics);
  run.err = testing::internal::GetCapturedStderr() + diagnostics.str();
  return run;
}

// What the guide's buffers must hold after a run that went on: every file
// read whole, or its start and then what the buffer held before.
void expect_buffers_hold_what_was_read() {
  const std::vector<uint8_t> zeros(PICTURE_BLOCK_SIZE, 0);
  const std::string kurz = demo("KURZ.TPA");
  const std::vector<uint8_t> kurz_bytes(kurz.begin(), kurz.end());
  EXPECT_TRUE(prefix_then("std_palette", std_palette, PALETTE_SIZE, demo("STD.TPA"), kurz_bytes));
  EXPECT_TRUE(prefix_then("hldpal_palette", hldpal_palette, PALETTE_SIZE, demo("HLDPAL.TPA"), zeros));
  EXPECT_TRUE(prefix_then("newgame_palette", newgame_palette, PALETTE_SIZE, demo("NEWGAME.TPA"), zeros));
  EXPECT_TRUE(prefix_then("scroll_sprite", scroll_sprite, SCROLL_FILE_BYTES, demo("ROLLE.TIM"), zeros));
  const char* const pictures[] = {"SCREEN.TSC", "SCREENHG.TSC", "B5.TSC", "HLDDEF.TSC", "NEWGAME.TSC"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(prefix_then(pictures[i], picture_block + i * PAGE_STEP, PAGE_STEP, demo(pictures[i]), zeros));
  }
  if (font_glyphs != nullptr) {
    const size_t table = size_t{256} * glyph_width * glyph_height;
    EXPECT_TRUE(prefix_then("font_glyphs", font_glyphs, table, demo("tt.tf8").substr(4), zeros));
  }
}

class GuideFaults : public testing::TestWithParam<Kind> {};

TEST_P(GuideFaults, EveryPointFailingInTurnEndsCleanly) {
  const Kind kind = GetParam();
  const InFolder in_data(GUIDE_DEMO_DATA_DIR);
  long points = 0;
  int stopped = 0;  // runs that ended with the guide's message and status 1
  for (long n = 1; n <= MAX_POINTS; ++n) {
    reset_guide_and_library();
    const int descriptors = open_descriptors();
    const GuideRun run = run_guide(kind, n);
    const bool injected = faults::fault_injected();
    SCOPED_TRACE(std::string(faults::name_of(kind)) + " " + std::to_string(n) + " failing");
    if (run.status == 1 && kind == Kind::ALLOCATION) {
      EXPECT_NE(run.err.find("screen-guide: not enough memory"), std::string::npos) << run.err;
      EXPECT_EQ(faults::live_blocks(), font_glyphs != nullptr ? 1u : 0u) << "the guide kept buffers it gave up on";
      ++stopped;
    } else {
      ASSERT_EQ(run.status, 0) << run.err;
      expect_buffers_hold_what_was_read();
    }
    reset_guide_and_library();
    EXPECT_EQ(faults::live_blocks(), 0u) << "blocks allocated during the run were never freed";
    EXPECT_EQ(open_descriptors(), descriptors) << "a file was left open";
    if (!injected) {
      points = n - 1;
      break;
    }
  }
  ASSERT_GT(points, 0) << "no point ever failed";
  std::cout << "[ fault points ] guide start-up and session: " << points << " " << faults::name_of(kind)
            << " points, every one survived (" << stopped << " ended with the out-of-memory message)\n";
  if (kind == Kind::ALLOCATION) {
    EXPECT_EQ(stopped, 7) << "one stop for each of the seven buffers";
  }
}

std::string kind_name(Kind kind);

INSTANTIATE_TEST_SUITE_P(Kinds, GuideFaults, testing::ValuesIn(KINDS),
                         [](const auto& info) { return kind_name(info.param); });

// ---- The loaders --------------------------------------------------------------

// Every loader and show_picture_file on a file of each format (demo files,
// and a TPS and a TPI made of them). A loader ends with null or a block that
// holds a start of its file and zeros after it, which its show operation
// then draws; show_picture_file returns.
struct LoaderCase {
  const char* name;
  uint8_t* (*load)();      // run while the faults are armed; the block it returns, if any
  const char* file;        // the file the block holds ("" for none)
  size_t block_bytes;      // bytes of the block; 0: as long as the file
  void (*show)(uint8_t*);  // draws the block
};

void show_tim_at_corner(uint8_t* block) { show_tim(0, 0, block, DRAW_COPY); }
void show_tpi_at_corner(uint8_t* block) { show_tpi(0, 0, block, DRAW_COPY); }
void show_nothing(uint8_t*) {}

const LoaderCase LOADER_CASES[] = {
    {"LoadTsc", [] { return load_tsc("KURZ"); }, "KURZ.TSC", TSC_SIZE, show_tsc},
    {"LoadTpa", [] { return load_tpa("KURZ"); }, "KURZ.TPA", TPA_SIZE, show_tpa},
    {"LoadTim", [] { return load_tim("ROLLE"); }, "ROLLE.TIM", 0, show_tim_at_corner},
    {"LoadTpi", [] { return load_tpi("ROLLE"); }, "ROLLE.TPI", 0, show_tpi_at_corner},
    {"LoadTps", [] { return load_tps("PIC"); }, "PIC.TPS", 0, show_tps},
    {"LoadFont",
     [] {
       (void)load_font("tt.tf8");  // 0 when the table cannot be had, else 1: either way it goes on
       return static_cast<uint8_t*>(nullptr);
     },
     "", 0, show_nothing},
    {"ShowPictureFile",
     [] {
       for (const char* path : {"KURZ.TSC", "KURZ.TPA", "ROLLE.TIM", "ROLLE.TPI", "PIC.TPS"}) show_picture_file(path);
       return static_cast<uint8_t*>(nullptr);
     },
     "", 0, show_nothing},
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

std::string loader_dir() {
  const std::string dir = make_temp_dir("loaders");
  for (const char* name : {"KURZ.TSC", "KURZ.TPA", "ROLLE.TIM", "tt.tf8"}) {
    EXPECT_TRUE(write_file(dir + "/" + name, demo(name))) << name;
  }
  EXPECT_TRUE(write_file(dir + "/ROLLE.TPI", demo("ROLLE.TIM") + demo("STD.TPA")));
  EXPECT_TRUE(write_file(dir + "/PIC.TPS", demo("SCREEN.TSC") + demo("STD.TPA")));
  return dir;
}

class LoaderFaults : public testing::TestWithParam<std::tuple<LoaderCase, Kind>> {};

TEST_P(LoaderFaults, EveryPointFailingInTurnEndsCleanly) {
  const LoaderCase& loader = std::get<0>(GetParam());
  const Kind kind = std::get<1>(GetParam());
  const std::string dir = loader_dir();
  const InFolder in_data(dir);
  std::vector<uint8_t> sprite_buffer(PICTURE_FILE_MAX);
  long points = 0;
  for (long n = 1; n <= MAX_POINTS; ++n) {
    start_mode13();
    set_sprite_load_buffer(sprite_buffer.data(), sprite_buffer.size());
    const int descriptors = open_descriptors();
    bool injected = false;
    SCOPED_TRACE(std::string(faults::name_of(kind)) + " " + std::to_string(n) + " failing");
    uint8_t* block = nullptr;
    try {
      const faults::Armed armed(kind, n);
      block = loader.load();
      injected = faults::fault_injected();
    } catch (const pc::ProgramExit& exit) {
      FAIL() << "the program was ended with status " << exit.status;
    }
    if (block != nullptr) {
      const std::string file = read_file(dir + "/" + loader.file);
      const size_t bytes = loader.block_bytes != 0 ? loader.block_bytes : file.size();
      EXPECT_TRUE(prefix_then(loader.file, block, bytes, file, std::vector<uint8_t>(bytes, 0)));
      loader.show(block);
      free_picture(block);
    }
    if (font_glyphs != nullptr) {
      const size_t table = size_t{256} * glyph_width * glyph_height;
      EXPECT_TRUE(prefix_then("font_glyphs", font_glyphs, table, read_file(dir + "/tt.tf8").substr(4),
                              std::vector<uint8_t>(table, 0)));
      draw_text(0, 0, "Faults");
    }
    reset_guide_and_library();
    EXPECT_EQ(faults::live_blocks(), 0u) << "a block was never freed";
    EXPECT_EQ(open_descriptors(), descriptors) << "a file was left open";
    if (!injected) {
      points = n - 1;
      break;
    }
  }
  ASSERT_GT(points, 0) << "no point ever failed";
  std::cout << "[ fault points ] " << loader.name << ": " << points << " " << faults::name_of(kind)
            << " points, every one survived\n";
}

std::string kind_name(Kind kind) {
  switch (kind) {
    case Kind::ALLOCATION:
      return "Allocation";
    case Kind::READ_ERROR:
      return "ReadError";
    default:
      return "ShortRead";
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, LoaderFaults,
                         testing::Combine(testing::ValuesIn(LOADER_CASES), testing::ValuesIn(KINDS)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + kind_name(std::get<1>(info.param));
                         });

}  // namespace
