// host_xvfb_test.cpp - the window host in a real window system: an X server
// of the test's own (Xvfb) and input made by xdotool through it, as a user's
// mouse makes it. Quick clicks (press and release in one batch of events)
// reach the program once each; a window that grows for a larger picture
// stays on the screen.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/window_host.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>

#include "support/adapter_access.h"
#include "support/x_server.h"

using namespace dosgfx;

namespace {

constexpr char TITLE[] = "xvfb-test";
constexpr auto EVENTS_ARRIVE = std::chrono::milliseconds(500);  // xdotool's input reaches the window by then

uint16_t read_buttons() {
  pc::Regs regs;
  regs.ax = 3;
  pc::int33(regs);
  return regs.bx;
}

// The window's X id, once it shows.
std::string window_id(const std::string& display) {
  int status = 0;
  std::string id = xdotool(display, std::string("search --sync --onlyvisible --name '^") + TITLE + "$'", &status);
  if (const size_t end = id.find('\n'); end != std::string::npos) id.resize(end);
  return status == 0 ? id : "";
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
    pc::delay_ms(200);  // shown and mapped
    const std::string id = window_id(display());
    EXPECT_NE(id, "");
    if (id.empty()) return 1;
    xdotool(display(), "mousemove --window " + id + " 150 150");
    pc::delay_ms(100);
    EXPECT_EQ(read_buttons(), 0);
    // Press and release come while the program reads nothing, as between
    // two of its polls: they reach the window in one batch.
    int done = 0;
    xdotool(display(), c.xdotool, &done);
    EXPECT_EQ(done, 0) << c.xdotool;
    std::this_thread::sleep_for(EVENTS_ARRIVE);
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
    pc::delay_ms(200);
    const std::string id = window_id(display());
    EXPECT_NE(id, "");
    if (id.empty()) return 1;
    const Geometry before = geometry_of(display(), id);
    EXPECT_EQ(before.w, 960);
    EXPECT_EQ(before.h, 720);
    bios_set_mode(0x12);
    pc::delay_ms(300);
    const Geometry after = geometry_of(display(), id);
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
