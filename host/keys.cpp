// keys.cpp - key names and the code page 437 letters.
#include <dosgfx/host/keys.h>

#include <array>
#include <cctype>
#include <string>

namespace host {
namespace {

// Turns a key's name into the PC key it stands for. The name is put in lower case and looked up in
// a fixed table that pairs each name with a character code or a scan code. The names in the table
// must therefore be lower case themselves, or no lookup reaches them.
struct NamedKey {
  std::string_view name;
  PcKey key;
};

// The first field tells the two kinds apart; the code of the other kind is left 0.
constexpr PcKey character(uint8_t c) { return PcKey{true, c, 0}; }
constexpr PcKey scan(uint8_t s) { return PcKey{false, 0, s}; }

// The function keys count up from SCAN_F1, so "f10" is SCAN_F1 + 9. The array size has to match
// the entries: a slot left over would have an empty name and match an empty lookup.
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

}  // namespace

std::optional<PcKey> key_by_name(std::string_view name) {
  std::string lower(name);
  // tolower takes only unsigned char values and EOF, so a negative char is converted first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.name == lower) return named.key;
  }
  return std::nullopt;
}

}  // namespace host
