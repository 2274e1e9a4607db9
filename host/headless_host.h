// headless_host.h - the host that runs a program from a script of inputs on
// a virtual clock, with no display.
//
// Script: one command a line, '#' starts a comment (anywhere on a line),
// blank lines allowed, times in virtual milliseconds:
//   wait MS              let the program run MS ms with the inputs as they are
//   move X Y             pointer to pixel (X, Y) of the 320x200 picture
//                        (driver units 2X, Y); X 0..319, Y 0..199
//   press B / release B  hold or let go a button: left, right, middle
//   click B [X Y]        [move X Y,] press B, wait 50, release B, wait 50
//   key K                a printable character, or esc enter space tab
//                        backspace, or up down left right home end pgup pgdn
//                        ins del f1..f10 (0, then the scan code)
//   snapshot FILE        the picture now, as an indexed PNG (FILE without
//                        spaces; relative to the folder the host started in).
//                        In text mode there is no picture: a warning, and no
//                        file (one left from before is removed). A file that
//                        cannot be written ends the run with status 1.
// Commands with no wait between them take effect at the same moment, and
// commands due at a moment are applied before the program runs on at it (a
// snapshot at 10 ms shows what the program left before its own step at 10).
//
// Buttons: every change of a button is shown to the program until it has
// read the buttons once (mouse functions 3, 5 or 6); a later change of the
// same button waits for that read and then takes effect at the program's
// next poll. So "press left" and "release left" at one moment (or a click
// while the program is busy elsewhere) are seen as exactly one press and one
// release, as the window host shows a quick click; presses of different
// buttons at one moment are seen together ("press left", "press right" is
// both buttons at once). Other commands keep their times.
//
// End of script: the script is over once its last command is applied and its
// last wait has elapsed. The program then keeps the inputs as they are for
// END_GRACE_US more, so that it can act on the last of them; the first time
// after that it waits for input (an idle poll: it looked and found nothing
// new) it is judged still running and the run ends with status 124. A program
// that never waits for input is judged at its first poll point once
// STALL_GRACE_US have passed after the end, so no program can hang a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <dosgfx/platform/machine.h>

namespace host {

inline constexpr int SCRIPT_EXIT_STATUS = 124;           // the script ran out, the program still ran
inline constexpr uint64_t CLICK_HOLD_US = 50'000;        // click: press to release, release to the next command
inline constexpr uint64_t END_GRACE_US = 100'000;        // after the end: time to act on the last inputs
inline constexpr uint64_t STALL_GRACE_US = 60'000'000;   // after the end: a program that never idles
inline constexpr uint64_t MAX_WAIT_MS = 86'400'000;      // one wait: one virtual day at most
inline constexpr uint32_t POLLS_PER_STEP = 100;          // consecutive bare polls that move the clock on
inline constexpr uint64_t POLL_STEP_US = 1000;           // ... by this much (about 10 us a poll)

enum class Action {
  Move,      // pointer to (x, y) in driver units
  Press,     // buttons |= button
  Release,   // buttons &= ~button
  Key,       // a character code
  ScanKey,   // a key without one: 0, then code
  Snapshot,  // write the picture to path
};

// One input at its moment.
struct ScriptCommand {
  uint64_t at_us = 0;     // virtual time it takes effect
  Action action = Action::Move;
  int x = 0, y = 0;       // Move: driver units
  uint16_t button = 0;    // Press, Release: bit 0 left, 1 right, 2 middle
  uint8_t code = 0;       // Key: character; ScanKey: scan code
  std::string path;       // Snapshot: absolute path
  int line = 0;           // script line it came from
};

struct Script {
  std::string name;                     // the file, for messages
  std::vector<ScriptCommand> commands;  // in order of time, then of the script
  uint64_t end_us = 0;                  // virtual time the last wait ends
};

// Parses a whole script. Relative snapshot paths are made absolute against
// base_dir, and the folder each snapshot goes to must exist. On a malformed
// line returns false with "NAME:LINE: reason" in *error.
bool parse_script(std::string_view text, const std::string& name, const std::filesystem::path& base_dir,
                  Script* script, std::string* error);

// Reads and parses a script file (see parse_script); name is how messages
// call it (as the user wrote it).
bool load_script(const std::filesystem::path& file, const std::string& name, const std::filesystem::path& base_dir,
                 Script* script, std::string* error);

class HeadlessHost : public pc::Host {
 public:
  // program_name prefixes the messages written to diagnostics.
  HeadlessHost(Script script, std::string program_name, std::ostream& diagnostics);

  uint64_t now_us() override;
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void poll() override;

 private:
  void advance_to(uint64_t t_us);  // applies every command due on the way, each at its own time
  void apply_due();                // applies every command due by now
  void apply(const ScriptCommand& command);
  void change_button(uint16_t button, bool press);  // now, or after the last change of that button was read
  void release_waiting_changes();                    // the waiting changes whose button has been read since
  uint64_t next_event_us() const;  // next command, or the end of the script
  [[noreturn]] void end_still_running(const char* how);

  Script script_;
  std::string program_name_;
  std::ostream& diagnostics_;
  uint64_t now_ = 0;        // the virtual clock
  size_t next_ = 0;         // first command not yet applied
  uint16_t buttons_ = 0;    // buttons held
  // A button change the program has not read yet holds back the next
  // change of that button: the read count when each button last changed,
  // and the changes waiting, in script order.
  struct ButtonChange {
    uint16_t button;
    bool press;
  };
  uint16_t unread_ = 0;                  // buttons whose last change the program has not read
  uint32_t changed_at_read_[3] = {};     // mouse_button_reads() when each button last changed
  std::vector<ButtonChange> waiting_;    // changes held back
  uint32_t bare_polls_ = 0; // polls since the last sleep or idle
};

// Runs main on a fresh stand-in PC attached to a headless host for script;
// returns its exit status (its return value or ProgramExit), or 124.
int run_headless(const Script& script, const std::string& program_name, const std::function<int()>& main,
                 std::ostream& diagnostics);

}  // namespace host
