// window_recording.cpp - Ctrl+Shift+F5: recording what the window shows as
// an animated GIF (recording.h), saved where screenshots go, and the notices
// that say it started, that it is on, and where it went.
#include <iostream>

#include <dosgfx/host/recording.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {

void WindowHost::toggle_recording() {
  if (recorder_.active()) {
    recorder_.stop(now_us());
    report_recording();
    return;
  }
  const std::filesystem::path folder = options_.screenshots_dir;
  const std::string program = title_;
  recorder_.start(now_us(),
                  [folder, program](std::span<const uint8_t> gif, int part, std::string* saved, std::string* error) {
                    (void)part;  // each part takes the next free number
                    return save_numbered_recording(folder, program, gif, saved, error);
                  });
  recorder_.observe(now_us());
  notify("Recording started (" + std::string(RECORDING_CHORD) + " stops)");
}

void WindowHost::report_recording() {
  for (const RecordingNote& note : recorder_.take_notes()) {
    switch (note.kind) {
      case RecordingNote::Kind::Saved:
        // The path on stdout, as for screenshots.
        std::cout << note.path << std::endl;
        notify((recording_full_ ? "Recording stopped at its size limit; saved: " : "Recording saved: ") + note.path);
        break;
      case RecordingNote::Kind::Failed:
        std::cerr << title_ << ": recording not saved: " << note.error << "\n";
        notify("Recording not saved: " + note.error);
        break;
      case RecordingNote::Kind::Empty:
        notify("Recording ended: nothing was shown");
        break;
      case RecordingNote::Kind::SizeLimit:
        std::cerr << title_ << ": the recording reached its limit of " << MAX_RECORDING_BYTES / (1024 * 1024)
                  << " MiB and stopped\n";
        recording_full_ = true;
        continue;
    }
    recording_full_ = false;
  }
}

void WindowHost::observe_recording() {
  if (!recorder_.active()) return;
  recorder_.observe(now_us());
  if (!recorder_.active()) report_recording();  // the size limit ended it
}

void WindowHost::end_recording() {
  if (!recorder_.active()) return;
  recorder_.stop(now_us());
  report_recording();
}

}  // namespace dosgfx::host::window
