// colour_error.cpp - the colour error measurement and the ImageMagick finder.
#include "support/colour_error.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "common/png_colours.h"
#include "support/test_files.h"

// Folders are tried in PATH order, and a candidate must both exit with 0 and print the expected
// banner. With PATH unset the loop has no folder to try.
std::string imagemagick_convert() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/convert";
    if (!std::filesystem::exists(candidate)) continue;
    const std::string version = output_path("convert-version-" + std::to_string(next_serial()) + ".txt");
    const std::string command = "'" + candidate + "' -version >'" + version + "' 2>/dev/null";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (std::system(command.c_str()) == 0 && read_file(version).rfind("Version: ImageMagick", 0) == 0) return candidate;
  }
  return "";
}

RgbPicture read_rgb_picture(const std::string& path) {
  tools::RgbaPicture rgba;
  std::string error;
  // EXPECT_TRUE records the failure but does not return, so the code below still runs.
  EXPECT_TRUE(tools::read_png_rgba(path, size_t{1} << 24, &rgba, &error)) << error;
  RgbPicture picture{rgba.width, rgba.height, {}};
  for (size_t i = 0; i < rgba.rgba.size(); i += 4) {
    // Four bytes become three floats; alpha is dropped, not blended.
    picture.rgb.insert(picture.rgb.end(), {float(rgba.rgba[i]), float(rgba.rgba[i + 1]), float(rgba.rgba[i + 2])});
  }
  return picture;
}

namespace {

// A 3x3 box blur, the edge repeated: dithering as the eye sees it.
RgbPicture blurred(const RgbPicture& in) {
  // Results go into a copy, so that each sum reads unblurred neighbours.
  RgbPicture out = in;
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            // At x = 0 the column -1 becomes 0, so a corner pixel counts four times; there are
            // still nine samples, which keeps the divisor 9 right everywhere.
            const int sx = std::clamp(x + dx, 0, in.width - 1), sy = std::clamp(y + dy, 0, in.height - 1);
            sum += in.rgb[(static_cast<size_t>(sy) * in.width + sx) * 3 + c];
          }
        }
        out.rgb[(static_cast<size_t>(y) * in.width + x) * 3 + c] = sum / 9;
      }
    }
  }
  return out;
}

}  // namespace

double colour_error(const RgbPicture& a, const RgbPicture& b, LeftOut left_out) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
    ADD_FAILURE() << "pictures of " << a.width << "x" << a.height << " and " << b.width << "x" << b.height
                  << " are not compared";
    // Infinity also fails a caller's check against any finite limit.
    return INFINITY;
  }
  // The blur runs over the whole picture before anything is left out, so pixels just outside the
  // rectangle still carry a share of its colours.
  const RgbPicture blur_a = blurred(a), blur_b = blurred(b);
  double sum = 0;
  long count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // The right and bottom edges are exclusive, so the default rectangle of zero size leaves out
      // nothing.
      if (x >= left_out.x && x < left_out.x + left_out.width && y >= left_out.y && y < left_out.y + left_out.height)
        continue;
      const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
      const double dr = blur_a.rgb[at] - blur_b.rgb[at], dg = blur_a.rgb[at + 1] - blur_b.rgb[at + 1],
                   db = blur_a.rgb[at + 2] - blur_b.rgb[at + 2];
      // Channel differences of 3, 4 and 0 add a distance of 5.
      sum += std::sqrt(dr * dr + dg * dg + db * db);
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<double>(count) : 0.0;
}
