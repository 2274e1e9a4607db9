// window_host_internal.h - the window host's parts, as the files that make
// it up share them. Only host/window_*.cpp include it: the runner sees
// window_host.h, tests window_host_testing.h. Each file holds one job:
//
//   window_host.cpp       the display, the window, run_window; mode sets
//   window_schedule.cpp   the clock; sleeping and idling; when events are looked at and frames shown
//   window_events.cpp     window events to the stand-in PC's mouse and keyboard; the window's key table;
//                         keys as the mouse
//   window_pointer.cpp    window points to picture pixels; the system pointer over the bars
//   window_host_keys.cpp  the host's own keys: fullscreen, screenshots and their notice
//   window_fullscreen.cpp the window filling the screen and back, by SDL or (no window manager) by hand
//   window_x11.cpp        whether the window system grants SDL's fullscreen (a bare X server does not)
//   window_recording.cpp  recordings (Ctrl+Shift+F5) and their notices
//   window_render.cpp     the picture into the window: texture, letterbox, sharp scaling, the notice;
//                         the window's size for a picture
//   window_testing.cpp    the entry points of window_host_testing.h
//
// Without SDL: frame_trace.h (the frame trace), mouse_feed.h (the mouse
// to the driver), key_mouse.h (keys as the mouse), screenshot.h (folder, names, files), notice.h (the notice's band),
// letterbox.h (where the picture lies), keys.h (the key names).
#pragma once

#define SDL_MAIN_HANDLED
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include <dosgfx/host/frame_trace.h>
#include <dosgfx/host/key_mouse.h>
#include <dosgfx/host/letterbox.h>
#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/host/notice.h>
#include <dosgfx/host/recording.h>
#include <dosgfx/host/window_host.h>
#include <dosgfx/platform/machine.h>

namespace dosgfx::host::window {

inline constexpr const char* RECORDING_CHORD = "Ctrl+Shift+F5";  // starts and stops a recording
inline constexpr const char* RECORDING_ON_NOTICE = "REC";        // the notice while one is on

// ---- Time: window_schedule.cpp --------------------------------------------------

// The host's clock: real time since the host started, or a virtual clock
// (tests) that moves only when the host passes a wait.
class HostClock {
 public:
  explicit HostClock(bool virtual_time) : start_(std::chrono::steady_clock::now()), virtual_(virtual_time) {}
  uint64_t now_us() const;
  bool is_virtual() const { return virtual_; }
  void pass_to(uint64_t t_us);  // virtual: the clock moves on to t_us

 private:
  std::chrono::steady_clock::time_point start_;
  bool virtual_ = false;
  uint64_t virtual_now_ = 0;
};

// ---- The window's keys: window_events.cpp ------------------------------------------

// A window-system key by its name in keys.h (or the host's own "f11").
struct WindowKey {
  std::string_view name;
  SDL_Keycode sdl;
};
std::span<const WindowKey> window_keys();

// ---- Rendering and scaling: window_render.cpp ---------------------------------

// The picture in the window: the adapter's scan-out in a texture, drawn
// letterboxed and sharp (whole factors by nearest neighbour, then the small
// rest smoothly), and the notice over the picture's foot.
class PictureView {
 public:
  PictureView() = default;
  PictureView(const PictureView&) = delete;
  PictureView& operator=(const PictureView&) = delete;
  ~PictureView() { close(); }

  bool open(SDL_Window* window, std::string* error);  // the renderer for window
  void close();
  bool is_open() const { return renderer_ != nullptr; }

  // Takes the adapter's picture now into the texture. False when there is
  // none (or no texture could be made: *error says so). *new_size: the
  // picture's size differs from the one before.
  bool take_picture(bool* new_size, std::string* error);
  // Draws the back buffer: black, the picture in the box the output's size
  // gives it, the notice (if any) over its foot.
  void draw(Aspect aspect, const std::string& notice);
  void show();  // the back buffer to the screen
  // The back buffer as drawn, 0xAARRGGBB.
  bool read_output(std::vector<uint32_t>* argb, int* width, int* height);

  int picture_width() const { return texture_width_; }
  int picture_height() const { return texture_height_; }
  bool has_picture() const { return texture_ != nullptr && texture_width_ > 0 && texture_height_ > 0; }
  Box box() const { return picture_box_; }  // where the last draw put the picture
  bool output_size(int* width, int* height) const;
  bool lit() const;  // any pixel of the last picture taken is not black

 private:
  bool prescale(int factor_x, int factor_y);  // the texture by whole factors into prescaled_
  void draw_notice(const std::string& notice);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;  // size of the texture (and of the picture it shows)
  SDL_Texture* prescaled_ = nullptr;            // the texture blown up by whole factors, scaled on smoothly
  int prescaled_width_ = 0, prescaled_height_ = 0;
  bool prescale_failed_ = false;           // no render targets here: scale by nearest neighbour only
  SDL_Texture* notice_texture_ = nullptr;  // the notice's band as last drawn
  std::string notice_text_;                // ... with this text (fitted)
  int notice_width_ = 0, notice_height_ = 0;
  Box picture_box_;             // where the picture lies in the renderer's output
  std::vector<uint32_t> argb_;  // the scan-out, as large as the largest picture so far
};

// ---- The host -------------------------------------------------------------------

class WindowHost final : public pc::Host {
 public:
  WindowHost(const WindowOptions& options, std::string title, bool virtual_time);
  // (The recorder takes the screenshots' aspect and scale.)
  ~WindowHost() override { close_window(); }

