// picture_formats.cpp - parsing and building the TSC, TPA, TIM, TPI and TPS
// byte images, and turning them into PNG pictures and back.
//
// All sizes are size_t and every length is compared with what the format
// and the header say before any byte is copied; a Sprite header's sides are
// at most 65536 each, so their product cannot overflow a 64-bit size_t.
#include "common/picture_formats.h"

#include <algorithm>
#include <cctype>

using namespace dosgfx;

namespace tools {
namespace {

// Converts between the bytes of the five picture formats, a PictureFile in memory and an indexed
// PNG image. parse_picture and build_picture go between bytes and PictureFile,
// picture_to_png_image and picture_from_png_image between PictureFile and PNG. Which steps run
// depends on whether the format has pixels, a palette or both. Problems are passed around as text,
// an empty string meaning none, and become the caller's *why. Each conversion fills a local and
// moves it out last, so a failure leaves the caller's result untouched.
const char* const COMPONENT_NAMES[3] = {"red", "green", "blue"};

// Gives "1 byte" but "0 bytes" and "768 bytes".
std::string bytes_text(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::string size_text(size_t width, size_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The length of a TIM (or with a palette, TPI) of width x height.
size_t sprite_file_bytes(size_t width, size_t height, bool with_palette) {
  // A 16x16 TIM is 4 + 256 = 260 bytes, and a TPI of that size 260 + 768 = 1028. The product
  // relies on sides of at most 65536.
  return SPRITE_HEADER_SIZE + width * height + (with_palette ? TPA_SIZE : 0);
}

// For the formats whose length never varies. what explains the expected number in the message; the
// result is empty when the length is right.
std::string exact_length_problem(PictureFormat format, size_t size, size_t expected, const char* what) {
  if (size == expected) return "";
  return "is " + bytes_text(size) + "; a " + picture_format_name(format) + " file is exactly " + bytes_text(expected) +
         " (" + what + ")";
}

}  // namespace

// Why a width x height Sprite file cannot be, or "" when it can.
std::string sprite_size_problem(PictureFormat format, size_t width, size_t height) {
  const char* name = picture_format_name(format);
  // The sides are tested before sprite_file_bytes multiplies them, so the product below cannot
  // overflow. A side of 0 is refused because the header stores each side less one.
  if (width < 1 || height < 1 || width > SPRITE_SIDE_MAX || height > SPRITE_SIDE_MAX) {
    return "a " + size_text(width, height) + " picture cannot be a " + name + " (each side 1.." +
           std::to_string(SPRITE_SIDE_MAX) + ")";
  }
  const bool with_palette = format == PictureFormat::TPI;
  const size_t bytes = sprite_file_bytes(width, height, with_palette);
  // Both sides can be allowed and the file still too long, since the limit is on header, pixels
  // and palette together.
  if (bytes > PICTURE_FILE_MAX) {
    return "a " + size_text(width, height) + " " + name + " would be " + bytes_text(bytes) + " (4 + " +
           size_text(width, height) + (with_palette ? " + 768" : "") + "), more than the " +
           std::to_string(PICTURE_FILE_MAX) + " the loaders can read";
  }
  return "";
}

bool picture_format_for_extension(const std::string& extension, PictureFormat* format) {
  // The comparison ignores case but needs the dot: ".TSC" matches and "tsc" does not. When nothing
  // matches, *format is left alone.
  std::string lower = extension;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static const struct {
    const char* extension;
    PictureFormat format;
  } TABLE[] = {{".tsc", PictureFormat::TSC},
               {".tpa", PictureFormat::TPA},
               {".tim", PictureFormat::TIM},
               {".tpi", PictureFormat::TPI},
               {".tps", PictureFormat::TPS}};
  for (const auto& entry : TABLE) {
    if (lower == entry.extension) {
      *format = entry.format;
      return true;
    }
  }
  return false;
}

const char* picture_format_name(PictureFormat format) {
  switch (format) {
    case PictureFormat::TSC:
      return "TSC";
    case PictureFormat::TPA:
      return "TPA";
    case PictureFormat::TIM:
      return "TIM";
    case PictureFormat::TPI:
      return "TPI";
    case PictureFormat::TPS:
      return "TPS";
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so a
  // compiler can warn when a new format is left out.
  return "?";
}

// Together with picture_format_has_pixels this decides which parts parse_picture and build_picture
// handle. TPA is the one format without pixels; TSC and TIM are the ones without a palette.
bool picture_format_has_palette(PictureFormat format) {
  return format == PictureFormat::TPA || format == PictureFormat::TPI || format == PictureFormat::TPS;
}

bool picture_format_has_pixels(PictureFormat format) { return format != PictureFormat::TPA; }

std::string palette_range_problem(const Palette6& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    // Reports the first component that is too large. The palette is a flat run of red, green,
    // blue, so index 7 is entry 7 / 3 = 2 and component 7 % 3 = 1, green.
    if (palette[i] > pc::DAC_COMPONENT_MAX) {
      return "palette entry " + std::to_string(i / 3) + " has " + COMPONENT_NAMES[i % 3] + " " +
             std::to_string(palette[i]) + ", above " + std::to_string(pc::DAC_COMPONENT_MAX);
    }
  }
  return "";
}

// Works in two stages: the switch settles the size and checks the length, then pixels and palette
// are copied. No pixel or palette byte is touched until the length has been found exact.
bool parse_picture(PictureFormat format, const uint8_t* data, size_t size, PictureFile* picture, std::string* why) {
  PictureFile read;
  std::string problem;
  switch (format) {
    case PictureFormat::TSC:
      problem = exact_length_problem(format, size, TSC_SIZE, "320 x 200 pixels");
      // Set even when the length is wrong; that does no harm, as read is dropped when problem is
      // not empty.
      read.width = SCREEN_WIDTH;
      read.height = SCREEN_HEIGHT;
      break;
    case PictureFormat::TPS:
      problem = exact_length_problem(format, size, TPS_SIZE, "320 x 200 pixels, then a 768-byte palette");
      read.width = SCREEN_WIDTH;
      read.height = SCREEN_HEIGHT;
      break;
    case PictureFormat::TPA:
      problem = exact_length_problem(format, size, TPA_SIZE, "256 entries of red, green, blue");
      break;
    case PictureFormat::TIM:
    case PictureFormat::TPI: {
      // Has to come before sprite_columns and sprite_rows, which read the header from data. The
      // break leaves the switch with problem set.
      if (size < SPRITE_HEADER_SIZE) {
        problem = "is " + bytes_text(size) + ", too short for the 4-byte Sprite header";
        break;
      }
      const size_t width = sprite_columns(data);
      const size_t height = sprite_rows(data);
      const bool with_palette = format == PictureFormat::TPI;
      const size_t expected = sprite_file_bytes(width, height, with_palette);
      const std::string header = "its header gives a " + size_text(width, height) + " Sprite";
      // Tested before the file's own length, so a header claiming more than the loaders can read
      // is reported as that, whatever the file holds. At 65536x65536 the pixels alone would be
      // 4294967296 bytes.
      if (expected > PICTURE_FILE_MAX) {
        problem = header + ", " + bytes_text(expected) + " with the header" + (with_palette ? " and palette" : "") +
                  ", more than the " + std::to_string(PICTURE_FILE_MAX) + " the loaders can read";
      } else if (size < expected) {
        problem = header + " (" + bytes_text(expected) + " in all) but the file holds only " + bytes_text(size);
      } else if (size > expected) {
        // Extra bytes are refused as well, not skipped. The palette is later taken from the end of
        // the file, so this exact length is what puts it right behind the pixels.
        problem = header + " (" + bytes_text(expected) + " in all) but the file holds " + bytes_text(size) + ", " +
                  bytes_text(size - expected) + " too many";
      }
      read.width = static_cast<int>(width);
      read.height = static_cast<int>(height);
      break;
    }
  }
  if (!problem.empty()) {
    *why = problem;
    return false;
  }
  if (picture_format_has_pixels(format)) {
    // Only the Sprite formats have a header to step over; in TSC and TPS the pixels begin at byte
    // 0.
    const size_t offset = format == PictureFormat::TIM || format == PictureFormat::TPI ? SPRITE_HEADER_SIZE : 0;
    const size_t pixel_bytes = static_cast<size_t>(read.width) * static_cast<size_t>(read.height);
    read.pixels.assign(data + offset, data + offset + pixel_bytes);
  }
  if (picture_format_has_palette(format)) {
    // The palette is the last 768 bytes; the exact lengths above make that
    // the place right behind the pixels as well.
    std::copy(data + size - TPA_SIZE, data + size, read.palette.begin());
    read.has_palette = true;
    // A length can be right while the contents are not, so the components are checked before the
    // picture is handed out.
    const std::string range = palette_range_problem(read.palette);
    if (!range.empty()) {
      *why = range;
      return false;
    }
  }
  *picture = std::move(read);
  return true;
}

// Appends header, pixels and palette in file order, the layout parse_picture expects. Everything
// is checked again, since the PictureFile may come from somewhere other than parse_picture.
bool build_picture(PictureFormat format, const PictureFile& picture, std::vector<uint8_t>* bytes, std::string* why) {
  std::vector<uint8_t> built;
  if (picture_format_has_pixels(format)) {
    // A negative side becomes 0 and is then refused by the size checks; cast directly, it would
    // turn into a huge size_t.
    const size_t width = picture.width > 0 ? static_cast<size_t>(picture.width) : 0;
    const size_t height = picture.height > 0 ? static_cast<size_t>(picture.height) : 0;
    if (format == PictureFormat::TSC || format == PictureFormat::TPS) {
      if (width != SCREEN_WIDTH || height != SCREEN_HEIGHT) {
        *why = "a " + size_text(width, height) + " picture cannot be a " + picture_format_name(format) +
               ", which is exactly 320x200";
        return false;
      }
    } else {
      const std::string problem = sprite_size_problem(format, width, height);
      if (!problem.empty()) {
        *why = problem;
        return false;
      }
      built.resize(SPRITE_HEADER_SIZE);
      // The header holds each side less one, so 1..65536 fits 16 bits as 0..65535.
      // sprite_size_problem has already ruled out 0, which would wrap to 65535.
      store_sprite_header(built.data(), static_cast<uint16_t>(width - 1), static_cast<uint16_t>(height - 1));
    }
    // The size and the pixel vector are separate fields and may disagree; written like that, the
    // file would not have the length its header gives.
    if (picture.pixels.size() != width * height) {
      *why = "a " + size_text(width, height) + " picture holds " + bytes_text(picture.pixels.size()) + " of pixels";
      return false;
    }
    built.insert(built.end(), picture.pixels.begin(), picture.pixels.end());
  }
  if (picture_format_has_palette(format)) {
    // TPA, TPI and TPS cannot be written without a palette, and none is made up here.
    if (!picture.has_palette) {
      *why = std::string("a ") + picture_format_name(format) + " needs a palette and the picture has none";
      return false;
    }
    const std::string range = palette_range_problem(picture.palette);
    if (!range.empty()) {
      *why = range;
      return false;
    }
    built.insert(built.end(), picture.palette.begin(), picture.palette.end());
  }
  *bytes = std::move(built);
  return true;
}

std::array<uint8_t, 768> widen_palette(const Palette6& palette) {
  std::array<uint8_t, 768> wide{};
  // Components are converted one by one in the same order, so entry n stays at 3n to 3n + 2.
  for (size_t i = 0; i < palette.size(); ++i) wide[i] = pc::widen_dac(palette[i]);
  return wide;
}

// The reverse direction of widen_palette, again component by component and without reordering
// entries, so the pixel indices remain valid.
Palette6 narrow_palette(const std::array<uint8_t, 768>& png_palette) {
  Palette6 narrow{};
  for (size_t i = 0; i < png_palette.size(); ++i) narrow[i] = narrow_component(png_palette[i]);
  return narrow;
}

bool picture_to_png_image(PictureFormat format, const PictureFile& picture, const Palette6& fallback_palette,
                          host::IndexedImage* image, std::string* why) {
  host::IndexedImage made;
  if (picture_format_has_pixels(format)) {
    // Zero and negative sides are refused here too, which makes the casts and the product below
    // sound.
    if (picture.width < 1 || picture.height < 1 || picture.width > host::MAX_PNG_SIDE ||
        picture.height > host::MAX_PNG_SIDE) {
      *why =
          "a " +
          size_text(static_cast<size_t>(std::max(picture.width, 0)), static_cast<size_t>(std::max(picture.height, 0))) +
          " picture is beyond the " + std::to_string(host::MAX_PNG_SIDE) + " pixels a PNG side may have here";
      return false;
    }
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (picture.pixels.size() != pixels) {
      *why = "the picture holds " + bytes_text(picture.pixels.size()) + " of pixels, not " + std::to_string(pixels);
      return false;
    }
    made.width = picture.width;
    made.height = picture.height;
    made.indices = picture.pixels;
  } else {
    // A palette alone has no pixels, so a square swatch is drawn in which pixel i, counted row by
    // row, has index i and so shows entry i.
    made.width = SWATCH_SIDE;
    made.height = SWATCH_SIDE;
    made.indices.resize(static_cast<size_t>(SWATCH_SIDE) * SWATCH_SIDE);
    for (size_t i = 0; i < made.indices.size(); ++i) made.indices[i] = static_cast<uint8_t>(i);
  }
  // A palette the picture brings itself wins; fallback_palette serves those without one, such as a
  // parsed TSC or TIM. Whichever is chosen is range-checked before it is widened.
  const Palette6& palette = picture.has_palette ? picture.palette : fallback_palette;
  const std::string range = palette_range_problem(palette);
  if (!range.empty()) {
    *why = range;
    return false;
  }
  made.palette = widen_palette(palette);
  *image = std::move(made);
  return true;
}

// Takes over only what the format can hold. For TPA the image's pixels and size are ignored, and
// for TSC and TIM its palette is dropped and has_palette stays false.
bool picture_from_png_image(PictureFormat format, const host::IndexedImage& image, PictureFile* picture,
                            std::string* why) {
  PictureFile made;
  if (picture_format_has_pixels(format)) {
    const size_t width = image.width > 0 ? static_cast<size_t>(image.width) : 0;
    const size_t height = image.height > 0 ? static_cast<size_t>(image.height) : 0;
    // Nothing is scaled or cropped here, so a screen picture has to arrive at exactly 320x200.
    if ((format == PictureFormat::TSC || format == PictureFormat::TPS) &&
        (width != SCREEN_WIDTH || height != SCREEN_HEIGHT)) {
      *why = "a " + size_text(width, height) + " picture cannot be a " + picture_format_name(format) +
             ", which is exactly 320x200";
      return false;
    }
    if (format == PictureFormat::TIM || format == PictureFormat::TPI) {
      // The Sprite limits are applied now, not only in build_picture, so a picture that could not
      // be written is refused at once.
      const std::string problem = sprite_size_problem(format, width, height);
      if (!problem.empty()) {
        *why = problem;
        return false;
      }
    }
    // Guards the copy below, so that made never has a size that its pixels do not match.
    if (image.indices.size() != width * height) {
      *why = "holds " + bytes_text(image.indices.size()) + " of pixels for " + size_text(width, height);
      return false;
    }
    made.width = image.width;
    made.height = image.height;
    made.pixels = image.indices;
  }
  if (picture_format_has_palette(format)) {
    // The components are narrowed but their range is not tested at this point; build_picture does
    // that before it writes them.
    made.palette = narrow_palette(image.palette);
    made.has_palette = true;
  }
  *picture = std::move(made);
  return true;
}

}  // namespace tools
