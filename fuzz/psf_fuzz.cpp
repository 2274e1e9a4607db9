// psf_fuzz - one input as a PSF console font (plain; gzread also unpacks a
// gzip input) through tools::psf_to_tf8. A font it accepts must be a sound
// ".tf8" image, and load_font must take it as it is.
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/text/font.h>

#include "common/psf.h"
#include "fuzz_support.h"

using namespace dosgfx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::write_input("F.psf", data, size);
  std::vector<uint8_t> tf8;
  std::string error;
  if (!tools::psf_to_tf8(path, tf8, error)) {
    fuzz::require(!error.empty(), "psf_to_tf8 refused a font without saying why");
    return 0;
  }
  fuzz::require(tf8.size() >= 4, "a .tf8 image without its header");
  const size_t width = tf8[0] | tf8[1] << 8;
  const size_t height = tf8[2] | tf8[3] << 8;
  fuzz::require(width != 0 && height != 0 && width * height <= 255, "a .tf8 image with a cell load_font refuses");
  fuzz::require(tf8.size() == 4 + 256 * width * height, "a .tf8 image whose length does not match its header");
  for (size_t i = 4; i < tf8.size(); ++i) fuzz::require(tf8[i] <= 1, "a glyph byte other than 0 and 1");

  fuzz::fresh_machine();
  load_font(fuzz::write_input("F.tf8", tf8.data(), tf8.size()).c_str());
  fuzz::require(font_glyphs != nullptr && glyph_width == width && glyph_height == height,
                "load_font did not take the converted font");
  return 0;
}
