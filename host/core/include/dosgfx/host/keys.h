// keys.h - the keys both hosts can feed by name: the one list of key names
// that scripts, the window host's key table, --help and the docs use.
// Printable characters are fed as themselves (code page 437, text/cp437.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dosgfx::host {

// A key as the keyboard gives it: a character code, or 0 and a scan code.
struct PcKey {
  bool has_character = true;  // false: read as 0, then scan_code
  uint8_t character = 0;
  uint8_t scan_code = 0;
};

// Scan codes of the keys without a character code.
inline constexpr uint8_t SCAN_F1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr uint8_t SCAN_HOME = 0x47;
inline constexpr uint8_t SCAN_UP = 0x48;
inline constexpr uint8_t SCAN_PGUP = 0x49;
inline constexpr uint8_t SCAN_LEFT = 0x4B;
inline constexpr uint8_t SCAN_RIGHT = 0x4D;
inline constexpr uint8_t SCAN_END = 0x4F;
inline constexpr uint8_t SCAN_DOWN = 0x50;
inline constexpr uint8_t SCAN_PGDN = 0x51;
inline constexpr uint8_t SCAN_INS = 0x52;
inline constexpr uint8_t SCAN_DEL = 0x53;

// Character codes of the named keys that have one.
inline constexpr uint8_t KEY_BACKSPACE = 8;
inline constexpr uint8_t KEY_TAB = 9;
inline constexpr uint8_t KEY_ENTER = 13;
inline constexpr uint8_t KEY_ESCAPE = 27;
inline constexpr uint8_t KEY_SPACE = 32;

struct NamedKey {
  std::string_view name;  // as scripts write it: "esc", "pgdn", "f1"
  PcKey key;
};

// Every named key, in the order the help and the docs list them: esc enter
// space tab backspace, the arrows, home end pgup pgdn ins del, f1..f10.
std::span<const NamedKey> named_keys();

// A named key, the name in any case; nullopt for any other name.
std::optional<PcKey> key_by_name(std::string_view name);

// The names for a help text or a page: each between `quote`s, separated by
// spaces, with the run f1, f2 ... f10 written as f1..f10.
std::string key_name_list(std::string_view quote = "");

}  // namespace dosgfx::host
