// host_xvfb_test.cpp - the window host in a real window system: an X server
// of the test's own (Xvfb) and input made by xdotool through it, as a user's
// mouse makes it. Quick clicks (press and release in one batch of events)
// reach the program once each, whether they come while it reads nothing or
// while it polls; a window that grows for a larger picture stays on the
// screen.
//
// The window system works beside the program, so the test never guesses
// how long it takes: it lets the host look at its events, bounded times,
// until what it waits for can be seen. The clicks made while the program
// reads nothing run on the host's virtual clock, which stands still while
// the test waits for X: the program's reads then come at once after the
// clicks on the host's clock, however long the X server took.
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

#include "support/adapter_access.h"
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
  int run(const std::function<int()>& main, bool virtual_clock = false) {
    host::WindowOptions options;
    options.scale = 3;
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

}  // namespace
