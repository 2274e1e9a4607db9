// host_script_test.cpp - the headless host: script parsing, virtual time,
// the end-of-script rule, snapshots, and the command line every program
// with a screen shares.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>
#include <png.h>

#include <dosgfx/app/guide.h>
#include <dosgfx/app/state.h>
#include <dosgfx/dosgfx.h>
#include <dosgfx/host/headless_host.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace fs = std::filesystem;

namespace {

using test_support::PrintTo;  // case records print as their names

// The schedule as text, one command a line: "TIME_MS action args".
std::string schedule_of(const host::Script& script) {
  // Times print in milliseconds as doubles, so 15000 us gives "15". Coordinates, buttons and key
  // codes print as the parser stored them, which lets the expected strings show the conversions
  // made while parsing.
  std::ostringstream out;
  for (const host::ScriptCommand& c : script.commands) {
    out << c.at_us / 1000.0 << " ";
    switch (c.action) {
      case host::Action::Move:
        out << "move " << c.x << " " << c.y;
        break;
      case host::Action::Press:
        out << "press " << c.button;
        break;
      case host::Action::Release:
        out << "release " << c.button;
        break;
      case host::Action::Key:
        // The cast to int makes the code print as a number; a byte-sized code would otherwise come
        // out as a character.
        out << "key " << int(c.code);
        break;
      case host::Action::ScanKey:
        out << "scan " << int(c.code);
        break;
      case host::Action::Snapshot:
        // Prints the file name alone. The parser joins a relative path to the base folder, so the
        // full path would tie the expected text to the machine's temporary directory.
        out << "snapshot " << fs::path(c.path).filename().string();
        break;
      case host::Action::Record:
        out << "record " << fs::path(c.path).filename().string();
        break;
      case host::Action::Stop:
        out << "stop";
        break;
    }
    out << "\n";
  }
  // The end line carries no newline, so the expected strings in the table must not end in one
  // either.
  out << "end " << script.end_us / 1000.0;
  return out.str();
}

// ---- Parsing ---------------------------------------------------------------

struct ParseCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold
  // nothing but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* script;
  // What schedule_of must return, compared as a whole string, so order and spacing count.
  const char* schedule;
};

// The expectations fix three conversions. The x of a position is doubled, as the mouse driver
// counts it in a 320-wide mode: "move 319 199" becomes 638 199. Buttons become bits: left 1, right
// 2, middle 4. A click is a press, a release 50 ms later and another 50 ms of waiting, so the key
// after a click at 0 falls at 100. Non-ASCII keys are given in UTF-8 and stored as code page 437
// bytes: C3 A4 becomes 132 and C3 9F becomes 225.
const ParseCase kParseCases[] = {
    {"WaitsAddUp", "wait 10\nwait 5\nmove 1 2\nwait 0\n", "15 move 2 2\nend 15"},
    {"CommentsBlankLinesAndCrLf", "# a comment\n\n  move 3 4   # after a command\r\n\t\nkey a\r\n",
     "0 move 6 4\n0 key 97\nend 0"},
    {"ClickAtAPosition", "click left 10 20\nkey b", "0 move 20 20\n0 press 1\n50 release 1\n100 key 98\nend 100"},
    {"ClickWhereThePointerIs", "wait 1\nclick middle", "1 press 4\n51 release 4\nend 101"},
    {"CommandsWithoutAWaitShareTheirMoment", "press left\npress right\nwait 20\nrelease left\nrelease right",
     "0 press 1\n0 press 2\n20 release 1\n20 release 2\nend 20"},
    {"PictureCorners", "move 0 0\nmove 319 199", "0 move 0 0\n0 move 638 199\nend 0"},
    {"CharactersAndNamedKeys",
     "key A\nkey ~\nkey esc\nkey enter\nkey space\nkey tab\nkey backspace\nkey ESC\nkey \xC3\xA4\nkey \xC3\x9F",
     "0 key 65\n0 key 126\n0 key 27\n0 key 13\n0 key 32\n0 key 9\n0 key 8\n0 key 27\n0 key 132\n0 key 225\nend 0"},
    {"KeysWithoutACharacter",
     "key up\nkey down\nkey left\nkey right\nkey home\nkey end\nkey pgup\nkey pgdn\nkey ins\nkey del\nkey f1\n"
     "key F10",
     "0 scan 72\n0 scan 80\n0 scan 75\n0 scan 77\n0 scan 71\n0 scan 79\n0 scan 73\n0 scan 81\n0 scan 82\n"
     "0 scan 83\n0 scan 59\n0 scan 68\nend 0"},
    {"SnapshotAndCaseOfCommands", "WAIT 7\nSnapshot shot.png\nPress LEFT", "7 snapshot shot.png\n7 press 1\nend 7"},
    {"RecordThenStop", "record run.gif\nwait 30\nStop\nrecord again.gif",
     "0 record run.gif\n30 stop\n"
     "30 record again.gif\nend 30"},
};

// An empty fixture that serves to attach the table to the test below.
class ScriptParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParse, GivesTheSchedule) {
  host::Script script;
  std::string error;
  // The temporary directory serves as base folder because the snapshot and record cases name
  // files, and the parser refuses a file whose folder does not exist.
  ASSERT_TRUE(host::parse_script(GetParam().script, "s.txt", fs::temp_directory_path(), &script, &error)) << error;
  EXPECT_EQ(schedule_of(script), GetParam().schedule);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParsePaths, SnapshotPathsCountFromTheBaseFolder) {
  const fs::path base = test_output_dir();
  // The folder has to exist before parsing, or "snapshot sub/a.png" would be refused as an error.
  fs::create_directories(base / "sub");
  host::Script script;
  std::string error;
  ASSERT_TRUE(host::parse_script("snapshot sub/a.png\nsnapshot /tmp/b.png\n", "s.txt", base, &script, &error)) << error;
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].path, (base / "sub" / "a.png").string());
  // An absolute path replaces the base folder instead of being appended to it.
  EXPECT_EQ(script.commands[1].path, "/tmp/b.png");
}

struct ErrorCase {
  const char* name;
  const char* script;
  int line;
  // A fragment that must occur somewhere in the message, so the rest of the wording may change
  // without breaking the case.
  const char* says;
};

