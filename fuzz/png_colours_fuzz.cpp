// png_colours_fuzz - one input as a PNG file through gfx-convert's colour
// PNG reader: tools::read_png_rgba with the limit gfx-convert gives it,
// then both ways from colours to indices (a palette's nearest colours and
// the picture's own). What is accepted must be a sound RGBA picture, and
// every index must name a colour the rules allow. Mutations keep the chunk
// CRCs right (png_mutator.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/image_import.h"
#include "common/png_colours.h"
#include "fuzz_support.h"
#include "png_mutator.h"

namespace {

// gfx-convert's limit for one image read by its colours.
constexpr size_t MAX_PIXELS = tools::IMAGE_MAX_PIXELS;

// A palette with a colour in every step of each component: nearest-colour
// matching has real choices to make.
std::array<uint8_t, 768> test_palette() {
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
  return palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input("C.png", data, size);
  tools::RgbaPicture picture;
  std::string why;
  const bool indexed = tools::is_indexed_png(path);
  if (!tools::read_png_rgba(path, MAX_PIXELS, &picture, &why)) {
    fuzz::require(!why.empty(), "read_png_rgba refused a file without saying why");
    return 0;
  }
  fuzz::require(picture.width > 0 && picture.height > 0 &&
                    static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) <= MAX_PIXELS,
                "read_png_rgba accepted a size over its limit");
  fuzz::require(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4,
                "read_png_rgba gave a byte count that does not match its size");
  fuzz::require(picture.indexed == indexed, "read_png_rgba and is_indexed_png disagree on a palette PNG");

  const bool keyed = tools::has_transparent_pixels(picture);
  const std::vector<uint8_t> nearest = tools::map_to_palette(picture, test_palette());
  fuzz::require(nearest.size() == picture.rgba.size() / 4, "map_to_palette gave another pixel count");
  for (size_t p = 0; p < nearest.size(); ++p) {
    if (picture.rgba[p * 4 + 3] < tools::OPAQUE_FROM) {
      fuzz::require(nearest[p] == tools::TRANSPARENT_INDEX, "map_to_palette gave a clear pixel a colour");
    } else if (keyed) {
      fuzz::require(nearest[p] != tools::TRANSPARENT_INDEX, "map_to_palette gave an opaque pixel the clear colour 0");
    }
  }

  std::vector<uint8_t> own;
  std::array<uint8_t, 768> palette{};
  size_t colours = 0;
  if (tools::own_colours(picture, &own, &palette, &colours)) {
    fuzz::require(colours <= (keyed ? 255u : 256u), "own_colours took more colours than fit");
    fuzz::require(own.size() == nearest.size(), "own_colours gave another pixel count");
    for (size_t p = 0; p < own.size(); ++p) {
      const uint8_t* pixel = &picture.rgba[p * 4];
      if (pixel[3] < tools::OPAQUE_FROM) {
        fuzz::require(own[p] == tools::TRANSPARENT_INDEX, "own_colours gave a clear pixel a colour");
        continue;
      }
      const size_t at = static_cast<size_t>(own[p]) * 3;
      fuzz::require(
          palette[at] == pixel[0] >> 2 && palette[at + 1] == pixel[1] >> 2 && palette[at + 2] == pixel[2] >> 2,
          "own_colours numbered a pixel with another colour");
    }
  } else {
    fuzz::require(colours > (keyed ? 255u : 256u), "own_colours refused colours that fit");
  }
  return 0;
}
