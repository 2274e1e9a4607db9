// window_host.cpp - the SDL2 window host: one resizable window showing the
// adapter's picture in the shape a VGA monitor gives it (or square pixels),
// letterboxed and scaled sharply; real time; input from SDL events; the
// host's own keys for fullscreen and screenshots.
//
// Depends on SDL2 and the stand-in PC's host interface, input feeds and
// scan-out. The only file that knows SDL.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/keys.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/host/letterbox.h>
#include <dosgfx/host/window_host.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/scanout.h>

namespace host {
namespace {

// ---- Constants ------------------------------------------------------------

constexpr uint8_t TEXT_MODE = 0x03;              // mode_set(3): graphics end, the window closes
constexpr int DRIVER_UNITS_ACROSS = 640;         // the mouse driver's x range in every mode we show
constexpr int DEFAULT_REFRESH_HZ = 60;           // when the display does not say
constexpr uint64_t PUMP_INTERVAL_US = 1000;      // bare polls look at events at most this often
constexpr uint64_t COARSE_WAIT_SLACK_US = 2000;  // waits shorter than this sleep without SDL's event wait
constexpr int MAX_PRESCALED_SIDE = 8192;         // the sharp-scaling texture never grows beyond this
constexpr int SCREENSHOT_DIGITS = 4;             // screen-guide-0001.png
constexpr int MAX_SCREENSHOT_NUMBER = 999'999;   // after this many files in one folder, give up looking

// SDL keys without a character, and the PC scan code each gives.
struct ScanKey {
  SDL_Keycode sdl;
  uint8_t scan_code;
};
constexpr ScanKey SCAN_KEYS[] = {
    {SDLK_UP, SCAN_UP},       {SDLK_DOWN, SCAN_DOWN},     {SDLK_LEFT, SCAN_LEFT},   {SDLK_RIGHT, SCAN_RIGHT},
    {SDLK_HOME, SCAN_HOME},   {SDLK_END, SCAN_END},       {SDLK_PAGEUP, SCAN_PGUP}, {SDLK_PAGEDOWN, SCAN_PGDN},
    {SDLK_INSERT, SCAN_INS},  {SDLK_DELETE, SCAN_DEL},    {SDLK_F1, SCAN_F1 + 0},   {SDLK_F2, SCAN_F1 + 1},
    {SDLK_F3, SCAN_F1 + 2},   {SDLK_F4, SCAN_F1 + 3},     {SDLK_F5, SCAN_F1 + 4},   {SDLK_F6, SCAN_F1 + 5},
    {SDLK_F7, SCAN_F1 + 6},   {SDLK_F8, SCAN_F1 + 7},     {SDLK_F9, SCAN_F1 + 8},   {SDLK_F10, SCAN_F1 + 9},
};

// SDL keys with a character code that SDL sends no text for.
struct CharacterKey {
  SDL_Keycode sdl;
  uint8_t character;
};
constexpr CharacterKey CHARACTER_KEYS[] = {
    {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_RETURN, KEY_ENTER},       {SDLK_KP_ENTER, KEY_ENTER},
    {SDLK_BACKSPACE, KEY_BACKSPACE}, {SDLK_TAB, KEY_TAB},
};

uint16_t button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// ---- Frame trace ------------------------------------------------------------
// Off unless GUIDE_TRACE_FRAMES names a file. For measuring response and
// start-up from outside: one line when the host starts, one per input event
// as it reaches the host, one per presented frame, each with the host's
// clock and the display generation, so that the first frame showing an
// event's effect is the first present after it with a newer generation.
//   start realtime_us=R interval_us=I   R: wall clock (µs since 1970) at host time 0
//   event t_us=T kind=K x=X y=Y gen=G   K: motion, down, up, key, text
//   present t_us=T gen=G lit=L          L: 1 when any pixel is not black
class FrameTrace {
 public:
  ~FrameTrace() {
    if (file_ != nullptr) std::fclose(file_);
  }
  void open(uint64_t host_now_us, uint64_t interval_us) {
    const char* path = std::getenv("GUIDE_TRACE_FRAMES");
    if (file_ != nullptr || path == nullptr || *path == '\0') return;
    file_ = std::fopen(path, "w");
    if (file_ == nullptr) return;
    const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(file_, "start realtime_us=%lld interval_us=%llu\n", static_cast<long long>(wall - host_now_us),
                 static_cast<unsigned long long>(interval_us));
    std::fflush(file_);
  }
  bool on() const { return file_ != nullptr; }
  void event(uint64_t t_us, const char* kind, int x, int y) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "event t_us=%llu kind=%s x=%d y=%d gen=%llu\n", static_cast<unsigned long long>(t_us), kind,
                 x, y, static_cast<unsigned long long>(pc::display_generation()));
    std::fflush(file_);
  }
  void present(uint64_t t_us, uint64_t generation, bool lit) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "present t_us=%llu gen=%llu lit=%d\n", static_cast<unsigned long long>(t_us),
                 static_cast<unsigned long long>(generation), lit ? 1 : 0);
    std::fflush(file_);
  }

 private:
  FILE* file_ = nullptr;
};

