// key_mouse.h - keys as the mouse, for a program that asks for them
// (ProgramInfo::keys_as_mouse): the window and the web page then take these
// keys as the mouse, and the program never reads them from its keyboard.
// Every other key reaches the program as before.
//
//   arrows           move the pointer 4 driver units across or 2 rows (two
//                    pixels of a 320x200 picture); with Shift 8 times that
//   Space, Enter     the left button, held as long as the key is
//   Page Up          the right button in the upper half of the picture
//   Page Down        the right button in the lower half
//
// The pointer moves from the driver's position, clamped to its range, as a
// mouse motion would; a held arrow moves on with the system's key repeat.
// Page Up and Page Down leave a pointer that is already in their half
// where it is, and otherwise put it in the middle of that half first (the
// row between the halves belongs to neither). Each key's press and release
// go to the driver as the button's, when the host takes them, so a quick
// key tap is a tap that the driver shows as one click (mouse_driver.h).
// The headless host does not map keys: a script says what it means with
// its own mouse commands, and its keys are the program's keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <dosgfx/host/mouse_feed.h>

namespace dosgfx::host {

// A key's edge as the window system reports it.
enum class KeyEdge { Down, Repeat, Up };

// Steps of the arrows, in driver units.
inline constexpr int KEY_STEP_ACROSS = 4;  // two columns of a 320-pixel picture
inline constexpr int KEY_STEP_DOWN = 2;    // two rows
inline constexpr int KEY_BIG_STEP = 8;     // Shift: this many steps at once

class KeyMouse {
 public:
  // Whether the key of that name (keys.h: "up", "space", "pgdn" ...) is one
  // of the mouse's.
  static bool maps(std::string_view name);

  // A key of that name went down, repeats while held, or came up; big: Shift
  // is held. The driver is fed what the key does, the buttons the keys hold
  // together with mouse_buttons, those the real mouse holds. True when the
  // key is the mouse's: it must not reach the program's keyboard.
  bool key(std::string_view name, KeyEdge edge, bool big, MouseFeed& feed, uint16_t mouse_buttons);

  // Every key lets go (the window or page lost the keyboard, and their
  // releases will not come).
  void release_all(MouseFeed& feed, uint16_t mouse_buttons);

  // The buttons the keys hold now: bit 0 left, bit 1 right.
  uint16_t buttons() const;

  static constexpr size_t KEYS = 8;  // the mapped keys

 private:
  std::array<bool, KEYS> held_{};  // each mapped key, held now
};

// What --help says of the mapping: indented lines, each ending in a newline.
std::string key_mouse_help();

}  // namespace dosgfx::host
