// dither.cpp - error diffusion into a palette, and a palette by median cut.
#include "common/dither.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <dosgfx/platform/dac.h>

namespace tools {
namespace {

// One neighbour of a diffusion kernel: its place ahead (dx, in the row's
// direction) and below (dy), and its share of the error in 1/divisor.
struct Share {
  int dx, dy, weight;
};

struct Kernel {
  std::vector<Share> shares;
  int divisor;
  bool serpentine;  // rows in alternate directions
};

const Kernel FLOYD_STEINBERG_KERNEL = {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16, true};
const Kernel ATKINSON_KERNEL = {{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}, 8, false};

constexpr int KERNEL_ROWS = 3;  // the row being mapped and two below
constexpr int MARGIN = 2;       // columns beyond each edge that take error and drop it

bool transparent(const uint8_t* pixel) { return pixel[3] < OPAQUE_FROM; }

// row * width + column, for coordinates already checked to be within a picture.
size_t offset(int row, int width, int column) {
  return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
}

struct ShownPalette {
  std::array<float, 768> colours{};  // 8-bit components as the monitor shows them
  int first = 0;                     // the first index an opaque pixel may take

  int nearest(const float* colour) const {
    int best = first;
    float best_distance = -1;
    for (int c = first; c < 256; ++c) {
      const float* entry = &colours[static_cast<size_t>(c) * 3];
      const float dr = colour[0] - entry[0], dg = colour[1] - entry[1], db = colour[2] - entry[2];
      const float distance = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || distance < best_distance) {
        best = c;
        best_distance = distance;
      }
    }
    return best;
  }
};

std::vector<uint8_t> diffuse(const RgbaPicture& picture, const Palette6& palette, const Kernel& kernel) {
  const bool keyed = has_transparent_pixels(picture);
  ShownPalette shown;
  shown.first = keyed ? 1 : 0;
  for (size_t i = 0; i < shown.colours.size(); ++i) shown.colours[i] = dosgfx::pc::widen_dac(palette[i] & 0x3F);
  const int width = picture.width;
  const size_t row_floats = offset(width + 2 * MARGIN, 3, 0);
  // Error still to add, for the row being mapped and the rows below it.
  std::vector<float> error(row_floats * KERNEL_ROWS, 0.0f);
  std::vector<uint8_t> indices(offset(picture.height, width, 0), TRANSPARENT_INDEX);
  for (int y = 0; y < picture.height; ++y) {
    const bool backwards = kernel.serpentine && (y % 2) == 1;
    float* rows[KERNEL_ROWS];
    for (int r = 0; r < KERNEL_ROWS; ++r) rows[r] = &error[row_floats * static_cast<size_t>((y + r) % KERNEL_ROWS)];
    for (int step = 0; step < width; ++step) {
      const int x = backwards ? width - 1 - step : step;
      const size_t p = offset(y, width, x);
      const uint8_t* pixel = &picture.rgba[p * 4];
      if (transparent(pixel)) continue;
      float* own = rows[0] + static_cast<size_t>(x + MARGIN) * 3;
      float wanted[3];
      for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(pixel[c] + own[c], 0.0f, 255.0f);
      const int index = shown.nearest(wanted);
      indices[p] = static_cast<uint8_t>(index);
      const float* got = &shown.colours[static_cast<size_t>(index) * 3];
      for (const Share& share : kernel.shares) {
        const int to_x = x + (backwards ? -share.dx : share.dx);
        if (to_x < -MARGIN || to_x >= width + MARGIN) continue;
        float* to = rows[share.dy] + static_cast<size_t>(to_x + MARGIN) * 3;
        const float part = static_cast<float>(share.weight) / static_cast<float>(kernel.divisor);
        for (int c = 0; c < 3; ++c) to[c] += (wanted[c] - got[c]) * part;
      }
    }
    std::fill(rows[0], rows[0] + row_floats, 0.0f);  // this row, now done, becomes the lowest one
  }
  return indices;
}

}  // namespace

bool parse_dither(const std::string& name, Dither* dither) {
  if (name == "none")
    *dither = Dither::NONE;
  else if (name == "floyd-steinberg")
    *dither = Dither::FLOYD_STEINBERG;
  else if (name == "atkinson")
    *dither = Dither::ATKINSON;
  else
    return false;
  return true;
}

std::vector<uint8_t> dither_to_palette(const RgbaPicture& picture, const Palette6& palette, Dither dither) {
  switch (dither) {
    case Dither::FLOYD_STEINBERG:
      return diffuse(picture, palette, FLOYD_STEINBERG_KERNEL);
    case Dither::ATKINSON:
      return diffuse(picture, palette, ATKINSON_KERNEL);
    case Dither::NONE:
      break;
  }
  return map_to_palette(picture, palette);
}

bool make_palette(const RgbaPicture& picture, Palette6* palette, std::string* error) {
  const bool keyed = has_transparent_pixels(picture);
  PIX* pix = pixCreate(picture.width, picture.height, 32);
  if (pix == nullptr) {
    *error = "out of memory while making a palette";
    return false;
  }
  l_uint32* data = pixGetData(pix);
  const int words_per_line = pixGetWpl(pix);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* in = &picture.rgba[offset(y, picture.width, x) * 4];
      data[offset(y, words_per_line, x)] =
          (l_uint32{in[0]} << L_RED_SHIFT) | (l_uint32{in[1]} << L_GREEN_SHIFT) | (l_uint32{in[2]} << L_BLUE_SHIFT);
    }
  }
  const int room = keyed ? 255 : 256;
  PIX* quantized = pixMedianCutQuantGeneral(pix, 0, 8, room, 0, 1, 0);
  pixDestroy(&pix);
  PIXCMAP* colour_map = quantized != nullptr ? pixGetColormap(quantized) : nullptr;
  if (colour_map == nullptr) {
    if (quantized != nullptr) pixDestroy(&quantized);
    *error = "out of memory while making a palette";
    return false;
  }
  const int first = keyed ? 1 : 0;
  palette->fill(0);
  const int count = std::min(pixcmapGetCount(colour_map), room);
  for (int c = 0; c < count; ++c) {
    l_int32 red = 0, green = 0, blue = 0;
    pixcmapGetColor(colour_map, c, &red, &green, &blue);
    const size_t at = static_cast<size_t>(c + first) * 3;
    (*palette)[at] = narrow_component(static_cast<uint8_t>(red));
    (*palette)[at + 1] = narrow_component(static_cast<uint8_t>(green));
    (*palette)[at + 2] = narrow_component(static_cast<uint8_t>(blue));
  }
  // Entries the picture left unused repeat its first colour, so no pixel is drawn to a stray black.
  for (int c = count; c < room; ++c) {
    std::memcpy(&(*palette)[static_cast<size_t>(c + first) * 3], &(*palette)[static_cast<size_t>(first) * 3], 3);
  }
  pixDestroy(&quantized);
  return true;
}

}  // namespace tools