// The largest scale up to `scale` at which a window for a picture of this
// display size fits the display's usable area (1 at least).
int fitting_scale(int display, const Box& size, int scale) {
  SDL_Rect usable{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return scale;
  while (scale > 1 && (size.w * scale > usable.w || size.h * scale > usable.h)) --scale;
  return scale;
}

// ---- The host ---------------------------------------------------------------

class WindowHost final : public pc::Host {
 public:
  WindowHost(const WindowOptions& options, std::string title)
      : options_(options),
        title_(std::move(title)),
        start_(std::chrono::steady_clock::now()),
        fullscreen_(options.fullscreen) {}
  ~WindowHost() override { close_window(); }

  // Creates the window (hidden until a graphics mode shows something);
  // false with a reason when no window can be had.
  bool open(std::string* error);

  uint64_t now_us() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count());
  }
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void poll() override;
  void mode_set(uint8_t mode) override;

  bool read_frame(std::vector<uint32_t>* argb, int* width, int* height);  // see read_window_frame
  bool is_open() const { return window_ != nullptr; }
  uint32_t window_id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }
  bool is_fullscreen() const {
    return window_ != nullptr &&
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  void resize(int w, int h);             // as the user would drag the window's edge

 private:
  void pump();                           // feeds every waiting event to the PC
  void handle(const SDL_Event& event);
  void end_if_closed();                  // the window was closed: end the program here
  void present_if_due();
  void present();
  void render();                         // the texture into the back buffer, letterboxed and scaled sharply
  bool prescale(int factor_x, int factor_y);  // the texture by whole factors into prescaled_
  uint64_t next_present_us() const;      // when a pending frame may be shown; UINT64_MAX for none
  uint64_t next_wake_us() const;         // the earliest of that and the title's change back
  void wait_for_events_until(uint64_t t_us);
  // The picture pixel under a window point (clamped to the picture's edges);
  // false when there is no picture yet. *inside: the point is on the picture.
  bool map_to_picture(int window_x, int window_y, int* x, int* y, bool* inside) const;
  void feed_pointer(int window_x, int window_y);
  void show_system_pointer(bool show);   // the system's pointer shows over the bars only
  void refresh_pointer(bool feed);       // after the picture moved: visibility, and the position if feed
  bool host_key(const SDL_KeyboardEvent& key);  // the host's own keys; true when taken
  void toggle_fullscreen();
  void save_screenshot();
  void notify(const std::string& notice);  // in the title for SCREENSHOT_NOTICE_MS
  void restore_title_if_due();
  void fit_window_to_picture();          // the window size --scale and the aspect give the picture
  bool window_is_as_sized() const;       // the window still has the size we gave it
  void close_window();

  WindowOptions options_;
  std::string title_;
  std::chrono::steady_clock::time_point start_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;  // size of the texture (and of the picture it shows)
  SDL_Texture* prescaled_ = nullptr;            // the texture blown up by whole factors, scaled on smoothly
  int prescaled_width_ = 0, prescaled_height_ = 0;
  bool prescale_failed_ = false;                // no render targets here: scale by nearest neighbour only
  Box picture_box_;                             // where the picture lies in the renderer's output
  bool fullscreen_ = false;                     // the window fills the desktop
  int sized_width_ = 0, sized_height_ = 0;      // the window size we last set, in points
  bool system_pointer_shown_ = true;            // as SDL_ShowCursor last set it
  uint64_t title_restore_us_ = UINT64_MAX;      // when a notice in the title gives way to the name
  std::vector<uint32_t> argb_;                  // scan-out in 32-bit colour, as large as the largest picture yet
  uint64_t present_interval_us_ = 1'000'000 / DEFAULT_REFRESH_HZ;
  uint64_t shown_generation_ = UINT64_MAX;      // display_generation() of the frame on screen
  uint64_t last_present_us_ = 0;
  uint64_t last_pump_us_ = 0;
  bool repaint_ = false;                        // the window needs the frame again (exposed, resized)
  bool shown_ = false;                          // window visible
  bool closed_ = false;                         // the user closed the window
  bool input_arrived_ = false;                  // something was fed since the idle began
  uint16_t buttons_ = 0;
  FrameTrace trace_;                            // GUIDE_TRACE_FRAMES: events and presents, for measuring
};

