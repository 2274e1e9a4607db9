// guide_keys_xvfb_test.cpp - the guide without a mouse, in a real window
// system: screen-guide runs in a window on an X server of the test's own
// (Xvfb), and xdotool types as a user would: the arrows move the pointer,
// Space opens the help, another key closes it, Page Up and Page Down page,
// Escape ends the guide. What the window shows at each step is taken with
// the window's own screenshot key (Ctrl+F5) and must be the picture the
// headless guide shows after the same steps made with the mouse.
//
// The guide runs on real time beside the test, so the test never guesses how
// long a step takes: it takes screenshots, a bounded number, until one shows
// what the step must lead to.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>

#include "support/headless_run.h"
#include "support/x_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int LOOKS = 300;            // screenshots taken for one step at most
constexpr int LOOK_APART_MS = 100;    // between two of them: 30 s for a step at most
constexpr int GUIDE_READY_MS = 9000;  // the headless guide's title and first fade are over
constexpr int SETTLE_MS = 1500;       // a page change with its fade, or the popup, is done

// The guide as a child process on the test's display, ended with the test.
class GuideProcess {
 public:
  GuideProcess(const std::string& display, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {std::string(GUIDE_BIN_DIR) + "/screen-guide"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + fs::temp_directory_path().string()};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
          entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("HOME=", 0) != 0)
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The screenshots' paths it says on standard output are not the test's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  GuideProcess(const GuideProcess&) = delete;
  GuideProcess& operator=(const GuideProcess&) = delete;
  ~GuideProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  // The exit status once the guide has ended by itself, within the looks.
  std::optional<int> wait_for_exit() {
    for (int look = 0; look < LOOKS && !exited_; ++look) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_APART_MS));
    }
    return exited_ ? std::optional<int>(status_) : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
};

bool same_picture(const dosgfx::host::IndexedImage& a, const dosgfx::host::IndexedImage& b) {
  return a.width == b.width && a.height == b.height && a.indices == b.indices && a.palette == b.palette;
}

class GuideByKeys : public testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    x_.emplace(1280, 1024);
    if (!x_->ready()) GTEST_SKIP() << x_->why_not();
    shots_ = make_temp_dir("key-shots");
  }

  // Runs xdotool; false when it failed.
  bool act(const std::string& actions) {
    int status = 0;
    xdotool(x_->display(), actions, &status);
    return status == 0;
  }

  // The window's X id once it shows; "" when it never does.
  std::string window_id() {
    for (int look = 0; look < LOOKS; ++look) {
      int status = 0;
      std::string id = xdotool(x_->display(), "search --onlyvisible --name '^screen-guide'", &status);
      if (const size_t end = id.find('\n'); end != std::string::npos) id.resize(end);
      if (status == 0 && !id.empty()) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_APART_MS));
    }
    return "";
  }

  // Screenshots (Ctrl+F5), one after the other, until one shows expected.
  // The last one taken, when none did.
  testing::AssertionResult shows(const dosgfx::host::IndexedImage& expected, const char* step) {
    std::string last;
    for (int look = 0; look < LOOKS; ++look) {
      if (!act("key ctrl+F5")) return testing::AssertionFailure() << step << ": xdotool failed";
      // The host writes the file whole under its name, then says so.
      std::optional<std::string> taken;
      for (int wait = 0; wait < LOOKS && !taken; ++wait) {
        for (const auto& entry : fs::directory_iterator(shots_)) {
          const std::string name = entry.path().filename().string();
          if (entry.path().extension() == ".png" && name[0] != '.' && seen_.insert(name).second) taken = entry.path();
        }
        if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!taken) return testing::AssertionFailure() << step << ": no screenshot came";
      last = *taken;
      dosgfx::host::IndexedImage shot;
      std::string error;
      if (dosgfx::host::read_indexed_png(last, &shot, &error) && same_picture(shot, expected))
        return testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_APART_MS));
    }
    return testing::AssertionFailure() << step << ": the window never showed the headless picture; the last "
                                       << "screenshot is " << last;
  }

  std::optional<XServer> x_;
  std::string shots_;
  std::set<std::string> seen_;
};

// The headless guide's pictures after the same steps made with the mouse.
std::vector<dosgfx::host::IndexedImage> reference_pictures(const std::string& data) {
  const std::string dir = make_temp_dir("key-reference");
  const auto wait = [](int ms) { return "wait " + std::to_string(ms) + "\n"; };
  const auto snapshot = [&](const char* name) { return "snapshot " + dir + "/" + name + ".png\n"; };
  const std::string script = wait(GUIDE_READY_MS) + snapshot("ready") + "click left 250 60\n" + wait(SETTLE_MS) +
                             snapshot("help") + "key x\n" + wait(SETTLE_MS) + snapshot("closed") +
                             "click right 250 60\n" + wait(SETTLE_MS) + snapshot("page1") + "click right 250 150\n" +
                             wait(SETTLE_MS) + snapshot("page0") + "key esc\nwait 200\n";
  const ProgramRun run = run_headless("screen-guide", script, {"--data", data});
  EXPECT_EQ(run.status, 0) << describe(run);
  std::vector<dosgfx::host::IndexedImage> pictures;
  for (const char* name : {"ready", "help", "closed", "page1", "page0"}) {
    dosgfx::host::IndexedImage image;
    std::string error;
    EXPECT_TRUE(dosgfx::host::read_indexed_png(dir + "/" + name + ".png", &image, &error)) << error;
    pictures.push_back(std::move(image));
  }
  return pictures;
}

TEST_F(GuideByKeys, ArrowsSpaceAnotherKeyPageUpPageDownAndEscape) {
  const std::string data = copy_demo_data();
  const std::vector<dosgfx::host::IndexedImage> expected = reference_pictures(data);
  ASSERT_EQ(expected.size(), 5u);
  GuideProcess guide(x_->display(), {"--data", data, "--screenshots", shots_, "--scale", "2"});
  ASSERT_TRUE(guide.started());
  const std::string id = window_id();
  ASSERT_NE(id, "") << "the guide's window never showed";
  // The keys go where the X pointer is (no window manager gives focus): put it
  // over the window's bar-free top left corner, then leave it still. The
  // guide centres its own pointer when the title is over.
  ASSERT_TRUE(act("mousemove --window " + id + " 1 1"));
  ASSERT_TRUE(shows(expected[0], "the first picture"));

  // From the middle (160, 100) to (250, 60): with Shift 16 pixels a key, else 2.
  std::string moves = "key --delay 30";
  for (int i = 0; i < 5; ++i) moves += " shift+Right";
  for (int i = 0; i < 5; ++i) moves += " Right";
  for (int i = 0; i < 2; ++i) moves += " shift+Up";
  for (int i = 0; i < 4; ++i) moves += " Up";
  ASSERT_TRUE(act(moves + " space"));
  EXPECT_TRUE(shows(expected[1], "the help opened by Space"));
  ASSERT_TRUE(act("key x"));
  EXPECT_TRUE(shows(expected[2], "the help closed by another key"));
  ASSERT_TRUE(act("key Prior"));
  EXPECT_TRUE(shows(expected[3], "the next picture by Page Up"));
  ASSERT_TRUE(act("key Next"));
  EXPECT_TRUE(shows(expected[4], "the picture before by Page Down"));
  ASSERT_TRUE(act("key Escape"));
  EXPECT_EQ(guide.wait_for_exit(), std::optional<int>(0)) << "Escape did not end the guide";
}

}  // namespace
