// host_xvfb_test.cpp - the window host in a real window system: an X server
// of the test's own (Xvfb) and input made by xdotool through it, as a user's
// mouse makes it. Quick clicks (press and release in one batch of events)
// reach the program once each; a window that grows for a larger picture
// stays on the screen.
//
// The window system works beside the program, so the test never guesses
// how long it takes: it lets the host run idle poll by idle poll (each ends
// at the next frame or at input) until what it waits for can be seen, a
// bounded number of times.
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/window_host.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>

#include "support/adapter_access.h"
#include "support/x_server.h"

using namespace dosgfx;

namespace {

constexpr char TITLE[] = "xvfb-test";
constexpr int MAX_IDLE_POLLS = 700;  // 10 s of 70 Hz frames: the most a wait below lets the host run
constexpr char MARK_KEY[] = "F10";   // sent after the input a test makes; its arrival says the input is in

// Lets the host run until done() holds, one idle poll at a time (the host
// takes the events that came, shows a frame that is due and returns at the
// next frame or input), at most MAX_IDLE_POLLS times. True when done()
// held. Only for waits without a key queued: a queued key ends a poll at once.
bool idle_until(const std::function<bool()>& done) {
  for (int poll = 0; poll < MAX_IDLE_POLLS; ++poll) {
    if (done()) return true;
    pc::key_waiting();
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
std::string window_id(const std::string& display) {
  std::string id;
  idle_until([&] {
    int status = 0;
    id = xdotool(display, std::string("search --onlyvisible --name '^") + TITLE + "$'", &status);
    if (const size_t end = id.find('\n'); end != std::string::npos) id.resize(end);
    return status == 0 && !id.empty();
  });
  return id;
}

// Runs `xdotool ACTIONS`, then sends MARK_KEY and lets the host run until
// the mark has come: the X server delivers one client's input in order, so
// everything before it has reached the window, and the host has taken it
// as its events came. The mark is then read away. False when xdotool failed
// or the mark never came.
bool xdotool_and_wait(const std::string& display, const std::string& actions) {
  int status = 0;
  xdotool(display, actions + " key " + MARK_KEY, &status);
  if (status != 0) return false;
  if (!idle_until([] { return pc::key_waiting(); })) return false;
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
  int run(const std::function<int()>& main) {
    host::WindowOptions options;
    options.scale = 3;
    return host::run_window(options, TITLE, main);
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
  const int status = run([&]() {
    bios_set_mode(0x13);
    const std::string id = window_id(display());
    EXPECT_NE(id, "") << "the window never showed";
    if (id.empty()) return 1;
    EXPECT_TRUE(xdotool_and_wait(display(), "mousemove --window " + id + " 150 150"));
    EXPECT_EQ(read_buttons(), 0);
    // Press and release come while the program reads no button, as between
    // two of its polls.
    EXPECT_TRUE(xdotool_and_wait(display(), c.xdotool)) << c.xdotool;
    std::vector<uint16_t> reads;
    for (size_t i = 0; i < c.reads.size(); ++i) reads.push_back(read_buttons());
    EXPECT_EQ(reads, c.reads);
    xdotool(display(), "mouseup 1 mouseup 3");
    return 0;
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Clicks, XdotoolClick, testing::ValuesIn(kXClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