bool WindowHost::open(std::string* error) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Sized for the 320x200 picture every program starts with; a picture of
  // another size resizes it when it first shows.
  const Box size = display_size(320, 200, options_.aspect);
  const int scale = fitting_scale(0, size, options_.scale);
  sized_width_ = size.w * scale;
  sized_height_ = size.h * scale;
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sized_width_,
                             sized_height_, flags);
  if (window_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    *error = SDL_GetError();
    close_window();
    return false;
  }
  SDL_DisplayMode display{};
  const int display_index = SDL_GetWindowDisplayIndex(window_);
  if (display_index >= 0 && SDL_GetDesktopDisplayMode(display_index, &display) == 0 && display.refresh_rate > 0) {
    present_interval_us_ = 1'000'000 / static_cast<uint64_t>(display.refresh_rate);
  }
  // The program draws its own pointer over the picture; the system's shows
  // over the bars. Until the pointer moves, SDL's own state holds.
  system_pointer_shown_ = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  title_restore_us_ = UINT64_MAX;
  SDL_StartTextInput();
  trace_.open(now_us(), present_interval_us_);
  return true;
}

void WindowHost::close_window() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  prescaled_ = nullptr;
  prescaled_width_ = prescaled_height_ = 0;
  prescale_failed_ = false;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texture_width_ = texture_height_ = 0;
  shown_ = false;
}

void WindowHost::sleep_until(uint64_t t_us) {
  for (;;) {
    pump();
    end_if_closed();
    present_if_due();
    const uint64_t now = now_us();
    if (now >= t_us) return;
    wait_for_events_until(std::min(t_us, next_wake_us()));
  }
}

void WindowHost::idle_until(uint64_t deadline_us) {
  input_arrived_ = false;
  for (;;) {
    pump();
    end_if_closed();
    present_if_due();
    if (input_arrived_) return;
    if (now_us() >= deadline_us) return;
    wait_for_events_until(std::min(deadline_us, next_wake_us()));
  }
}

void WindowHost::poll() {
  // Poll points can come millions of times a second; events are looked at
  // once a millisecond, which no user can tell from every time.
  const uint64_t now = now_us();
  if (now - last_pump_us_ >= PUMP_INTERVAL_US) pump();
  end_if_closed();
  present_if_due();
}

void WindowHost::mode_set(uint8_t mode) {
  if (mode == TEXT_MODE) {
    // Graphics are over: the window goes, as the monitor would leave the
    // picture. A later graphics mode opens it again.
    close_window();
    return;
  }
  if (window_ == nullptr) {
    std::string error;
    if (!open(&error)) {
      std::cerr << title_ << ": cannot open the window again: " << error << "\n";
      throw pc::ProgramExit{1};
    }
  }
  repaint_ = true;
}

void WindowHost::wait_for_events_until(uint64_t t_us) {
  const uint64_t now = now_us();
  if (t_us <= now) return;
  const uint64_t wait = t_us - now;
  if (wait < COARSE_WAIT_SLACK_US) {
    // SDL waits in whole milliseconds; short waits (a retrace edge) sleep
    // exactly and look at events on the next round.
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    return;
  }
  SDL_Event event;
  // Wake a little early; the remainder is slept exactly on the next round.
  const int ms = static_cast<int>(std::min<uint64_t>((wait - 1000) / 1000, 1000));
  if (SDL_WaitEventTimeout(&event, ms) == 1) handle(event);
}

void WindowHost::pump() {
  last_pump_us_ = now_us();
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
}

void WindowHost::end_if_closed() {
  if (closed_) throw pc::ProgramExit{0};
}

