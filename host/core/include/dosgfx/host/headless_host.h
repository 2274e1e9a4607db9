// headless_host.h - the host that runs a program from a script of inputs on
// a virtual clock, with no display. The script and its commands: script.h.
//
// A snapshot in text mode has no picture: a warning, and no file (one left
// from before is removed). A file that cannot be written ends the run with
// status 1.
//
// Recordings (recording.h): "record FILE" starts one at its moment and
// "stop" ends it; one still on when the program ends is ended then. The
// picture is sampled at every frame start the virtual clock reaches, after
// the commands due then and before the program runs on, so a frame shows
// what a snapshot at that moment shows. A file that cannot be written ends
// the run with status 1, as a snapshot's does.
//
// Buttons go through a MouseFeed (mouse_feed.h), as in the window host, at
// the moment of the script command that changes them; the driver takes them
// then, as its interrupt would. "press left" and "release left" at one
// moment are a tap: a read of the buttons within 100 ms sees it as one
// press and one release (<dosgfx/platform/mouse_driver.h>); a longer click
// while the program reads no button (busy fading, say) goes unseen, as on a
// PC. Presses of different buttons at one moment are held together ("press
// left", "press right" is both buttons at once). Moves, keys and snapshots
// keep their times too.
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
#include <functional>
#include <iosfwd>
#include <string>

#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/host/recording.h>
#include <dosgfx/host/script.h>
#include <dosgfx/platform/machine.h>

namespace dosgfx::host {

inline constexpr int SCRIPT_EXIT_STATUS = 124;          // the script ran out, the program still ran
inline constexpr uint64_t END_GRACE_US = 100'000;       // after the end: time to act on the last inputs
inline constexpr uint64_t STALL_GRACE_US = 60'000'000;  // after the end: a program that never idles
inline constexpr uint32_t POLLS_PER_STEP = 100;         // consecutive bare polls that move the clock on
inline constexpr uint64_t POLL_STEP_US = 1000;          // ... by this much (about 10 us a poll)

class HeadlessHost : public pc::Host {
 public:
  // program_name prefixes the messages written to diagnostics.
  HeadlessHost(Script script, std::string program_name, std::ostream& diagnostics, RecordingOptions recording = {});

  uint64_t now_us() override;
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void poll() override;
  void mode_set(uint8_t mode) override;

  // Ends a recording still on (the program has ended); false when its file
  // could not be written.
  bool end_recording();

 private:
  void advance_to(uint64_t t_us);  // applies every command due on the way, each at its own time
  void apply_due();                // applies every command due by now
  void apply(const ScriptCommand& command);
  uint64_t next_event_us() const;  // next command, or the end of the script
  [[noreturn]] void end_still_running(const char* how);
  bool report_recording(int line);  // the recorder's notes to diagnostics; false on a failure

  Script script_;
  std::string program_name_;
  std::ostream& diagnostics_;
  uint64_t now_ = 0;      // the virtual clock
  size_t next_ = 0;       // first command not yet applied
  uint16_t buttons_ = 0;  // buttons held
  MouseFeed mouse_;
  uint32_t bare_polls_ = 0;  // polls since the last sleep or idle
  Recorder recorder_;        // the script's recording, when one is on
  int record_line_ = 0;      // the line that started it
};

// Runs main on a fresh stand-in PC attached to a headless host for script;
// returns its exit status (its return value or ProgramExit), or 124; 1 when
// a recording could not be written.
int run_headless(const Script& script, const std::string& program_name, const std::function<int()>& main,
                 std::ostream& diagnostics, const RecordingOptions& recording = {});

}  // namespace dosgfx::host
