// host_window_test.cpp - the window host: where the picture lies in a window
// of any size, the picture it shows, the input it feeds, its own keys
// (fullscreen, screenshots), the command line's window options, closing, and
// what happens without a display. Runs on SDL's dummy video driver, asked for
// by name, so no display is needed (the dummy driver keeps a software frame
// buffer that the host's renderer draws into).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/keys.h>
#include <dosgfx/host/letterbox.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/host/window_host.h>
#include <dosgfx/host/window_host_testing.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/gif_frames.h"
#include "support/headless_run.h"

using namespace dosgfx;

namespace dosgfx::host {
void PrintTo(const Box& box, std::ostream* out) {
  *out << box.w << "x" << box.h << " at (" << box.x << ", " << box.y << ")";
}
}  // namespace dosgfx::host

namespace {

namespace fs = std::filesystem;
using host::Aspect;
using host::Box;

// ---- Where the picture lies: pure arithmetic ----------------------------------

TEST(PictureShape, FourThreeLookStretchesOnlySixteenByTenPictures) {
  EXPECT_EQ(host::display_size(320, 200, Aspect::Vga), (Box{0, 0, 320, 240}));
  EXPECT_EQ(host::display_size(640, 400, Aspect::Vga), (Box{0, 0, 640, 480}));
  EXPECT_EQ(host::display_size(640, 480, Aspect::Vga), (Box{0, 0, 640, 480}));
  EXPECT_EQ(host::display_size(360, 240, Aspect::Vga), (Box{0, 0, 360, 240}));  // not 16:10: left square
  EXPECT_EQ(host::display_size(320, 200, Aspect::Square), (Box{0, 0, 320, 200}));
  EXPECT_EQ(host::display_size(0, 200, Aspect::Vga), (Box{}));
}

struct LetterboxCase {
  const char* name;
  int output_w, output_h, picture_w, picture_h;
  Aspect aspect;
  Box box;
  friend void PrintTo(const LetterboxCase& c, std::ostream* out) { *out << c.name; }
};

const LetterboxCase kLetterboxCases[] = {
    {"VgaFillsItsOwnShape", 960, 720, 320, 200, Aspect::Vga, {0, 0, 960, 720}},
    {"SquareInAFourThreeWindowBarsAboveAndBelow", 960, 720, 320, 200, Aspect::Square, {0, 60, 960, 600}},
    {"VgaInAWideWindowBarsLeftAndRight", 1920, 1080, 320, 200, Aspect::Vga, {240, 0, 1440, 1080}},
    {"SquareInAWideWindow", 1920, 1080, 320, 200, Aspect::Square, {96, 0, 1728, 1080}},
    {"VgaInATallWindow", 300, 1000, 320, 200, Aspect::Vga, {0, 387, 300, 225}},
    {"PlanarSquareEitherWay", 1000, 500, 640, 480, Aspect::Vga, {166, 0, 667, 500}},
    {"OddSizesRoundAndCentre", 1001, 500, 320, 200, Aspect::Vga, {167, 0, 667, 500}},
    {"TinyWindowKeepsAPixel", 1, 1000, 320, 200, Aspect::Vga, {0, 499, 1, 1}},
    {"EmptyWindow", 0, 720, 320, 200, Aspect::Vga, {}},
    {"NoPicture", 960, 720, 0, 0, Aspect::Vga, {}},
};

class Letterbox : public testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, IsTheLargestCentredBoxOfThePicturesShape) {
  const LetterboxCase& c = GetParam();
  EXPECT_EQ(host::letterbox(c.output_w, c.output_h, c.picture_w, c.picture_h, c.aspect), c.box);
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterbox, testing::ValuesIn(kLetterboxCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
  const char* name;
  Box box;
  int out_x, out_y;
  int x, y;  // picture pixel
  bool inside;
  friend void PrintTo(const PointCase& c, std::ostream* out) { *out << c.name; }
};

constexpr Box kFourThree{0, 0, 960, 720};      // 320x200 with the 4:3 look, scale 3
constexpr Box kPillarbox{240, 0, 1440, 1080};  // the same in a 1920x1080 window

const PointCase kPointCases[] = {
    {"FirstPixel", kFourThree, 0, 0, 0, 0, true},
    {"LastPixel", kFourThree, 959, 719, 319, 199, true},
    {"TallPixelsRowEdges", kFourThree, 5, 3, 1, 0, true},  // rows 3.6 output pixels tall
    {"NextRowStarts", kFourThree, 5, 4, 1, 1, true},
    {"PastTheRightEdge", kFourThree, 960, 100, 319, 27, false},
    {"LeftBarGivesTheLeftEdge", kPillarbox, 100, 540, 0, 100, false},
    {"RightBarGivesTheRightEdge", kPillarbox, 1800, 540, 319, 100, false},
    {"FirstPixelAfterTheBar", kPillarbox, 240, 1079, 0, 199, true},
    {"LastPixelBeforeTheBar", kPillarbox, 1679, 0, 319, 0, true},
    {"FarOutsideClampsToTheCorner", kPillarbox, -100000, -5, 0, 0, false},
    {"HugeCoordinatesDoNotOverflow", kPillarbox, INT_MAX, INT_MAX, 319, 199, false},
    {"NoPicture", Box{}, 10, 10, 0, 0, false},
};

class PointerMapping : public testing::TestWithParam<PointCase> {};

TEST_P(PointerMapping, GivesThePixelUnderThePointClampedToTheEdges) {
  const PointCase& c = GetParam();
  int x = -1, y = -1;
  EXPECT_EQ(host::picture_pixel_at(c.box, 320, 200, c.out_x, c.out_y, &x, &y), c.inside);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Points, PointerMapping, testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Window options on the command line ------------------------------------------

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
  friend void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }
};