void WindowHost::handle(const SDL_Event& event) {
  if (trace_.on()) {
    switch (event.type) {
      case SDL_MOUSEMOTION: trace_.event(now_us(), "motion", event.motion.x, event.motion.y); break;
      case SDL_MOUSEBUTTONDOWN: trace_.event(now_us(), "down", event.button.x, event.button.y); break;
      case SDL_MOUSEBUTTONUP: trace_.event(now_us(), "up", event.button.x, event.button.y); break;
      case SDL_KEYDOWN: trace_.event(now_us(), "key", 0, 0); break;
      case SDL_TEXTINPUT: trace_.event(now_us(), "text", 0, 0); break;
      default: break;
    }
  }
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (window_ == nullptr || event.window.windowID != SDL_GetWindowID(window_)) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        repaint_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        show_system_pointer(true);
      }
      break;
    case SDL_MOUSEMOTION:
      feed_pointer(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = button_bit(event.button.button);
      if (bit == 0) break;
      feed_pointer(event.button.x, event.button.y);
      buttons_ = static_cast<uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit));
      pc::feed_mouse_buttons(buttons_);
      input_arrived_ = true;
      break;
    }
    case SDL_KEYDOWN:
      if (host_key(event.key)) break;
      for (const CharacterKey& key : CHARACTER_KEYS) {
        if (key.sdl == event.key.keysym.sym) {
          pc::feed_key(key.character);
          input_arrived_ = true;
        }
      }
      for (const ScanKey& key : SCAN_KEYS) {
        if (key.sdl == event.key.keysym.sym) {
          pc::feed_scan_key(key.scan_code);
          input_arrived_ = true;
        }
      }
      break;
    case SDL_TEXTINPUT: {
      // Printable characters come as text, so the keyboard layout and
      // shift state are the system's.
      std::string_view text(event.text.text);
      while (!text.empty()) {
        char32_t code_point = 0;
        const size_t length = cp437::decode_utf8(text, &code_point);
        if (length == 0) break;
        if (const auto c = cp437::from_unicode(code_point)) {
          pc::feed_key(*c);
          input_arrived_ = true;
        }
        text.remove_prefix(length);
      }
      break;
    }
    default:
      break;
  }
}

bool WindowHost::map_to_picture(int window_x, int window_y, int* x, int* y, bool* inside) const {
  if (window_ == nullptr || renderer_ == nullptr || texture_width_ <= 0 || texture_height_ <= 0) return false;
  int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  if (window_w <= 0 || window_h <= 0) return false;
  // Window points to output pixels (they differ on high-density displays).
  const int64_t out_x = static_cast<int64_t>(window_x) * output_w / window_w;
  const int64_t out_y = static_cast<int64_t>(window_y) * output_h / window_h;
  // The box as the output's size now gives it, not as last drawn: a resize
  // can come before the frame that shows it.
  const Box box = letterbox(output_w, output_h, texture_width_, texture_height_, options_.aspect);
  *inside = picture_pixel_at(box, texture_width_, texture_height_,
                             static_cast<int>(std::clamp<int64_t>(out_x, INT32_MIN / 2, INT32_MAX / 2)),
                             static_cast<int>(std::clamp<int64_t>(out_y, INT32_MIN / 2, INT32_MAX / 2)), x, y);
  return box.w > 0;
}

void WindowHost::feed_pointer(int window_x, int window_y) {
  int x = 0, y = 0;
  bool inside = false;
  if (!map_to_picture(window_x, window_y, &x, &y, &inside)) return;
  show_system_pointer(!inside);
  // The driver counts 640 units across the picture (two per pixel at 320).
  pc::feed_mouse_position(x * DRIVER_UNITS_ACROSS / texture_width_, y);
  input_arrived_ = true;
}

void WindowHost::show_system_pointer(bool show) {
  // Only changes go to SDL: each call reaches the window system.
  if (show == system_pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  system_pointer_shown_ = show;
}

void WindowHost::refresh_pointer(bool feed) {
  if (window_ == nullptr || SDL_GetMouseFocus() != window_) return;
  int window_x = 0, window_y = 0;
  SDL_GetMouseState(&window_x, &window_y);
  if (feed) {
    feed_pointer(window_x, window_y);
    return;
  }
  int x = 0, y = 0;
  bool inside = false;
  if (map_to_picture(window_x, window_y, &x, &y, &inside)) show_system_pointer(!inside);
}

bool WindowHost::host_key(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  // A held key repeats; the host acts on the first press only, and keeps
  // the repeats from the program as well.
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    if (key.repeat == 0) toggle_fullscreen();
    return true;
  }
  if (ctrl && sym == SDLK_F5) {
    if (key.repeat == 0) save_screenshot();
    return true;
  }
  return false;
}

