// image_import.h - pictures of anyone's own (photos, drawings, screenshots
// in PNG, JPEG, GIF, BMP, WebP or TIFF) read as 8-bit RGBA and fitted to the
// screen: the way in for gfx-convert's pictures that are not yet indexed.
//
// PNG goes through libpng (png_colours.h), every other format through
// Leptonica, which also resamples. The format is told by the file's first
// bytes, not its name; the size is read from the header and checked before
// a pixel is decoded.
//
// The screen is 320 x 200 pixels shown on a 4:3 monitor, so each pixel is
// 1.2 times taller than wide: a picture of square pixels is fitted as if the
// screen were 320 x 240, and then squeezed to 200 rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/png_colours.h"

namespace tools {

enum class ImageKind { UNKNOWN, PNG, JPEG, GIF, BMP, WEBP, TIFF };

const char* image_kind_name(ImageKind kind);  // "PNG", "JPEG", ... ("" for UNKNOWN)

// The format of a file that starts with these bytes (12 are enough).
ImageKind sniff_image(const uint8_t* head, size_t size);

// Whether an extension (lower case, dot included) names a format read here:
// .png .jpg .jpeg .gif .bmp .webp .tif .tiff.
bool is_image_extension(const std::string& extension);

// "PNG, JPEG, GIF, BMP, WebP or TIFF": for messages.
const char* readable_image_kinds();

inline constexpr size_t IMAGE_FILE_MAX = size_t{256} << 20;   // the longest image file read (256 MiB)
inline constexpr size_t IMAGE_MAX_PIXELS = size_t{64} << 20;  // the most pixels decoded (64 Mi, as 8192x8192)

struct ImageHeader {
  ImageKind kind = ImageKind::UNKNOWN;
  int width = 0;
  int height = 0;
  bool indexed = false;  // a palette PNG (read by its indices where it fits as it is)
};

// The format and size of the image at path, from its header only. False
// with *error (naming path) when it cannot be opened, is a folder, or is no
// format read here.
bool read_image_header(const std::string& path, ImageHeader* header, std::string* error);

// The whole image at path as RGBA. Refuses more than IMAGE_MAX_PIXELS
// pixels before decoding, and damaged files, with a reason naming path.
bool read_image_rgba(const std::string& path, RgbaPicture* picture, std::string* error);

// How a picture of another size than the screen's becomes 320 x 200.
enum class Fit {
  CONTAIN,  // all of it, as large as fits at 4:3, centred on black
  COVER,    // the whole screen, at 4:3, the overhang cut off evenly
  STRETCH,  // to 320 x 200 whatever its shape
  NONE,     // not at all: another size is refused
};

bool parse_fit(const std::string& name, Fit* fit);  // "contain", "cover", "stretch", "none"

inline constexpr int SCREEN_WIDTH_PIXELS = 320;
inline constexpr int SCREEN_HEIGHT_PIXELS = 200;

// Where a width x height picture of square pixels goes on the screen: the
// part of it taken (source_*) and the rectangle it is resampled into.
struct FitPlan {
  int source_x = 0, source_y = 0, source_width = 0, source_height = 0;
  int dest_x = 0, dest_y = 0, dest_width = 0, dest_height = 0;
};
FitPlan plan_fit(Fit fit, int width, int height);

// picture fitted to 320 x 200 by plan (resampled by Leptonica, without
// sharpening); what the plan leaves of the screen is opaque black. False
// with *error when memory runs out.
bool fit_to_screen(const RgbaPicture& picture, const FitPlan& plan, RgbaPicture* fitted, std::string* error);

}  // namespace tools