const OptionCase kOptionCases[] = {
    {"UnknownOption", {"--no-such-option"}, "unknown option '--no-such-option'"},
    {"DataFolderMissing", {"--data", "/no/such/folder"}, "data folder '/no/such/folder' does not exist"},
    {"ScreenshotsFolderMissing",
     {"--screenshots", "/no/such/folder"},
     "screenshots folder '/no/such/folder' does not exist"},
    {"ScreenshotsWithoutValue", {"--screenshots"}, "option --screenshots needs a value"},
    {"AspectUnknown", {"--aspect", "16:9"}, "--aspect takes 4:3 or square, not '16:9'"},
    {"AspectEmpty", {"--aspect="}, "--aspect takes 4:3 or square, not ''"},
    {"ScaleTooLarge", {"--scale", "17"}, "--scale takes a whole number from 1 to 16"},
    // The guide's own: a help-texts file is checked before the window opens, too.
    {"HelpTextsMissing", {"--help-texts", "/no/such/help.txt"}, "/no/such/help.txt: cannot be read"},
    {"HelpTextsADevice", {"--help-texts", "/dev/null"}, "/dev/null: cannot be read: is a character device"},
    {"ShowRegionsWithValue", {"--show-regions=yes"}, "option --show-regions takes no value"},
};

class WindowOptionErrors : public testing::TestWithParam<OptionCase> {};

