// host_xvfb_test.cpp - the window host in a real window system: an X server
// of the test's own (Xvfb) and input made by xdotool through it, as a user's
// mouse makes it. Quick clicks (press and release in one batch of events)
// reach the program once each, whether they come while it reads nothing or
// while it polls; a window that grows for a larger picture stays on the
// screen; fullscreen on this bare X server (no window manager, as on a
// kiosk) shows the whole picture letterboxed, and the keys bring the window
// back, as the screen itself shows; the recording chord pressed twice saves
// an animated GIF.
//
// The window system works beside the program, so the test never guesses
// how long it takes: it lets the host look at its events, bounded times,
// until what it waits for can be seen. The clicks made while the program
// reads nothing run on the host's virtual clock, which stands still while
// the test waits for X: the program's reads then come at once after the
// clicks on the host's clock, however long the X server took.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/window_host.h>
#include <dosgfx/host/window_host_testing.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/scanout.h>

#include "support/adapter_access.h"
#include "support/gif_frames.h"
#include "support/test_files.h"
#include "support/x_server.h"

using namespace dosgfx;

namespace {

constexpr char TITLE[] = "xvfb-test";
constexpr int MAX_IDLE_POLLS = 700;  // 10 s of 70 Hz frames: the most a wait below lets the host run
constexpr int MAX_LOOKS = 10'000;    // 10 s of looks 1 ms apart: the most a wait on the virtual clock makes
constexpr char MARK_KEY[] = "F10";   // sent after the input a test makes; its arrival says the input is in

// Lets the host run until done() holds, one idle poll at a time (the host
// takes the events that came, shows a frame that is due and returns at the
// next frame or input), at most MAX_IDLE_POLLS times. True when done()
// held. Only for waits without a key queued: a queued key ends a poll at once.
// On the virtual clock: the host looks at its events without the clock
// moving, MAX_LOOKS times at most, a millisecond apart, so that everything
// the X server delivers meanwhile arrives at one moment of the host's clock.
bool idle_until(const std::function<bool()>& done, bool virtual_clock = false) {
  const int tries = virtual_clock ? MAX_LOOKS : MAX_IDLE_POLLS;
  for (int poll = 0; poll < tries; ++poll) {
    if (done()) return true;
    if (!virtual_clock) {
      pc::key_waiting();
      continue;
    }
    pc::delay_ms(0);  // a poll point: the host pumps its events, no time passes
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

uint16_t read_buttons() {
  pc::Regs regs;
  regs.ax = 3;
  pc::int33(regs);
  return regs.bx;
}

// The window's X id once it shows (the host shows it with its first
// frame); "" when it never does.
std::string window_id(const std::string& display, bool virtual_clock = false) {
  std::string id;
  idle_until(
      [&] {
        int status = 0;
        id = xdotool(display, std::string("search --onlyvisible --name '^") + TITLE + "$'", &status);
        if (const size_t end = id.find('\n'); end != std::string::npos) id.resize(end);
        return status == 0 && !id.empty();
      },
      virtual_clock);
  return id;
}

// Runs `xdotool ACTIONS`, then sends MARK_KEY and lets the host run until
// the mark has come: the X server delivers one client's input in order, so
// everything before it has reached the window, and the host has taken it
// as its events came. The mark is then read away. False when xdotool failed
// or the mark never came.
bool xdotool_and_wait(const std::string& display, const std::string& actions, bool virtual_clock = false) {
  int status = 0;
  xdotool(display, actions + " key " + MARK_KEY, &status);
  if (status != 0) return false;
  if (!idle_until([] { return pc::key_waiting(); }, virtual_clock)) return false;
  while (pc::key_waiting()) pc::read_key();  // 0, then the scan code
  return true;
}

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    x_.emplace(1280, 1024);
    if (!x_->ready()) GTEST_SKIP() << x_->why_not();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
    setenv("DISPLAY", x_->display().c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    x_.reset();
  }
  int run(const std::function<int()>& main, bool virtual_clock = false, bool fullscreen = false,
          const std::string& screenshots_dir = "") {
    host::WindowOptions options;
    options.scale = 3;
    options.fullscreen = fullscreen;
    options.screenshots_dir = screenshots_dir;
    host::use_virtual_window_clock(virtual_clock);
    const int status = host::run_window(options, TITLE, main);
    host::use_virtual_window_clock(false);
    return status;
  }
  const std::string& display() const { return x_->display(); }

  std::optional<XServer> x_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

struct XClickCase {
  const char* name;
  const char* xdotool;          // what the user does while the program reads nothing
  std::vector<uint16_t> reads;  // the buttons the program's next reads give
  friend void PrintTo(const XClickCase& c, std::ostream* out) { *out << c.name; }
};

const XClickCase kXClickCases[] = {
    {"LeftClick", "click 1", {1, 0, 0}},
    {"RightClick", "click 3", {2, 0}},
    {"DoubleClick", "click --repeat 2 --delay 1 1", {1, 0, 1, 0}},
    {"BothButtonsTapped", "mousedown 1 mousedown 3 mouseup 1 mouseup 3", {3, 0}},
    {"BothButtonsHeld", "mousedown 1 mousedown 3", {3, 3, 3}},
};

class XdotoolClick : public RealWindow, public testing::WithParamInterface<XClickCase> {};

TEST_P(XdotoolClick, EveryPressIsReadOnceThenItsRelease) {
  const XClickCase& c = GetParam();
  const int status = run(
      [&]() {
        bios_set_mode(0x13);
        pc::delay_ms(30);  // the first frame, which shows the window
        const std::string id = window_id(display(), true);
        EXPECT_NE(id, "") << "the window never showed";
        if (id.empty()) return 1;
        EXPECT_TRUE(xdotool_and_wait(display(), "mousemove --window " + id + " 150 150", true));
        EXPECT_EQ(read_buttons(), 0);
        // Press and release come while the program reads no button, as between
        // two of its polls.
        EXPECT_TRUE(xdotool_and_wait(display(), c.xdotool, true)) << c.xdotool;
        std::vector<uint16_t> reads;
        for (size_t i = 0; i < c.reads.size(); ++i) reads.push_back(read_buttons());
        EXPECT_EQ(reads, c.reads);
        xdotool(display(), "mouseup 1 mouseup 3");
        return 0;
      },
      true);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Clicks, XdotoolClick, testing::ValuesIn(kXClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten quick clicks while the program polls the buttons once a frame, as the
// guide does, on the host's real clock: each is seen pressed once.
TEST_F(RealWindow, TenQuickClicksWhileTheProgramPollsAreTenPresses) {
  const int status = run([&]() {
    bios_set_mode(0x13);
    const std::string id = window_id(display());
    EXPECT_NE(id, "") << "the window never showed";
    if (id.empty()) return 1;
    EXPECT_TRUE(xdotool_and_wait(display(), "mousemove --window " + id + " 150 150"));
    int xdotool_status = -1;
    std::thread user(
        [&] { xdotool(display(), std::string("click --repeat 10 --delay 50 1 key ") + MARK_KEY, &xdotool_status); });
    int presses = 0;
    uint16_t last = 0;
    const auto poll = [&] {
      const uint16_t buttons = read_buttons();  // idles to the next frame when nothing changed
      if (buttons != 0 && last == 0) ++presses;
      last = buttons;
    };
    const bool marked = idle_until([&] {
      poll();
      return pc::key_waiting();
    });
    user.join();
    EXPECT_EQ(xdotool_status, 0);
    EXPECT_TRUE(marked) << "the mark never came";
    // The polls a program makes next: a click that came just before the
    // mark may still be on its way to being shown. With the mark's key
    // waiting, these come at once.
    for (int i = 0; i < 4; ++i) poll();
    while (pc::key_waiting()) pc::read_key();
    EXPECT_EQ(presses, 10);
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// Ctrl+Shift+F5 as a user presses it: once to start, drawing between, once
// to stop; the file lands where screenshots go and its path on stdout.
TEST_F(RealWindow, TheRecordingChordPressedTwiceSavesAnAnimatedGif) {
  const std::string folder = make_temp_dir("recordings");
  testing::internal::CaptureStdout();
  const int status = run(
      [&]() {
        bios_set_mode(0x13);
        const std::string id = window_id(display(), true);
        EXPECT_NE(id, "") << "the window never showed";
        if (id.empty()) return 1;
        EXPECT_TRUE(xdotool_and_wait(display(), "mousemove --window " + id + " 150 150 key ctrl+shift+F5", true));
        for (uint8_t step = 1; step <= 20; ++step) {
          pc::write_byte(pc::VIDEO_SEGMENT, 0, step);
          pc::delay_ms(50);
        }
        EXPECT_TRUE(xdotool_and_wait(display(), "key ctrl+shift+F5", true));
        EXPECT_FALSE(pc::key_waiting());  // the chord is the host's
        return 0;
      },
      true, false, folder);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  const std::string gif = folder + "/" + TITLE + "-0001.gif";
  EXPECT_EQ(out, gif + "\n");
  GifMovie movie;
  std::string error;
  ASSERT_TRUE(decode_gif(gif, &movie, &error)) << error;
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.height, 200);
  // The picture as it was when the chord came, then each step.
  ASSERT_EQ(movie.frames.size(), 21u);
  EXPECT_EQ(movie.frames.front().indices[0], 0);
  for (size_t k = 1; k < movie.frames.size(); ++k) EXPECT_EQ(movie.frames[k].indices[0], k) << k;
  EXPECT_NEAR(movie.total_cs(), 100, 2);  // 20 x 50 ms on the host's clock, from the first frame start on
}

struct Geometry {
  int x = -1, y = -1, w = 0, h = 0;
};

// The window as the X server has it.
Geometry geometry_of(const std::string& display, const std::string& id) {
  // "Window N\n  Position: X,Y (screen: 0)\n  Geometry: WxH\n"
  const std::string text = xdotool(display, "getwindowgeometry " + id);
  Geometry g;
  const size_t position = text.find("Position: "), size = text.find("Geometry: ");
  if (position == std::string::npos || size == std::string::npos) return g;
  std::sscanf(text.c_str() + position, "Position: %d,%d", &g.x, &g.y);
  std::sscanf(text.c_str() + size, "Geometry: %dx%d", &g.w, &g.h);
  return g;
}

// 320x200 three times over is 960x720, centred on the 1280x1024 screen; the
// 640x480 picture twice over, 1280x960, would reach past the bottom from
// there: the window moves to stay on the screen.
TEST_F(RealWindow, AWindowGrownForALargerPictureStaysOnTheScreen) {
  const int status = run([&]() {
    bios_set_mode(0x13);
    const std::string id = window_id(display());
    EXPECT_NE(id, "") << "the window never showed";
    if (id.empty()) return 1;
    const Geometry before = geometry_of(display(), id);
    EXPECT_EQ(before.w, 960);
    EXPECT_EQ(before.h, 720);
    bios_set_mode(0x12);
    // Grown and moved: two requests the X server may take one poll apart.
    Geometry after;
    EXPECT_TRUE(idle_until([&] {
      after = geometry_of(display(), id);
      return after.w != before.w && after.x >= 0 && after.y >= 0 && after.y + after.h <= 1024;
    })) << "the window was not grown and moved onto the screen";
    EXPECT_EQ(after.w, 1280);
    EXPECT_EQ(after.h, 960);
    EXPECT_GE(after.x, 0);
    EXPECT_GE(after.y, 0);
    EXPECT_LE(after.x + after.w, 1280) << "past the right edge";
    EXPECT_LE(after.y + after.h, 1024) << "past the bottom";
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// ---- Fullscreen without a window manager ------------------------------------------

// A picture whose colour changes every few pixels in both directions, so
// that any zoom, crop or shift shows.
void draw_busy_picture() {
  bios_set_mode(0x13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      pc::write_byte(pc::VIDEO_SEGMENT, static_cast<uint16_t>(y * 320 + x),
                     static_cast<uint8_t>(1 + (x / 4 + (y / 4) * 7) % 255));
    }
  }
}

bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (difference > 2 || difference < -2) return false;  // the smooth rest of sharp scaling rounds
  }
  return true;
}

// What the screen shows against what it should: the window at window, the
// picture in box, black elsewhere in the window.
struct ScreenCheck {
  Geometry window;    // as the X server has it
  int wrong = -1;     // picture pixels (at their middles) of another colour; -1: not read
  int lit_bars = -1;  // ... bar pixels not black
  std::string error;
};

ScreenCheck check_screen(const std::string& display, const std::string& id, const Geometry& window,
                         const Geometry& box) {
  ScreenCheck check;
  check.window = geometry_of(display, id);
  ScreenImage screen;
  if (!read_screen(display, &screen, &check.error)) return check;
  std::vector<uint32_t> argb(320 * 200);
  int width = 0, height = 0;
  if (!pc::scan_out_argb(argb, &width, &height) || width != 320 || height != 200) {
    check.error = "no 320x200 picture";
    return check;
  }
  check.wrong = 0;
  check.lit_bars = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = box.x + static_cast<int>((2 * x + 1) * static_cast<int64_t>(box.w) / (2 * width));
      const int sy = box.y + static_cast<int>((2 * y + 1) * static_cast<int64_t>(box.h) / (2 * height));
      if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height ||
          !near(screen.at(sx, sy), argb[static_cast<size_t>(y) * width + x] & 0xFFFFFF)) {
        ++check.wrong;
      }
    }
  }
  for (int sy = std::max(window.y, 0); sy < std::min(window.y + window.h, screen.height); ++sy) {
    for (int sx = std::max(window.x, 0); sx < std::min(window.x + window.w, screen.width); ++sx) {
      const bool in_box = sx >= box.x && sx < box.x + box.w && sy >= box.y && sy < box.y + box.h;
      if (!in_box && screen.at(sx, sy) != 0) ++check.lit_bars;
    }
  }
  return check;
}

struct FullscreenCase {
  const char* name;
  bool start_fullscreen;  // --fullscreen
  const char* key;        // what the user presses, as xdotool names it
  friend void PrintTo(const FullscreenCase& c, std::ostream* out) { *out << c.name; }
};

const FullscreenCase kFullscreenCases[] = {
    {"F11", false, "F11"},
    {"AltEnter", false, "alt+Return"},
    {"StartedFullscreenThenF11", true, "F11"},
};

class BareXFullscreen : public RealWindow, public testing::WithParamInterface<FullscreenCase> {};

// The 1280x1024 screen: the window fills it, the 320x200 picture at 1280x960
// between black bars of 32 rows. In a window: 960x720 (--scale 3 with the
// 4:3 look), centred, the picture filling it.
TEST_P(BareXFullscreen, ShowsThePictureWholeAndTheKeysBringTheWindowBack) {
  const FullscreenCase& c = GetParam();
  ScreenImage probe;
  std::string why_not;
  if (!read_screen(display(), &probe, &why_not)) GTEST_SKIP() << why_not;
  const Geometry screen{0, 0, 1280, 1024}, letterboxed{0, 32, 1280, 960}, windowed{160, 152, 960, 720};
  const int status = run(
      [&]() {
        draw_busy_picture();
        const std::string id = window_id(display());
        EXPECT_NE(id, "") << "the window never showed";
        if (id.empty()) return 1;
        bool full = c.start_fullscreen;
        for (int step = 0; step < 4; ++step) {
          if (step > 0) {
            // With no window manager the keys go to the window under the pointer.
            int xdotool_status = 0;
            xdotool(display(), "mousemove --window " + id + " 100 100 key " + c.key, &xdotool_status);
            EXPECT_EQ(xdotool_status, 0);
            full = !full;
          }
          const Geometry& window = full ? screen : windowed;
          const Geometry& box = full ? letterboxed : windowed;
          ScreenCheck check;
          idle_until([&] {
            check = check_screen(display(), id, window, box);
            return check.window.x == window.x && check.window.y == window.y && check.window.w == window.w &&
                   check.window.h == window.h && check.wrong == 0 && check.lit_bars == 0;
          });
          SCOPED_TRACE(std::string(full ? "fullscreen" : "in a window") + " after " + std::to_string(step) +
                       " presses of " + c.key);
          EXPECT_EQ(check.error, "");
          EXPECT_EQ(check.window.x, window.x);
          EXPECT_EQ(check.window.y, window.y);
          EXPECT_EQ(check.window.w, window.w);
          EXPECT_EQ(check.window.h, window.h);
          EXPECT_EQ(check.wrong, 0) << "picture pixels shown wrong on the screen";
          EXPECT_EQ(check.lit_bars, 0) << "pixels of the bars not black";
          if (testing::Test::HasFailure()) return 1;
        }
        return 0;
      },
      false, c.start_fullscreen);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BareXFullscreen, testing::ValuesIn(kFullscreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
