// frame_trace.h - the window host's frame trace, for measuring response and
// start-up from outside (bench/run-figures.sh).
//
// Off unless GUIDE_TRACE_FRAMES names a file. One line when the host starts,
// one per input event as it reaches the host, one per presented frame, each
// with the host's clock and the display generation, so that the first frame
// showing an event's effect is the first present after it with a newer
// generation:
//   start realtime_us=R interval_us=I   R: wall clock (µs since 1970) at host time 0
//   event t_us=T kind=K x=X y=Y gen=G   K: motion, down, up, key, text
//   present t_us=T gen=G lit=L          L: 1 when any pixel is not black
#pragma once

#include <cstdint>
#include <cstdio>

namespace dosgfx::host {

class FrameTrace {
 public:
  FrameTrace() = default;
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;
  ~FrameTrace();

  // Opens the file GUIDE_TRACE_FRAMES names (once; later calls do nothing).
  void open(uint64_t host_now_us, uint64_t interval_us);
  bool on() const { return file_ != nullptr; }
  void event(uint64_t t_us, const char* kind, int x, int y);
  void present(uint64_t t_us, uint64_t generation, bool lit);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace dosgfx::host
