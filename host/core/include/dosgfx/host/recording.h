// recording.h - what the adapter shows, recorded as an animated GIF (giflib):
// the encoder, and the recorder the hosts drive at their poll points.
//
// Each frame is the picture exactly as scan-out gives it: its DAC indices
// and the DAC, 256 colours. The first frame's DAC is the file's global
// colour table; a frame whose DAC differs from it (a palette fade) carries a
// colour table of its own. A frame in the colours of the one before it is
// stored as the rectangle that changed.
//
// Timing: the picture is sampled once a display frame (70 Hz, at the frame
// start, as it is shown), and a frame is added only when it changed. A
// frame's delay is the time to the next one, counted on the host's clock in
// the format's hundredths of a second from the recording's first frame and
// rounded, so the rounding error is carried forward and the delays add up to
// the time recorded. Browsers stretch delays under 2/100 s, so no delay
// (but a last one) is shorter: a picture that follows the one before within
// that time takes its place, and each frame shows the picture that was on
// screen at its own start.
//
// A change of video mode (or of the picture's size) ends the file; the
// recording goes on in the next one, from the next graphics picture. A file
// stops growing at RecordingOptions::max_bytes: the recording ends there,
// and the file holds the frames up to that moment.
//
// Nothing here touches the file system but save_recording_as and
// save_numbered_recording, which write through pc::NewFile (whole or not at
// all).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <dosgfx/host/letterbox.h>
#include <dosgfx/platform/scanout.h>

namespace dosgfx::host {

inline constexpr size_t MAX_RECORDING_BYTES = size_t{64} << 20;  // a recording stops at 64 MiB
inline constexpr int MIN_FRAME_DELAY_CS = 2;                     // browsers stretch shorter delays
inline constexpr uint64_t US_PER_CS = 10'000;                    // the format counts hundredths of a second

// ---- The encoder ----------------------------------------------------------

// One animated GIF of fixed size, built in memory frame by frame. Loops for
// ever (the NETSCAPE2.0 extension).
class GifAnimation {
 public:
  // A picture of width x height (both 1..65535); global_dac (6-bit entries,
  // as scan-out gives it) becomes the global colour table. max_bytes: the
  // file never grows past it.
  GifAnimation(int width, int height, const std::array<uint8_t, pc::DAC_BYTES>& global_dac, size_t max_bytes);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // False with a reason when the encoder could not be set up (error()).
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Adds a frame (width * height indices, top line first) shown for
  // delay_cs hundredths (a delay past the format's 65535 is made up of
  // frames that change nothing). False when it would take the file past
  // max_bytes, or on an encoder failure (error()): then nothing of it is
  // added, and the file ends with the frames before it.
  bool add(std::span<const uint8_t> pixels, const std::array<uint8_t, pc::DAC_BYTES>& dac, uint64_t delay_cs);

  int frames() const { return frames_; }       // frames added (not counting fill-ins for long delays)
  size_t size() const { return gif_.size(); }  // bytes so far, without the trailer
  // Ends the file (the trailer) and hands over its bytes; the animation is
  // done with.
  std::vector<uint8_t> finish();

 private:
  bool put_frame(std::span<const uint8_t> pixels, const std::array<uint8_t, pc::DAC_BYTES>& dac, uint16_t delay_cs,
                 bool whole);
  bool put(const void* bytes, size_t size);

  int width_, height_;
  std::array<uint8_t, pc::DAC_BYTES> global_dac_;
  size_t max_bytes_;
  std::vector<uint8_t> gif_;                    // the file so far
  std::vector<uint8_t> canvas_;                 // the indices shown after the last frame
  std::array<uint8_t, pc::DAC_BYTES> shown_{};  // ... and the DAC they are shown in
  int frames_ = 0;
  std::string error_;
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;  // giflib's state
};

// ---- The recorder ------------------------------------------------------------

struct RecordingOptions {
  Aspect aspect = Aspect::Vga;  // the pixels' shape, for scale
  int scale = 0;                // 1..MAX_SCREENSHOT_SCALE: frames at that multiple of the display size
                                // (screenshot.h's copy); 0: the picture's own pixels
  size_t max_bytes = MAX_RECORDING_BYTES;
};

// Saves the bytes of one file of a recording, part 1, 2, ... (a mode change
// starts the next part); false with a reason. *saved_path: where it went.
using SaveRecording =
    std::function<bool(std::span<const uint8_t> gif, int part, std::string* saved_path, std::string* error)>;

// What became of a recording, for the host to tell.
struct RecordingNote {
  enum class Kind {
    Saved,     // a file was written: path
    Failed,    // a file could not be written: error
    Empty,     // the recording ended with nothing shown (text mode): no file
    SizeLimit  // the recording reached max_bytes and ended (a Saved or Failed note follows)
  };
  Kind kind;
  std::string path;
  std::string error;
};

class Recorder {
 public:
  explicit Recorder(RecordingOptions options = {}) : options_(options) {}

