// colour_error.h - how far a picture on screen lies from the image it was
// made from, as the eye sees dithering, and ImageMagick's convert to make
// the pictures it is weighed against.
//
//   const std::string im = imagemagick_convert();
//   if (im.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
//   ... convert IMAGE -resize '320x200!' reference.png, and -dither FloydSteinberg -remap PALETTE.png ...
//   const double ours = colour_error(read_rgb_picture(shot), read_rgb_picture(reference), {0, 0, 20, 20});
#pragma once

#include <string>
#include <vector>

// ImageMagick's convert, the first on PATH that says it is ImageMagick's own
// (a program of that name that is not answers -version otherwise); "" when
// there is none.
std::string imagemagick_convert();

// A picture in 8-bit RGB, as floats for the arithmetic.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<float> rgb;  // width * height * 3, top row first
};

// A PNG of any colour type (a snapshot, ImageMagick's output) in 8-bit RGB;
// a failure to read it is a test failure and an empty picture.
RgbPicture read_rgb_picture(const std::string& path);

// A rectangle left out of the comparison: the pointer and the blur's reach beyond it.
struct LeftOut {
  int x = 0, y = 0, width = 0, height = 0;
};

// The mean Euclidean RGB distance of the two pictures (of one size), each
// blurred with a 3x3 box first (the edge repeated), over every pixel
// outside left_out.
double colour_error(const RgbPicture& a, const RgbPicture& b, LeftOut left_out = {});
