// file_check.cpp - plain-language reasons why a picture file will show
// nothing or only part of itself.
//
// The rules are those show_picture_file applies to a file (gfx/picture_file.h):
// only the last three letters choose the format, a Sprite over 65535 bytes
// (a whole TIM file, or a TPI file less its 768-byte palette) or a Sprite
// header promising more pixels than the file holds shows nothing, and a short
// picture or palette shows only what it holds.
#include "file_check.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/sprite_header.h>

using namespace dosgfx;

namespace {

std::string bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// A fixed-size format: a shorter file shows what it holds, a longer one its start.
std::string fixed_size(size_t length, size_t expected, const char* what) {
  if (length == expected) return "";
  return "is " + bytes(length) + ", " + what + " is " + bytes(expected) +
         (length < expected ? ": only what it holds is shown" : ": the rest is ignored");
}

struct SpriteCheck {
  std::string message;  // "" when the Sprite is sound
  int refused;          // 0 when show_picture_file draws it, else FileCheck's status
};

// A Sprite record in the first sprite_bytes bytes of the file: its header
// must fit and promise no more pixels than those bytes hold.
SpriteCheck sprite_check(const std::string& path, size_t sprite_bytes) {
  if (sprite_bytes < SPRITE_HEADER_SIZE) return {"too short to hold a sprite: nothing is shown", FILE_CANNOT_BE_SHOWN};
  uint8_t header[SPRITE_HEADER_SIZE] = {};
  std::FILE* file = pc::dos_fopen(path.c_str(), "rb");
  if (file == nullptr) return {"cannot be read", FILE_CANNOT_BE_READ};
  const size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (got != sizeof header) return {"cannot be read", FILE_CANNOT_BE_READ};
  const size_t width = sprite_columns(header);
  const size_t height = sprite_rows(header);
  if (sprite_record_bytes(header) > sprite_bytes) {
    return {"its header promises a " + std::to_string(width) + " x " + std::to_string(height) +
                " sprite, more pixels than the file holds: nothing is shown",
            FILE_CANNOT_BE_SHOWN};
  }
  if (width > size_t{SCREEN_WIDTH} || height > size_t{SCREEN_HEIGHT}) {
    return {"its " + std::to_string(width) + " x " + std::to_string(height) +
                " sprite is larger than the 320 x 200 screen and wraps round it",
            0};
  }
  return {"", 0};
}

}  // namespace

FileCheck check_picture_file(const std::string& path) {
  const int32_t measured = pc::file_length(path.c_str());
  if (measured < 0)
    return {"cannot be opened: " + pc::open_failure(pc::dos_path(path.c_str()).c_str(), errno), FILE_CANNOT_BE_READ};
  const PictureFileFormat format = picture_file_format(path.c_str());
  if (format == PictureFileFormat::NONE)
    return {"does not end in TSC, TPA, TIM, TPI or TPS: nothing is shown", FILE_CANNOT_BE_SHOWN};
  const size_t length = static_cast<size_t>(measured);
  switch (format) {
    case PictureFileFormat::TSC:
      return {fixed_size(length, TSC_SIZE, "a TSC picture")};
    case PictureFileFormat::TPA:
      return {fixed_size(length, TPA_SIZE, "a TPA palette")};
    case PictureFileFormat::TPS:
      return {fixed_size(length, TPS_SIZE, "a TPS picture with palette")};
    case PictureFileFormat::TIM:
      if (length > PICTURE_FILE_MAX)
        return {"is " + bytes(length) + ", over " + bytes(PICTURE_FILE_MAX) + ": nothing is shown",
                FILE_CANNOT_BE_SHOWN};
      {
        const SpriteCheck sprite = sprite_check(path, length);
        return {sprite.message, sprite.refused};
      }
    case PictureFileFormat::TPI: {
      if (length < TPA_SIZE)
        return {"too short to hold a sprite and its palette: nothing is shown", FILE_CANNOT_BE_SHOWN};
      // show_picture_file reads the Sprite, the file less its palette, with
      // one 16-bit count: only that part must fit in 65535 bytes.
      const size_t sprite_bytes = length - TPA_SIZE;
      if (sprite_bytes > PICTURE_FILE_MAX) {
        return {"is " + bytes(length) + ": its sprite, " + bytes(sprite_bytes) + " before the palette, is over " +
                    bytes(PICTURE_FILE_MAX) + ": nothing is shown",
                FILE_CANNOT_BE_SHOWN};
      }
      const SpriteCheck sprite = sprite_check(path, sprite_bytes);
      if (length <= PICTURE_FILE_MAX || sprite.refused != 0) return {sprite.message, sprite.refused};
      const std::string over =
          "is " + bytes(length) + ", over the " + bytes(PICTURE_FILE_MAX) +
          " a picture file may hold: shown all the same (its sprite fits), but load_tpi refuses it";
      return {sprite.message.empty() ? over : over + "; " + sprite.message};
    }
    case PictureFileFormat::NONE:
      break;
  }
  return {};
}