  bool active() const { return active_; }
  // Starts recording at t_us: the first frame is the picture at the first
  // frame start from t_us on. A recording already on is stopped first.
  void start(uint64_t t_us, SaveRecording save);
  // The host's clock has reached t_us and the picture now on screen has
  // been there since the program last drew: it is sampled at the first
  // frame start passed since the last call (if it changed). Cheap when no
  // frame start was passed.
  void observe(uint64_t t_us);
  // The video mode was set at t_us: the file ends here.
  void mode_changed(uint64_t t_us);
  // Ends the recording at t_us and saves what it holds.
  void stop(uint64_t t_us);
  // The notes since the last call, in order.
  std::vector<RecordingNote> take_notes();

  uint64_t recorded_us() const { return recorded_us_; }  // time of the parts saved or on, from their first frames

 private:
  struct Frame {
    std::vector<uint8_t> pixels;
    std::array<uint8_t, pc::DAC_BYTES> dac{};
    uint64_t start_cs = 0;  // from the part's first frame
  };
  void take(uint64_t frame_us, const pc::Picture& picture);
  bool emit(const Frame& frame, uint64_t delay_cs);  // false: not added (the size limit reached)
  void place_held(uint64_t now_cs);                  // the held picture in pending_'s place, once that is old enough
  void end_part(uint64_t t_us);
  uint64_t cs_since_origin(uint64_t t_us) const { return (t_us - origin_us_ + US_PER_CS / 2) / US_PER_CS; }

  RecordingOptions options_;
  SaveRecording save_;
  bool active_ = false;
  int part_ = 0;                              // files started so far
  uint64_t next_frame_us_ = 0;                // the next frame start to sample at
  uint64_t sampled_generation_ = UINT64_MAX;  // display_generation() at the last sample
  std::unique_ptr<GifAnimation> gif_;         // the part being recorded; null between parts
  int gif_width_ = 0, gif_height_ = 0;
  uint64_t origin_us_ = 0;        // the part's first frame start
  std::optional<Frame> pending_;  // the frame added last, its delay not known yet
  std::optional<Frame> held_;     // a picture that came too soon after pending_: it takes its place
  std::vector<uint8_t> last_pixels_;
  std::array<uint8_t, pc::DAC_BYTES> last_dac_{};  // the last picture sampled
  bool full_ = false;                              // the size limit was reached
  uint64_t full_at_us_ = 0;                        // ... by the frame that would have begun then
  size_t used_bytes_ = 0;                          // bytes of the parts saved
  uint64_t recorded_us_ = 0;
  std::vector<RecordingNote> notes_;
};

// part 1 at path; part n beside it as STEM-n.EXT ("run.gif", "run-2.gif").
std::filesystem::path recording_part_path(const std::filesystem::path& path, int part);

// Writes a part whole to recording_part_path(path, part) (replacing a file
// or link there, as snapshots do).
bool save_recording_as(const std::filesystem::path& path, std::span<const uint8_t> gif, int part,
                       std::string* saved_path, std::string* error);

// Writes gif whole as the first free PROGRAM-NNNN.gif in folder (made if
// missing), never replacing a file: where the screenshots go.
bool save_numbered_recording(const std::filesystem::path& folder, const std::string& program,
                             std::span<const uint8_t> gif, std::string* saved_path, std::string* error);

}  // namespace dosgfx::host