// Without a display, a check made only once the window opens would say
// "cannot open a display" instead: the option's own message proves it came first.
TEST_P(WindowOptionErrors, StopWithTwoBeforeAnyWindowOpens) {
  RunOptions options;
  options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::string> arguments = GetParam().arguments;
  if (std::string(GetParam().name) != "DataFolderMissing") {
    arguments.insert(arguments.begin(), {"--data", GUIDE_DEMO_DATA_DIR});
  }
  const ProgramRun run = run_binary("screen-guide", arguments, options);
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << describe(run);
  EXPECT_EQ(run.err.find("cannot open a display"), std::string::npos) << describe(run);
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Options, WindowOptionErrors, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No window: one message of our own on stderr (nothing from the window
// system's libraries before it), saying why, and status 2.
struct NoDisplayCase {
  const char* name;
  std::vector<std::string> environment;
  const char* says;
  friend void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }
};

const NoDisplayCase kNoDisplayCases[] = {
    {"NothingSet",
     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
     "no window system found (DISPLAY and WAYLAND_DISPLAY are not set)"},
    {"EmptyDriverCountsAsUnset",
     {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR"},
     "no window system found (DISPLAY and WAYLAND_DISPLAY are not set)"},
    {"XDisplayThatDoesNotAnswer",
     {"DISPLAY=:987", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
     "the X display ':987' named by DISPLAY does not answer"},
    {"WaylandWithoutRuntimeDir",
     {"DISPLAY", "WAYLAND_DISPLAY=wayland-9", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
     "the Wayland display 'wayland-9' named by WAYLAND_DISPLAY cannot be found, as XDG_RUNTIME_DIR is not set"},
};

class WindowWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(WindowWithoutDisplay, SaysWhyInOneLineAndPointsToHeadless) {
  RunOptions options;
  options.environment = GetParam().environment;
  const ProgramRun run = run_binary("screen-guide", {"--data", GUIDE_DEMO_DATA_DIR}, options);
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_EQ(run.err, "screen-guide: cannot open a display: " + std::string(GetParam().says) +
                         "; to run without one, use --headless SCRIPT\n")
      << describe(run);
}

INSTANTIATE_TEST_SUITE_P(Environments, WindowWithoutDisplay, testing::ValuesIn(kNoDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef GUIDE_HAVE_WINDOW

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

host::WindowInput key(const std::string& name, bool ctrl = false, bool alt = false) {
  host::WindowInput input = typed(host::WindowInput::Key, name);
  input.ctrl = ctrl;
  input.alt = alt;
  return input;
}

// The next key, if the host has fed one by the key test's poll point.
std::optional<uint8_t> next_key() {
  if (!pc::key_waiting()) return std::nullopt;
  return pc::read_key();
}

// One poll point that looks at the events, as any wait makes it.
void let_host_look() { pc::delay_ms(1); }

// Every window test runs on SDL's dummy driver, asked for by name, and on the
// host's virtual clock: what a test pushes is seen at the next poll point,
// and its waits cost no real time.
class WindowHost : public testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    if (before != nullptr) saved_driver_ = before;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host::use_virtual_window_clock(true);
  }
  void TearDown() override {
    host::use_virtual_window_clock(false);
    if (saved_driver_) {
      setenv("SDL_VIDEODRIVER", saved_driver_->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
  int run(int scale, const std::function<int()>& main, Aspect aspect = Aspect::Vga,
          const std::string& screenshots_dir = "", int screenshot_scale = 0) {
    host::WindowOptions options;
    options.scale = scale;
    options.aspect = aspect;
    options.screenshots_dir = screenshots_dir;
    options.screenshot_scale = screenshot_scale;
    return host::run_window(options, "window-test", main);
  }
  std::optional<std::string> saved_driver_;
};

constexpr uint32_t argb(uint8_t r6, uint8_t g6, uint8_t b6) {
  return 0xFF000000u | (uint32_t{pc::widen_dac(r6)} << 16) | (uint32_t{pc::widen_dac(g6)} << 8) | pc::widen_dac(b6);
}

TEST_F(WindowHost, ShowsSquarePixelsInWholeScaledPixelsAndFollowsTheMode) {
  const int status = run(
      2,
      []() {
        bios_set_mode(0x13);
        set_dac_entry(0, 0, 0, 0);
        set_dac_entry(1, 63, 0, 0);
        set_dac_entry(2, 0, 63, 0);
        set_dac_entry(3, 10, 20, 30);
        pc::write_byte(pc::VIDEO_SEGMENT, 0, 1);                // (0, 0)
        pc::write_byte(pc::VIDEO_SEGMENT, 5 * 320 + 10, 3);     // (10, 5)
        pc::write_byte(pc::VIDEO_SEGMENT, 199 * 320 + 319, 2);  // (319, 199)
        pc::delay_ms(50);                                       // frames fall due while the program sleeps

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
        // the new mode's size: 640x480 twice over would not fit the dummy
        // driver's 1024x768 display, so once.
        bios_set_mode(0x03);
        EXPECT_FALSE(host::window_open());
        bios_set_mode(0x12);
        EXPECT_TRUE(host::window_open());
        pc::delay_ms(50);
        EXPECT_TRUE(host::read_window_frame(&frame, &width, &height));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        return 4;
      },
      Aspect::Square);
  EXPECT_EQ(status, 4);
}

TEST_F(WindowHost, FeedsPointerButtonsAndKeysAsThePcGivesThem) {
  const int status = run(3, []() {
    bios_set_mode(0x13);
    pc::delay_ms(30);  // the first frame: the window knows the picture's size

    // The 960x720 window of the 4:3 look: picture rows are 3.6 points tall.
    // Window point (301, 183) lies in picture pixel (100, 50): driver units (200, 50).
    host::push_window_input(pointer(host::WindowInput::Motion, 301, 183));
    EXPECT_EQ(read_mouse(), (MouseReading{0, 200, 50}));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 719, 1));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 719, 2));
    EXPECT_EQ(read_mouse(), (MouseReading{3, 638, 199}));
    host::push_window_input(pointer(host::WindowInput::ButtonUp, 959, 719, 1));
    host::push_window_input(pointer(host::WindowInput::ButtonDown, 959, 719, 4));
    EXPECT_EQ(read_mouse(), (MouseReading{6, 638, 199}));
    // Outside the picture the pointer stays on its edge.
    host::push_window_input(pointer(host::WindowInput::Motion, -40, 5000));
    EXPECT_EQ(read_mouse(), (MouseReading{6, 0, 199}));

    // Every named key gives what the script's key of that name gives.
    for (const host::NamedKey& named : host::named_keys()) {
      SCOPED_TRACE(std::string(named.name));
      EXPECT_TRUE(host::push_window_input(key(std::string(named.name))));
      if (!named.key.has_character) {
        EXPECT_EQ(next_key(), 0);
        EXPECT_EQ(next_key(), named.key.scan_code);
      } else if (named.key.character >= host::KEY_SPACE) {
        // Printable keys come as typed text, not from the key itself.
        EXPECT_EQ(next_key(), std::nullopt);
        EXPECT_TRUE(host::push_window_input(typed(host::WindowInput::Text, std::string(1, named.key.character))));
        EXPECT_EQ(next_key(), named.key.character);
      } else {
        EXPECT_EQ(next_key(), named.key.character);
      }
    }
    // Typed text, German letters in the PC's code page; characters it lacks are dropped.
    host::push_window_input(typed(host::WindowInput::Text,
                                  "a\xC3\xA4\xE2\x82\xAC"
                                  "B"));
    EXPECT_EQ(next_key(), 'a');
    EXPECT_EQ(next_key(), 0x84);
    EXPECT_EQ(next_key(), 'B');
    EXPECT_FALSE(pc::key_waiting());
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// ---- No press lost ------------------------------------------------------------------

// What the window system reports in one batch (between two reads of the
// program), and the buttons each following read gives.
struct ClickCase {
  const char* name;
  std::vector<std::pair<host::WindowInput::Kind, uint16_t>> batch;
  std::vector<uint16_t> reads;
  friend void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }
};

constexpr auto DOWN = host::WindowInput::ButtonDown;
constexpr auto UP = host::WindowInput::ButtonUp;

const ClickCase kClickCases[] = {
    {"QuickClick", {{DOWN, 1}, {UP, 1}}, {1, 0, 0}},
    {"QuickRightClick", {{DOWN, 2}, {UP, 2}}, {2, 0}},
    {"DoubleClickInOneBatch", {{DOWN, 1}, {UP, 1}, {DOWN, 1}, {UP, 1}}, {1, 0, 1, 0, 0}},
    {"BothButtonsTogether", {{DOWN, 1}, {DOWN, 2}}, {3, 3}},
    {"BothButtonsTapped", {{DOWN, 1}, {DOWN, 2}, {UP, 1}, {UP, 2}}, {3, 0}},
};

class QuickClick : public WindowHost, public testing::WithParamInterface<ClickCase> {};

TEST_P(QuickClick, EveryPressIsReadOnceThenItsRelease) {
  const ClickCase& c = GetParam();
  const int status = run(1, [&c]() {
    bios_set_mode(0x13);
    pc::delay_ms(30);
    for (const auto& [kind, button] : c.batch) host::push_window_input(pointer(kind, 100, 100, button));
    std::vector<uint16_t> reads;
    for (size_t i = 0; i < c.reads.size(); ++i) reads.push_back(read_mouse().buttons);
    EXPECT_EQ(reads, c.reads);
    return 0;
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Batches, QuickClick, testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Keys as the mouse -------------------------------------------------------------

// One thing the user does, and what the program's next mouse read and key
// test then give. A step with no reading makes no read (the step after sees
// both).
struct KeyMouseStep {
  host::WindowInput input;
  std::optional<MouseReading> reading;  // function 3 after the input
  std::vector<uint8_t> keys = {};       // what the keyboard gives next, all of it
};

host::WindowInput key_up(const std::string& name) { return typed(host::WindowInput::KeyUp, name); }
host::WindowInput held_key(const std::string& name, bool shift = false, bool repeat = false) {
  host::WindowInput input = key(name);
  input.shift = shift;
  input.repeat = repeat;
  return input;
}

struct KeyMouseCase {
  const char* name;
  bool asked = true;  // the program asked for keys as the mouse
  std::vector<KeyMouseStep> steps;
  friend void PrintTo(const KeyMouseCase& c, std::ostream* out) { *out << c.name; }
};

// The 960x720 window: point (301, 183) is driver (200, 50), (301, 543) is (200, 150).
const host::WindowInput AT_UPPER = pointer(host::WindowInput::Motion, 301, 183);
const host::WindowInput AT_LOWER = pointer(host::WindowInput::Motion, 301, 543);
const host::WindowInput AT_MIDDLE_ROW = pointer(host::WindowInput::Motion, 301, 362);  // row 100
const host::WindowInput AT_CORNER = pointer(host::WindowInput::Motion, 0, 0);

const KeyMouseCase kKeyMouseCases[] = {
    {"ArrowsStepFromTheDriversPosition",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("right"), MouseReading{0, 204, 50}},
      {key_up("right"), MouseReading{0, 204, 50}},
      {held_key("down"), MouseReading{0, 204, 52}},
      {held_key("left"), MouseReading{0, 200, 52}},
      {held_key("up"), MouseReading{0, 200, 50}},
      {held_key("right", true), MouseReading{0, 232, 50}},
      {held_key("down", true), MouseReading{0, 232, 66}}}},
    {"AHeldArrowMovesOnWithTheRepeat",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("left"), std::nullopt},
      {held_key("left", false, true), std::nullopt},
      {held_key("left", false, true), MouseReading{0, 188, 50}}}},
    {"ThePointerStopsAtTheDriversRange",
     true,
     {{AT_CORNER, MouseReading{0, 0, 0}},
      {held_key("up"), MouseReading{0, 0, 0}},
      {held_key("left", true), MouseReading{0, 0, 0}},
      {pointer(host::WindowInput::Motion, 959, 719), MouseReading{0, 638, 199}},
      {held_key("right", true), MouseReading{0, 639, 199}},
      {held_key("down"), MouseReading{0, 639, 199}}}},
    {"SpaceAndEnterHoldTheLeftButton",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("space"), MouseReading{1, 200, 50}},
      {typed(host::WindowInput::Text, " "), MouseReading{1, 200, 50}},  // its typed text is not the program's
      {held_key("space", false, true), MouseReading{1, 200, 50}},
      {held_key("enter"), MouseReading{1, 200, 50}},
      {key_up("space"), MouseReading{1, 200, 50}},  // Enter still holds it
      {key_up("enter"), MouseReading{0, 200, 50}}}},
    {"AQuickKeyTapIsOneClick",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("enter"), std::nullopt},
      {key_up("enter"), MouseReading{1, 200, 50}},
      {typed(host::WindowInput::Text, "x"), MouseReading{0, 200, 50}, {'x'}}}},
    {"PageUpPressesTheRightButtonInTheUpperHalf",
     true,
     {{AT_LOWER, MouseReading{0, 200, 150}},
      {held_key("pgup"), MouseReading{2, 200, 50}},
      {key_up("pgup"), MouseReading{0, 200, 50}},
      {pointer(host::WindowInput::Motion, 301, 40), MouseReading{0, 200, 11}},
      {held_key("pgup"), MouseReading{2, 200, 11}},  // already in the upper half: pressed there
      {key_up("pgup"), MouseReading{0, 200, 11}},
      {AT_MIDDLE_ROW, MouseReading{0, 200, 100}},
      {held_key("pgup"), MouseReading{2, 200, 50}},
      {key_up("pgup"), MouseReading{0, 200, 50}}}},
    {"PageDownPressesTheRightButtonInTheLowerHalf",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("pgdn"), MouseReading{2, 200, 150}},
      {key_up("pgdn"), MouseReading{0, 200, 150}},
      {AT_MIDDLE_ROW, MouseReading{0, 200, 100}},
      {held_key("pgdn"), MouseReading{2, 200, 150}},
      {key_up("pgdn"), MouseReading{0, 200, 150}}}},
    {"KeysAndTheMouseHoldButtonsTogether",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {pointer(host::WindowInput::ButtonDown, 301, 183, 1), MouseReading{1, 200, 50}},
      {held_key("pgup"), MouseReading{3, 200, 50}},
      {pointer(host::WindowInput::ButtonUp, 301, 183, 1), MouseReading{2, 200, 50}},
      {held_key("space"), MouseReading{3, 200, 50}},
      {key_up("pgup"), MouseReading{1, 200, 50}},
      {key_up("space"), MouseReading{0, 200, 50}}}},
    {"LosingTheFocusLetsTheKeysGo",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("space"), MouseReading{1, 200, 50}},
      {typed(host::WindowInput::FocusLost), MouseReading{0, 200, 50}},
      {key_up("space"), MouseReading{0, 200, 50}}}},
    {"EveryOtherKeyReachesTheProgram",
     true,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("esc"), MouseReading{0, 200, 50}, {host::KEY_ESCAPE}},
      {held_key("tab"), MouseReading{0, 200, 50}, {host::KEY_TAB}},
      {held_key("home"), MouseReading{0, 200, 50}, {0, host::SCAN_HOME}},
      {key_up("home"), MouseReading{0, 200, 50}},
      {typed(host::WindowInput::Text, "q"), MouseReading{0, 200, 50}, {'q'}}}},
    {"UnaskedTheKeysAreTheKeyboards",
     false,
     {{AT_UPPER, MouseReading{0, 200, 50}},
      {held_key("right"), MouseReading{0, 200, 50}, {0, host::SCAN_RIGHT}},
      {key_up("right"), MouseReading{0, 200, 50}},
      {held_key("space"), MouseReading{0, 200, 50}},
      {typed(host::WindowInput::Text, " "), MouseReading{0, 200, 50}, {host::KEY_SPACE}},
      {held_key("pgup"), MouseReading{0, 200, 50}, {0, host::SCAN_PGUP}},
      {held_key("enter"), MouseReading{0, 200, 50}, {host::KEY_ENTER}}}},
};

