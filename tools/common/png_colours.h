// png_colours.h - PNG pictures of any kind (grey, RGB, with or without alpha,
// indexed) as 8-bit RGBA, and the ways from colours to palette indices:
// the nearest colour of a given palette, or the picture's own colours when
// they are few enough.
//
// Alpha below half (under 128) makes a pixel transparent: it becomes colour
// 0, the colour keyed drawing leaves out. When a picture has transparent
// pixels, colour 0 is theirs alone, and its opaque pixels take colours 1 to
// 255.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

inline constexpr uint8_t OPAQUE_FROM = 128;  // alpha from which a pixel counts as opaque
inline constexpr uint8_t TRANSPARENT_INDEX = 0;

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
  bool indexed = false;       // the file is a palette PNG
};

// Reads any PNG as 8-bit RGBA: palettes and grey expanded, 16-bit samples
// cut to their high byte, no gamma applied (the file's numbers are the
// colours). Refuses a picture of more than max_pixels pixels before
// decoding it, and damaged files, with a reason naming path.
bool read_png_rgba(const std::string& path, size_t max_pixels, RgbaPicture* picture, std::string* error);

// Whether the file at path is a palette PNG (false for other PNGs and for
// what cannot be read as PNG at all; the readers then say why).
bool is_indexed_png(const std::string& path);

// The same, and nullopt when the file could not be opened or read (a
// fault, not an answer: a caller that chooses a reader by it must not take
// the other reader then, which reads the same file another way).
std::optional<bool> png_is_indexed(const std::string& path);

bool has_transparent_pixels(const RgbaPicture& picture);

// Each pixel as the index of the nearest colour of palette (6-bit
// components, compared at 8 bits as the monitor shows them; the lower
// index on a tie); transparent pixels colour 0, and opaque ones never 0
// when there are transparent pixels.
std::vector<uint8_t> map_to_palette(const RgbaPicture& picture, const std::array<uint8_t, 768>& palette6);

// The picture's own colours, each narrowed to the DAC's 6 bits, numbered
// from 1 in the order they first appear (row by row); colour 0 stays for
// the transparent pixels, and takes a colour only when the picture has 256
// and no transparent pixel. False when they do not fit, *colour_count then
// one more than fit (the count stops there).
bool own_colours(const RgbaPicture& picture, std::vector<uint8_t>* indices, std::array<uint8_t, 768>* palette6,
                 size_t* colour_count);

}  // namespace tools
