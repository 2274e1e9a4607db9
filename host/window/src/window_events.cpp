// window_events.cpp - what the window system reports, turned into the stand-in
// PC's input: pointer moves and buttons through the MouseFeed, each as it
// is taken (the driver tells a quick click by when it was fed), keys by the window's key table, typed text in code page
// 437. For a program that asked for them, the arrows, Space, Enter, Page Up
// and Page Down are the mouse instead (key_mouse.h): their presses,
// repeats and releases go to the KeyMouse, never to the keyboard.
#include <algorithm>
#include <iterator>
#include <string_view>

#include <dosgfx/host/keys.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/input.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {
namespace {

uint16_t button_bit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// The window system's key for each key name of keys.h (the one list of
// names), and for the host's own F11. Printable keys (space) come as typed
// text instead, so that the keyboard layout decides; their entry only names
// them. A name may have more than one key (the keypad's Enter).
constexpr WindowKey WINDOW_KEYS[] = {
    {"esc", SDLK_ESCAPE},  {"enter", SDLK_RETURN},  {"enter", SDLK_KP_ENTER},
    {"space", SDLK_SPACE}, {"tab", SDLK_TAB},       {"backspace", SDLK_BACKSPACE},
    {"up", SDLK_UP},       {"down", SDLK_DOWN},     {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT}, {"home", SDLK_HOME},     {"end", SDLK_END},
    {"pgup", SDLK_PAGEUP}, {"pgdn", SDLK_PAGEDOWN}, {"ins", SDLK_INSERT},
    {"del", SDLK_DELETE},  {"f1", SDLK_F1},         {"f2", SDLK_F2},
    {"f3", SDLK_F3},       {"f4", SDLK_F4},         {"f5", SDLK_F5},
    {"f6", SDLK_F6},       {"f7", SDLK_F7},         {"f8", SDLK_F8},
    {"f9", SDLK_F9},       {"f10", SDLK_F10},       {"f11", SDLK_F11},
};

}  // namespace

std::span<const WindowKey> window_keys() { return WINDOW_KEYS; }

void WindowHost::handle(const SDL_Event& event) {
  if (trace_.on()) trace_event(event);
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (window_ == nullptr || event.window.windowID != SDL_GetWindowID(window_)) break;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        repaint_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        show_system_pointer(true);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The releases of keys held now will not come to this window.
        key_mouse_.release_all(mouse_, buttons_);
        input_arrived_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (const auto at = pointer_at(event.motion.x, event.motion.y)) {
        mouse_.move(*at);
        input_arrived_ = true;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = button_bit(event.button.button);
      if (bit == 0) break;
      buttons_ = static_cast<uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit));
      const auto held = static_cast<uint16_t>(buttons_ | key_mouse_.buttons());
      if (mouse_.buttons(held, pointer_at(event.button.x, event.button.y))) input_arrived_ = true;
      break;
    }
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      key_up(event.key);
      break;
    case SDL_TEXTINPUT:
      text_input(event.text.text);
      break;
    default:
      break;
  }
}

namespace {
const WindowKey* window_key(const SDL_KeyboardEvent& key) {
  const auto named = std::find_if(std::begin(WINDOW_KEYS), std::end(WINDOW_KEYS),
                                  [&](const WindowKey& k) { return k.sdl == key.keysym.sym; });
  return named == std::end(WINDOW_KEYS) ? nullptr : &*named;
}
}  // namespace

bool WindowHost::mouse_key(const SDL_KeyboardEvent& key, KeyEdge edge) {
  if (!options_.keys_as_mouse) return false;
  const WindowKey* named = window_key(key);
  if (named == nullptr || !KeyMouse::maps(named->name)) return false;
  key_mouse_.key(named->name, edge, (key.keysym.mod & KMOD_SHIFT) != 0, mouse_, buttons_);
  input_arrived_ = true;
  return true;
}

void WindowHost::key_up(const SDL_KeyboardEvent& key) { mouse_key(key, KeyEdge::Up); }

void WindowHost::key_down(const SDL_KeyboardEvent& key) {
  if (host_key(key)) return;
  if (mouse_key(key, key.repeat != 0 ? KeyEdge::Repeat : KeyEdge::Down)) return;
  const WindowKey* named = window_key(key);
  if (named == nullptr) return;
  const std::optional<PcKey> pc_key = key_by_name(named->name);
  if (!pc_key) return;
  if (!pc_key->has_character) {
    pc::feed_scan_key(pc_key->scan_code);
  } else if (pc_key->character < KEY_SPACE) {
    pc::feed_key(pc_key->character);
  } else {
    return;  // printable: it comes as text
  }
  input_arrived_ = true;
}

void WindowHost::text_input(const char* utf8) {
  // Printable characters come as text, so the keyboard layout and shift
  // state are the system's.
  std::string_view text(utf8);
  while (!text.empty()) {
    char32_t code_point = 0;
    const size_t length = cp437::decode_utf8(text, &code_point);
    if (length == 0) break;
    // Space is the left button for a program that asked for keys as the
    // mouse: its typed text is not the program's either.
    const bool mouse_space = options_.keys_as_mouse && code_point == U' ';
    if (const auto c = cp437::from_unicode(code_point); c && !mouse_space) {
      pc::feed_key(*c);
      input_arrived_ = true;
    }
    text.remove_prefix(length);
  }
}

void WindowHost::trace_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      trace_.event(now_us(), "motion", event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      trace_.event(now_us(), "down", event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      trace_.event(now_us(), "up", event.button.x, event.button.y);
      break;
    case SDL_KEYDOWN:
      trace_.event(now_us(), "key", 0, 0);
      break;
    case SDL_TEXTINPUT:
      trace_.event(now_us(), "text", 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace dosgfx::host::window
