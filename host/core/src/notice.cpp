// notice.cpp - the notice band, drawn from the BIOS's character table.
#include <dosgfx/host/notice.h>
#include <dosgfx/platform/bios.h>

namespace dosgfx::host {
namespace {

constexpr uint16_t FONT_INFO = 0x1130;  // INT 0x10: character table pointers
constexpr uint16_t FONT_8X8 = 0x0300;   // BH 3: the 8x8 table, characters 0..127
constexpr char ELLIPSIS[] = "...";

// The 8x8 table, 8 bytes a character, leftmost pixel in bit 7. The service
// touches no host, so it may be asked from inside one.
const uint8_t* rom_font() {
  pc::Regs regs;
  regs.ax = FONT_INFO;
  regs.bx = FONT_8X8;
  pc::int10(regs);
  return static_cast<const uint8_t*>(regs.far_data);
}

}  // namespace

std::string fit_notice(std::string_view text, size_t max_columns) {
  std::string printable(text);
  for (char& c : printable) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  if (printable.size() <= max_columns) return printable;
  const size_t dots = sizeof ELLIPSIS - 1;
  if (max_columns <= dots) return printable.substr(0, max_columns);
  const size_t keep = max_columns - dots;
  const size_t head = keep / 2, tail = keep - head;
  return printable.substr(0, head) + ELLIPSIS + printable.substr(printable.size() - tail);
}

NoticeBitmap notice_bitmap(std::string_view text) {
  NoticeBitmap bitmap;
  bitmap.width = static_cast<int>(text.size()) * NOTICE_GLYPH + 2 * NOTICE_PAD_X;
  bitmap.height = NOTICE_GLYPH + 2 * NOTICE_PAD_Y;
  bitmap.argb.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), NOTICE_BAND);
  const uint8_t* font = rom_font();
  if (font == nullptr) return bitmap;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code >= 128) continue;
    for (int row = 0; row < NOTICE_GLYPH; ++row) {
      const uint8_t bits = font[code * NOTICE_GLYPH + static_cast<size_t>(row)];
      uint32_t* out = bitmap.argb.data() + static_cast<size_t>(NOTICE_PAD_Y + row) * static_cast<size_t>(bitmap.width) +
                      NOTICE_PAD_X + i * NOTICE_GLYPH;
      for (int column = 0; column < NOTICE_GLYPH; ++column) {
        if ((bits >> (7 - column)) & 1) out[column] = NOTICE_INK;
      }
    }
  }
  return bitmap;
}

}  // namespace dosgfx::host
