// keys.cpp - the table of key names.
#include <array>
#include <cctype>

#include <dosgfx/host/keys.h>

namespace dosgfx::host {
namespace {

// Maps key names typed by a user to PC keys and prints the names for help text. A key is either a
// character code or a scan code, and both functions read the one constexpr table. Its order
// matters to the printed list, not to the lookup.
constexpr PcKey character(uint8_t c) { return PcKey{true, c, 0}; }
constexpr PcKey scan(uint8_t s) { return PcKey{false, 0, s}; }

// Names must be lower case, since key_by_name lowers only what it is given.
constexpr std::array<NamedKey, 25> NAMED_KEYS{{
    {"esc", character(KEY_ESCAPE)},
    {"enter", character(KEY_ENTER)},
    {"space", character(KEY_SPACE)},
    {"tab", character(KEY_TAB)},
    {"backspace", character(KEY_BACKSPACE)},
    {"up", scan(SCAN_UP)},
    {"down", scan(SCAN_DOWN)},
    {"left", scan(SCAN_LEFT)},
    {"right", scan(SCAN_RIGHT)},
    {"home", scan(SCAN_HOME)},
    {"end", scan(SCAN_END)},
    {"pgup", scan(SCAN_PGUP)},
    {"pgdn", scan(SCAN_PGDN)},
    {"ins", scan(SCAN_INS)},
    {"del", scan(SCAN_DEL)},
    {"f1", scan(SCAN_F1 + 0)},
    {"f2", scan(SCAN_F1 + 1)},
    {"f3", scan(SCAN_F1 + 2)},
    {"f4", scan(SCAN_F1 + 3)},
    {"f5", scan(SCAN_F1 + 4)},
    {"f6", scan(SCAN_F1 + 5)},
    {"f7", scan(SCAN_F1 + 6)},
    {"f8", scan(SCAN_F1 + 7)},
    {"f9", scan(SCAN_F1 + 8)},
    {"f10", scan(SCAN_F1 + 9)},
}};

// The run of function keys is listed as one range.
constexpr std::string_view FIRST_RANGE = "f1", LAST_RANGE = "f10";

}  // namespace

std::span<const NamedKey> named_keys() { return NAMED_KEYS; }

std::optional<PcKey> key_by_name(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.name == lower) return named.key;
  }
  return std::nullopt;
}

// With a quote of ' the list runs 'esc' 'enter' and so on, ending 'del' 'f1'..'f10'.
std::string key_name_list(std::string_view quote) {
  std::string list;
  bool in_range = false;
  for (const NamedKey& named : NAMED_KEYS) {
    // Whatever stands between f1 and f10 in the table is left out of the text, so a key that is
    // not a function key must not go there.
    if (in_range && named.name != LAST_RANGE) continue;
    const auto quoted = std::string(quote) + std::string(named.name) + std::string(quote);
    if (named.name == FIRST_RANGE) {
      if (!list.empty()) list += ' ';
      list += quoted + "..";
      in_range = true;
    } else if (named.name == LAST_RANGE) {
      list += quoted;
      in_range = false;
    } else {
      if (!list.empty()) list += ' ';
      list += quoted;
    }
  }
  return list;
}

}  // namespace dosgfx::host
