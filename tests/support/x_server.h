// x_server.h - an X server of the test's own (Xvfb) for the window tests
// that go through a real window system, and xdotool to act on it as a user
// would. Started on a free display number, stopped with the test. No
// window manager runs on it, as on a kiosk's bare X server.
//
//   XServer x(1280, 1024);
//   if (!x.ready()) GTEST_SKIP() << x.why_not();
//   setenv("DISPLAY", x.display().c_str(), 1);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XServer {
 public:
  XServer(int width, int height);
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  bool ready() const { return !display_.empty(); }
  const std::string& why_not() const { return why_not_; }
  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_not_;
};

// Whether a program is on the PATH.
bool have_program(const std::string& name);

// Runs `xdotool ARGS` (a shell word list) on display and returns what it
// printed; sets *status to its exit status.
std::string xdotool(const std::string& display, const std::string& args, int* status = nullptr);

// The X screen as the X server holds it (its root window): what a user
// sees, whatever a program believes it drew.
struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// Reads display's screen 0 into *image; false with a reason when it cannot
// (no Xlib in this build, no connection, a screen that is not 24-bit colour).
bool read_screen(const std::string& display, ScreenImage* image, std::string* error);
