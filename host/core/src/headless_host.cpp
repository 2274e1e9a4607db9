// headless_host.cpp - the virtual-clock host.
#include <algorithm>
#include <filesystem>
#include <ostream>

#include <dosgfx/host/headless_host.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/scanout.h>

namespace dosgfx::host {

HeadlessHost::HeadlessHost(Script script, std::string program_name, std::ostream& diagnostics,
                           RecordingOptions recording)
    : script_(std::move(script)),
      program_name_(std::move(program_name)),
      diagnostics_(diagnostics),
      recorder_(recording) {}

uint64_t HeadlessHost::now_us() { return now_; }

void HeadlessHost::sleep_until(uint64_t t_us) {
  bare_polls_ = 0;
  const uint64_t stall = script_.end_us + STALL_GRACE_US;
  advance_to(std::min(t_us, stall));
  if (now_ >= stall && next_ == script_.commands.size()) end_still_running("had not waited for input");
  now_ = std::max(now_, t_us);
  recorder_.observe(now_);
}

void HeadlessHost::idle_until(uint64_t deadline_us) {
  apply_due();
  if (next_ == script_.commands.size() && now_ >= script_.end_us + END_GRACE_US) {
    end_still_running("was waiting for input");
  }
  const uint64_t target = std::min(deadline_us, next_event_us());
  if (target <= now_) {
    poll();  // nothing to wait for: count it as a bare poll so the clock still moves on
    return;
  }
  bare_polls_ = 0;
  advance_to(target);
}

void HeadlessHost::poll() {
  apply_due();
  const uint64_t stall = script_.end_us + STALL_GRACE_US;
  if (next_ == script_.commands.size() && now_ >= stall) end_still_running("had not waited for input");
  // A program that only ever polls must still see time pass, or it could
  // spin for ever at one virtual moment.
  if (++bare_polls_ >= POLLS_PER_STEP) {
    bare_polls_ = 0;
    advance_to(now_ + POLL_STEP_US);
  }
}

// The picture stays as the program left it while the clock moves on here:
// the recorder samples it at the frame starts passed, before the commands
// due then and once more after them (a command may start a recording).
void HeadlessHost::advance_to(uint64_t t_us) {
  while (next_ < script_.commands.size() && script_.commands[next_].at_us <= t_us) {
    const ScriptCommand& command = script_.commands[next_++];
    now_ = std::max(now_, command.at_us);
    recorder_.observe(now_);
    apply(command);
    recorder_.observe(now_);
  }
  now_ = std::max(now_, t_us);
  recorder_.observe(now_);
}

void HeadlessHost::mode_set(uint8_t mode) {
  (void)mode;
  if (!recorder_.active()) return;
  recorder_.mode_changed(now_);
  if (!report_recording(record_line_)) throw pc::ProgramExit{1};
}

bool HeadlessHost::end_recording() {
  recorder_.stop(now_);
  return report_recording(record_line_);
}

bool HeadlessHost::report_recording(int line) {
  bool all_written = true;
  const std::string where = script_.name + ":" + std::to_string(line) + ": ";
  for (const RecordingNote& note : recorder_.take_notes()) {
    switch (note.kind) {
      case RecordingNote::Kind::Saved:
        break;
      case RecordingNote::Kind::Failed:
        diagnostics_ << program_name_ << ": " << where << "recording not written: " << note.error << "\n";
        all_written = false;
        break;
      case RecordingNote::Kind::Empty:
        diagnostics_ << program_name_ << ": warning: " << where
                     << "no graphics picture was on screen while recording; no file written\n";
        break;
      case RecordingNote::Kind::SizeLimit:
        diagnostics_ << program_name_ << ": warning: " << where << "the recording reached its limit of "
                     << MAX_RECORDING_BYTES / (1024 * 1024) << " MiB at " << now_ / 1000 << " ms and stopped\n";
        break;
    }
  }
  return all_written;
}

void HeadlessHost::apply_due() { advance_to(now_); }

uint64_t HeadlessHost::next_event_us() const {
  if (next_ < script_.commands.size()) return script_.commands[next_].at_us;
  // After the last command: wake at the end and at the end of the grace, so
  // that a program idling with long deadlines is judged on time.
  if (now_ < script_.end_us) return script_.end_us;
  if (now_ < script_.end_us + END_GRACE_US) return script_.end_us + END_GRACE_US;
  return UINT64_MAX;
}

void HeadlessHost::apply(const ScriptCommand& command) {
  switch (command.action) {
    case Action::Move:
      mouse_.move({command.x, command.y});
      break;
    case Action::Press:
      buttons_ = static_cast<uint16_t>(buttons_ | command.button);
      mouse_.buttons(buttons_, std::nullopt);  // the pointer stays where it is
      break;
    case Action::Release:
      buttons_ = static_cast<uint16_t>(buttons_ & ~command.button);
      mouse_.buttons(buttons_, std::nullopt);  // the pointer stays where it is
      break;
    case Action::Key:
      pc::feed_key(command.code);
      break;
    case Action::ScanKey:
      pc::feed_scan_key(command.code);
      break;
    case Action::Snapshot: {
      const pc::Picture picture = pc::scan_out();
      const std::string where = script_.name + ":" + std::to_string(command.line) + ": ";
      if (picture.width <= 0 || picture.height <= 0) {
        // Nothing is shown in text mode; a file left from an earlier run must
        // not pass for this moment's picture. Only a file or a link goes:
        // a folder, FIFO or device there is no snapshot, and is left alone.
        std::error_code ignored;
        const std::filesystem::file_type old = std::filesystem::symlink_status(command.path, ignored).type();
        if (old == std::filesystem::file_type::regular || old == std::filesystem::file_type::symlink) {
          std::filesystem::remove(command.path, ignored);
        }
        diagnostics_ << program_name_ << ": warning: " << where << "no graphics picture on screen (text mode) at "
                     << now_ / 1000 << " ms; " << command.path << " not written\n";
        break;
      }
      std::string error;
      if (!write_picture_png(command.path, picture, &error)) {
        diagnostics_ << program_name_ << ": " << where << error << "; run stopped\n";
        throw pc::ProgramExit{1};
      }
      break;
    }
    case Action::Record: {
      record_line_ = command.line;
      const std::filesystem::path path = command.path;
      recorder_.start(now_, [path](std::span<const uint8_t> gif, int part, std::string* saved, std::string* error) {
        return save_recording_as(path, gif, part, saved, error);
      });
      break;
    }
    case Action::Stop:
      recorder_.stop(now_);
      if (!report_recording(record_line_)) throw pc::ProgramExit{1};
      break;
  }
}

void HeadlessHost::end_still_running(const char* how) {
  diagnostics_ << program_name_ << ": the script " << script_.name << " ended while the program was still running (it "
               << how << " at " << now_ / 1000 << " ms of virtual time; the script ended at " << script_.end_us / 1000
               << " ms)\n";
  throw pc::ProgramExit{SCRIPT_EXIT_STATUS};
}

int run_headless(const Script& script, const std::string& program_name, const std::function<int()>& main,
                 std::ostream& diagnostics, const RecordingOptions& recording) {
  pc::reset_machine();
  HeadlessHost headless(script, program_name, diagnostics, recording);
  struct Detach {
    ~Detach() { pc::attach_host(nullptr); }
  } detach;
  pc::attach_host(&headless);
  int status = 0;
  try {
    status = main();
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  }
  // A recording still on ends with the program, whatever ended it.
  if (!headless.end_recording()) status = 1;
  return status;
}

}  // namespace dosgfx::host