  // window_host.cpp: creates the window (hidden until a graphics mode shows
  // something); false with a reason when no window can be had.
  bool open(std::string* error);
  void mode_set(uint8_t mode) override;

  // window_schedule.cpp
  uint64_t now_us() override { return clock_.now_us(); }
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void poll() override;

  // window_testing.cpp and the test entry points
  bool read_frame(std::vector<uint32_t>* argb, int* width, int* height);
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* sdl_window() const { return window_; }
  uint32_t window_id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }
  bool is_fullscreen() const;
  void resize(int w, int h);  // as the user would drag the window's edge
  Box picture_box() const { return view_.box(); }

 private:
  // window_host.cpp
  void close_window();

  // window_schedule.cpp
  void pump();           // feeds every waiting event to the PC
  void end_if_closed();  // the window was closed: end the program here
  void present_if_due();
  uint64_t next_present_us() const;  // when a pending frame may be shown; UINT64_MAX for none
  uint64_t next_wake_us() const;     // the earliest of that and the notice's end
  void wait_for_events_until(uint64_t t_us);

  // window_events.cpp
  void handle(const SDL_Event& event);
  void trace_event(const SDL_Event& event);
  void key_down(const SDL_KeyboardEvent& key);
  void key_up(const SDL_KeyboardEvent& key);
  bool mouse_key(const SDL_KeyboardEvent& key, KeyEdge edge);  // a key the program asked to be the mouse: taken
  void text_input(const char* utf8);

  // window_pointer.cpp
  // The picture pixel under a window point (clamped to the picture's edges);
  // false when there is no picture yet. *inside: the point is on the picture.
  bool map_to_picture(int window_x, int window_y, int* x, int* y, bool* inside) const;
  // The driver position under a window point (the system pointer shown or
  // not by where it is); nullopt when there is no picture yet.
  std::optional<DriverPoint> pointer_at(int window_x, int window_y);
  void show_system_pointer(bool show);  // the system's pointer shows over the bars only
  void refresh_pointer(bool feed);      // after the picture moved: visibility, and the position if feed

  // window_host_keys.cpp
  bool host_key(const SDL_KeyboardEvent& key);  // the host's own keys; true when taken
  void save_screenshot();
  void notify(const std::string& notice);  // over the picture and in the title, for SCREENSHOT_NOTICE_MS
  void end_notice_if_due();                // ... then, while recording, RECORDING_ON_NOTICE until it ends

 public:
  // window_recording.cpp
  void end_recording();  // the program has ended: a recording on is saved

 private:
  void toggle_recording();
  void observe_recording();  // at each poll point: the recorder samples the frame starts passed
  void report_recording();   // the recorder's notes to stdout, stderr and the notice

  // window_fullscreen.cpp
  void toggle_fullscreen();
  void choose_fullscreen_way();                   // after the window is made: SDL's, or by hand
  Box current_window_box() const;                 // the window's position and size, in points
  bool fill_screen_by_hand(const Box& windowed);  // windowed: where put_window_back returns it
  void put_window_back();

  // window_render.cpp
  void present();
  void fit_window_to_picture();     // the window size --scale and the aspect give the picture, on the screen
  bool window_is_as_sized() const;  // the window still has the size we gave it

  WindowOptions options_;
  std::string title_;
  HostClock clock_;
  SDL_Window* window_ = nullptr;
  PictureView view_;
  bool fullscreen_ = false;                 // the window fills the desktop
  bool fullscreen_by_hand_ = false;         // ... sized to the screen by the host (no window manager to ask)
  Box windowed_;                            // where the window was before the host sized it to the screen
  int sized_width_ = 0, sized_height_ = 0;  // the window size we last set, in points
  bool system_pointer_shown_ = true;        // as SDL_ShowCursor last set it
  std::string notice_;                      // shown over the picture and in the title until notice_end_us_
  uint64_t notice_end_us_ = UINT64_MAX;
  uint64_t present_interval_us_ = 0;
  uint64_t shown_generation_ = UINT64_MAX;  // display_generation() of the frame on screen
  uint64_t last_present_us_ = 0;
  uint64_t last_pump_us_ = 0;
  bool repaint_ = false;         // the window needs the frame again (exposed, resized, notice)
  bool shown_ = false;           // window visible
  bool closed_ = false;          // the user closed the window
  bool input_arrived_ = false;   // something was fed since the idle began
  uint16_t buttons_ = 0;         // as the window system reports them
  MouseFeed mouse_;              // the pointer and buttons to the driver
  KeyMouse key_mouse_;           // the keys that stand for the mouse, when the program asked for them
  Recorder recorder_;            // Ctrl+Shift+F5's recording
  bool recording_full_ = false;  // the recording ended at its size limit (for the saved notice)
  FrameTrace trace_;             // GUIDE_TRACE_FRAMES: events and presents, for measuring
};

// The host run_window is running, for the test entry points; null when none.
extern WindowHost* g_running;
extern bool g_virtual_clock;  // the next run_window runs on a virtual clock (window_host_testing.h)

// The largest scale up to `scale` at which a window for a picture of this
// display size, with its frame, fits the usable area of display (1 at least).
int fitting_scale(int display, const Box& size, int scale, int frame_w, int frame_h);

// window_x11.cpp: whether SDL's desktop fullscreen makes window fill its
// screen. False on an X server without a window manager that grants it.
bool desktop_fullscreen_works(SDL_Window* window);

}  // namespace dosgfx::host::window
