// x_server.h - an X server of the test's own (Xvfb) for the window tests
// that go through a real window system, and xdotool to act on it as a user
// would. Started on a free display number, stopped with the test.
//
//   XServer x(1280, 1024);
//   if (!x.ready()) GTEST_SKIP() << x.why_not();
//   setenv("DISPLAY", x.display().c_str(), 1);
#pragma once

#include <sys/types.h>

#include <string>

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
