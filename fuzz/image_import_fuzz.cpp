// image_import_fuzz - one input as an image file through gfx-convert's way
// in for images of anyone's own: tools::read_image_rgba (the format told by
// the first bytes; JPEG, GIF, BMP, WebP and TIFF through Leptonica), then
// the fit to the screen, error diffusion into a palette and a palette made
// for the picture. What is accepted must be a sound RGBA picture, and every
// index must name a colour the rules allow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dither.h"
#include "common/image_import.h"
#include "fuzz_support.h"

namespace {

// A palette with a colour in every step of each component.
tools::Palette6 test_palette() {
  tools::Palette6 palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
  return palette;
}

void require_keyed_rules(const tools::RgbaPicture& picture, const std::vector<uint8_t>& indices, const char* what) {
  fuzz::require(indices.size() == picture.rgba.size() / 4, what);
  const bool keyed = tools::has_transparent_pixels(picture);
  for (size_t p = 0; p < indices.size(); ++p) {
    if (picture.rgba[p * 4 + 3] < tools::OPAQUE_FROM) {
      fuzz::require(indices[p] == tools::TRANSPARENT_INDEX, what);
    } else if (keyed) {
      fuzz::require(indices[p] != tools::TRANSPARENT_INDEX, what);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input("C.img", data, size);
  tools::RgbaPicture picture;
  std::string why;
  if (!tools::read_image_rgba(path, &picture, &why)) {
    fuzz::require(!why.empty(), "read_image_rgba refused a file without saying why");
    return 0;
  }
  fuzz::require(picture.width > 0 && picture.height > 0 &&
                    static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) <= tools::IMAGE_MAX_PIXELS,
                "read_image_rgba accepted a size over its limit");
  fuzz::require(picture.rgba.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4,
                "read_image_rgba gave a byte count that does not match its size");

  for (tools::Fit fit : {tools::Fit::CONTAIN, tools::Fit::COVER}) {
    tools::RgbaPicture fitted;
    if (!tools::fit_to_screen(picture, tools::plan_fit(fit, picture.width, picture.height), &fitted, &why)) continue;
    fuzz::require(fitted.width == tools::SCREEN_WIDTH_PIXELS && fitted.height == tools::SCREEN_HEIGHT_PIXELS &&
                      fitted.rgba.size() == size_t{64000} * 4,
                  "fit_to_screen gave another size than the screen's");
    require_keyed_rules(fitted, tools::dither_to_palette(fitted, test_palette(), tools::Dither::FLOYD_STEINBERG),
                        "dither_to_palette broke the rules of colour 0");
    tools::Palette6 made{};
    if (tools::make_palette(fitted, &made, &why)) {
      for (uint8_t component : made) fuzz::require(component <= 63, "make_palette gave a component above 63");
    }
  }
  return 0;
}
