// host_window_test.cpp - the window host: the picture it shows, the input it
// feeds, closing, and what happens without a display. Runs on SDL's dummy
// video driver, asked for by name, so no display is needed (the dummy
// driver keeps a software frame buffer that the host's renderer draws into).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "host/keys.h"
#include "host/window_host.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/scanout.h"
#include "platform/vga_regs.h"
#include "tests/support/headless_run.h"

namespace {

TEST(WindowWithoutDisplay, SaysSoAndPointsToHeadless) {
  RunOptions options;
  options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  const ProgramRun run = run_binary("screen-guide", {"--data", GUIDE_DEMO_DATA_DIR}, options);
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_NE(run.err.find("cannot open a display"), std::string::npos) << describe(run);
  EXPECT_NE(run.err.find("--headless SCRIPT"), std::string::npos) << describe(run);
}

#ifdef GUIDE_HAVE_WINDOW

void set_mode(uint8_t mode) {
  pc::Regs regs;
  regs.ax = mode;
  pc::int10(regs);
}

void set_dac_entry(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
  pc::outb(vga::DAC_WRITE_INDEX, entry);
  pc::outb(vga::DAC_DATA, r);
  pc::outb(vga::DAC_DATA, g);
  pc::outb(vga::DAC_DATA, b);
}

host::WindowInput pointer(host::WindowInput::Kind kind, int x, int y, uint16_t button = 0) {
  host::WindowInput input;
  input.kind = kind;
  input.x = x;
  input.y = y;
  input.button = button;
  return input;
}

host::WindowInput typed(host::WindowInput::Kind kind, const std::string& text = "") {
  host::WindowInput input;
  input.kind = kind;
  input.text = text;
  return input;
}

struct Mouse {
  uint16_t buttons, x, y;
  bool operator==(const Mouse&) const = default;
  friend void PrintTo(const Mouse& m, std::ostream* out) {
    *out << "buttons " << m.buttons << " at (" << m.x << ", " << m.y << ")";
  }
};

Mouse read_mouse() {
  pc::Regs regs;
  regs.ax = 3;
  pc::int33(regs);
  return {regs.bx, regs.cx, regs.dx};
}

// Polls the mouse until it reads `want` or a second of real time passes.
Mouse mouse_becomes(const Mouse& want) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  Mouse now = read_mouse();
  while (!(now == want) && std::chrono::steady_clock::now() < give_up) now = read_mouse();
  return now;
}

// The next key read, or nothing within a second of real time.
std::optional<uint8_t> next_key() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < give_up) {
    if (pc::key_waiting()) return pc::read_key();
  }
  return std::nullopt;
}

