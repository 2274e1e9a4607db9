// recording.cpp - animated GIFs of what the adapter shows: the encoder over
// giflib, the recorder's timing, and the files.
#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dosgfx/host/recording.h>
#include <dosgfx/host/screenshot.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/vga.h>

namespace dosgfx::host {
namespace {

// Records the emulated display as animated GIFs, built in memory and handed over whole.
// Recorder::observe samples at frame starts, take holds each new picture back until its duration
// is known, and emit passes it to GifAnimation::add, which encodes it through giflib. A change of
// picture size or mode ends one GIF and the next picture begins another, all sharing one byte
// limit. end_part closes a GIF and gives its bytes to the save callback; the functions at the end
// write such bytes to disk. Outcomes gather as notes until take_notes collects them.
constexpr uint64_t MAX_DELAY_CS = 65'535;             // the Graphics Control Extension's field
constexpr int GIF_COLOURS = 256;                      // every table holds the whole DAC
constexpr int GIF_COLOUR_BITS = 8;                    // ... of 2^8 entries
constexpr int MAX_GIF_SIDE = 65'535;                  // the format's 16-bit sides
constexpr int MAX_RECORDING_NUMBER = 999'999;         // after this many files in one folder, give up looking
constexpr unsigned char LOOP_FOR_EVER[] = {1, 0, 0};  // NETSCAPE2.0 sub-block 1: loop count 0

// giflib's output: the bytes go to the animation's buffer.
int append_output(GifFileType* gif, const GifByteType* bytes, int size) {
  // UserData is the address of the animation's gif_, given to EGifOpen, so that member must stay
  // where it is while the encoder is open.
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + size);
  return size;
}

// GifErrorString returns null for a code it does not know, hence the fallback text.
std::string gif_error(const char* what, int code) {
  const char* text = GifErrorString(code);
  return std::string(what) + ": " + (text != nullptr ? text : "GIF encoder failure");
}

// The DAC's 6-bit entries widened to a colour table.
ColorMapObject* colour_map(const std::array<uint8_t, pc::DAC_BYTES>& dac) {
  // The caller frees the table: giflib makes its own copy when a screen or image descriptor is
  // put.
  ColorMapObject* map = GifMakeMapObject(GIF_COLOURS, nullptr);
  if (map == nullptr) return nullptr;
  for (size_t i = 0; i < GIF_COLOURS; ++i) {
    map->Colors[i] =
        GifColorType{pc::widen_dac(dac[3 * i]), pc::widen_dac(dac[3 * i + 1]), pc::widen_dac(dac[3 * i + 2])};
  }
  return map;
}

// A rectangle of the picture, in pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel where a and b differ; 1 x 1 at
// the origin when none do (a frame must hold a pixel).
Rect changed_rect(std::span<const uint8_t> a, std::span<const uint8_t> b, int width, int height) {
  // The bounds start inside out so that the first differing row sets them, and bottom staying at
  // -1 means nothing differed. Differences at (10, 5) and (20, 7) give x 10, y 5, w 11, h 3.
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    if (std::memcmp(a.data() + row, b.data() + row, static_cast<size_t>(width)) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    // Neither scan needs a bounds check, because memcmp has just found a differing pixel in this
    // row.
    int x0 = 0;
    while (a[row + static_cast<size_t>(x0)] == b[row + static_cast<size_t>(x0)]) ++x0;
    int x1 = width - 1;
    while (a[row + static_cast<size_t>(x1)] == b[row + static_cast<size_t>(x1)]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return {0, 0, 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// ---- The encoder ----------------------------------------------------------

struct GifAnimation::Encoder {
  // Null until EGifOpen succeeds and again after finish, so a non-null handle is one still to be
  // closed.
  GifFileType* gif = nullptr;
  std::vector<GifPixelType> line;  // one row of a rectangle, as EGifPutLine takes it
};

// Writes everything that comes before the first frame, so the header already counts towards
// max_bytes. Each failure leaves its text in error_ and returns early with canvas_ still empty.
GifAnimation::GifAnimation(int width, int height, const std::array<uint8_t, pc::DAC_BYTES>& global_dac,
                           size_t max_bytes)
    : width_(width),
      height_(height),
      global_dac_(global_dac),
      max_bytes_(max_bytes),
      encoder_(std::make_unique<Encoder>()) {
  if (width < 1 || height < 1 || width > MAX_GIF_SIDE || height > MAX_GIF_SIDE) {
    error_ = "a GIF of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be made";
    return;
  }
  int code = 0;
  encoder_->gif = EGifOpen(&gif_, append_output, &code);
  if (encoder_->gif == nullptr) {
    error_ = gif_error("cannot start the GIF", code);
    return;
  }
  // Selects GIF89a, which the loop and delay extensions need. The screen descriptor writes the
  // version, so this must come first.
  EGifSetGifVersion(encoder_->gif, true);
  ColorMapObject* map = colour_map(global_dac);
  const bool described =
      map != nullptr && EGifPutScreenDesc(encoder_->gif, width, height, GIF_COLOUR_BITS, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  const bool looped = described && EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                      EGifPutExtensionBlock(encoder_->gif, 11, "NETSCAPE2.0") == GIF_OK &&
                      EGifPutExtensionBlock(encoder_->gif, sizeof LOOP_FOR_EVER, LOOP_FOR_EVER) == GIF_OK &&
                      EGifPutExtensionTrailer(encoder_->gif) == GIF_OK;
  if (!looped) {
    error_ = gif_error("cannot write the GIF's header", encoder_->gif->Error);
    return;
  }
  canvas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  shown_ = global_dac;
  encoder_->line.resize(static_cast<size_t>(width));
}

// Closing still writes through append_output; gif_ is alive at this point because members are
// destroyed only after this body.
GifAnimation::~GifAnimation() {
  if (encoder_ && encoder_->gif != nullptr) {
    int code = 0;
    EGifCloseFile(encoder_->gif, &code);
  }
}

// A frame that would pass max_bytes_ returns false without setting error_, which lets
// Recorder::emit tell a full file from a failed encoder.
bool GifAnimation::add(std::span<const uint8_t> pixels, const std::array<uint8_t, pc::DAC_BYTES>& dac,
                       uint64_t delay_cs) {
  if (!ok() || pixels.size() != canvas_.size()) return false;
  // Taken ahead of the first put_frame, so that all the frames of one long delay are withdrawn
  // together.
  const size_t before = gif_.size();
  // The first frame, and any in other colours than the canvas shows, is
  // drawn whole: a colour table applies only to its own frame's pixels.
  const bool whole = frames_ == 0 || dac != shown_;
  bool added = put_frame(pixels, dac, static_cast<uint16_t>(std::min(delay_cs, MAX_DELAY_CS)), whole);
  // A longer delay goes on in frames of one unchanged pixel.
  for (uint64_t rest = delay_cs > MAX_DELAY_CS ? delay_cs - MAX_DELAY_CS : 0; added && rest > 0;) {
    // A delay of 150,000 cs is split into 65,535, 65,535 and 18,930.
    const uint64_t part = std::min(rest, MAX_DELAY_CS);
    added = put_frame(pixels, dac, static_cast<uint16_t>(part), false);
    rest -= part;
  }
  if (!added || gif_.size() > max_bytes_) {
    gif_.resize(before);  // giflib keeps no state between frames: the file ends before this one
    return false;
  }
  // Updated only once the frame is kept, so canvas_ and shown_ go on describing the last frame
  // that is in the file.
  std::copy(pixels.begin(), pixels.end(), canvas_.begin());
  shown_ = dac;
  ++frames_;
  return true;
}

// Writes the control extension, the image descriptor and the rows, in the order the format
// demands. A failure part way leaves bytes in gif_ for add to cut off.
bool GifAnimation::put_frame(std::span<const uint8_t> pixels, const std::array<uint8_t, pc::DAC_BYTES>& dac,
                             uint16_t delay_cs, bool whole) {
  GifFileType* gif = encoder_->gif;
  const Rect rect = whole ? Rect{0, 0, width_, height_} : changed_rect(pixels, canvas_, width_, height_);
  GraphicsControlBlock control{};
  // Each frame stays on the canvas, which is what allows the next one to carry just a rectangle.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t extension_size = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_size), extension) != GIF_OK) {
    error_ = gif_error("cannot write a GIF frame", gif->Error);
    return false;
  }
  // Null means the global table applies, but also that an allocation failed; the test of described
  // below tells the two apart.
  ColorMapObject* own_colours = dac != global_dac_ ? colour_map(dac) : nullptr;
  // giflib keeps the last frame's own table and frees it only when the next
  // frame brings one too: a frame without one after it would leave it lost.
  if (own_colours == nullptr && gif->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  const bool described = (dac == global_dac_ || own_colours != nullptr) &&
                         EGifPutImageDesc(gif, rect.x, rect.y, rect.w, rect.h, false, own_colours) == GIF_OK;
  GifFreeMapObject(own_colours);
  if (!described) {
    error_ = gif_error("cannot write a GIF frame", gif->Error);
    return false;
  }
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const uint8_t* row =
        pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(rect.x);
    // EGifPutLine wants a buffer it may write to, and pixels is read-only.
    std::copy(row, row + rect.w, encoder_->line.begin());
    if (EGifPutLine(gif, encoder_->line.data(), rect.w) != GIF_OK) {
      error_ = gif_error("cannot write a GIF frame", gif->Error);
      return false;
    }
  }
  return true;
}

// Closing appends the trailer to gif_, so it has to happen before the bytes are moved out.
// Clearing the handle keeps the destructor from closing it again.
std::vector<uint8_t> GifAnimation::finish() {
  if (encoder_->gif != nullptr) {
    int code = 0;
    if (EGifCloseFile(encoder_->gif, &code) != GIF_OK && error_.empty()) error_ = gif_error("cannot end the GIF", code);
    encoder_->gif = nullptr;
  }
  return std::move(gif_);
}

// ---- The recorder ------------------------------------------------------------

void Recorder::start(uint64_t t_us, SaveRecording save) {
  // The old recording must be ended before save_ is replaced, or its last part would go to the new
  // callback.
  if (active_) stop(t_us);
  save_ = std::move(save);
  active_ = true;
  part_ = 0;
  full_ = false;
  used_bytes_ = 0;
  recorded_us_ = 0;
  next_frame_us_ = t_us == 0 ? 0 : pc::next_frame_start_us(t_us - 1);  // the first frame start from t_us on
  // A generation that stands for none yet, so the first sample is not taken for an unchanged
  // display.
  sampled_generation_ = UINT64_MAX;
}

void Recorder::observe(uint64_t t_us) {
  if (!active_ || t_us < next_frame_us_) return;
  // The sample is dated at the frame start that was due, not at t_us, and the next start is
  // counted from t_us. A late call thus takes one sample instead of one for every start it missed.
  const uint64_t frame_us = next_frame_us_;
  next_frame_us_ = pc::next_frame_start_us(t_us);
  const uint64_t generation = pc::display_generation();
  // Nothing needs recording here: the pending picture simply stays on screen longer.
  if (generation == sampled_generation_) return;
  sampled_generation_ = generation;
  if (!pc::graphics_active()) return;
  take(frame_us, pc::scan_out());
  if (full_) stop(full_at_us_);
}

void Recorder::take(uint64_t frame_us, const pc::Picture& scanned) {
  if (scanned.width <= 0 || scanned.height <= 0) return;
  pc::Picture scaled;
  if (options_.scale > 0) {
    const Box size = display_size(scanned.width, scanned.height, options_.aspect);
    const int scale = std::min(options_.scale, MAX_SCREENSHOT_SCALE);
    scaled = upscaled(scanned, size.w * scale, size.h * scale);
  }
  const pc::Picture& picture = options_.scale > 0 ? scaled : scanned;
  // A GIF has one canvas size, so a picture of another size needs a new file.
  if (gif_ && (picture.width != gif_width_ || picture.height != gif_height_)) end_part(frame_us);
  if (!gif_) {
    // The limit covers all parts together. The comparison keeps the unsigned subtraction from
    // wrapping once it is used up.
    const size_t room = options_.max_bytes > used_bytes_ ? options_.max_bytes - used_bytes_ : 0;
    gif_ = std::make_unique<GifAnimation>(picture.width, picture.height, picture.dac, room);
    if (!gif_->ok()) {
      notes_.push_back({RecordingNote::Kind::Failed, {}, gif_->error()});
      gif_.reset();
      active_ = false;
      return;
    }
    gif_width_ = picture.width;
    gif_height_ = picture.height;
    origin_us_ = frame_us;
    ++part_;
    // A frame's delay is written ahead of its pixels, so the picture waits here until the next
    // change shows how long it lasted.
    pending_ = Frame{picture.pixels, picture.dac, 0};
    held_.reset();
    last_pixels_ = picture.pixels;
    last_dac_ = picture.dac;
    return;
  }
  // The generation can change without any visible difference, so the pixels and colours are
  // compared too.
  if (picture.pixels == last_pixels_ && picture.dac == last_dac_) return;  // written over with the same
  last_pixels_ = picture.pixels;
  last_dac_ = picture.dac;
  const uint64_t now_cs = cs_since_origin(frame_us);
  place_held(now_cs);
  if (full_) return;
  if (now_cs >= pending_->start_cs + MIN_FRAME_DELAY_CS) {
    if (!emit(*pending_, now_cs - pending_->start_cs)) return;
    pending_ = Frame{picture.pixels, picture.dac, now_cs};
    held_.reset();
  } else {
    // Replaces any picture already held: of several changes within the least time, only the latest
    // survives.
    held_ = Frame{picture.pixels, picture.dac, 0};  // its start: once pending_ has had its least
  }
}

bool Recorder::emit(const Frame& frame, uint64_t delay_cs) {
  if (gif_->add(frame.pixels, frame.dac, delay_cs)) return true;
  // Still ok after a refusal means the size limit was reached. An encoder failure is noted later,
  // by end_part.
  if (gif_->ok()) {
    // The file ends where this frame would have begun.
    full_ = true;
    full_at_us_ = origin_us_ + frame.start_cs * US_PER_CS;
    notes_.push_back({RecordingNote::Kind::SizeLimit, {}, {}});
  }
  return false;
}

// A held picture was on screen when pending_ had had its least time, if
// that moment lies before now (at now, what is sampled now is on screen).
void Recorder::place_held(uint64_t now_cs) {
  // Suppose a least time of 3, pending_ begun at 100 and a picture held since 102. At 110,
  // pending_ is written for 3 and the held picture becomes pending from 103, so take then writes
  // it for 7. At 103 nothing happens here, and take drops the held picture in favour of the new
  // one.
  if (!held_ || now_cs <= pending_->start_cs + MIN_FRAME_DELAY_CS) return;
  if (!emit(*pending_, MIN_FRAME_DELAY_CS)) return;
  held_->start_cs = pending_->start_cs + MIN_FRAME_DELAY_CS;
  pending_ = std::move(held_);
  // Moving from an optional leaves it engaged, so it must be emptied explicitly.
  held_.reset();
}

void Recorder::end_part(uint64_t t_us) {
  if (!gif_) return;
  // The max keeps the unsigned subtraction below from wrapping when t_us lies before the part's
  // origin.
  const uint64_t end_us = full_ ? full_at_us_ : std::max(t_us, origin_us_);
  if (!full_) {
    const uint64_t now_cs = cs_since_origin(end_us);
    place_held(now_cs);
    if (!full_) {
      // The last picture, however short its time: the one on screen at the end.
      Frame& last = held_ ? *held_ : *pending_;
      // A held picture takes over the start of pending_, which is then left unwritten.
      last.start_cs = pending_->start_cs;
      // An end within the same centisecond still gives the picture a delay of 1.
      emit(last, std::max<uint64_t>(now_cs - pending_->start_cs, 1));
    }
  }
  recorded_us_ += end_us - origin_us_;
  const int frames = gif_->frames();
  std::vector<uint8_t> bytes = gif_->finish();
  // Read after finish, so that a failure in closing the GIF is reported too.
  const std::string encoder_error = gif_->error();
  gif_.reset();
  pending_.reset();
  held_.reset();
  last_pixels_.clear();
  if (!encoder_error.empty()) {
    notes_.push_back({RecordingNote::Kind::Failed, {}, encoder_error});
    return;
  }
  if (frames == 0) {
    notes_.push_back({RecordingNote::Kind::Failed, {}, "not even one frame fits the size limit"});
    return;
  }
  // Counted before saving, so a part that could not be saved still uses up the limit.
  used_bytes_ += bytes.size();
  std::string path, error;
  if (save_ && save_(bytes, part_, &path, &error)) {
    notes_.push_back({RecordingNote::Kind::Saved, path, {}});
  } else {
    notes_.push_back({RecordingNote::Kind::Failed, path, error});
  }
}

// The recording stays active, so the next picture taken opens a new part even at the same size.
void Recorder::mode_changed(uint64_t t_us) {
  if (active_) end_part(t_us);
}

void Recorder::stop(uint64_t t_us) {
  if (!active_) return;
  end_part(t_us);
  // No GIF was ever begun, for instance because no graphics picture was sampled. A GIF that failed
  // to start has already cleared active_ and does not get here.
  if (part_ == 0) notes_.push_back({RecordingNote::Kind::Empty, {}, {}});
  active_ = false;
}

std::vector<RecordingNote> Recorder::take_notes() { return std::exchange(notes_, {}); }

// ---- The files ------------------------------------------------------------

std::filesystem::path recording_part_path(const std::filesystem::path& path, int part) {
  // The first part keeps the plain name; part 3 of demo.gif becomes demo-3.gif.
  if (part <= 1) return path;
  std::filesystem::path next = path;
  next.replace_filename(path.stem().string() + "-" + std::to_string(part) + path.extension().string());
  return next;
}

bool save_recording_as(const std::filesystem::path& path, std::span<const uint8_t> gif, int part,
                       std::string* saved_path, std::string* error) {
  // The target is reported through saved_path even when writing fails, so the Failed note can name
  // it.
  const std::filesystem::path target = recording_part_path(path, part);
  *saved_path = target.string();
  std::string failure;
  if (pc::write_whole_file(target.string(), gif.data(), gif.size(), &failure)) return true;
  *error = target.string() + ": " + failure;
  return false;
}

bool save_numbered_recording(const std::filesystem::path& folder, const std::string& program,
                             std::span<const uint8_t> gif, std::string* saved_path, std::string* error) {
  std::error_code fs_error;
  std::filesystem::create_directories(folder, fs_error);
  if (fs_error || !std::filesystem::is_directory(folder, fs_error)) {
    *error = "cannot make the folder '" + folder.string() + "'" + (fs_error ? ": " + fs_error.message() : "");
    return false;
  }
  auto numbered = [&](int number) {
    char digits[24];
    // Four digits are a minimum: 12 gives -0012.gif and 12345 gives -12345.gif.
    std::snprintf(digits, sizeof digits, "-%04d.gif", number);
    return folder / (program + digits);
  };
  pc::NewFile file;
  // The whole GIF is written before a number is chosen, so a numbered name appears only for a
  // finished file. Number 1 merely says where to create it.
  if (!file.create_beside(numbered(1).string()) || !file.write(gif.data(), gif.size()) || !file.finish()) {
    *error = folder.string() + ": " + file.failure();
    return false;
  }
  for (int number = 1; number <= MAX_RECORDING_NUMBER; ++number) {
    const std::filesystem::path path = numbered(number);
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) continue;
    if (file.place(path.string(), pc::Existing::Keep)) {
      *saved_path = path.string();
      return true;
    }
    // Another file took the name between the check and the placing; the next number is tried with
    // the same written file.
    if (file.failure_errno() == EEXIST) continue;
    *error = path.string() + ": " + file.failure();
    return false;
  }
  *error = "no free file name in '" + folder.string() + "'";
  return false;
}

}  // namespace dosgfx::host
