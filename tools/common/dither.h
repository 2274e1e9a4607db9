// dither.h - a true-colour picture into a palette the way the eye sees it:
// nearest colours with the error of each pixel spread over its neighbours
// (error diffusion), and a palette made for a picture that has none.
//
// The palette's 6-bit components are compared at 8 bits, as the monitor
// shows them (pc::widen_dac). The rules of map_to_palette (png_colours.h)
// hold here too: transparent pixels (alpha under 128) take colour 0 and
// spread no error; opaque ones then never take colour 0.
#pragma once

#include <string>
#include <vector>

#include "common/picture_formats.h"
#include "common/png_colours.h"

namespace tools {

enum class Dither {
  NONE,             // each pixel its nearest colour (map_to_palette)
  FLOYD_STEINBERG,  // the error to four neighbours, 7/16 3/16 5/16 1/16, rows in alternate directions
  ATKINSON,         // 6/8 of the error to six neighbours: less spread, more contrast, flat areas flat
};

bool parse_dither(const std::string& name, Dither* dither);  // "none", "floyd-steinberg", "atkinson"

// Each pixel as an index of palette by dither.
std::vector<uint8_t> dither_to_palette(const RgbaPicture& picture, const Palette6& palette, Dither dither);

// A palette of at most 256 colours for picture (255 from entry 1 when it
// has transparent pixels, entry 0 black), by Leptonica's median cut. False
// with *error when memory runs out.
bool make_palette(const RgbaPicture& picture, Palette6* palette, std::string* error);

}  // namespace tools
