// load_font_fuzz - one input as a ".tf8" font through load_font, then every
// glyph drawn in every draw mode on both screens, a string of all codes, and
// recolour_font. The glyph table is allocated to size, so a draw that reads
// past the table is an AddressSanitizer report.
#include <cstdint>
#include <cstring>
#include <string>

#include <dosgfx/text/font.h>

#include "fuzz_support.h"

using namespace dosgfx;

namespace {

constexpr uint16_t DRAW_MODES = 8;  // 0..6 and one that draws nothing

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_machine();
  const std::string path = fuzz::write_input("F.tf8", data, size);
  const uint16_t loaded = load_font(path.c_str());
  fuzz::require(loaded == 1, "load_font reported no memory");
  if (font_glyphs != nullptr) {
    fuzz::require(glyph_width != 0 && glyph_height != 0, "a font with an empty glyph");
    fuzz::require(size_t{glyph_width} * glyph_height <= FONT_CELL_MAX, "a glyph table over 65535 bytes");
  }

  char all_codes[FONT_GLYPHS];
  for (size_t i = 0; i < FONT_GLYPHS - 1; ++i) all_codes[i] = static_cast<char>(i + 1);
  all_codes[FONT_GLYPHS - 1] = '\0';

  set_fore_colour(239);
  set_back_colour(245);
  for (uint16_t mode = 0; mode < DRAW_MODES; ++mode) {
    set_draw_mode(mode);
    draw_glyph(0, 0, 0);
    draw_glyph(310, 195, 255);
    draw_glyph_unchained(0, 0, 0);
    draw_glyph_unchained(310, 195, 255);
  }
  set_draw_mode(6);
  draw_text(16, 16, all_codes);
  draw_text_unchained(16, 16, all_codes);
  recolour_font(7);
  recolour_font(0);
  return 0;
}