void WindowHost::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool want = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    notify(std::string("Fullscreen not available: ") + SDL_GetError());
    return;
  }
  fullscreen_ = want;
  repaint_ = true;
}

// The first PROGRAM-NNNN.png not yet in folder; "" when all are taken.
std::filesystem::path next_screenshot_path(const std::filesystem::path& folder, const std::string& program) {
  for (int number = 1; number <= MAX_SCREENSHOT_NUMBER; ++number) {
    char digits[24];  // room for any int, so the format cannot truncate
    std::snprintf(digits, sizeof digits, "-%0*d.png", SCREENSHOT_DIGITS, number);
    const std::filesystem::path path = folder / (program + digits);
    std::error_code error;
    // symlink_status: a dangling link still holds the name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
  }
  return {};
}

void WindowHost::save_screenshot() {
  std::error_code fs_error;
  const std::filesystem::path folder = options_.screenshots_dir.empty()
                                           ? std::filesystem::current_path(fs_error)
                                           : std::filesystem::path(options_.screenshots_dir);
  std::string error;
  const std::filesystem::path path = fs_error ? std::filesystem::path() : next_screenshot_path(folder, title_);
  if (fs_error) {
    error = "cannot tell the current folder: " + fs_error.message();
  } else if (path.empty()) {
    error = "no free file name in '" + folder.string() + "'";
  } else if (write_picture_png(path.string(), pc::scan_out(), &error)) {
    notify("Screenshot saved: " + path.string());
    return;
  }
  // The title is easy to miss; the reason goes to stderr as well.
  std::cerr << title_ << ": screenshot not saved: " << error << "\n";
  notify("Screenshot not saved: " + error);
}

void WindowHost::notify(const std::string& notice) {
  if (window_ == nullptr) return;
  SDL_SetWindowTitle(window_, (title_ + " - " + notice).c_str());
  title_restore_us_ = now_us() + static_cast<uint64_t>(SCREENSHOT_NOTICE_MS) * 1000;
}

void WindowHost::restore_title_if_due() {
  if (title_restore_us_ == UINT64_MAX || now_us() < title_restore_us_) return;
  title_restore_us_ = UINT64_MAX;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowHost::fit_window_to_picture() {
  const Box size = display_size(texture_width_, texture_height_, options_.aspect);
  const int scale = fitting_scale(SDL_GetWindowDisplayIndex(window_), size, options_.scale);
  sized_width_ = size.w * scale;
  sized_height_ = size.h * scale;
  SDL_SetWindowSize(window_, sized_width_, sized_height_);
}

bool WindowHost::window_is_as_sized() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w == sized_width_ && h == sized_height_;
}

void WindowHost::resize(int w, int h) {
  if (window_ != nullptr && !fullscreen_) SDL_SetWindowSize(window_, w, h);
}

uint64_t WindowHost::next_present_us() const {
  if (window_ == nullptr || (pc::display_generation() == shown_generation_ && !repaint_)) return UINT64_MAX;
  return last_present_us_ + present_interval_us_;
}

uint64_t WindowHost::next_wake_us() const { return std::min(next_present_us(), title_restore_us_); }

void WindowHost::present_if_due() {
  restore_title_if_due();
  if (window_ == nullptr) return;
  if (pc::display_generation() == shown_generation_ && !repaint_) return;
  if (now_us() < last_present_us_ + present_interval_us_ && !repaint_) return;
  present();
}

void WindowHost::present() {
  last_present_us_ = now_us();
  shown_generation_ = pc::display_generation();
  repaint_ = false;
  int width = 0, height = 0;
  if (!pc::scan_out_argb(argb_, &width, &height)) {
    if (width <= 0 || height <= 0) return;
    argb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));  // a larger picture than any yet
    if (!pc::scan_out_argb(argb_, &width, &height)) return;
  }
  if (width != texture_width_ || height != texture_height_ || texture_ == nullptr) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
      std::cerr << title_ << ": cannot make the picture texture: " << SDL_GetError() << "\n";
      throw pc::ProgramExit{1};
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // whole pixels
    texture_width_ = width;
    texture_height_ = height;
    // A window the user has sized (or one filling the desktop) stays as it
    // is; one still at the size we gave it follows the picture.
    if (!fullscreen_ && window_is_as_sized()) fit_window_to_picture();
  }
  if (!shown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
  }
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), width * static_cast<int>(sizeof(uint32_t)));
  const Box box_before = picture_box_;
  render();
  SDL_RenderPresent(renderer_);
  // The picture moved under a pointer that stood still: the driver hears of
  // the pixel it is over now.
  refresh_pointer(!(picture_box_ == box_before));
  if (trace_.on()) {
    const uint32_t* pixels = argb_.data();
    const bool lit = std::any_of(pixels, pixels + static_cast<size_t>(width) * height,
                                 [](uint32_t argb) { return (argb & 0xFFFFFFu) != 0; });
    trace_.present(now_us(), shown_generation_, lit);
  }
}