class WindowHost : public testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    if (before != nullptr) saved_driver_ = before;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (saved_driver_) {
      setenv("SDL_VIDEODRIVER", saved_driver_->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
  int run(int scale, const std::function<int()>& main) {
    host::WindowOptions options;
    options.scale = scale;
    return host::run_window(options, "window-test", main);
  }
  std::optional<std::string> saved_driver_;
};

constexpr uint32_t argb(uint8_t r6, uint8_t g6, uint8_t b6) {
  return 0xFF000000u | (uint32_t{pc::widen_dac(r6)} << 16) | (uint32_t{pc::widen_dac(g6)} << 8) | pc::widen_dac(b6);
}

TEST_F(WindowHost, ShowsThePictureInWholeScaledPixelsAndFollowsTheMode) {
  const int status = run(2, []() {
    set_mode(0x13);
    set_dac_entry(0, 0, 0, 0);
    set_dac_entry(1, 63, 0, 0);
    set_dac_entry(2, 0, 63, 0);
    set_dac_entry(3, 10, 20, 30);
    pc::write_byte(pc::VIDEO_SEGMENT, 0, 1);                  // (0, 0)
    pc::write_byte(pc::VIDEO_SEGMENT, 5 * 320 + 10, 3);       // (10, 5)
    pc::write_byte(pc::VIDEO_SEGMENT, 199 * 320 + 319, 2);    // (319, 199)
    pc::delay_ms(50);  // frames fall due while the program sleeps

    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    EXPECT_TRUE(host::read_window_frame(&frame, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    if (width != 640 || height != 400) return 1;
    const auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * width + x]; };
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        EXPECT_EQ(at(dx, dy), argb(63, 0, 0));
        EXPECT_EQ(at(20 + dx, 10 + dy), argb(10, 20, 30));
        EXPECT_EQ(at(638 + dx, 398 + dy), argb(0, 63, 0));
      }
    }
    EXPECT_EQ(at(22, 10), argb(0, 0, 0));
    EXPECT_EQ(at(20, 12), argb(0, 0, 0));

    // A text mode set closes the window; a graphics mode opens it again, at
    // the new mode's size.
    set_mode(0x03);
    EXPECT_FALSE(host::window_open());
    set_mode(0x12);
    EXPECT_TRUE(host::window_open());
    pc::delay_ms(50);
    EXPECT_TRUE(host::read_window_frame(&frame, &width, &height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    return 4;
  });
  EXPECT_EQ(status, 4);
}

TEST_F(WindowHost, FeedsPointerButtonsAndKeysAsThePcGivesThem) {
  const int status = run(3, []() {
    set_mode(0x13);
    pc::delay_ms(30);  // the first frame: the window knows the picture's size

    // Window point (301, 152) lies in picture pixel (100, 50): driver units (200, 50).
    host::push_window_input(pointer(host::WindowInput::Motion, 301, 152));
    EXPECT_EQ(mouse_becomes({0, 200, 50}), (Mouse{0, 200, 50}));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 599, 1));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 599, 2));
    EXPECT_EQ(mouse_becomes({3, 638, 199}), (Mouse{3, 638, 199}));
    host::push_window_input(pointer(host::WindowInput::ButtonUp, 959, 599, 1));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 599, 4));
    EXPECT_EQ(mouse_becomes({6, 638, 199}), (Mouse{6, 638, 199}));
    // Outside the picture the pointer stays on its edge.
    host::push_window_input(pointer(host::WindowInput::Motion, -40, 5000));
    EXPECT_EQ(mouse_becomes({6, 0, 199}), (Mouse{6, 0, 199}));

    // Every named key gives what the script's key of that name gives.
    for (const char* name : {"esc", "enter", "tab", "backspace", "up", "down", "left", "right", "home", "end",
                             "pgup", "pgdn", "ins", "del", "f1", "f5", "f10"}) {
      const std::optional<host::PcKey> expected = host::key_by_name(name);
      EXPECT_TRUE(expected.has_value()) << name;
      if (!expected) continue;
      EXPECT_TRUE(host::push_window_input(typed(host::WindowInput::Key, name))) << name;
      if (expected->has_character) {
        EXPECT_EQ(next_key(), expected->character) << name;
      } else {
        EXPECT_EQ(next_key(), 0) << name;
        EXPECT_EQ(next_key(), expected->scan_code) << name;
      }
    }
    // Typed text, German letters in the PC's code page; characters it lacks are dropped.
    host::push_window_input(typed(host::WindowInput::Text, "a\xC3\xA4\xE2\x82\xAC" "B"));
    EXPECT_EQ(next_key(), 'a');
    EXPECT_EQ(next_key(), 0x84);
    EXPECT_EQ(next_key(), 'B');
    EXPECT_FALSE(pc::key_waiting());
    return 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(WindowHost, ClosingTheWindowEndsTheProgramAtOnceWithZero) {
  bool returned = false;
  const int status = run(1, [&]() {
    set_mode(0x13);
    pc::delay_ms(20);
    host::push_window_input(typed(host::WindowInput::Close));
    for (int i = 0; i < 1000; ++i) read_mouse();  // a second at most, as it idles a frame a poll
    returned = true;
    return 9;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned);
}

#endif  // GUIDE_HAVE_WINDOW

}  // namespace
