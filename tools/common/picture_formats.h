// picture_formats.h - the five picture files (TSC, TPA, TIM, TPI, TPS) as
// byte images, and their exchange with 8-bit indexed PNG pictures.
//
//   TSC  64000 bytes: 200 rows of 320 palette indices
//   TPA  768 bytes: 256 entries of red, green, blue, each 0..63
//   TIM  width - 1, height - 1 (16-bit LE), then width x height pixels
//   TPI  a TIM followed by a 768-byte palette
//   TPS  a TSC followed by a 768-byte palette: 64768 bytes
//
// Every file is untrusted: its length and header are checked against each
// other, in size_t, before a byte of it is copied. A file must be exactly as
// long as its format says, so that nothing in it is silently dropped, and no
// file may exceed 65535 bytes (the library reads a file's length as a 16-bit
// count). Palette components above 63 are refused rather than masked, so a
// file converted to PNG and back is byte for byte what it was.
//
// A PNG palette component c becomes the 6-bit c >> 2; a 6-bit v becomes
// pc::widen_dac(v), the monitor's full scale, and back again unchanged.
// The sizes, the Sprite header and the 6-bit scale are the library's own
// (gfx/picture_file.h, raster/sprite_header.h, platform/dac.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/raster/sprite_header.h>

namespace tools {

enum class PictureFormat { TSC, TPA, TIM, TPI, TPS };

inline constexpr int SWATCH_SIDE = 16;  // a TPA as a PNG: 16 x 16 pixels, pixel = index

using Palette6 = std::array<uint8_t, dosgfx::TPA_SIZE>;  // 256 entries of 6-bit red, green, blue

// What a picture file holds, whatever its format.
struct PictureFile {
  int width = 0;                // pixels per row (0 for a TPA)
  int height = 0;               // rows (0 for a TPA)
  std::vector<uint8_t> pixels;  // width * height palette indices, top row first
  bool has_palette = false;     // TPA, TPI and TPS carry one
  Palette6 palette{};           // 6-bit components, as in the file
};

// The format named by a file's extension (case ignored, dot included, e.g.
// ".tsc"); false for any other extension.
bool picture_format_for_extension(const std::string& extension, PictureFormat* format);
const char* picture_format_name(PictureFormat format);  // "TSC", "TPA", ...
bool picture_format_has_palette(PictureFormat format);  // TPA, TPI, TPS
bool picture_format_has_pixels(PictureFormat format);   // all but TPA

// Reads a file's bytes as format. False with *why (what is wrong, without
// the file's name) when the length, the header or a palette component is
// not what the format allows; *picture is then untouched.
bool parse_picture(PictureFormat format, const uint8_t* data, size_t size, PictureFile* picture, std::string* why);

// Why a width x height TIM or TPI cannot be (a side out of range, a file
// beyond 65535 bytes), or "" when it can.
std::string sprite_size_problem(PictureFormat format, size_t width, size_t height);

// Builds format's bytes from picture. False with *why when the picture's
// size does not fit the format or its palette holds a component above 63.
bool build_picture(PictureFormat format, const PictureFile& picture, std::vector<uint8_t>* bytes, std::string* why);

// The component rules between the DAC's 6 bits and a PNG's 8: widen_palette
// applies pc::widen_dac, narrow_palette the inverse c >> 2.
constexpr uint8_t narrow_component(uint8_t c) { return static_cast<uint8_t>(c >> 2); }
std::array<uint8_t, 768> widen_palette(const Palette6& palette);
Palette6 narrow_palette(const std::array<uint8_t, 768>& png_palette);

// The first component above 63, as "entry E has red V, above 63"; "" if none.
std::string palette_range_problem(const Palette6& palette);

// A picture file as a PNG picture: its pixels, or for a TPA the 16 x 16
// swatch of its 256 colours (pixel y * 16 + x is index y * 16 + x), with
// its own palette or, for TSC and TIM, fallback_palette. False with *why
// when the picture is too wide or tall for a PNG here (host::MAX_PNG_SIDE).
bool picture_to_png_image(PictureFormat format, const PictureFile& picture, const Palette6& fallback_palette,
                          dosgfx::host::IndexedImage* image, std::string* why);

// A PNG picture as format: TSC and TPS need 320 x 200, TIM and TPI any size
// whose file stays within 65535 bytes; a TPA takes only the PNG's palette.
// The palette is narrowed to 6 bits and dropped for TSC and TIM. False with
// *why when the size does not fit the format.
bool picture_from_png_image(PictureFormat format, const dosgfx::host::IndexedImage& image, PictureFile* picture,
                            std::string* why);

}  // namespace tools
