// keys.cpp - key names and the code page 437 letters.
#include "host/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace host {
namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

constexpr PcKey character(uint8_t c) { return PcKey{true, c, 0}; }
constexpr PcKey scan(uint8_t s) { return PcKey{false, 0, s}; }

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

// Letters beyond ASCII that code page 437 holds.
struct Cp437Letter {
  uint32_t code_point;
  uint8_t cp437;
};
constexpr std::array<Cp437Letter, 17> CP437_LETTERS{{
    {0x00C4, 0x8E},  // Ä
    {0x00D6, 0x99},  // Ö
    {0x00DC, 0x9A},  // Ü
    {0x00E4, 0x84},  // ä
    {0x00F6, 0x94},  // ö
    {0x00FC, 0x81},  // ü
    {0x00DF, 0xE1},  // ß
    {0x00E9, 0x82},  // é
    {0x00E8, 0x8A},  // è
    {0x00E0, 0x85},  // à
    {0x00E2, 0x83},  // â
    {0x00E7, 0x87},  // ç
    {0x00C9, 0x90},  // É
    {0x00F1, 0xA4},  // ñ
    {0x00A7, 0x15},  // §
    {0x00B0, 0xF8},  // °
    {0x00A3, 0x9C},  // £
}};

}  // namespace

std::optional<PcKey> key_by_name(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.name == lower) return named.key;
  }
  return std::nullopt;
}

std::optional<uint8_t> cp437_from_unicode(uint32_t code_point) {
  if (code_point >= 32 && code_point <= 126) return static_cast<uint8_t>(code_point);
  for (const Cp437Letter& letter : CP437_LETTERS) {
    if (letter.code_point == code_point) return letter.cp437;
  }
  return std::nullopt;
}

size_t decode_utf8(std::string_view text, uint32_t* code_point) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  *code_point = value;
  return length;
}

}  // namespace host
