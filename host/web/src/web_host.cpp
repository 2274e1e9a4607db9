// web_host.cpp - the host of the WebAssembly build: a program of ours as a
// module in a web page. The page (web/page.js) owns the canvas, the input
// events and the timers; this file owns the host interface the stand-in PC
// calls (recordings through host/core's recorder, giflib compiled in from
// Debian's source), and talks to the page through a handful of EM_JS functions that
// forward to the page's `webHost` object, given to the module when the page
// creates it.
//
//  - Time is the page's clock (performance.now), from the module's start.
//  - Waits yield to the browser: web_wait unwinds the program through
//    ASYNCIFY and the page resumes it when the time is up, or at once when
//    input arrives while the program waits for input, or when the browser
//    has shown the last frame and another is waiting. An idle page runs only
//    the program's 70-a-second idle polls; a program whose polls only wait
//    for input (machine.h) waits on the page's events with no timer at all.
//  - A frame is presented only when the display generation changed, and at
//    most once for each frame the browser paints.
//  - Pointer positions come as a point within the picture element and the
//    element's size, so the page can lay the picture out as it likes; the
//    driver gets 640 units across the picture, like the window host gives.
//  - The mouse goes through the hosts' MouseFeed, each change as it is
//    taken from the page; the driver shows a tap (press and release taken
//    together, as a touch tap and the arrows give them) as one press and
//    one release.
//  - Keys come as the DOM's key values: characters, and names such as
//    "Escape" or "ArrowUp", the latter mapped to the keys scripts name; a
//    key's press, repeats and release each come. For a program that asked
//    for keys as the mouse (key_mouse.h) the arrows, Space, Enter, Page Up
//    and Page Down go to the KeyMouse and never to the keyboard.
//  - Text the program hands over (host_text.h) goes to the page: the
//    picture's accessible name, and the lines for its live region.
//
// This file replaces runner.cpp in the web build: run_program takes only the
// program's own options from the command line (the page makes one from its
// address: ?language=en gives --language en) and runs the program on the web
// host; the page writes the data files into the current folder itself. The
// program's check runs first, on those files, as the runner runs it.
// Depends on emscripten, the PC's host interface, input feeds and scan-out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten.h>

#include <dosgfx/host/key_mouse.h>
#include <dosgfx/host/keys.h>
#include <dosgfx/host/letterbox.h>
#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/host/recording.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/host_text.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/services.h>

