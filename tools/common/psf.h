// psf.h - Linux console fonts (PSF 1 and PSF 2, plain or gzip-compressed)
// turned into our ".tf8" bitmap fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Reads the PSF font at path and builds a ".tf8" image of it: 16-bit W,
// 16-bit H, then 256 glyphs of W x H bytes (0 background, 1 ink), placed by
// code page 437 where the font has a Unicode table. On failure returns
// false and sets error to a message naming the file and what is wrong.
bool psf_to_tf8(const std::string& path, std::vector<uint8_t>& tf8, std::string& error);

}  // namespace tools
