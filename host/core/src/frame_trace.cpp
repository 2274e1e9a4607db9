// frame_trace.cpp - the trace lines, each flushed at once so that a reader
// outside sees them as they happen.
#include <chrono>
#include <cstdlib>

#include <dosgfx/host/frame_trace.h>
#include <dosgfx/platform/scanout.h>

namespace dosgfx::host {

FrameTrace::~FrameTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

// Does its work once: after a successful open, later calls return early, so the file holds a
// single start line.
void FrameTrace::open(uint64_t host_now_us, uint64_t interval_us) {
  const char* path = std::getenv("GUIDE_TRACE_FRAMES");
  // An unset or empty variable leaves file_ null, which turns event and present into no-ops.
  if (file_ != nullptr || path == nullptr || *path == '\0') return;
  // Mode "w" empties a trace left at this path.
  file_ = std::fopen(path, "w");
  if (file_ == nullptr) return;
  const auto wall =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // Wall time at host clock zero: wall 5000000 less host 2000000 gives 3000000, to which a reader
  // adds t_us.
  std::fprintf(file_, "start realtime_us=%lld interval_us=%llu\n",
               static_cast<long long>(wall - static_cast<int64_t>(host_now_us)),
               static_cast<unsigned long long>(interval_us));
  std::fflush(file_);
}

void FrameTrace::event(uint64_t t_us, const char* kind, int x, int y) {
  if (file_ == nullptr) return;
  // The generation is read as the line is written, whereas present takes its caller's.
  std::fprintf(file_, "event t_us=%llu kind=%s x=%d y=%d gen=%llu\n", static_cast<unsigned long long>(t_us), kind, x, y,
               static_cast<unsigned long long>(pc::display_generation()));
  std::fflush(file_);
}

void FrameTrace::present(uint64_t t_us, uint64_t generation, bool lit) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "present t_us=%llu gen=%llu lit=%d\n", static_cast<unsigned long long>(t_us),
               static_cast<unsigned long long>(generation), lit ? 1 : 0);
  std::fflush(file_);
}

}  // namespace dosgfx::host