namespace dosgfx::host {
namespace {

// ---- Constants ------------------------------------------------------------

constexpr uint64_t PUMP_INTERVAL_US = 1000;   // bare polls look at the page's input at most this often
constexpr uint64_t PRESENT_BUDGET_US = 4000;  // a sleep this close to its end presents no frame (it would end late)

// Input kinds as the page writes them.
constexpr int32_t INPUT_POINTER = 1;  // position, and the buttons held (or -1: position only)
constexpr int32_t INPUT_KEY = 2;      // a DOM key value, with the KEY_ flags
constexpr int32_t INPUT_LET_GO = 3;   // the page lost the keyboard: every key is up

// A key record's flags (its x).
constexpr int32_t KEY_RELEASED = 1;  // the key came up (else it went down)
constexpr int32_t KEY_REPEATED = 2;  // the system's repeat of a held key
constexpr int32_t KEY_SHIFT = 4;     // held with Shift

// One input as the page writes it into the module's memory (web/page.js,
// takeInput, writes these offsets).
struct WebInput {
  int32_t kind = 0;               // INPUT_POINTER, INPUT_KEY or INPUT_LET_GO
  int32_t x = 0, y = 0;           // key: x the KEY_ flags; pointer: the point within the picture element (any unit: the
  int32_t width = 0, height = 0;  //   page sends 1/16 CSS pixels), and the element's size in that unit
  int32_t buttons = -1;           // pointer: held now (bit 0 left, 1 right, 2 middle), -1 for a move
  std::array<char, 24> key{};     // key: the DOM key value in UTF-8, NUL-terminated
};
static_assert(offsetof(WebInput, buttons) == 20 && offsetof(WebInput, key) == 24 && sizeof(WebInput) == 48,
              "web/page.js writes WebInput at these offsets");

// DOM key values of the keys without a character, and the names scripts
// give them (keys.h).
struct DomKey {
  std::string_view dom;
  std::string_view name;
};
constexpr DomKey DOM_KEYS[] = {
    {"Escape", "esc"},
    {"Enter", "enter"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"Home", "home"},
    {"End", "end"},
    {"PageUp", "pgup"},
    {"PageDown", "pgdn"},
    {"Insert", "ins"},
    {"Delete", "del"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
};

// ---- The page's side ----------------------------------------------------------

// Pauses the program for ms: the page resumes it then, or earlier when
// wake_on_input and input arrives, or when frame_waiting and the browser
// has painted the last frame presented (so that the next can go). With ms
// infinite the page sets no timer.
EM_JS(void, web_wait, (double ms, int wake_on_input, int frame_waiting), {
  Asyncify.handleSleep(function(wakeUp) { Module.webHost.wait(ms, wake_on_input != 0, frame_waiting != 0, wakeUp); });
});

// Moves up to max inputs the page has queued into records; returns how many.
EM_JS(int, web_take_input, (void* records, int max), { return Module.webHost.takeInput(HEAPU8, records, max); });

// Whether the browser has painted the last frame presented.
EM_JS(int, web_frame_painted, (), { return Module.webHost.framePainted() ? 1 : 0; });

// Shows width x height RGBA pixels; generation is the display generation they show.
EM_JS(void, web_present, (const uint8_t* rgba, int width, int height, double generation),
      { Module.webHost.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, generation); });

EM_JS(void, web_mode_set, (int mode), { Module.webHost.modeSet(mode); });

// Trace of the program's pauses, for measuring: when asked, how long, when it woke.
EM_JS(int, web_tracing, (), { return Module.webHost.tracing ? 1 : 0; });
EM_JS(void, web_trace_sleep, (double asked_ms, double until_ms, double woke_ms),
      { Module.webHost.traceSleep(asked_ms, until_ms, woke_ms); });

EM_JS(void, web_program_ended, (int status), { Module.webHost.ended(status); });

// The page's Record button (web/record.js, self-contained): this module
// offers itself while its program runs, and hands each finished recording
// over to be downloaded; notes say why one ended early or was not made.
EM_JS(void, web_recorder_attach, (int attached), {
  if (window.guideRecording) window.guideRecording[attached ? 'attach' : 'detach'](Module);
});
EM_JS(void, web_recording_saved, (const uint8_t* gif, int size, int part), {
  if (window.guideRecording) window.guideRecording.saved(HEAPU8.slice(gif, gif + size), part);
});
EM_JS(void, web_recording_note, (const char* text), {
  if (window.guideRecording) window.guideRecording.note(UTF8ToString(text));
});
// Text the program hands over: length bytes of UTF-8 (a copy is decoded).
EM_JS(void, web_text, (int kind, const char* utf8, int length),
      { Module.webHost.text(kind, new TextDecoder().decode(HEAPU8.slice(utf8, utf8 + length))); });

// ---- The host ---------------------------------------------------------------

// Microseconds as the page's milliseconds (exact up to 2^53 us, centuries).
double to_ms(uint64_t us) { return static_cast<double>(us) / 1000.0; }

class WebHost final : public pc::Host {
 public:
  explicit WebHost(bool keys_as_mouse)
      : start_ms_(emscripten_get_now()), tracing_(web_tracing() != 0), keys_as_mouse_(keys_as_mouse) {}