class KeysAsTheMouse : public WindowHost, public testing::WithParamInterface<KeyMouseCase> {};

TEST_P(KeysAsTheMouse, MoveAndPressAsTheMouseWouldAndNeverReachTheKeyboard) {
  const KeyMouseCase& c = GetParam();
  host::WindowOptions options;
  options.scale = 3;
  options.keys_as_mouse = c.asked;
  const int status = host::run_window(options, "window-test", [&c]() {
    bios_set_mode(0x13);
    pc::delay_ms(30);  // the first frame: the window knows the picture's size
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const KeyMouseStep& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      EXPECT_TRUE(host::push_window_input(step.input));
      if (step.reading) {
        EXPECT_EQ(read_mouse(), *step.reading);
      }
      std::vector<uint8_t> keys;
      for (size_t k = 0; k < step.keys.size(); ++k) keys.push_back(next_key().value_or(0xFF));
      EXPECT_EQ(keys, step.keys);
      let_host_look();
    }
    let_host_look();
    EXPECT_FALSE(pc::key_waiting()) << "a key reached the keyboard that should not have";
    return 0;
  });
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysAsTheMouse, testing::ValuesIn(kKeyMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Left half colour 1, right half 2, bottom half 3 and 4: the edges between
// picture pixels are where blur would show.
void draw_quadrants() {
  bios_set_mode(0x13);
  set_dac_entry(1, 63, 0, 0);
  set_dac_entry(2, 0, 63, 0);
  set_dac_entry(3, 0, 0, 63);
  set_dac_entry(4, 63, 63, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      pc::write_byte(pc::VIDEO_SEGMENT, static_cast<uint16_t>(y * 320 + x),
                     static_cast<uint8_t>(1 + (x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0)));
    }
  }
}

