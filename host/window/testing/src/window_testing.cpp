// window_testing.cpp - the test entry points of window_host_testing.h: input
// pushed as the window system would deliver it, and what the window shows.
#include <algorithm>
#include <iterator>

#include <dosgfx/host/window_host_testing.h>

#include "window_host_internal.h"

namespace dosgfx::host {
namespace {

using window::g_running;

// Takes a single button bit. Anything else, 0 or a combination such as 3, gives 0, which
// push_window_input turns into a refusal.
uint8_t sdl_button(uint16_t bit) {
  return bit == 1 ? SDL_BUTTON_LEFT : bit == 2 ? SDL_BUTTON_RIGHT : bit == 4 ? SDL_BUTTON_MIDDLE : 0;
}

}  // namespace

// Fills in one SDL event and leaves it in SDL's queue; nothing is handled here, so a test sees the
// effect only once the host has pumped. Input that is refused returns before the push and queues
// nothing.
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
    case WindowInput::Key:
    case WindowInput::KeyUp: {
      const auto keys = window::window_keys();
      const auto named =
          std::find_if(keys.begin(), keys.end(), [&](const window::WindowKey& key) { return key.name == input.text; });
      if (named == keys.end()) return false;
      const bool down = input.kind == WindowInput::Key;
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.windowID = id;
      event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      event.key.repeat = input.repeat ? 1 : 0;
      event.key.keysym.sym = named->sdl;
      // SDL derives the scancode from the key through the current keyboard layout, so both fields
      // describe the same key.
      event.key.keysym.scancode = SDL_GetScancodeFromKey(named->sdl);
      // Only the left-hand modifiers are set; SDL's KMOD_CTRL, KMOD_ALT and KMOD_SHIFT masks match
      // either side.
      event.key.keysym.mod = static_cast<Uint16>((input.ctrl ? KMOD_LCTRL : 0) | (input.alt ? KMOD_LALT : 0) |
                                                 (input.shift ? KMOD_LSHIFT : 0));
      break;
    }
    case WindowInput::Text:
      // The event's text is a fixed array that must end in a zero byte, so a text as long as the
      // array is refused whole, not cut, which could split a UTF-8 character.
      if (input.text.size() >= sizeof event.text.text) return false;
      event.type = SDL_TEXTINPUT;
      event.text.windowID = id;
      std::copy(input.text.begin(), input.text.end(), event.text.text);
      break;
    case WindowInput::Close:
    case WindowInput::FocusLost:
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = id;
      event.window.event = input.kind == WindowInput::Close ? SDL_WINDOWEVENT_CLOSE : SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case WindowInput::Resize:
      // SDL reports the change itself, as it would for a drag.
      g_running->resize(input.x, input.y);
      // There is no event left to push. True means only that the size was positive: in fullscreen,
      // resize leaves the window alone.
      return input.x > 0 && input.y > 0;
  }
  // SDL gives 1 for queued, 0 for filtered out and a negative number for an error; the last two
  // both become false.
  return SDL_PushEvent(&event) == 1;
}

// read_frame draws the picture last taken from the adapter again and reads it before presenting,
// so later changes to the display are not in it.
bool read_window_frame(std::vector<uint32_t>* argb, int* width, int* height) {
  return g_running != nullptr && g_running->read_frame(argb, width, height);
}

// With no host the outputs stay untouched; with one they are written even when the box is empty
// and the result is false.
bool window_picture_box(int* x, int* y, int* w, int* h) {
  if (g_running == nullptr) return false;
  const Box box = g_running->picture_box();
  *x = box.x;
  *y = box.y;
  *w = box.w;
  *h = box.h;
  return box.w > 0 && box.h > 0;
}

bool window_open() { return g_running != nullptr && g_running->is_open(); }

std::string window_title() {
  if (!window_open()) return "";
  const char* title = SDL_GetWindowTitle(g_running->sdl_window());
  return title != nullptr ? title : "";
}

bool window_fullscreen() { return g_running != nullptr && g_running->is_fullscreen(); }

// Asks SDL itself, not the host's record, and SDL_QUERY changes nothing. The video check comes
// first because without video there is no pointer to ask about.
bool system_pointer_shown() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

void use_virtual_window_clock(bool on) { window::g_virtual_clock = on; }

}  // namespace dosgfx::host