  uint64_t now_us() override {
    const double elapsed_ms = emscripten_get_now() - start_ms_;
    return elapsed_ms <= 0 ? 0 : static_cast<uint64_t>(elapsed_ms * 1000.0);
  }
  void sleep_until(uint64_t t_us) override;
  void idle_until(uint64_t deadline_us) override;
  void wait_for_input(uint64_t cap_us) override;
  void poll() override;
  void mode_set(uint8_t mode) override;
  void text(pc::HostText kind, std::string_view utf8) override;

  // The Record button: starts a recording, or stops the one on and hands
  // it to the page. True when one is on afterwards.
  bool toggle_recording();
  void end_recording();  // the program has ended

 private:
  void observe_recording();
  void report_recording();
  void pump();  // takes the page's input and applies what is due
  void apply(const WebInput& input);
  void feed_key(std::string_view key, int32_t flags);
  bool frame_waiting() const { return graphics_ && pc::display_generation() != shown_generation_; }
  // Presents a waiting frame once the browser has painted the last one;
  // not when a sleep ending at until_us is too close to its end for it.
  void present_if_due(uint64_t until_us = UINT64_MAX);
  void present();
  void wait_until(uint64_t t_us, bool wake_on_input, bool wake_on_paint);

  double start_ms_;       // the page's clock at the host's time 0
  bool tracing_;          // the page traces the program's pauses
  bool keys_as_mouse_;    // the program asked for keys as the mouse
  MouseFeed mouse_;       // the pointer and buttons to the driver
  KeyMouse key_mouse_;    // the keys that stand for the mouse
  uint16_t buttons_ = 0;  // the buttons the page's mouse holds
  uint64_t last_pump_us_ = 0;
  bool input_arrived_ = false;                      // something was fed since the idle began
  bool graphics_ = false;                           // a graphics mode is set
  uint64_t shown_generation_ = UINT64_MAX;          // display_generation() of the frame shown
  std::vector<uint32_t> pixels_;                    // the scan-out, then in the page's byte order
  int picture_width_ = 320, picture_height_ = 200;  // the picture shown last (every program starts in 320x200)
  Recorder recorder_;                               // the Record button's recording, at the picture's own size
};

void WebHost::sleep_until(uint64_t t_us) {
  const uint64_t asked_us = now_us();
  for (;;) {
    pump();
    present_if_due(t_us);
    const uint64_t now = now_us();
    if (now >= t_us) break;
    wait_until(t_us, false, t_us - now > PRESENT_BUDGET_US && frame_waiting());
  }
  if (tracing_) web_trace_sleep(to_ms(asked_us), to_ms(t_us), to_ms(now_us()));
}

void WebHost::idle_until(uint64_t deadline_us) {
  input_arrived_ = false;
  for (;;) {
    pump();
    present_if_due();
    if (input_arrived_ || now_us() >= deadline_us) return;
    wait_until(deadline_us, true, frame_waiting());
  }
}

// The page resumes the program on input, or to show a frame that waits;
// no timer runs meanwhile, and the cap is not needed: the clock the program
// reads on waking is the page's.
void WebHost::wait_for_input(uint64_t) {
  input_arrived_ = false;
  for (;;) {
    pump();
    present_if_due();
    if (input_arrived_) return;
    web_wait(INFINITY, 1, frame_waiting() ? 1 : 0);
  }
}

void WebHost::poll() {
  if (now_us() - last_pump_us_ >= PUMP_INTERVAL_US) pump();
  present_if_due();
}

void WebHost::mode_set(uint8_t mode) {
  if (recorder_.active()) {
    recorder_.mode_changed(now_us());
    report_recording();
  }
  graphics_ = mode != pc::MODE_TEXT;
  shown_generation_ = UINT64_MAX;
  web_mode_set(mode);
}

void WebHost::text(pc::HostText kind, std::string_view utf8) {
  web_text(static_cast<int>(kind), utf8.data(), static_cast<int>(utf8.size()));
}

void WebHost::wait_until(uint64_t t_us, bool wake_on_input, bool wake_on_paint) {
  const uint64_t now = now_us();
  const double ms = t_us > now ? to_ms(t_us - now) : 0.0;
  web_wait(ms, wake_on_input ? 1 : 0, wake_on_paint ? 1 : 0);
}

void WebHost::pump() {
  last_pump_us_ = now_us();
  std::array<WebInput, 32> taken;
  for (;;) {
    const int count = web_take_input(taken.data(), static_cast<int>(taken.size()));
    for (int i = 0; i < count; ++i) apply(taken[static_cast<size_t>(i)]);
    if (count < static_cast<int>(taken.size())) break;
  }
}

void WebHost::apply(const WebInput& input) {
  if (input.kind == INPUT_KEY) {
    const auto end = std::find(input.key.begin(), input.key.end(), '\0');
    feed_key(std::string_view(input.key.data(), static_cast<size_t>(end - input.key.begin())), input.x);
    return;
  }
  if (input.kind == INPUT_LET_GO) {
    key_mouse_.release_all(mouse_, buttons_);
    input_arrived_ = true;
    return;
  }
  if (input.kind != INPUT_POINTER) return;
  int x = 0, y = 0;
  const Box box{0, 0, input.width, input.height};
  // The element shows the whole picture: a point in it is a pixel of the
  // picture shown last (a point beyond it, the nearest edge pixel). The
  // driver counts 640 units across (two per pixel at 320).
  picture_pixel_at(box, picture_width_, picture_height_, input.x, input.y, &x, &y);
  const DriverPoint at{x * pc::MOUSE_UNITS_ACROSS / picture_width_, y};
  if (input.buttons >= 0) buttons_ = static_cast<uint16_t>(input.buttons & 0x07);
  const bool fed = input.buttons < 0 ? mouse_.move(at) : mouse_.buttons(buttons_ | key_mouse_.buttons(), at);
  if (fed) input_arrived_ = true;
}

// The name keys.h gives a DOM key value; "" for a key it has none for.
std::string_view key_name(std::string_view key) {
  if (key == " ") return "space";
  for (const DomKey& dom : DOM_KEYS) {
    if (dom.dom == key) return dom.name;
  }
  return "";
}

void WebHost::feed_key(std::string_view key, int32_t flags) {
  const std::string_view name = key_name(key);
  if (keys_as_mouse_ && KeyMouse::maps(name)) {
    const KeyEdge edge = (flags & KEY_RELEASED) != 0   ? KeyEdge::Up
                         : (flags & KEY_REPEATED) != 0 ? KeyEdge::Repeat
                                                       : KeyEdge::Down;
    key_mouse_.key(name, edge, (flags & KEY_SHIFT) != 0, mouse_, buttons_);
    input_arrived_ = true;
    return;
  }
  if ((flags & KEY_RELEASED) != 0) return;  // the keyboard takes presses only
  char32_t code_point = 0;
  const size_t length = cp437::decode_utf8(key, &code_point);
  if (length != 0 && length == key.size()) {
    if (const auto c = cp437::from_unicode(code_point)) {
      pc::feed_key(*c);
      input_arrived_ = true;
    }
    return;
  }
  for (const DomKey& dom : DOM_KEYS) {
    if (dom.dom != key) continue;
    if (const auto named = key_by_name(dom.name)) {
      if (named->has_character) {
        pc::feed_key(named->character);
      } else {
        pc::feed_scan_key(named->scan_code);
      }
      input_arrived_ = true;
    }
    return;
  }
}

void WebHost::present_if_due(uint64_t until_us) {
  observe_recording();
  if (!frame_waiting() || web_frame_painted() == 0) return;
  if (until_us != UINT64_MAX) {
    const uint64_t now = now_us();
    if (now < until_us && until_us - now <= PRESENT_BUDGET_US) return;
  }
  present();
}

void WebHost::present() {
  shown_generation_ = pc::display_generation();
  int width = 0, height = 0;
  if (!pc::scan_out_argb(pixels_, &width, &height)) {
    if (width <= 0 || height <= 0) return;  // no graphics picture
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!pc::scan_out_argb(pixels_, &width, &height)) return;
  }
  picture_width_ = width;
  picture_height_ = height;
  // 0xAARRGGBB words to the canvas's bytes R, G, B, A (little-endian words
  // 0xAABBGGRR): red and blue change places.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = pixels_[i];
    pixels_[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
  }
  web_present(reinterpret_cast<const uint8_t*>(pixels_.data()), width, height, static_cast<double>(shown_generation_));
}

bool WebHost::toggle_recording() {
  if (recorder_.active()) {
    recorder_.stop(now_us());
    report_recording();
    return false;
  }
  recorder_.start(now_us(), [](std::span<const uint8_t> gif, int part, std::string* saved, std::string* error) {
    (void)error;
    web_recording_saved(gif.data(), static_cast<int>(gif.size()), part);
    *saved = "part " + std::to_string(part);
    return true;
  });
  recorder_.observe(now_us());
  return true;
}

void WebHost::observe_recording() {
  if (!recorder_.active()) return;
  recorder_.observe(now_us());
  if (!recorder_.active()) report_recording();  // the size limit ended it
}

void WebHost::end_recording() {
  recorder_.stop(now_us());
  report_recording();
}

void WebHost::report_recording() {
  for (const RecordingNote& note : recorder_.take_notes()) {
    switch (note.kind) {
      case RecordingNote::Kind::Saved:
        break;
      case RecordingNote::Kind::Failed:
        web_recording_note(("Recording not made: " + note.error).c_str());
        break;
      case RecordingNote::Kind::Empty:
        web_recording_note("Recording ended: nothing was shown");
        break;
      case RecordingNote::Kind::SizeLimit:
        web_recording_note(
            ("Recording stopped at its limit of " + std::to_string(MAX_RECORDING_BYTES / (1024 * 1024)) + " MiB")
                .c_str());
        break;
    }
  }
}

WebHost* g_web = nullptr;  // the host running, for the Record button

}  // namespace

