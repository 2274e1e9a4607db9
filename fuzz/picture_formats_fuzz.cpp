// picture_formats_fuzz - one input as the bytes of every picture format and
// of a ".tf8" font, through gfx-convert's readers (tools::parse_picture,
// tools::parse_tf8). What is accepted must build back to the same bytes and
// survive the trip through a PNG picture or glyph sheet unchanged.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/picture_formats.h"
#include "common/tf8_font.h"
#include "fuzz_support.h"

using namespace dosgfx;

namespace {

constexpr tools::PictureFormat FORMATS[] = {tools::PictureFormat::TSC, tools::PictureFormat::TPA,
                                            tools::PictureFormat::TIM, tools::PictureFormat::TPI,
                                            tools::PictureFormat::TPS};

// Takes one input through two round trips, bytes to picture to bytes and then picture to PNG image
// to picture. Any broken promise aborts through require; a refusal by the parser just returns.
void check_picture(tools::PictureFormat format, const uint8_t* data, size_t size) {
  tools::PictureFile picture;
  std::string why;
  if (!tools::parse_picture(format, data, size, &picture, &why)) {
    // Refusing is a normal outcome for arbitrary bytes, but the caller must be given a reason to
    // show.
    fuzz::require(!why.empty(), "parse_picture refused a file without saying why");
    return;
  }
  // One entry per pixel; the cast makes the product a size_t, so large dimensions don't overflow
  // int.
  fuzz::require(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height,
                "parse_picture gave a pixel count that does not match its size");
  std::vector<uint8_t> bytes;
  fuzz::require(tools::build_picture(format, picture, &bytes, &why), "a parsed picture does not build");
  // The sizes are compared first because std::equal takes its length from bytes alone and would
  // read past data if the built file were longer.
  fuzz::require(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data),
                "a parsed picture builds other bytes");

  host::IndexedImage image;
  // A picture that has no PNG form is skipped, not reported; once an image is made, though,
  // converting it back must succeed.
  if (!tools::picture_to_png_image(format, picture, tools::Palette6{}, &image, &why)) return;
  tools::PictureFile back;
  fuzz::require(tools::picture_from_png_image(format, image, &back, &why),
                "a picture's PNG image does not convert back");
  fuzz::require(back.pixels == picture.pixels, "a picture's PNG image converts back to other pixels");
  // The palette is compared only when the picture brought its own, since otherwise there is none
  // of its own to preserve.
  if (picture.has_palette) fuzz::require(back.palette == picture.palette, "a picture's palette changed in a PNG");
}

void check_font(const uint8_t* data, size_t size) {
  tools::Tf8Font font;
  std::string why;
  if (!tools::parse_tf8(data, size, &font, &why)) {
    fuzz::require(!why.empty(), "parse_tf8 refused a font without saying why");
    return;
  }
  fuzz::require(
      font.width > 0 && font.height > 0 && static_cast<size_t>(font.width) * font.height <= tools::TF8_CELL_MAX,
      "parse_tf8 accepted a cell load_font refuses");
  // The table holds one entry per pixel for every glyph: an 8 x 9 font needs 72 entries for each
  // of the TF8_GLYPHS codes.
  fuzz::require(font.glyphs.size() == static_cast<size_t>(tools::TF8_GLYPHS) * font.width * font.height,
                "parse_tf8 gave a table that does not match its size");
  const std::vector<uint8_t> bytes = tools::build_tf8(font);
  fuzz::require(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data),
                "a parsed font builds other bytes");

  const host::IndexedImage sheet = tools::font_to_glyph_sheet(font, tools::Palette6{});
  tools::Tf8Font back;
  // Unlike a picture, an accepted font has no way to opt out here: its sheet must convert back
  // with the same cell size and glyphs.
  fuzz::require(tools::font_from_glyph_sheet(sheet, &back, &why), "a font's glyph sheet does not convert back");
  fuzz::require(back.width == font.width && back.height == font.height && back.glyphs == font.glyphs,
                "a font's glyph sheet converts back to other glyphs");
}

}  // namespace

// The same bytes go to every reader in turn, and a refusal by one doesn't stop the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (tools::PictureFormat format : FORMATS) check_picture(format, data, size);
  check_font(data, size);
  return 0;
}
