// psf.h - Linux console fonts (PSF 1 and PSF 2, plain or gzip-compressed)
// turned into our ".tf8" bitmap fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The longest console font read, once unpacked: far beyond any (they take a
// few KiB), and a bound on what a gzip-compressed one may unpack to.
inline constexpr size_t PSF_MAX_BYTES = size_t{16} << 20;

// Reads the PSF font at path and builds a ".tf8" image of it: 16-bit W,
// 16-bit H, then 256 glyphs of W x H bytes (0 background, 1 ink), placed by
// code page 437 where the font has a Unicode table. The header's sizes (W x
// H at most 255, the glyph bitmaps within PSF_MAX_BYTES) are checked before
// the rest of the file is read. On failure returns false and sets error to
// a message naming the file and what is wrong.
bool psf_to_tf8(const std::string& path, std::vector<uint8_t>& tf8, std::string& error);

}  // namespace tools