// The longest accepted wait is checked from just above: a day is 86400000 ms, and 86400001 is
// refused. The recording cases show that the parser follows whether a recording is on from line to
// line, so a second record or a stray stop fails before anything runs.
const ErrorCase kErrorCases[] = {
    {"UnknownCommand", "wait 1\n\njump 3", 3, "unknown command 'jump'"},
    {"WaitWithoutNumber", "wait", 1, "wait takes one number"},
    {"WaitNegative", "# c\nwait -5", 2, "'-5' is not a number"},
    {"WaitWithUnit", "wait 10ms", 1, "'10ms' is not a number"},
    {"WaitBeyondADay", "wait 86400001", 1, "not a number of milliseconds"},
    {"WaitHuge", "wait 99999999999999999999999", 1, "not a number of milliseconds"},
    {"MoveOffThePicture", "move 320 0", 1, "is not a pixel of the 320x200 picture"},
    {"MoveBelowThePicture", "move 0 200", 1, "is not a pixel"},
    {"MoveMissingY", "move 5", 1, "move takes two numbers"},
    {"UnknownButton", "press thumb", 1, "unknown button 'thumb'"},
    {"ReleaseWithoutButton", "release", 1, "release takes one button"},
    {"ClickWithHalfAPosition", "click left 10", 1, "click takes a button"},
    {"ClickPositionOff", "click right 10 999", 1, "is not a pixel"},
    {"UnknownKeyName", "key escape", 1, "unknown key 'escape'"},
    {"TwoKeys", "key a b", 1, "key takes one key"},
    {"KeyWithoutKey", "key", 1, "key takes one key"},
    {"SnapshotIntoMissingFolder", "snapshot no/such/folder/x.png", 1, "does not exist"},
    {"SnapshotWithSpaces", "snapshot a b.png", 1, "snapshot takes one file name"},
    {"RecordIntoMissingFolder", "record no/such/folder/x.gif", 1, "record: folder"},
    {"RecordWhileRecording", "record a.gif\nwait 5\nrecord b.gif", 3, "a recording is already on"},
    {"StopWithoutRecording", "wait 5\nstop", 2, "no recording is on"},
    {"StopWithAWord", "record a.gif\nstop now", 2, "stop takes nothing"},
};

class ScriptErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, NameTheFileAndLine) {
  host::Script script;
  std::string error;
  ASSERT_FALSE(host::parse_script(GetParam().script, "bad.txt", fs::temp_directory_path(), &script, &error));
  const std::string prefix = "bad.txt:" + std::to_string(GetParam().line) + ": ";
  EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptErrors, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Running on the virtual clock -----------------------------------------

host::Script parsed(const std::string& text) {
  // Shared by the tests that run a script. It parses under the name run.txt, which the expected
  // diagnostics quote, and against the test's output folder, so a relative snapshot name is the
  // file that output_path gives for the same name.
  host::Script script;
  std::string error;
  // This has to be an EXPECT: GoogleTest's ASSERT macros return without a value and do not compile
  // in a function that returns one. After a failure the caller goes on with whatever the parser
  // left in the script.
  EXPECT_TRUE(host::parse_script(text, "run.txt", test_output_dir(), &script, &error)) << error;
  return script;
}

// Base fixture for tests that run a program function under the headless host. Parameterised
// fixtures further down derive from it to add their case tables.
class HeadlessRun : public testing::Test {
 protected:
  // Returns the status of the whole run: the program's own value when it finishes, or the host's
  // when the host ends it, such as SCRIPT_EXIT_STATUS.
  int run(const std::string& text, const std::function<int()>& main) {
    return host::run_headless(parsed(text), "test-program", main, diagnostics_);
  }
  // Collects the host's warnings and errors, so tests can check them or add them to a failure
  // message.
  std::ostringstream diagnostics_;
};

TEST_F(HeadlessRun, FeedsInputsAtTheirTimesAndEndsWithTheProgram) {
  struct Seen {
    uint64_t at_us;
    MouseReading mouse;
  };
  std::vector<Seen> seen;
  std::vector<std::pair<uint64_t, uint8_t>> keys;
  const int status =
      run("wait 100\nmove 10 20\npress left\nwait 30\nrelease left\nwait 20\nkey esc\nkey f1\nwait 5000\nsnapshot "
          "never.png\n",
          [&]() {
            bios_set_mode(0x13);
            // Taken before the loop so that the list below holds changes and not the starting
            // state.
            MouseReading last = read_mouse();
            for (;;) {
              const MouseReading now = read_mouse();
              // The move and the left press share the moment 100 ms, so they arrive as one changed
              // reading. With the release that makes two entries, not three.
              if (!(now == last)) seen.push_back({pc::now_us(), now});
              last = now;
              while (pc::key_waiting()) {
                keys.emplace_back(pc::now_us(), pc::read_key());
                // A key without a character arrives as two bytes, 0 and then its scan code. F1
                // gives 0 and 0x3B, and returning on the second byte ends the program before the
                // 5000 ms wait and the last snapshot.
                if (keys.back().second == 0x3B) return 7;
              }
            }
          });
  EXPECT_EQ(status, 7) << diagnostics_.str();
  // One frame at 70 Hz, rounded up: 1000000 / 70 is 14285 in integers, plus 1 gives 14286 us. A
  // polling program may see an input up to that much after its scripted time.
  constexpr uint64_t FRAME_US = 1'000'000 / 70 + 1;
  ASSERT_EQ(seen.size(), 2u);
  // Pixel column 10 reads back as 20 because the driver's x is doubled in this mode; y stays as it
  // is.
  EXPECT_EQ(seen[0].mouse, (MouseReading{1, 20, 20}));
  EXPECT_GE(seen[0].at_us, 100'000u);
  EXPECT_LE(seen[0].at_us, 100'000u + FRAME_US);
  EXPECT_EQ(seen[1].mouse, (MouseReading{0, 20, 20}));
  EXPECT_GE(seen[1].at_us, 130'000u);
  EXPECT_LE(seen[1].at_us, 130'000u + FRAME_US);
  // Escape gives one byte and F1 two, which makes three in all.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].second, 27);
  EXPECT_EQ(keys[1].second, 0);
  EXPECT_EQ(keys[2].second, 0x3B);
  EXPECT_GE(keys[0].first, 150'000u);
  // The program ended before the rest of the script ran.
  EXPECT_FALSE(fs::exists(output_path("never.png")));
  EXPECT_EQ(diagnostics_.str(), "");
}

// The driver takes each change at the moment of its command. A press and
// release at one moment are a tap, seen once if the program reads within
// 100 ms; a longer click while the program reads nothing goes unseen, as on
// a PC; presses of different buttons at one moment are held together.
struct ButtonCase {
  // The name under which the case appears in the test list.
  const char* name;
  std::string script;          // "key esc" follows, to end the program
  uint32_t busy_ms;            // the program does not look at the mouse for this long first
  std::vector<uint16_t> seen;  // the button states the program's reads see, each change once
};

// Two cases mark the 100 ms limit. A tap at 100 ms is 80 ms old when a program busy for 180 ms
// first looks, so it is seen as 2 and then 0; a program busy for 250 ms looks 150 ms later and
// sees nothing. In the case with unread clicks the left button is last released at 560 ms, reading
// starts at 700 ms and the middle button goes down at 800 ms, so the result is 4 and 0.
const ButtonCase kButtonCases[] = {
    {"PressAndReleaseAtOneMoment", "wait 100\npress left\nrelease left\nwait 100\n", 0, {1, 0}},
    {"TwoClicksAtOneMoment",
     "wait 100\npress left\nrelease left\npress left\nrelease left\nwait 100\n",
     0,
     {1, 0, 1, 0}},
    {"BothButtonsAtOneMoment", "wait 100\npress left\npress right\nrelease left\nrelease right\nwait 100\n", 0, {3, 0}},
    {"MiddleAtOneMoment", "wait 100\npress middle\nrelease middle\nwait 100\n", 0, {4, 0}},
    {"TapWhileTheProgramIsBusyIsSeenWithin100Ms", "wait 100\npress right\nrelease right\nwait 300\n", 180, {2, 0}},
    {"TapWhileTheProgramIsBusyLongerIsLost", "wait 100\npress right\nrelease right\nwait 300\n", 250, {}},
    {"ClickWhileTheProgramIsBusyIsLost", "wait 100\nclick right\nwait 2000\n", 1000, {}},
    {"UnreadClicksAreLostAndTheMiddleIsSeenWhenHeld",
     "wait 500\npress left\nwait 30\nrelease left\nwait 10\npress left\nwait 20\nrelease left\nwait 240\n"
     "press middle\nwait 100\nrelease middle\nwait 100\n",
     700,
     {4, 0}},
    {"ReleaseAndPressAgainAtOneMomentIsNotSeen",
     "wait 100\npress left\nwait 100\nrelease left\npress left\nwait 100\nrelease left\nwait 100\n",
     0,
     {1, 0}},
    {"PressOfAHeldButtonChangesNothing",
     "wait 100\npress left\npress left\nwait 50\nrelease left\nwait 100\n",
     0,
     {1, 0}},
    {"HeldLongSeenOnce", "wait 100\npress left\nwait 500\nrelease left\nwait 100\n", 0, {1, 0}},
};

// Takes run and the diagnostics from HeadlessRun and adds the case table.
class HeadlessButtons : public HeadlessRun, public testing::WithParamInterface<ButtonCase> {};

TEST_P(HeadlessButtons, AreSeenAsADriverReportsThem) {
  const ButtonCase& c = GetParam();
  std::vector<uint16_t> seen;
  const int status = run(c.script + "key esc\nwait 100\n", [&]() {
    // Lets virtual time pass without a mouse read, so inputs due in that span reach the driver
    // unobserved.
    pc::delay_ms(c.busy_ms);
    // Starting from no buttons means a first reading of 0 adds nothing, which is why the lost
    // clicks are expected to give an empty list.
    uint16_t last = 0;
    for (;;) {
      const uint16_t now = read_mouse().buttons;
      if (now != last) seen.push_back(now);
      last = now;
      // Escape comes after the case's last wait, so the loop ends once the scripted button changes
      // have had their time.
      if (pc::key_waiting() && pc::read_key() == 27) return 0;
    }
  });
  EXPECT_EQ(status, 0) << diagnostics_.str();
  EXPECT_EQ(seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HeadlessButtons, testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessRun, ASnapshotDuringASleepShowsTheDacOfItsMoment) {
  // The program steps entry 1 up by one every 10 ms inside one long run of
  // delays; the snapshot at 255 ms must see step 25, not the last one.
  const std::string shot = output_path("mid.png");
  const int status = run("wait 255\nsnapshot mid.png\n", [&]() {
    bios_set_mode(0x13);
    for (uint8_t step = 0; step < 64; ++step) {
      // Step n is set at n * 10 ms and holds until the next one. Step 25 covers 250 to 260 ms,
      // which contains the snapshot at 255 ms.
      set_dac_entry(1, step, 63 - step, 0);
      pc::delay_ms(10);
    }
    return 3;
  });
  // The 64 steps last 640 ms, well past the script's end at 255 ms, yet the program still finishes
  // with its own status.
  EXPECT_EQ(status, 3) << diagnostics_.str();
  host::IndexedImage image;
  ASSERT_TRUE(load_snapshot(shot, &image));
  // Three bytes for each of 256 entries. Entry 1 starts at byte 3, so dac[3] is its red and dac[4]
  // its green.
  std::array<uint8_t, 768> dac{};
  ASSERT_TRUE(snapshot_dac(image, &dac));
  // Red counts up and green counts down, so the pair confirms both the step and the order of the
  // components.
  EXPECT_EQ(dac[3], 25);
  EXPECT_EQ(dac[4], 63 - 25);
}

TEST_F(HeadlessRun, TheLastInputOfAScriptStillCounts) {
  // The script ends the moment it types Escape: the program must see it
  // rather than be judged still running.
  const int status = run("wait 40\nkey esc", []() {
    for (;;) {
      if (pc::key_waiting() && pc::read_key() == 27) return 0;
    }
  });
  EXPECT_EQ(status, 0) << diagnostics_.str();
}

struct StillRunningCase {
  const char* name;
  // A plain function pointer; the lambdas in the table capture nothing and so convert to it.
  void (*loop)();  // never returns
};

// Each loop enters the PC layer by another route: a mouse read, a key check, a port read, a bare
// poll and a sleep. The end of the script has to stop a program on all of these.
const StillRunningCase kStillRunningCases[] = {
    {"WaitingForTheMouse",
     [] {
       for (;;) read_mouse();
     }},
    {"WaitingForAKey",
     [] {
       for (;;) (void)pc::key_waiting();
     }},
    {"SpinningOnTheRetraceBit",
     [] {
       for (;;) (void)pc::inb(vga::INPUT_STATUS_1);
     }},
    {"OnlyEverPolling",
     [] {
       for (;;) pc::host().poll();
     }},
    {"SleepingForEver",
     [] {
       for (;;) pc::delay_ms(500);
     }},
};

class ScriptEnd : public HeadlessRun, public testing::WithParamInterface<StillRunningCase> {};

TEST_P(ScriptEnd, WithTheProgramStillRunningGives124) {
  // Receives the virtual time at which the program was stopped.
  uint64_t last_seen_us = 0;
  const int status = run("wait 200\nmove 5 5\nwait 300\n", [&]() -> int {
    bios_set_mode(0x13);
    // The loop does not return, so no statement after it could note the time. The destructor does
    // it instead, when the host's exception unwinds this function.
    struct Clock {
      uint64_t* seen;
      ~Clock() { *seen = pc::now_us(); }
    } clock{&last_seen_us};
    GetParam().loop();
    return 0;
  });
  // The host's own status replaces the program's, since the program did not get to return one.
  EXPECT_EQ(status, host::SCRIPT_EXIT_STATUS);
  EXPECT_NE(diagnostics_.str().find("test-program: the script run.txt ended while the program was still running"),
            std::string::npos)
      << diagnostics_.str();
  // Judged no earlier than the end plus its grace, and no later than the
  // stall limit.
  EXPECT_GE(last_seen_us, 500'000u + host::END_GRACE_US);
  EXPECT_LE(last_seen_us, 500'000u + host::STALL_GRACE_US + 1'000'000u);
}

INSTANTIATE_TEST_SUITE_P(Programs, ScriptEnd, testing::ValuesIn(kStillRunningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Programs whose empty polls only wait for input --------------------------------

// The headless host behind a count of the calls the PC makes of it (the
// host steps) that begin within [from_us, to_us).
class CountingHost : public pc::Host {
 public:
  // Keeps a reference to the inner host, which must therefore outlive this object. The window is
  // half open: a step at from_us counts, one at to_us does not.
  CountingHost(pc::Host& inner, uint64_t from_us, uint64_t to_us) : inner_(inner), from_us_(from_us), to_us_(to_us) {}
  uint64_t now_us() override { return inner_.now_us(); }
  // The count comes first, since the forwarded call may move virtual time on. Counting afterwards
  // would place a sleep by its end, and a long one begun inside the window could fall outside it.
  void sleep_until(uint64_t t_us) override { count(), inner_.sleep_until(t_us); }
  void idle_until(uint64_t deadline_us) override { count(), inner_.idle_until(deadline_us); }
  void wait_for_input(uint64_t cap_us) override { count(), inner_.wait_for_input(cap_us); }
  void poll() override { count(), inner_.poll(); }
  // Setting a mode and reading the clock are passed on uncounted, because they are not steps that
  // wait or poll.
  void mode_set(uint8_t mode) override { inner_.mode_set(mode); }
  uint64_t steps = 0;

 private:
  // Reads the clock from the inner host directly, so counting has no effect on the count itself.
  void count() {
    const uint64_t now = inner_.now_us();
    if (now >= from_us_ && now < to_us_) ++steps;
  }
  pc::Host& inner_;
  uint64_t from_us_, to_us_;
};

// The guide and two small programs that poll the keyboard and the mouse.
struct WaitingProgram {
  const char* name;
  // Set when the program makes the declaration once, before its loop.
  bool declared;     // declares that its empty polls only wait for input
  // Such a program can see time pass between polls, so the host cannot skip ahead even when the
  // declaration was made.
  bool reads_clock;  // reads the clock after every poll
};

int poll_until_escape(const WaitingProgram& program) {
  bios_set_mode(0x13);
  if (program.declared) pc::declare_empty_polls_wait_for_input();
  for (;;) {
    if (pc::key_waiting() && pc::read_key() == 27) return 0;
    // The clock is read after the key check and again after the mouse read, so neither poll is
    // followed directly by the next one.
    if (program.reads_clock) (void)pc::now_us();
    (void)read_mouse();
    if (program.reads_clock) (void)pc::now_us();
  }
}

// Runs a program headless on script, counting the host steps that begin in
// [from_us, to_us); returns the program's exit status.
int run_counting(const std::string& script, const std::function<int()>& main, uint64_t from_us, uint64_t to_us,
                 uint64_t* steps, std::ostream& diagnostics) {
  // Starts from a fresh machine, so a mode, a key or a declaration left by an earlier program
  // cannot change the count.
  pc::reset_machine();
  host::HeadlessHost headless(parsed(script), "test-program", diagnostics);
  // The wrapper is the host that gets attached, so the PC layer's calls pass through the counter
  // before they reach the headless host.
  CountingHost counting(headless, from_us, to_us);
  pc::attach_host(&counting);
  int status = 0;
  try {
    status = main();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  // Both hosts are locals of this function, so the PC layer has to let go of them before they are
  // destroyed.
  pc::attach_host(nullptr);
  *steps = counting.steps;
  return status;
}

// 24 * 60 * 60 seconds in microseconds. The type must be 64 bits wide, as the value does not fit
// in 32.
constexpr uint64_t A_DAY_US = 86'400'000'000;
// A generous ceiling that still tells waiting from polling: one step a frame for a day at 70 Hz
// would be about six million.
constexpr uint64_t MOST_STEPS_IN_A_DAY = 100;

class HeadlessWaitForInput : public HeadlessRun, public testing::WithParamInterface<WaitingProgram> {};

const WaitingProgram kWaitingPrograms[] = {
    {"Declared", true, false},
    {"NotDeclared", false, false},
    {"DeclaredButReadingTheClock", true, true},
};

// A program that declared its polls only wait for input takes a few host
// steps for a day with nothing happening; any other keeps one a frame
// (a second is enough to see that).
TEST_P(HeadlessWaitForInput, ADayWithNothingHappeningTakesAFewStepsOnlyWhenDeclared) {
  const WaitingProgram& program = GetParam();
  // The declaration counts for nothing once the program reads the clock between polls, so such a
  // program is held to the rule for undeclared ones.
  const bool waits = program.declared && !program.reads_clock;
  // Simulating a day frame by frame would be slow, so programs that do not wait get one second.
  const uint64_t quiet_us = waits ? A_DAY_US : 1'000'000;
  uint64_t steps = 0;
  // The first 100 ms are left out of the window, which keeps start-up and the mode change from
  // being counted. Escape falls exactly at the window's end and is left out too.
  const int status = run_counting(
      "wait 100\nwait " + std::to_string(quiet_us / 1000) + "\nkey esc\nwait 100\n",
      [&] { return poll_until_escape(program); }, 100'000, 100'000 + quiet_us, &steps, diagnostics_);
  EXPECT_EQ(status, 0) << diagnostics_.str();
  std::cout << "[ host steps ] " << steps << " in " << quiet_us / 1000 << " ms of virtual time\n";
  if (waits) {
    EXPECT_LE(steps, MOST_STEPS_IN_A_DAY);
  } else {
    // For the quiet second this bound is FRAMES_PER_SECOND itself: 1000000 * rate / 1000000.
    EXPECT_GE(steps, quiet_us * pc::FRAMES_PER_SECOND / 1'000'000) << "fewer host steps than frames";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HeadlessWaitForInput, testing::ValuesIn(kWaitingPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The guide in its browser loop: a day with nothing happening, then a click
// that opens the help scroll, which is seen at once.
TEST_F(HeadlessRun, TheGuideWaitsADayForInputInAFewHostSteps) {
  const fs::path before = fs::current_path();
  // guide_main is called directly, without the command line that would turn --data into the
  // current folder, so the test changes folder itself.
  fs::current_path(GUIDE_DEMO_DATA_DIR);
  // The guide runs inside the test process, where its state outlives a run. It is reset here and
  // again afterwards, so neither this test nor a later one starts from leftovers.
  reset_app();
  reset_library();
  constexpr uint64_t LOOP_US = 9'000'000;  // the title and picture 0's fade-in are over
  const std::string shot = output_path("after-a-day.png");
  uint64_t steps = 0;
  const int status = run_counting(
      "wait 9000\nwait 86400000\nclick left 60 60\nwait 300\nsnapshot " + shot +
          "\nkey esc\nwait 300\nkey esc\nwait 100\n",
      [] {
        pc::declare_empty_polls_wait_for_input();
        return guide_main();
      },
      LOOP_US, LOOP_US + A_DAY_US, &steps, diagnostics_);
  reset_app();
  // The current folder belongs to the whole process. It is restored before the first assertion
  // that could leave the test early.
  fs::current_path(before);
  EXPECT_EQ(status, 0) << diagnostics_.str();
  std::cout << "[ host steps ] the guide: " << steps << " in a day\n";
  EXPECT_LE(steps, MOST_STEPS_IN_A_DAY);
  // The click after the day opened the scroll over picture 0.
  host::IndexedImage image;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png(shot, &image, &error)) << error;
  // The file is compared byte for byte with the snapshot's indices, so it has to hold one byte per
  // pixel and no header; the size check guards the loop below as well.
  const std::string picture0 = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/SCREEN.TSC");
  ASSERT_EQ(picture0.size(), image.indices.size());
  size_t differing = 0;
  // The cast matters where char is signed: a stored index of 200 would otherwise be read as -56
  // and count as different from 200.
  for (size_t i = 0; i < picture0.size(); ++i) differing += static_cast<uint8_t>(picture0[i]) != image.indices[i];
  // The threshold asks for a large changed area, so a few differing pixels cannot pass for an open
  // scroll.
  EXPECT_GT(differing, 1000u) << "no help scroll over picture 0";
}

TEST_F(HeadlessRun, SnapshotInTextModeWarnsAndLeavesNoFile) {
  const std::string shot = output_path("text.png");
  // A stale file from an earlier run could be taken for this run's picture, so the host has to
  // remove it even when it cannot write a new one.
  ASSERT_TRUE(write_file(shot, "left from an earlier run"));
  // Sets no graphics mode, so the machine is still in text mode when the snapshot falls due.
  const int status = run("snapshot text.png\nwait 10\n", []() {
    pc::delay_ms(20);
    return 0;
  });
  // The missing picture is reported as a warning and the program's status stands, unlike a failed
  // write, which ends the run with 1.
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_NE(diagnostics_.str().find("run.txt:1: no graphics picture on screen (text mode)"), std::string::npos)
      << diagnostics_.str();
}

TEST_F(HeadlessRun, ASnapshotThatCannotBeWrittenStopsTheRun) {
  // The folder exists while the script is parsed, since the parser refuses a missing one, and is
  // removed before the run. That moves the failure to the moment of writing.
  const std::string folder = make_temp_dir("gone");
  host::Script script = parsed("wait 10\nsnapshot " + folder + "/x.png\nwait 10\n");
  fs::remove_all(folder);
  // Calls the host directly, because the fixture's run parses and runs in one step and leaves no
  // room to remove the folder in between.
  const int status = host::run_headless(
      script, "test-program",
      []() {
        bios_set_mode(0x13);
        pc::delay_ms(100);
        return 0;
      },
      diagnostics_);
  // The program would have returned 0, so a 1 shows that the host stopped it.
  EXPECT_EQ(status, 1);
  EXPECT_NE(diagnostics_.str().find("cannot create"), std::string::npos) << diagnostics_.str();
}

// ---- Snapshot format --------------------------------------------------------

struct ModeCase {
  const char* name;
  uint8_t mode;
  // The size expected both of the scan-out and of the PNG.
  int width, height;
};

const ModeCase kModeCases[] = {
    {"Mode13", 0x13, 320, 200},
    {"Mode12", 0x12, 640, 480},
};

// Runs the same format checks once for each mode in the table.
class SnapshotFormat : public HeadlessRun, public testing::WithParamInterface<ModeCase> {};

TEST_P(SnapshotFormat, IsAnEightBitIndexedPngOfTheScanOutWithTheWidenedDac) {
  const std::string shot = output_path("shot.png");
  pc::Picture shown;
  const int status = run("wait 20\nsnapshot shot.png\n", [&]() {
    bios_set_mode(GetParam().mode);
    // The 16 entries are all that mode 12h can show, and entry * 4 reaches 60 at most, which stays
    // within the DAC's 6 bits. Red rises with the entry while blue falls, so swapped components or
    // entries would show.
    for (int entry = 0; entry < 16; ++entry) {
      set_dac_entry(static_cast<uint8_t>(entry), static_cast<uint8_t>(entry * 4), 63, static_cast<uint8_t>(63 - entry));
    }
    pc::delay_ms(40);
    // Taken at 40 ms, after the snapshot at 20 ms. Nothing is drawn in between, so the two must
    // agree.
    shown = pc::scan_out();
    return 0;
  });
  ASSERT_EQ(status, 0) << diagnostics_.str();

  // The file itself: 8-bit palette PNG with all 256 entries.
  png_image file{};
  file.version = PNG_IMAGE_VERSION;
  // libpng's simplified API returns 0 on failure and puts the reason in message.
  ASSERT_NE(png_image_begin_read_from_file(&file, shot.c_str()), 0) << file.message;
  EXPECT_EQ(int(file.width), GetParam().width);
  EXPECT_EQ(int(file.height), GetParam().height);
  EXPECT_NE(file.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_EQ(file.colormap_entries, 256u);
  // The read is begun to look at the header and is not finished, so the image's resources have to
  // be freed by hand.
  png_image_free(&file);

  // Its contents: the scan-out's indices and the DAC, each 6-bit v as (v << 2) | (v >> 4).
  ASSERT_EQ(shown.width, GetParam().width);
  EXPECT_TRUE(snapshot_matches(shot, expected_picture(shown)));
  host::IndexedImage image;
  ASSERT_TRUE(load_snapshot(shot, &image));
  // Entry 5 was set to red 5 * 4 = 20, green 63 and blue 63 - 5 = 58. Widened to 8 bits, 20 gives
  // 80 | 1 = 81, 63 gives 252 | 3 = 255 and 58 gives 232 | 3 = 235.
  EXPECT_EQ(image.palette[5 * 3], (20 << 2) | (20 >> 4));
  EXPECT_EQ(image.palette[5 * 3 + 1], 255);
  EXPECT_EQ(image.palette[5 * 3 + 2], (58 << 2) | (58 >> 4));
}

INSTANTIATE_TEST_SUITE_P(Modes, SnapshotFormat, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IndexedPng, RoundTripsIndicesAndPalette) {
  host::IndexedImage written;
  // An odd width, different from the height, would expose row padding or swapped dimensions.
  written.width = 37;
  written.height = 11;
  // A fixed seed makes the noise the same in each run. The unsigned arithmetic wraps by
  // definition, and bits 16 to 23 are used because the low bits of such a generator repeat
  // quickly.
  uint32_t seed = 12345;
  for (int i = 0; i < written.width * written.height; ++i) {
    seed = seed * 1103515245 + 12345;
    written.indices.push_back(static_cast<uint8_t>(seed >> 16));
  }
  // Multiplying by 7 gives neighbouring bytes different values, wrapping at 256, so a shifted
  // palette would not compare equal.
  for (size_t i = 0; i < written.palette.size(); ++i) written.palette[i] = static_cast<uint8_t>(i * 7);
  const std::string path = output_path("round.png");
  std::string error;
  ASSERT_TRUE(
      host::write_indexed_png(path, written.width, written.height, written.indices.data(), written.palette, &error))
      << error;
  // No partial file may stay beside the finished picture after a successful write.
  EXPECT_FALSE(fs::exists(path + ".part"));
  host::IndexedImage read;
  ASSERT_TRUE(host::read_indexed_png(path, &read, &error)) << error;
  EXPECT_EQ(read.width, written.width);
  EXPECT_EQ(read.height, written.height);
  EXPECT_EQ(read.indices, written.indices);
  EXPECT_EQ(read.palette, written.palette);
}

TEST(IndexedPng, RefusesWhatIsNotAnIndexedPicture) {
  const std::string dir = test_output_dir();
  // A true-colour PNG, a truncated indexed one, and no PNG at all.
  const std::string rgb = dir + "/rgb.png";
  {
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    file.width = 4;
    file.height = 4;
    file.format = PNG_FORMAT_RGB;
    // 4 * 4 pixels of three bytes each. This is a valid PNG, so it must be refused for its format
    // and not for damage.
    const std::vector<uint8_t> pixels(4 * 4 * 3, 200);
    ASSERT_NE(png_image_write_to_file(&file, rgb.c_str(), 0, pixels.data(), 0, nullptr), 0) << file.message;
  }
  const std::string whole = dir + "/whole.png";
  const std::vector<uint8_t> indices(64 * 64, 3);
  std::string error;
  ASSERT_TRUE(host::write_indexed_png(whole, 64, 64, indices.data(), {}, &error)) << error;
  const std::string bytes = read_file(whole);
  const std::string truncated = dir + "/truncated.png";
  // Half of a good file keeps the signature and the start intact, so the reader has to notice the
  // missing rest while decoding.
  ASSERT_TRUE(write_file(truncated, bytes.substr(0, bytes.size() / 2)));
  const std::string text = dir + "/text.png";
  ASSERT_TRUE(write_file(text, "not a picture"));

  for (const std::string& path : {rgb, truncated, text, dir + "/missing.png"}) {
    host::IndexedImage image;
    error.clear();
    EXPECT_FALSE(host::read_indexed_png(path, &image, &error)) << path;
    // The message must begin with the path, so a caller can print it as it is.
    EXPECT_EQ(error.substr(0, path.size()), path) << error;
    // Allows two characters for a separator after the path and asks for at least one more, so that
    // a reason is really given.
    EXPECT_GT(error.size(), path.size() + 2) << "no reason given";
  }
  // A zero width has to be refused before a file is created, which the next check confirms.
  EXPECT_FALSE(host::write_indexed_png(dir + "/empty.png", 0, 10, indices.data(), {}, &error));
  EXPECT_FALSE(fs::exists(dir + "/empty.png"));
}

// ---- Snapshot comparison (the helper other tests rely on) --------------------

class SnapshotCompare : public testing::Test {
 protected:
  // Writes an 8 by 4 picture filled with index 1 and derives the expectation from the same
  // picture. The two match at first, and each test then alters expected_ to create its difference.
  void SetUp() override {
    pc::Picture picture;
    picture.width = 8;
    picture.height = 4;
    picture.pixels.assign(32, 1);
    picture.dac[3] = 63;      // entry 1 red
    // Byte 6 starts entry 2, and offset 2 within an entry is blue.
    picture.dac[6 + 2] = 63;  // entry 2 blue
    shot_ = output_path("tiny.png");
    std::string error;
    ASSERT_TRUE(host::write_picture_png(shot_, picture, &error)) << error;
    expected_ = expected_picture(picture);
  }
  std::string shot_;
  ExpectedPicture expected_;
};

TEST_F(SnapshotCompare, AMismatchLeavesActualExpectedAndDiffAndSaysWhere) {
  expected_.indices[1 * 8 + 5] = 2;  // (5, 1) expected blue
  // The arguments are x, y, width and height. Masking 8 of the 32 pixels leaves the 24 that the
  // message must report.
  mask_out(expected_, 0, 3, 8, 1);   // the bottom row does not count
  expected_.indices[3 * 8 + 0] = 2;  // so this difference is ignored
  const testing::AssertionResult result = snapshot_matches(shot_, expected_);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("in 1 of 24 compared pixels"), std::string::npos) << message;
  // The message gives the index and the widened colour of both sides, with the actual pixel first.
  // Entry 1 is red and entry 2 blue, and 63 widens to ff.
  EXPECT_NE(message.find("first at (5, 1): index 1 #ff0000, expected index 2 #0000ff"), std::string::npos) << message;
  for (const char* what : {"actual", "expected", "diff"}) {
    const std::string file = output_path(std::string("tiny-") + what + ".png");
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  host::IndexedImage diff;
  ASSERT_TRUE(load_snapshot(output_path("tiny-diff.png"), &diff));
  // Index 255 marks a mismatch in the diff picture. Matching and masked pixels must avoid it, and
  // must also differ from each other.
  EXPECT_EQ(diff.indices[1 * 8 + 5], 255);
  EXPECT_NE(diff.indices[0], 255);
  EXPECT_NE(diff.indices[3 * 8 + 0], 255);
  EXPECT_NE(diff.indices[3 * 8 + 0], diff.indices[0]) << "masked pixels look the same as matching ones";
}

TEST_F(SnapshotCompare, ComparesColoursOrIndicesAsAsked) {
  // Entry 3 shows the same red as entry 1: a different index, the same colour.
  expected_.indices[0] = 3;
  // Byte 9 is the red of entry 3. The snapshot's own palette is unchanged; this alters the
  // expectation.
  expected_.dac[9] = 63;
  EXPECT_FALSE(snapshot_matches(shot_, expected_, Compare::IndicesAndColours));
  EXPECT_FALSE(snapshot_matches(shot_, expected_, Compare::Indices));
  EXPECT_TRUE(snapshot_matches(shot_, expected_, Compare::Colours));
  // The same index in another colour.
  expected_.indices[0] = 1;
  // One step of red, 62 instead of 63, is enough to make the colours differ while the indices
  // agree.
  expected_.dac[3] = 62;
  EXPECT_FALSE(snapshot_matches(shot_, expected_, Compare::IndicesAndColours));
  EXPECT_TRUE(snapshot_matches(shot_, expected_, Compare::Indices));
  EXPECT_FALSE(snapshot_palette_is(shot_, std::vector<uint8_t>(expected_.dac.begin(), expected_.dac.end())));
}

// ---- The command line, in-process -------------------------------------------

// Runs run_program on a tiny program that records its arguments and the
// folder it ran in; restores the current folder afterwards.
class CommandLine : public testing::Test {
 protected:
  // run_program can change the process's current folder, which would otherwise leak into later
  // tests.
  void SetUp() override { start_ = fs::current_path(); }
  void TearDown() override { fs::current_path(start_); }

  int run(std::vector<std::string> words, int min_arguments = 0, int max_arguments = 2) {
    // A program name goes first, as argv[0] does in a real process.
    words.insert(words.begin(), "tiny");
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must not change from here until
    // run_program has returned.
    for (std::string& word : words) argv.push_back(word.data());
    // argv ends with a null pointer as in main, and the count passed below leaves it out.
    argv.push_back(nullptr);
    host::ProgramInfo program{
        .name = "tiny",
        .summary = "records what it was given",
        .arguments = "[FILE...]",
        .min_arguments = min_arguments,
        .max_arguments = max_arguments,
        .main =
            [this](std::span<const std::string> arguments) {
              // Copies the arguments, as the span merely refers to strings owned by the caller.
              arguments_.assign(arguments.begin(), arguments.end());
              ran_in_ = fs::current_path();
              // An unusual value, so a test can tell the program's own status from the 2 of a
              // refused command line.
              return 5;
            },
    };
    return host::run_program(static_cast<int>(argv.size()) - 1, argv.data(), program);
  }

  fs::path start_;
  std::vector<std::string> arguments_;
  // Stays empty unless the program's main runs, which is how the usage tests detect that it did
  // not.
  fs::path ran_in_;
};

TEST_F(CommandLine, DataFolderBecomesTheCurrentFolderAndPathsStayWhereTheyWere) {
  const fs::path work = make_temp_dir("work");
  fs::create_directories(work / "data");
  ASSERT_TRUE(write_file((work / "here.tsc").string(), "x"));
  ASSERT_TRUE(write_file((work / "script.txt").string(), "wait 5\n"));
  // The relative words on the command line are resolved from here, before the data folder becomes
  // current.
  fs::current_path(work);
  // The file here.tsc exists in the starting folder, so it is passed on as an absolute path and
  // still works after the change of folder. No file is called 7, so that word stays unchanged.
  const int status = run({"--headless", "script.txt", "--data", "data", "here.tsc", "7"});
  EXPECT_EQ(status, 5);
  EXPECT_EQ(ran_in_, fs::canonical(work / "data"));
  ASSERT_EQ(arguments_.size(), 2u);
  EXPECT_EQ(arguments_[0], (work / "here.tsc").string());
  EXPECT_EQ(arguments_[1], "7");  // not a path: passed as it was
}

struct UsageCase {
  const char* name;
  // The words after the program name; run puts the name in front.
  std::vector<std::string> words;
};

// Apart from the two cases about the script itself, each names the valid s.txt, so the refusal
// must come from the other words. Three arguments are too many because run allows two by default.
// The scale cases also cover both ways to give a value, as the next word and after an equals sign.
const UsageCase kUsageCases[] = {
    {"UnknownOption", {"--headless", "s.txt", "--frobnicate"}},
    {"DataFolderMissing", {"--headless", "s.txt", "--data", "no-such-folder"}},
    {"DataWithoutValue", {"--headless", "s.txt", "--data"}},
    {"ScaleZero", {"--headless", "s.txt", "--scale", "0"}},
    {"ScaleNotANumber", {"--headless", "s.txt", "--scale=big"}},
    {"ScriptMissing", {"--headless", "no-such-script.txt"}},
    {"TooManyArguments", {"--headless", "s.txt", "a", "b", "c"}},
    {"MalformedScript", {"--headless", "bad.txt"}},
};

// Uses the CommandLine fixture's tiny program, so it can tell whether main was reached.
class CommandLineUsage : public CommandLine, public testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsage, IsRefusedWithTwoBeforeTheProgramRuns) {
  const fs::path work = make_temp_dir("work");
  // Both scripts are written for each case, so that a case does not fail merely because its file
  // is absent.
  ASSERT_TRUE(write_file((work / "s.txt").string(), "wait 5\n"));
  ASSERT_TRUE(write_file((work / "bad.txt").string(), "wait 5\nfly away\n"));
  fs::current_path(work);
  EXPECT_EQ(run(GetParam().words), 2);
  EXPECT_TRUE(ran_in_.empty()) << "the program ran";
}

INSTANTIATE_TEST_SUITE_P(Usage, CommandLineUsage, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- End to end: screen-guide itself -----------------------------------------

TEST(GuideCommandLine, HelpAndVersion) {
  // Starts the built program as a separate process, so its status and both output streams are
  // checked as a user would get them.
  const ProgramRun help = run_binary("screen-guide", {"--help"});
  EXPECT_EQ(help.status, 0) << describe(help);
  for (const char* option : {"--headless SCRIPT", "--data DIR", "--scale N", "--aspect 4:3|square", "--fullscreen",
                             "--screenshots DIR", "--help", "--version", "Alt+Enter", "F11", "Ctrl+F5",
                             "screen-guide-0001.png", "124", "snapshot FILE", "click B [X Y]"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing from --help";
  }
  const ProgramRun version = run_binary("screen-guide", {"--version"});
  EXPECT_EQ(version.status, 0) << describe(version);
  // Searching backwards from position 0 can match at the start alone, so this means "begins with".
  EXPECT_EQ(version.out.rfind("screen-guide ", 0), 0u) << describe(version);
}

TEST(GuideCommandLine, ErrorsGoToStderrWithStatusTwo) {
  const ProgramRun unknown = run_binary("screen-guide", {"--no-such-option"});
  EXPECT_EQ(unknown.status, 2) << describe(unknown);
  EXPECT_NE(unknown.err.find("unknown option '--no-such-option'"), std::string::npos) << describe(unknown);
  // Standard output stays empty, so a caller that captures it does not pick up the error text.
  EXPECT_EQ(unknown.out, "");

  // A malformed line stops the run before the program starts: the snapshot
  // above it is never taken.
  const std::string shot = output_path("before.png");
  const ProgramRun malformed =
      run_headless("screen-guide", "wait 100\nsnapshot " + shot + "\nwait ten\n", {"--data", GUIDE_DEMO_DATA_DIR});
  EXPECT_EQ(malformed.status, 2) << describe(malformed);
  // The prefix uses the script path as it was given on the command line, followed by the line of
  // "wait ten".
  EXPECT_NE(malformed.err.find(malformed.script_path + ":3: "), std::string::npos) << describe(malformed);
  EXPECT_FALSE(fs::exists(shot));
}

TEST(GuideHeadless, RelativeSnapshotsLandWhereTheHostStartedAndTheScriptEndRuleHolds) {
  // The start folder and the data folder are kept apart, so the snapshot can land in just one of
  // them and show which one relative paths count from.
  const std::string work = make_temp_dir("work");
  const std::string data = copy_demo_data();
  ASSERT_TRUE(write_file(work + "/script.txt", "wait 4000\nsnapshot shot.png\nwait 100\n"));
  RunOptions options;
  options.working_dir = work;
  const ProgramRun run = run_binary("screen-guide", {"--headless", "script.txt", "--data", data}, options);
  // No input asks the guide to leave, so it is still running when the script ends after 4100 ms,
  // and the host's status 124 results.
  EXPECT_EQ(run.status, 124) << describe(run);
  EXPECT_NE(run.err.find("ended while the program was still running"), std::string::npos) << describe(run);
  EXPECT_TRUE(fs::exists(work + "/shot.png"));
  EXPECT_FALSE(fs::exists(data + "/shot.png"));
  host::IndexedImage image;
  ASSERT_TRUE(load_snapshot(work + "/shot.png", &image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
}

TEST(GuideHeadless, EscapeEndsTheGuideWithItsOwnStatus) {
  const ProgramRun run =
      run_headless("screen-guide", "wait 4000\nkey esc\nwait 500\n", {"--data", GUIDE_DEMO_DATA_DIR});
  EXPECT_EQ(run.status, 0) << describe(run);
  // Escape ends the guide during the last 500 ms of the script, so the rule about the script's end
  // does not apply and nothing is reported.
  EXPECT_EQ(run.err, "");
}

}  // namespace
