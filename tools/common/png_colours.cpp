// png_colours.cpp - any PNG to RGBA with libpng, and from colours to indices.
//
// libpng reports errors by longjmp; read_rgba_stream keeps only plain locals
// and writes into a record its caller owns (as host/core/src/indexed_png.cpp does).
#include "common/png_colours.h"

#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#include <png.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/dosfile.h>

using namespace dosgfx;

namespace tools {
namespace {

constexpr uint64_t DEFLATE_MAX_RATIO = 1032;  // the most bytes deflate can pack into one
constexpr uint64_t DEFLATE_SLACK = 4096;
constexpr size_t PNG_SIGNATURE_BYTES = 8;

struct Messages {
  char error[256] = {};
};

void on_error(png_structp png, png_const_charp message) {
  auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
  if (messages != nullptr && messages->error[0] == '\0')
    std::snprintf(messages->error, sizeof messages->error, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Whether the picture a header gives is one of at most max_pixels pixels
// that a file of file_size bytes can hold: everything that decides what
// reading it sets aside, settled before libpng decodes a byte.
bool check_header(const host::PngHeader& header, uint64_t file_size, size_t max_pixels, Messages* messages) {
  const uint32_t width = header.width;
  const uint32_t height = header.height;
  // Four bytes a pixel once read (RGBA), so this sets aside 4 x max_pixels bytes at most.
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  if (width == 0 || height == 0 || pixels > max_pixels) {
    std::snprintf(messages->error, sizeof messages->error,
                  "is %ux%u (%llu pixels), more than the %zu a picture may have here", static_cast<unsigned>(width),
                  static_cast<unsigned>(height), static_cast<unsigned long long>(pixels), max_pixels);
    return false;
  }
  // A file shorter than its rows' smallest compressed size cannot hold them.
  const uint64_t channels = host::png_channels(header.colour_type);
  const uint64_t row_bytes = 1 + (uint64_t{width} * channels * header.bit_depth + 7) / 8;
  if (height * row_bytes > file_size * DEFLATE_MAX_RATIO + DEFLATE_SLACK) {
    std::snprintf(messages->error, sizeof messages->error, "%llu bytes cannot hold a %ux%u picture",
                  static_cast<unsigned long long>(file_size), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    return false;
  }
  return true;
}

// Plain locals only (see the banner). *picture's rows are sized here, once
// check_header has passed checked, the header of the same file.
bool read_rgba_stream(FILE* file, const host::PngHeader& checked, RgbaPicture* picture, Messages* messages) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, messages, on_error, on_warning);
  if (png == nullptr) {
    std::snprintf(messages->error, sizeof messages->error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(messages->error, sizeof messages->error, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colour_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  // The file may have changed since its header was checked.
  if (width != checked.width || height != checked.height || colour_type != checked.colour_type ||
      bit_depth != checked.bit_depth) {
    std::snprintf(messages->error, sizeof messages->error, "changed while it was read");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  picture->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  if (bit_depth == 16) png_set_strip_16(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where the file has none
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    std::snprintf(messages->error, sizeof messages->error, "unexpected row layout");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  // Sized within the header's checked limit, and still a request that may fail:
  // no exception may leave with libpng's record and the file open.
  try {
    picture->rgba.assign(static_cast<size_t>(pixels) * 4, 0);
  } catch (const std::bad_alloc&) {
    std::snprintf(messages->error, sizeof messages->error, "out of memory");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, picture->rgba.data() + static_cast<size_t>(y) * width * 4, nullptr);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool transparent(const uint8_t* pixel) { return pixel[3] < OPAQUE_FROM; }

uint32_t rgb_key(const uint8_t* pixel) {
  return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
}

uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

bool read_png_rgba(const std::string& path, size_t max_pixels, RgbaPicture* picture, std::string* error) {
  FILE* file = pc::open_file(path.c_str());  // a regular file only: a FIFO or device is refused
  if (file == nullptr) {
    *error = path + ": cannot open: " + pc::open_failure(path.c_str(), errno);
    return false;
  }
  uint8_t head[host::PNG_HEADER_BYTES] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  if (got < PNG_SIGNATURE_BYTES || png_sig_cmp(head, 0, PNG_SIGNATURE_BYTES) != 0) {
    std::fclose(file);
    *error = path + ": not a PNG file";
    return false;
  }
  host::PngHeader header;
  if (!host::parse_png_header(head, got, &header)) {
    std::fclose(file);
    *error = path + ": damaged PNG file: no IHDR header after the signature";
    return false;
  }
  std::rewind(file);
  struct stat status {};
  const uint64_t file_size = fstat(fileno(file), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
  RgbaPicture read;
  Messages messages;
  const bool ok =
      check_header(header, file_size, max_pixels, &messages) && read_rgba_stream(file, header, &read, &messages);
  std::fclose(file);
  if (!ok) {
    *error = path + ": " + (messages.error[0] != '\0' ? messages.error : "damaged PNG file");
    return false;
  }
  *picture = std::move(read);
  return true;
}

std::optional<bool> png_is_indexed(const std::string& path) {
  FILE* file = pc::open_file(path.c_str());
  if (file == nullptr) return std::nullopt;
  // Signature, then the IHDR chunk: length, type, width, height, depth, colour type.
  unsigned char head[26] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return got == sizeof head && png_sig_cmp(head, 0, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0 &&
         head[25] == PNG_COLOR_TYPE_PALETTE;
}

bool is_indexed_png(const std::string& path) { return png_is_indexed(path).value_or(false); }

bool has_transparent_pixels(const RgbaPicture& picture) {
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    if (transparent(&picture.rgba[i])) return true;
  }
  return false;
}

std::vector<uint8_t> map_to_palette(const RgbaPicture& picture, const std::array<uint8_t, 768>& palette6) {
  const bool keyed = has_transparent_pixels(picture);
  const int first = keyed ? 1 : 0;
  std::array<int, 768> shown{};
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = widen(palette6[i] & 0x3F);
  std::unordered_map<uint32_t, uint8_t> nearest;  // colours already matched
  std::vector<uint8_t> indices(picture.rgba.size() / 4, TRANSPARENT_INDEX);
  for (size_t p = 0; p < indices.size(); ++p) {
    const uint8_t* pixel = &picture.rgba[p * 4];
    if (transparent(pixel)) continue;
    const uint32_t key = rgb_key(pixel);
    if (const auto found = nearest.find(key); found != nearest.end()) {
      indices[p] = found->second;
      continue;
    }
    int best = first;
    long best_distance = -1;
    for (int c = first; c < 256; ++c) {
      const size_t at = static_cast<size_t>(c) * 3;
      const long dr = pixel[0] - shown[at], dg = pixel[1] - shown[at + 1], db = pixel[2] - shown[at + 2];
      const long distance = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || distance < best_distance) {
        best = c;
        best_distance = distance;
      }
    }
    nearest.emplace(key, static_cast<uint8_t>(best));
    indices[p] = static_cast<uint8_t>(best);
  }
  return indices;
}

bool own_colours(const RgbaPicture& picture, std::vector<uint8_t>* indices, std::array<uint8_t, 768>* palette6,
                 size_t* colour_count) {
  const bool keyed = has_transparent_pixels(picture);
  const size_t room = keyed ? 255 : 256;
  std::unordered_map<uint32_t, size_t> number;  // 6-bit colour -> order of first appearance
  std::vector<uint32_t> colours;
  const size_t pixels = picture.rgba.size() / 4;
  std::vector<size_t> order(pixels, 0);
  for (size_t p = 0; p < pixels; ++p) {
    const uint8_t* pixel = &picture.rgba[p * 4];
    if (transparent(pixel)) continue;
    const uint32_t key = static_cast<uint32_t>(pixel[0] >> 2) << 16 | static_cast<uint32_t>(pixel[1] >> 2) << 8 |
                         static_cast<uint32_t>(pixel[2] >> 2);
    auto [at, added] = number.emplace(key, colours.size());
    if (added) colours.push_back(key);
    order[p] = at->second;
    if (colours.size() > room) break;  // one too many is answer enough
  }
  *colour_count = colours.size();
  if (colours.size() > room) return false;
  // From 1 while there is room, so that colour 0 keeps its keyed meaning.
  const size_t first = keyed || colours.size() < 256 ? 1 : 0;
  palette6->fill(0);
  for (size_t c = 0; c < colours.size(); ++c) {
    const size_t index = c + first;
    (*palette6)[index * 3] = static_cast<uint8_t>(colours[c] >> 16);
    (*palette6)[index * 3 + 1] = static_cast<uint8_t>(colours[c] >> 8);
    (*palette6)[index * 3 + 2] = static_cast<uint8_t>(colours[c]);
  }
  indices->assign(pixels, TRANSPARENT_INDEX);
  for (size_t p = 0; p < pixels; ++p) {
    if (!transparent(&picture.rgba[p * 4])) (*indices)[p] = static_cast<uint8_t>(order[p] + first);
  }
  return true;
}

}  // namespace tools
