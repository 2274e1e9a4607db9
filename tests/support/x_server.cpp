// x_server.cpp - starting and stopping Xvfb, running xdotool, and reading
// the screen through Xlib.
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#ifdef TEST_HAVE_XLIB
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

constexpr int START_TIMEOUT_MS = 10'000;  // Xvfb writes its display number within this

}  // namespace

bool have_program(const std::string& name) {
  // The shell's own lookup decides: "command -v" exits with 0 when it finds the name, and its
  // output is thrown away.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

XServer::XServer(int width, int height) {
  if (!have_program("Xvfb")) {
    why_not_ = "Xvfb is not installed (Debian: xvfb)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why_not_ = "no pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Made into text before the fork, so the child needs only plain system calls before it becomes
  // Xvfb.
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    // Silences Xvfb. The pipe's write end is a separate descriptor and stays open across exec for
    // -displayfd.
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from the
    // parent, and the closing pipe tells the parent.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or a dead Xvfb would not show as end of file
  // and the read loop would wait out the timeout.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    why_not_ = "cannot start Xvfb";
    return;
  }
  // Xvfb writes the display number and a newline once it takes clients.
  std::string number;
  pollfd reader{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. The timeout applies to
  // each wait, not to the sum of them.
  while (number.find('\n') == std::string::npos && poll(&reader, 1, START_TIMEOUT_MS) == 1) {
    char buffer[16];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    // pid_ stays set here, so the destructor still ends and reaps the child.
    why_not_ = "Xvfb did not start";
    return;
  }
  // The text "99" and a newline become ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
  // After a failed fork pid_ is -1, and kill with -1 would signal every process this user may
  // signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits until the server is really gone and leaves no zombie behind.
  waitpid(pid_, &status, 0);
}

std::string xdotool(const std::string& display, const std::string& args, int* status) {
  // Bounded: a search for a window that never shows must not hang the test.
  const std::string command = "DISPLAY=" + display + " timeout 20 xdotool " + args + " 2>&1";
  // Error text is merged into the returned output. When the time limit strikes, timeout exits with
  // 124, which then arrives as the status.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  std::array<char, 256> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  const int code = pclose(pipe);
  // pclose gives a wait status, not an exit code; an end by signal is reported as -1.
  if (status != nullptr) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
  return out;
}

bool read_screen(const std::string& display, ScreenImage* image, std::string* error) {
#ifdef TEST_HAVE_XLIB
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) {
    *error = "cannot connect to " + display;
    return false;
  }
  const Window root = DefaultRootWindow(connection);
  XWindowAttributes attributes{};
  // The root window's size is the screen's size, so the capture covers all of it.
  XGetWindowAttributes(connection, root, &attributes);
  XImage* shot = XGetImage(connection, root, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  bool read = false;
  if (shot == nullptr) {
    *error = "XGetImage of the root window failed";
  } else if (shot->red_mask != 0xFF0000 || shot->green_mask != 0xFF00 || shot->blue_mask != 0xFF) {
    *error = "the screen is not 24-bit colour";
  } else {
    // The masks checked above mean a pixel value is already 0xRRGGBB; the loop only cuts off bits
    // above the low 24.
    image->width = attributes.width;
    image->height = attributes.height;
    image->rgb.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        image->rgb[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] =
            static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
      }
    }
    read = true;
  }
  // Success and failure both pass here once connected, so the image and the connection are
  // released either way.
  if (shot != nullptr) XDestroyImage(shot);
  XCloseDisplay(connection);
  return read;
#else
  (void)display;
  (void)image;
  *error = "this build has no Xlib to read the screen with (Debian: libx11-dev)";
  return false;
#endif
}
