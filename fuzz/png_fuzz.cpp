// png_fuzz - one input as a PNG file through gfx-convert's PNG reader:
// host::read_indexed_png, then the picture of every format and the glyph
// sheet of a font made from what it read. Whatever is accepted must be a
// sound picture, and a picture file built from it must read back the same.
// Mutations keep the chunk CRCs right (png_mutator.h), so they reach every
// refusal of the reader and not only libpng's CRC check.
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/host/indexed_png.h>

#include "common/picture_formats.h"
#include "common/tf8_font.h"
#include "fuzz_support.h"
#include "png_mutator.h"

using namespace dosgfx;

namespace {

constexpr tools::PictureFormat FORMATS[] = {tools::PictureFormat::TSC, tools::PictureFormat::TPA,
                                            tools::PictureFormat::TIM, tools::PictureFormat::TPI,
                                            tools::PictureFormat::TPS};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input("F.png", data, size);
  host::IndexedImage image;
  std::string why;
  if (!host::read_indexed_png(path, &image, &why)) {
    fuzz::require(!why.empty(), "read_indexed_png refused a file without saying why");
    return 0;
  }
  fuzz::require(
      image.width > 0 && image.height > 0 && image.width <= host::MAX_PNG_SIDE && image.height <= host::MAX_PNG_SIDE,
      "read_indexed_png accepted a size out of range");
  fuzz::require(image.indices.size() == static_cast<size_t>(image.width) * image.height,
                "read_indexed_png gave a pixel count that does not match its size");

  for (tools::PictureFormat format : FORMATS) {
    tools::PictureFile picture;
    if (!tools::picture_from_png_image(format, image, &picture, &why)) continue;
    std::vector<uint8_t> bytes;
    if (!tools::build_picture(format, picture, &bytes, &why)) continue;  // e.g. a component above 63
    tools::PictureFile again;
    fuzz::require(tools::parse_picture(format, bytes.data(), bytes.size(), &again, &why),
                  "a picture file built from a PNG does not read back");
    fuzz::require(again.pixels == picture.pixels && again.width == picture.width && again.height == picture.height,
                  "a picture file built from a PNG reads back other pixels");
  }

  tools::Tf8Font font;
  if (tools::font_from_glyph_sheet(image, &font, &why)) {
    const std::vector<uint8_t> tf8 = tools::build_tf8(font);
    tools::Tf8Font again;
    fuzz::require(tools::parse_tf8(tf8.data(), tf8.size(), &again, &why),
                  "a font built from a sheet does not read back");
    fuzz::require(again.glyphs == font.glyphs, "a font built from a sheet reads back other glyphs");
  }
  return 0;
}