struct Frame {
  std::vector<uint32_t> argb;
  int width = 0, height = 0;
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

Frame frame_now() {
  Frame frame;
  EXPECT_TRUE(host::read_window_frame(&frame.argb, &frame.width, &frame.height));
  return frame;
}

TEST_F(WindowHost, FourThreeLookIsTallPixelsScaledSharply) {
  const int status = run(2, []() {
    draw_quadrants();
    pc::delay_ms(50);
    const Frame frame = frame_now();
    // --scale 2 with the 4:3 look: 640 x 480.
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    if (frame.width != 640 || frame.height != 480) return 1;
    // Across, the factor is whole: the edge between columns 159 and 160
    // falls exactly between output columns 319 and 320.
    for (int y : {0, 100, 300, 479}) {
      const uint32_t left = y < 240 ? argb(63, 0, 0) : argb(0, 0, 63);
      const uint32_t right = y < 240 ? argb(0, 63, 0) : argb(63, 63, 0);
      EXPECT_EQ(frame.at(0, y), left) << y;
      EXPECT_EQ(frame.at(319, y), left) << y;
      EXPECT_EQ(frame.at(320, y), right) << y;
      EXPECT_EQ(frame.at(639, y), right) << y;
    }
    // Down, 200 rows fill 480: the edge between rows 99 and 100 lies at
    // 240 and may blend over one output row at most, never more.
    int blended = 0;
    for (int y = 0; y < 480; ++y) {
      const uint32_t pixel = frame.at(10, y);
      if (pixel == argb(63, 0, 0)) {
        EXPECT_LT(y, 241) << "top colour below the edge";
      } else if (pixel == argb(0, 0, 63)) {
        EXPECT_GE(y, 239) << "bottom colour above the edge";
      } else {
        ++blended;
        EXPECT_TRUE(y == 239 || y == 240) << "blend at row " << y;
      }
    }
    EXPECT_LE(blended, 1);
    return 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(WindowHost, ScaleIsTheLargestThatFitsTheScreen) {
  // On the dummy driver's 1024x768 display, 320x240 times 2 fits; times 16
  // does not, and gives way to 3, the largest that does.
  for (const auto& [scale, width, height] : {std::tuple{2, 640, 480}, std::tuple{16, 960, 720}}) {
    Frame frame;
    run(scale, [&frame]() {
      bios_set_mode(0x13);
      pc::delay_ms(30);
      frame = frame_now();
      return 0;
    });
    EXPECT_EQ(frame.width, width) << "scale " << scale;
    EXPECT_EQ(frame.height, height) << "scale " << scale;
  }
}

TEST_F(WindowHost, AResizedWindowLetterboxesAndThePointerMapsThroughTheBars) {
  const int status = run(1, []() {
    draw_quadrants();
    pc::delay_ms(50);
    // 1000 x 500: the 4:3 picture is 667 x 500, bars 166 and 167 wide.
    EXPECT_TRUE(host::push_window_input(pointer(host::WindowInput::Resize, 1000, 500)));
    pc::delay_ms(50);
    const Frame frame = frame_now();
    EXPECT_EQ(frame.width, 1000);
    EXPECT_EQ(frame.height, 500);
    if (frame.width != 1000 || frame.height != 500) return 1;
    EXPECT_EQ(frame.at(165, 10), argb(0, 0, 0));
    EXPECT_EQ(frame.at(166, 10), argb(63, 0, 0));
    EXPECT_EQ(frame.at(832, 490), argb(63, 63, 0));
    EXPECT_EQ(frame.at(833, 490), argb(0, 0, 0));

    // Over the picture: its pixel, and the system pointer hidden.
    host::push_window_input(pointer(host::WindowInput::Motion, 500, 250));
    EXPECT_EQ(read_mouse(), (MouseReading{0, 320, 100}));
    EXPECT_FALSE(host::system_pointer_shown());
    // Over a bar: the picture's edge, and the system pointer shown.
    host::push_window_input(pointer(host::WindowInput::Motion, 20, 499));
    EXPECT_EQ(read_mouse(), (MouseReading{0, 0, 199}));
    EXPECT_TRUE(host::system_pointer_shown());
    host::push_window_input(pointer(host::WindowInput::Motion, 832, 0));
    EXPECT_EQ(read_mouse(), (MouseReading{0, 638, 0}));
    EXPECT_FALSE(host::system_pointer_shown());
    host::push_window_input(pointer(host::WindowInput::Motion, 999, 0));
    EXPECT_EQ(read_mouse(), (MouseReading{0, 638, 0}));
    EXPECT_TRUE(host::system_pointer_shown());

    // A picture of another size keeps the size the user gave the window.
    bios_set_mode(0x12);
    pc::delay_ms(50);
    const Frame planar = frame_now();
    EXPECT_EQ(planar.width, 1000);
    EXPECT_EQ(planar.height, 500);
    return 0;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(WindowHost, FullscreenKeysAreTheHostsAndNotFedToTheProgram) {
  const int status = run(1, []() {
    bios_set_mode(0x13);
    pc::delay_ms(30);
    EXPECT_FALSE(host::window_fullscreen());
    host::push_window_input(key("enter", false, true));
    let_host_look();
    EXPECT_TRUE(host::window_fullscreen()) << "Alt+Enter";
    EXPECT_FALSE(pc::key_waiting());
    host::push_window_input(key("f11"));
    let_host_look();
    EXPECT_FALSE(host::window_fullscreen()) << "F11";
    EXPECT_FALSE(pc::key_waiting());
    host::push_window_input(key("f11"));
    let_host_look();
    EXPECT_TRUE(host::window_fullscreen()) << "F11 again";
    EXPECT_FALSE(pc::key_waiting());
    // Enter and F5 without Alt or Ctrl are the program's.
    host::push_window_input(key("enter"));
    EXPECT_EQ(next_key(), host::KEY_ENTER);
    host::push_window_input(key("f5"));
    EXPECT_EQ(next_key(), 0);
    EXPECT_EQ(next_key(), host::SCAN_F1 + 4);
    EXPECT_TRUE(host::window_fullscreen());
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// Output pixels of the picture box that differ between two frames of one size.
int changed_in_picture(const Frame& a, const Frame& b, int* lowest_row) {
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_TRUE(host::window_picture_box(&x, &y, &w, &h));
  int changed = 0;
  *lowest_row = -1;
  for (int row = 0; row < a.height; ++row) {
    for (int column = 0; column < a.width; ++column) {
      if (a.at(column, row) == b.at(column, row)) continue;
      ++changed;
      *lowest_row = row;
      EXPECT_TRUE(column >= x && column < x + w && row >= y && row < y + h)
          << "changed outside the picture at " << column << ", " << row;
    }
  }
  return changed;
}

TEST_F(WindowHost, CtrlF5SavesTheScreenshotTellsWhereAndShowsANotice) {
  const std::string folder = make_temp_dir("shots");
  ASSERT_TRUE(write_file(folder + "/window-test-0001.png", "taken"));
  testing::internal::CaptureStdout();
  const int status = run(
      3,
      [&]() {
        draw_quadrants();
        pc::write_byte(pc::VIDEO_SEGMENT, 0, 7);
        pc::delay_ms(30);
        const pc::Picture picture = pc::scan_out();
        const Frame clean = frame_now();

        host::push_window_input(key("f5", true));
        let_host_look();
        const std::string saved = folder + "/window-test-0002.png";
        EXPECT_EQ(host::window_title(), "window-test - Screenshot saved: " + saved);
        EXPECT_FALSE(pc::key_waiting());
        // The snapshot the headless host would write, with the 4:3 pixel shape.
        host::IndexedImage image;
        std::string error;
        EXPECT_TRUE(host::read_indexed_png(saved, &image, &error)) << error;
        EXPECT_EQ(image.indices, picture.pixels);
        EXPECT_EQ(image.aspect, (host::PixelAspect{6, 5}));
        EXPECT_EQ(read_file(folder + "/window-test-0001.png"), "taken");
        EXPECT_FALSE(fs::exists(folder + "/window-test-0003.png"));

        // The notice lies over the foot of the picture, nowhere else.
        int lowest = 0;
        const Frame noticed = frame_now();
        EXPECT_GT(changed_in_picture(clean, noticed, &lowest), 2000);
        EXPECT_GT(lowest, noticed.height * 3 / 4);
        // It goes after a while; the program keeps its time meanwhile.
        pc::delay_ms(host::SCREENSHOT_NOTICE_MS + 100);
        EXPECT_EQ(host::window_title(), "window-test");
        EXPECT_EQ(changed_in_picture(clean, frame_now(), &lowest), 0);

        // Filling the screen, the notice still shows over the picture.
        host::push_window_input(key("f11"));
        let_host_look();
        EXPECT_TRUE(host::window_fullscreen());
        const Frame full = frame_now();
        host::push_window_input(key("f5", true));
        let_host_look();
        EXPECT_GT(changed_in_picture(full, frame_now(), &lowest), 2000);

        // A folder that cannot be made: the notice says the picture was not saved.
        fs::remove_all(folder);
        EXPECT_TRUE(write_file(folder, "a file in the way"));
        pc::delay_ms(host::SCREENSHOT_NOTICE_MS + 100);
        host::push_window_input(key("f5", true));
        let_host_look();
        EXPECT_NE(host::window_title().find("Screenshot not saved"), std::string::npos) << host::window_title();
        return 0;
      },
      Aspect::Vga, folder);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  // The paths of the saved pictures, one a line, for whoever started the program.
  EXPECT_EQ(out, folder + "/window-test-0002.png\n" + folder + "/window-test-0003.png\n");
}

// Ctrl+Shift+F5 starts a recording and says so, the notice then says it is
// on, the chord again saves it where screenshots go and says where; one
// still on when the program ends is saved then. The program sees no chord.
TEST_F(WindowHost, CtrlShiftF5RecordsTellsThatItIsOnAndWhereItWasSaved) {
  const std::string folder = make_temp_dir("recordings");
  testing::internal::CaptureStdout();
  const int status = run(
      3,
      [&]() {
        draw_quadrants();
        pc::delay_ms(30);
        host::WindowInput chord = key("f5", true);
        chord.shift = true;
        host::push_window_input(chord);
        let_host_look();
        EXPECT_EQ(host::window_title(), "window-test - Recording started (Ctrl+Shift+F5 stops)");
        for (uint8_t step = 1; step <= 3; ++step) {
          pc::write_byte(pc::VIDEO_SEGMENT, 0, step);
          pc::delay_ms(host::SCREENSHOT_NOTICE_MS);
        }
        EXPECT_EQ(host::window_title(), "window-test - recording");
        host::push_window_input(chord);
        let_host_look();
        EXPECT_EQ(host::window_title(), "window-test - Recording saved: " + folder + "/window-test-0001.gif");
        EXPECT_FALSE(pc::key_waiting());
        // Left on when the program ends.
        pc::delay_ms(host::SCREENSHOT_NOTICE_MS + 100);
        host::push_window_input(chord);
        let_host_look();
        pc::write_byte(pc::VIDEO_SEGMENT, 0, 9);
        pc::delay_ms(100);
        return 0;
      },
      Aspect::Vga, folder);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, folder + "/window-test-0001.gif\n" + folder + "/window-test-0002.gif\n");
  GifMovie first, second;
  std::string error;
  ASSERT_TRUE(decode_gif(folder + "/window-test-0001.gif", &first, &error)) << error;
  ASSERT_TRUE(decode_gif(folder + "/window-test-0002.gif", &second, &error)) << error;
  // Step 1 was drawn before the next frame start: the first frame shows it.
  ASSERT_EQ(first.frames.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(first.frames[k].indices[0], k + 1) << k;
  EXPECT_NEAR(first.total_cs(), 3 * host::SCREENSHOT_NOTICE_MS / 10, 2);
  EXPECT_EQ(second.frames.back().indices[0], 9);
}

// A program whose polls only wait for input: the host sleeps until input
// comes, but still wakes to show a frame drawn before and to end a notice on
// time (the frame trace tells when it presented).
TEST_F(WindowHost, WaitingForInputStillShowsTheLastFrameAndEndsTheNoticeOnTime) {
  const std::string folder = make_temp_dir("shots");
  const std::string trace = output_path("frames.trace");
  setenv("GUIDE_TRACE_FRAMES", trace.c_str(), 1);
  testing::internal::CaptureStdout();
  uint64_t noticed_us = 0, waited_from_us = 0;
  const int status = run(
      3,
      [&]() {
        pc::declare_empty_polls_wait_for_input();
        draw_quadrants();
        pc::delay_ms(30);
        const Frame clean = frame_now();
        host::push_window_input(key("f5", true));
        noticed_us = pc::now_us();
        EXPECT_FALSE(pc::key_waiting());  // the host's own key: a screenshot and its notice
        EXPECT_NE(host::window_title(), "window-test");
        pc::write_byte(pc::VIDEO_SEGMENT, 100 * 320 + 50, 4);  // a pixel not shown yet
        waited_from_us = pc::now_us();
        EXPECT_FALSE(pc::key_waiting());  // idles a frame
        EXPECT_FALSE(pc::key_waiting());  // waits for input, which does not come
        EXPECT_GE(pc::now_us() - waited_from_us, pc::INPUT_WAIT_CAP_US);
        EXPECT_EQ(host::window_title(), "window-test");
        int lowest = 0;
        const int changed = changed_in_picture(clean, frame_now(), &lowest);
        EXPECT_GT(changed, 0) << "the pixel drawn before the wait is not shown";
        EXPECT_LT(changed, 100) << "more than that pixel changed (the notice stayed?)";
        return 0;
      },
      Aspect::Vga, folder);
  (void)testing::internal::GetCapturedStdout();
  unsetenv("GUIDE_TRACE_FRAMES");
  EXPECT_EQ(status, 0);
  // Presents within a frame or two of the pixel and of the notice's end,
  // long before the wait's end.
  std::istringstream lines(read_file(trace));
  bool pixel_shown = false, notice_ended = false;
  const uint64_t notice_end_us = noticed_us + uint64_t{host::SCREENSHOT_NOTICE_MS} * 1000;
  for (std::string line; std::getline(lines, line);) {
    unsigned long long at = 0;
    if (std::sscanf(line.c_str(), "present t_us=%llu", &at) != 1) continue;
    if (at > waited_from_us && at < waited_from_us + 50'000) pixel_shown = true;
    if (at >= notice_end_us && at < notice_end_us + 50'000) notice_ended = true;
  }
  EXPECT_TRUE(pixel_shown) << "no frame presented soon after the pixel was drawn";
  EXPECT_TRUE(notice_ended) << "no frame presented when the notice ended";
}

TEST_F(WindowHost, ScreenshotScaleAddsASharpFourThreeCopy) {
  const std::string folder = make_temp_dir("shots");
  testing::internal::CaptureStdout();
  const int status = run(
      1,
      [&]() {
        draw_quadrants();
        pc::delay_ms(30);
        host::push_window_input(key("f5", true));
        let_host_look();
        return 0;
      },
      Aspect::Vga, folder, 4);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  const std::string copy = folder + "/window-test-0001-1280x960.png";
  EXPECT_EQ(out, folder + "/window-test-0001.png\n" + copy + "\n");
  host::IndexedImage image;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png(copy, &image, &error)) << error;
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);
  // The quadrants' edges stay where they were, not blended: row 479 is the
  // last of the top half, 480 the first of the bottom.
  EXPECT_EQ(image.indices[479 * 1280 + 639], 1);
  EXPECT_EQ(image.indices[480 * 1280 + 640], 4);
}

// ---- The command line's screenshot folder ------------------------------------------

struct ShotFolderCase {
  const char* name;
  std::vector<std::string> options;
  const char* folder;  // where the screenshot lands, from the start folder
  friend void PrintTo(const ShotFolderCase& c, std::ostream* out) { *out << c.name; }
};

const ShotFolderCase kShotFolderCases[] = {
    {"DefaultIsThePicturesFolderMadeIfMissing", {"--data", "data"}, "home/Pictures"},
    {"ScreenshotsCountsFromTheStartFolder", {"--data", "data", "--screenshots", "shots"}, "shots"},
    {"ScreenshotsAbsoluteAfterTheEqualsSign", {"--screenshots=ABSOLUTE"}, "shots"},
};

class ScreenshotFolder : public WindowHost, public testing::WithParamInterface<ShotFolderCase> {
 protected:
  void SetUp() override {
    WindowHost::SetUp();
    saved_cwd_ = fs::current_path();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      if (const char* value = std::getenv(name)) saved_env_.emplace_back(name, value);
    }
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) unsetenv(name);
    for (const auto& [name, value] : saved_env_) setenv(name.c_str(), value.c_str(), 1);
    WindowHost::TearDown();
  }
  fs::path saved_cwd_;
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

TEST_P(ScreenshotFolder, IsFixedWhenTheProgramStarts) {
  const fs::path start = make_temp_dir("start");
  fs::create_directories(start / "data");
  fs::create_directories(start / "shots");
  fs::create_directories(start / "home");
  fs::current_path(start);
  setenv("HOME", (start / "home").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  std::vector<std::string> words = {"shot"};
  for (const std::string& option : GetParam().options) {
    const size_t at = option.find("ABSOLUTE");
    words.push_back(at == std::string::npos ? option : option.substr(0, at) + (start / "shots").string());
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  host::ProgramInfo program{
      .name = "shot",
      .summary = "takes one screenshot",
      .arguments = "",
      .main =
          [](std::span<const std::string>) {
            draw_quadrants();
            pc::delay_ms(30);
            host::push_window_input(key("f5", true));
            let_host_look();
            return host::window_title().find("Screenshot saved") != std::string::npos ? 0 : 1;
          },
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(host::run_program(static_cast<int>(argv.size()) - 1, argv.data(), program), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const fs::path shot = start / GetParam().folder / "shot-0001.png";
  EXPECT_EQ(out, shot.string() + "\n");
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(start / "data" / "shot-0001.png"));
  host::IndexedImage image;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png(shot.string(), &image, &error)) << error;
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.indices[199 * 320 + 319], 4);
}

INSTANTIATE_TEST_SUITE_P(Folders, ScreenshotFolder, testing::ValuesIn(kShotFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowHost, ClosingTheWindowEndsTheProgramAtOnceWithZero) {
  bool returned = false;
  const int status = run(1, [&]() {
    bios_set_mode(0x13);
    pc::delay_ms(20);
    host::push_window_input(typed(host::WindowInput::Close));
    read_mouse();  // its poll point sees the close
    returned = true;
    return 9;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned);
}

#endif  // GUIDE_HAVE_WINDOW

}  // namespace
