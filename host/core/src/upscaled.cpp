// upscaled.cpp - a picture blown up by repeating pixels, for the
// screenshots' copy and the recordings (screenshot.h); apart from the files,
// so that the web build takes it without the PNG writer.
#include <cstddef>
#include <cstdint>

#include <dosgfx/host/screenshot.h>

namespace dosgfx::host {

pc::Picture upscaled(const pc::Picture& picture, int width, int height) {
  pc::Picture out;
  out.dac = picture.dac;
  if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const size_t from_row =
        static_cast<size_t>(int64_t{y} * picture.height / height) * static_cast<size_t>(picture.width);
    uint8_t* row = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x)
      row[x] = picture.pixels[from_row + static_cast<size_t>(int64_t{x} * picture.width / width)];
  }
  return out;
}

}  // namespace dosgfx::host