// The page's Record button calls this between the program's steps (never
// during one: the program runs only while the page has called into it).
extern "C" EMSCRIPTEN_KEEPALIVE int web_record_toggle() {
  return g_web != nullptr && g_web->toggle_recording() ? 1 : 0;
}

int run_program(int argc, char** argv, const ProgramInfo& program) {
  // "--name VALUE" for the program's own options; anything else is said and
  // passed over, since a page's address is no command line to refuse.
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    const auto option = std::find_if(program.options.begin(), program.options.end(),
                                     [&](const ProgramOption& o) { return name == o.name; });
    if (option == program.options.end() || (!option->flag && i + 1 >= argc)) {
      std::fprintf(stderr, "%s: '%s' passed over: not an option of this program with a value\n", program.name, argv[i]);
      continue;
    }
    std::string error;
    if (!option->set(option->flag ? "" : argv[++i], &error))
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
  }
  // The page has written the data files (and any file an option names)
  // into the current folder: the program may refuse them before it starts,
  // as on the desktop.
  if (program.check) {
    const int refused = program.check({});
    if (refused != 0) {
      std::fflush(stdout);
      std::fflush(stderr);
      web_program_ended(refused);
      return refused;
    }
  }
  pc::reset_machine();
  WebHost web(program.keys_as_mouse);
  pc::attach_host(&web);
  g_web = &web;
  web_recorder_attach(1);
  int status = 0;
  try {
    status = program.main({});
  } catch (const pc::ProgramExit& exit) {
    status = exit.status;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: stopped by an internal error: %s\n", program.name, failure.what());
    status = 1;
  }
  web.end_recording();  // a recording still on is handed over
  g_web = nullptr;
  web_recorder_attach(0);
  pc::attach_host(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  web_program_ended(status);
  return status;
}

}  // namespace dosgfx::host