void WindowHost::render() {
  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  picture_box_ = letterbox(output_w, output_h, texture_width_, texture_height_, options_.aspect);
  const SDL_Rect dst{picture_box_.x, picture_box_.y, picture_box_.w, picture_box_.h};
  // Sharp scaling: whole factors by nearest neighbour up to (or just past)
  // the box, then the small rest smoothly. Every pixel edge stays crisp,
  // blended over at most one output pixel, however odd the window's size.
  const int factor_x = std::max(1, (picture_box_.w + texture_width_ - 1) / std::max(1, texture_width_));
  const int factor_y = std::max(1, (picture_box_.h + texture_height_ - 1) / std::max(1, texture_height_));
  const bool whole = picture_box_.w == texture_width_ * factor_x && picture_box_.h == texture_height_ * factor_y;
  const bool prescaled = !whole && picture_box_.w > 0 && prescale(factor_x, factor_y);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (picture_box_.w <= 0) return;
  SDL_RenderCopy(renderer_, prescaled ? prescaled_ : texture_, nullptr, &dst);
}

bool WindowHost::prescale(int factor_x, int factor_y) {
  if (prescale_failed_) return false;
  // Past the largest texture there is, the smooth step scales up a little.
  SDL_RendererInfo info{};
  int max_w = MAX_PRESCALED_SIDE, max_h = MAX_PRESCALED_SIDE;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
      prescale_failed_ = true;
      return false;
    }
    if (info.max_texture_width > 0) max_w = std::min(max_w, info.max_texture_width);
    if (info.max_texture_height > 0) max_h = std::min(max_h, info.max_texture_height);
  }
  factor_x = std::max(1, std::min(factor_x, max_w / texture_width_));
  factor_y = std::max(1, std::min(factor_y, max_h / texture_height_));
  const int w = texture_width_ * factor_x, h = texture_height_ * factor_y;
  if (prescaled_ == nullptr || w != prescaled_width_ || h != prescaled_height_) {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    prescaled_width_ = prescaled_height_ = 0;
    if (prescaled_ == nullptr) {
      prescale_failed_ = true;
      return false;
    }
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaled_width_ = w;
    prescaled_height_ = h;
  }
  if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) {
    prescale_failed_ = true;
    return false;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

bool WindowHost::read_frame(std::vector<uint32_t>* argb, int* width, int* height) {
  if (window_ == nullptr || renderer_ == nullptr || texture_ == nullptr) return false;
  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  if (output_w <= 0 || output_h <= 0) return false;
  argb->assign(static_cast<size_t>(output_w) * static_cast<size_t>(output_h), 0);
  render();
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                                         output_w * static_cast<int>(sizeof(uint32_t))) == 0;
  SDL_RenderPresent(renderer_);
  *width = output_w;
  *height = output_h;
  return read;
}

WindowHost* g_running = nullptr;  // the host run_window is running, for the test entry points

// Key names of scripts and the SDL key a keyboard gives for each.
struct NamedSdlKey {
  std::string_view name;
  SDL_Keycode sdl;
};
constexpr NamedSdlKey NAMED_SDL_KEYS[] = {
    {"esc", SDLK_ESCAPE}, {"enter", SDLK_RETURN}, {"tab", SDLK_TAB},       {"backspace", SDLK_BACKSPACE},
    {"up", SDLK_UP},      {"down", SDLK_DOWN},    {"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
    {"home", SDLK_HOME},  {"end", SDLK_END},      {"pgup", SDLK_PAGEUP},   {"pgdn", SDLK_PAGEDOWN},
    {"ins", SDLK_INSERT}, {"del", SDLK_DELETE},   {"f1", SDLK_F1},         {"f2", SDLK_F2},
    {"f3", SDLK_F3},      {"f4", SDLK_F4},        {"f5", SDLK_F5},         {"f6", SDLK_F6},
    {"f7", SDLK_F7},      {"f8", SDLK_F8},        {"f9", SDLK_F9},         {"f10", SDLK_F10},
    {"f11", SDLK_F11},
};

uint8_t sdl_button(uint16_t bit) {
  return bit == 1 ? SDL_BUTTON_LEFT : bit == 2 ? SDL_BUTTON_RIGHT : bit == 4 ? SDL_BUTTON_MIDDLE : 0;
}

}  // namespace

bool push_window_input(const WindowInput& input) {
  if (g_running == nullptr) return false;
  SDL_Event event{};
  const uint32_t id = g_running->window_id();
  switch (input.kind) {
    case WindowInput::Motion:
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = id;
      event.motion.x = input.x;
      event.motion.y = input.y;
      break;
    case WindowInput::ButtonDown:
    case WindowInput::ButtonUp:
      event.type = input.kind == WindowInput::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.windowID = id;
      event.button.button = sdl_button(input.button);
      event.button.state = input.kind == WindowInput::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = input.x;
      event.button.y = input.y;
      if (event.button.button == 0) return false;
      break;
    case WindowInput::Key: {
      const auto named = std::find_if(std::begin(NAMED_SDL_KEYS), std::end(NAMED_SDL_KEYS),
                                      [&](const NamedSdlKey& key) { return key.name == input.text; });
      if (named == std::end(NAMED_SDL_KEYS)) return false;
      event.type = SDL_KEYDOWN;
      event.key.windowID = id;
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = named->sdl;
      event.key.keysym.scancode = SDL_GetScancodeFromKey(named->sdl);
      event.key.keysym.mod = static_cast<Uint16>((input.ctrl ? KMOD_LCTRL : 0) | (input.alt ? KMOD_LALT : 0));
      break;
    }
    case WindowInput::Text:
      if (input.text.size() >= sizeof event.text.text) return false;
      event.type = SDL_TEXTINPUT;
      event.text.windowID = id;
      std::copy(input.text.begin(), input.text.end(), event.text.text);
      break;
    case WindowInput::Close:
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = id;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
    case WindowInput::Resize:
      // SDL reports the change itself, as it would for a drag.
      g_running->resize(input.x, input.y);
      return input.x > 0 && input.y > 0;
  }
  return SDL_PushEvent(&event) == 1;
}

bool read_window_frame(std::vector<uint32_t>* argb, int* width, int* height) {
  return g_running != nullptr && g_running->read_frame(argb, width, height);
}

bool window_open() { return g_running != nullptr && g_running->is_open(); }

std::string window_title() {
  if (!window_open()) return "";
  SDL_Window* window = SDL_GetWindowFromID(g_running->window_id());
  return window != nullptr ? SDL_GetWindowTitle(window) : "";
}

bool window_fullscreen() { return g_running != nullptr && g_running->is_fullscreen(); }

bool system_pointer_shown() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

int run_window(const WindowOptions& options, const std::string& program_name, const std::function<int()>& main) {
  // The picture is at most 640x480 and changes a few times a second: the
  // software renderer draws it with room to spare and opens in a fraction of
  // the time an OpenGL context takes to start (the window is up in well
  // under 100 ms). The environment variables SDL_RENDER_DRIVER and
  // SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << program_name << ": cannot open a display (" << SDL_GetError()
              << "); to run without one, use --headless SCRIPT\n";
    return 2;
  }
  struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
  } session;
  // With no display SDL falls back to drivers that show nothing; unless
  // asked for by name (SDL_VIDEODRIVER), that is no window at all.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    std::cerr << program_name << ": cannot open a display (no window system found: DISPLAY and "
              << "WAYLAND_DISPLAY are not set); to run without one, use --headless SCRIPT\n";
    return 2;
  }
  WindowHost window(options, program_name);
  std::string error;
  if (!window.open(&error)) {
    std::cerr << program_name << ": cannot open a window (" << error
              << "); to run without a display, use --headless SCRIPT\n";
    return 2;
  }
  pc::reset_machine();
  struct Detach {
    ~Detach() {
      pc::attach_host(nullptr);
      g_running = nullptr;
    }
  } detach;
  pc::attach_host(&window);
  g_running = &window;
  try {
    return main();
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace host
