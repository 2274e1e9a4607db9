// image_import.cpp - any image to RGBA (libpng for PNG, Leptonica for the
// rest) and the fit to the 4:3 screen (Leptonica's resampling).
//
// Leptonica reports failures (a damaged file, memory run out) by returning
// null and printing a line; the line is caught here and ends up, shortened,
// in the message of the file concerned, never on standard error by itself.
#include "common/image_import.h"

#include <leptonica/allheaders.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <dosgfx/platform/dosfile.h>

using namespace dosgfx;

namespace tools {
namespace {

// Brings an image file into memory as RGBA pixels and lays such a picture out on the 320 x 200
// screen. A file is read whole under a byte limit, its kind told from its first bytes and its size
// taken from the header. PNG then goes by path to read_png_rgba, while the other kinds pass the
// pixel limit and are decoded from the bytes in memory. plan_fit only calculates, and
// fit_to_screen carries the plan out. Leptonica's messages pass through one global buffer, so
// listen_to_leptonica must run before the calls that leptonica_reason is to explain.
constexpr double SCREEN_DISPLAY_HEIGHT = 240.0;  // the 200 rows as tall as 240 square pixels would be (4:3)
// The longest reach of sniff_image is WebP, whose second mark fills bytes 8 to 11: 8 + 4 = 12.
constexpr size_t SNIFF_BYTES = 12;

// row * width + column, for coordinates already checked to be within a picture.
size_t offset(int row, int width, int column) {
  // Both factors are widened before they are multiplied, so the product does not overflow an int.
  // With column 0 it also counts a whole picture: offset(200, 320, 0) is 64000 pixels, times 4 is
  // 256000 bytes.
  return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
}

// The last line Leptonica printed, without its "Error in f: " and newline.
char g_leptonica_said[160] = {};

void on_leptonica_message(const char* message) {
  // The cut is at the first colon and space: "Error in pixReadMem: no data" leaves "no data". A
  // message without one is kept whole.
  const char* text = std::strstr(message, ": ");
  text = text != nullptr ? text + 2 : message;
  // A text of 160 characters or more is cut to 159 and still ends in a zero, which the strlen
  // below relies on. Each message overwrites the one before.
  std::snprintf(g_leptonica_said, sizeof g_leptonica_said, "%s", text);
  const size_t length = std::strlen(g_leptonica_said);
  if (length > 0 && g_leptonica_said[length - 1] == '\n') g_leptonica_said[length - 1] = '\0';
}

// Routes Leptonica's lines here from now on, and forgets the last one.
void listen_to_leptonica() {
  leptSetStderrHandler(on_leptonica_message);
  // Without this, a later failure that printed nothing would be explained with the message of an
  // earlier file.
  g_leptonica_said[0] = '\0';
}

// Gives fallback alone when nothing was printed, otherwise fallback with the message in brackets
// after it. Ask for it before the next listen_to_leptonica, which empties the buffer.
std::string leptonica_reason(const char* fallback) {
  return g_leptonica_said[0] != '\0' ? std::string(fallback) + " (" + g_leptonica_said + ")" : fallback;
}

// Owns one Pix.
struct PixHolder {
  PIX* pix = nullptr;
  // Takes over the caller's reference. Null is accepted and stands for a failed call, so whoever
  // fills a holder tests pix before using it.
  explicit PixHolder(PIX* taken) : pix(taken) {}
  // A copy would give the same reference back twice.
  PixHolder(const PixHolder&) = delete;
  PixHolder& operator=(const PixHolder&) = delete;
  ~PixHolder() {
    // pixDestroy drops one reference and frees the pixels with the last, so a Pix and its pixClone
    // can sit in two holders that end in either order.
    if (pix != nullptr) pixDestroy(&pix);
  }
};

// The whole file at path, at most IMAGE_FILE_MAX bytes.
bool read_whole(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::FILE* file = pc::open_file(path.c_str());  // a regular file only: a folder, FIFO or device is refused
  if (file == nullptr) {
    *error = path + ": cannot open: " + pc::open_failure(path.c_str(), errno);
    return false;
  }
  // The size is asked of the open file, not of the path, so it belongs to the file that is then
  // read.
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || status.st_size < 0 ||
      static_cast<uint64_t>(status.st_size) > IMAGE_FILE_MAX) {
    std::fclose(file);
    *error = path + ": is more than " + std::to_string(IMAGE_FILE_MAX >> 20) + " MiB, longer than an image read here";
    return false;
  }
  std::vector<uint8_t> read;
  // file is a bare pointer that nothing closes by itself, so when the allocation fails it is
  // closed here before the exception travels on.
  try {
    read.resize(static_cast<size_t>(status.st_size) + 1);  // one more, to see a file that grew
  } catch (...) {
    std::fclose(file);
    throw;
  }
  // An empty file still asks for one byte, so the buffer is never empty; got is then 0 and the
  // result an empty vector, which sniff_image calls UNKNOWN.
  const size_t got = std::fread(read.data(), 1, read.size(), file);
  const bool failed = std::ferror(file) != 0;
  // fclose may change errno, so the code of the read is kept first.
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    *error = path + ": cannot read: " + std::strerror(read_errno);
    return false;
  }
  // A file measured at exactly 256 MiB can yield one byte more if it has grown since, so the limit
  // is tested again on what was really read.
  if (got > IMAGE_FILE_MAX) {
    *error = path + ": is more than " + std::to_string(IMAGE_FILE_MAX >> 20) + " MiB, longer than an image read here";
    return false;
  }
  read.resize(got);
  *bytes = std::move(read);
  return true;
}

// Why a file of no format read here is refused, naming the format its
// name gives when there is one.
std::string unknown_format(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lower case lets PHOTO.JPG be named as a JPEG. The unsigned char cast keeps bytes above 127
  // within what tolower accepts.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* named = extension == ".png"                           ? "PNG"
                      : extension == ".jpg" || extension == ".jpeg" ? "JPEG"
                      : extension == ".gif"                         ? "GIF"
                      : extension == ".bmp"                         ? "BMP"
                      : extension == ".webp"                        ? "WebP"
                      : extension == ".tif" || extension == ".tiff" ? "TIFF"
                                                                    : nullptr;
  return path + ": " + (named != nullptr ? std::string("not a ") + named + " file, nor any other" : "not an") +
         " image format gfx-convert reads (" + readable_image_kinds() + ")";
}

// Takes the kind from the signature and the size from Leptonica's header reader, without decoding
// pixels. header is written only after both have succeeded, and its width and height are then at
// least 1, which plan_fit's division needs.
bool header_of_bytes(const std::string& path, const std::vector<uint8_t>& bytes, ImageHeader* header,
                     std::string* error) {
  const ImageKind kind = sniff_image(bytes.data(), bytes.size());
  if (kind == ImageKind::UNKNOWN) {
    *error = unknown_format(path);
    return false;
  }
  listen_to_leptonica();
  l_int32 format = 0, width = 0, height = 0, bps = 0, spp = 0, colour_mapped = 0;
  if (pixReadHeaderMem(bytes.data(), bytes.size(), &format, &width, &height, &bps, &spp, &colour_mapped) != 0 ||
      width <= 0 || height <= 0) {
    *error = path + ": " + leptonica_reason((std::string("damaged ") + image_kind_name(kind) + " file").c_str());
    return false;
  }
  header->kind = kind;
  header->width = width;
  header->height = height;
  // Other kinds may have a colour map too, a GIF for one, but only a PNG is marked as indexed.
  header->indexed = kind == ImageKind::PNG && colour_mapped != 0;
  return true;
}

// Here true means refused, with *error set, the opposite of the readers around it. An image of
// 8192x8192 is 67108864 pixels, exactly the limit, and passes; 8193x8192 is 67117056 and does not.
bool too_many_pixels(const std::string& path, int width, int height, std::string* error) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels <= IMAGE_MAX_PIXELS) return false;
  *error = path + ": is " + std::to_string(width) + "x" + std::to_string(height) + " (" + std::to_string(pixels) +
           " pixels), more than the " + std::to_string(IMAGE_MAX_PIXELS) + " (64 Mi) an image may have here";
  return true;
}

// A 32-bit Pix's pixels into rgba (width x height x 4), alpha 255 unless
// the Pix carries one (four samples a pixel).
void pix_to_rgba(PIX* pix, uint8_t* rgba) {
  const int width = pixGetWidth(pix);
  const int height = pixGetHeight(pix);
  // Counted in 32-bit words, which is why line below advances by words and out by 4 bytes a pixel.
  const int words_per_line = pixGetWpl(pix);
  const bool has_alpha = pixGetSpp(pix) == 4;
  const l_uint32* data = pixGetData(pix);
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = data + offset(y, words_per_line, 0);
    uint8_t* out = rgba + offset(y, width, 0) * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      const l_uint32 pixel = line[x];
      // The samples are shifted out of the word, not picked by address, so the machine's byte
      // order does not matter. The cast keeps the low 8 bits.
      out[0] = static_cast<uint8_t>(pixel >> L_RED_SHIFT);
      out[1] = static_cast<uint8_t>(pixel >> L_GREEN_SHIFT);
      out[2] = static_cast<uint8_t>(pixel >> L_BLUE_SHIFT);
      out[3] = has_alpha ? static_cast<uint8_t>(pixel >> L_ALPHA_SHIFT) : 255;
    }
  }
}

bool read_with_leptonica(const std::string& path, const std::vector<uint8_t>& bytes, const ImageHeader& header,
                         RgbaPicture* picture, std::string* error) {
  listen_to_leptonica();
  const std::string damaged = std::string("damaged ") + image_kind_name(header.kind) + " file, or out of memory";
  PixHolder read(pixReadMem(bytes.data(), bytes.size()));
  if (read.pix == nullptr) {
    *error = path + ": " + leptonica_reason(damaged.c_str());
    return false;
  }
  // The header's size was checked; the decoded picture must be that one.
  if (pixGetWidth(read.pix) != header.width || pixGetHeight(read.pix) != header.height) {
    *error = path + ": damaged " + image_kind_name(header.kind) + " file: its pixels are not the size its header gives";
    return false;
  }
  // Settled on the Pix as decoded, before the conversion and the pixSetSpp below can change what
  // its sample count says.
  const bool has_alpha = pixGetDepth(read.pix) == 32 && pixGetSpp(read.pix) == 4;
  // A 32-bit Pix is only cloned, so read and colour then hold two references to one Pix. Other
  // depths, such as 1-bit or 8-bit pictures, become a new 32-bit Pix.
  PixHolder colour(pixGetDepth(read.pix) == 32 ? pixClone(read.pix) : pixConvertTo32(read.pix));
  if (colour.pix == nullptr) {
    *error = path + ": " + leptonica_reason("out of memory");
    return false;
  }
  // Three samples make pix_to_rgba write alpha 255 and ignore the fourth byte of each word.
  if (!has_alpha) pixSetSpp(colour.pix, 3);
  RgbaPicture result;
  result.width = header.width;
  result.height = header.height;
  result.rgba.resize(offset(header.height, header.width, 0) * 4);
  pix_to_rgba(colour.pix, result.rgba.data());
  *picture = std::move(result);
  return true;
}

// A part of picture as a 32-bit Pix (alpha left out) and, when wanted, its
// alpha as an 8-bit one.
PIX* crop_to_pix(const RgbaPicture& picture, const FitPlan& plan, bool alpha) {
  PIX* pix = pixCreate(plan.source_width, plan.source_height, alpha ? 8 : 32);
  if (pix == nullptr) return nullptr;
  // Lines are padded to whole 32-bit words: 5 pixels take 2 words in the 8-bit Pix and 5 words in
  // the 32-bit one.
  const int words_per_line = pixGetWpl(pix);
  l_uint32* data = pixGetData(pix);
  for (int y = 0; y < plan.source_height; ++y) {
    // Rows are counted from source_y and each starts at source_x, but the stride is the full
    // picture's width, since the part may be narrower. The plan must lie within the picture.
    const uint8_t* in = picture.rgba.data() + offset(plan.source_y + y, picture.width, plan.source_x) * 4;
    l_uint32* line = data + offset(y, words_per_line, 0);
    for (int x = 0; x < plan.source_width; ++x, in += 4) {
      if (alpha) {
        // Leptonica packs 8-bit pixels into words from the most significant byte down; the macro
        // finds the right byte on either byte order.
        SET_DATA_BYTE(line, x, in[3]);
      } else {
        line[x] =
            (l_uint32{in[0]} << L_RED_SHIFT) | (l_uint32{in[1]} << L_GREEN_SHIFT) | (l_uint32{in[2]} << L_BLUE_SHIFT);
      }
    }
  }
  return pix;
}

// Returns a reference of its own in both cases, a clone when the size stays the same, so the
// caller destroys the result as well as pix. Null means that the scaling failed.
PIX* scaled(PIX* pix, const FitPlan& plan) {
  // Each axis has its own factor: 1600x900 into 320x150 gives 0.2 across and about 0.167 down,
  // which is where the tall screen pixels are allowed for.
  const auto scale_x = static_cast<l_float32>(static_cast<double>(plan.dest_width) / plan.source_width);
  const auto scale_y = static_cast<l_float32>(static_cast<double>(plan.dest_height) / plan.source_height);
  if (plan.dest_width == plan.source_width && plan.dest_height == plan.source_height) return pixClone(pix);
  return pixScaleGeneral(pix, scale_x, scale_y, 0.0f, 0);
}

int rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

const char* image_kind_name(ImageKind kind) {
  switch (kind) {
    case ImageKind::PNG:
      return "PNG";
    case ImageKind::JPEG:
      return "JPEG";
    case ImageKind::GIF:
      return "GIF";
    case ImageKind::BMP:
      return "BMP";
    case ImageKind::WEBP:
      return "WebP";
    case ImageKind::TIFF:
      return "TIFF";
    case ImageKind::UNKNOWN:
      break;
  }
  return "";
}

const char* readable_image_kinds() { return "PNG, JPEG, GIF, BMP, WebP or TIFF"; }

ImageKind sniff_image(const uint8_t* head, size_t size) {
  // The size is tested first, so a file shorter than a signature just does not match. memcmp takes
  // an explicit length because the TIFF signatures contain a zero byte, which would end a string
  // comparison.
  auto starts = [&](const char* magic, size_t length, size_t at = 0) {
    return size >= at + length && std::memcmp(head + at, magic, length) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageKind::PNG;
  if (starts("\xFF\xD8\xFF", 3)) return ImageKind::JPEG;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageKind::GIF;
  if (starts("BM", 2)) return ImageKind::BMP;
  // RIFF also wraps other content, such as WAV sound, so the type at byte 8, behind the 4-byte
  // length, has to match too.
  if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return ImageKind::WEBP;
  // TIFF exists in both byte orders, II for little-endian and MM for big-endian, and the number 42
  // after it is stored accordingly.
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return ImageKind::TIFF;
  return ImageKind::UNKNOWN;
}

bool is_image_extension(const std::string& extension) {
  for (const char* known : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".tif", ".tiff"}) {
    if (extension == known) return true;
  }
  return false;
}

bool read_image_header(const std::string& path, ImageHeader* header, std::string* error) {
  std::FILE* file = pc::open_file(path.c_str());
  if (file == nullptr) {
    *error = path + ": cannot open: " + pc::open_failure(path.c_str(), errno);
    return false;
  }
  // Only the first 12 bytes are read at this point, so a large file of an unknown format is
  // refused without loading it. The file is opened again below for the rest.
  uint8_t head[SNIFF_BYTES] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    *error = path + ": cannot read: " + std::strerror(read_errno);
    return false;
  }
  if (sniff_image(head, got) == ImageKind::UNKNOWN) {
    *error = unknown_format(path);
    return false;
  }
  // The headers of some formats lie far into the file (TIFF, JPEG's frame).
  std::vector<uint8_t> bytes;
  return read_whole(path, &bytes, error) && header_of_bytes(path, bytes, header, error);
}

bool read_image_rgba(const std::string& path, RgbaPicture* picture, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!read_whole(path, &bytes, error)) return false;
  ImageHeader header;
  if (!header_of_bytes(path, bytes, &header, error)) return false;
  if (header.kind == ImageKind::PNG) {
    // read_png_rgba is given the path, not these bytes, so they are released first; they can be as
    // much as 256 MiB. clear alone would keep the memory.
    bytes.clear();
    bytes.shrink_to_fit();
    return read_png_rgba(path, IMAGE_MAX_PIXELS, picture, error);
  }
  // Must come before the decoding, which allocates for every pixel the header claims. For PNG the
  // same limit is passed to read_png_rgba instead.
  if (too_many_pixels(path, header.width, header.height, error)) return false;
  return read_with_leptonica(path, bytes, header, picture, error);
}

bool parse_fit(const std::string& name, Fit* fit) {
  if (name == "contain")
    *fit = Fit::CONTAIN;
  else if (name == "cover")
    *fit = Fit::COVER;
  else if (name == "stretch")
    *fit = Fit::STRETCH;
  else if (name == "none")
    *fit = Fit::NONE;
  else
    return false;
  return true;
}

FitPlan plan_fit(Fit fit, int width, int height) {
  // Starts as the whole picture onto the whole screen. STRETCH and NONE keep exactly this; the
  // other two shrink one side of it.
  FitPlan plan{0, 0, width, height, 0, 0, SCREEN_WIDTH_PIXELS, SCREEN_HEIGHT_PIXELS};
  const double aspect = static_cast<double>(width) / height;
  const double screen_aspect = SCREEN_WIDTH_PIXELS / SCREEN_DISPLAY_HEIGHT;
  if (fit == Fit::CONTAIN) {
    if (aspect > screen_aspect) {
      // Wider than the screen, so the width is filled: 1600x900 gives 320 / 1.778 = 180 square
      // rows, times 200 / 240 = 150 screen rows. A 10000x1 strip would round to 0 rows, which the
      // clamp raises to 1.
      plan.dest_height =
          std::clamp(rounded(SCREEN_WIDTH_PIXELS / aspect * SCREEN_HEIGHT_PIXELS / SCREEN_DISPLAY_HEIGHT), 1,
                     SCREEN_HEIGHT_PIXELS);
    } else {
      // Taller than the screen, so all 200 rows are filled: 600x800 gives 240 * 0.75 = 180
      // columns.
      plan.dest_width = std::clamp(rounded(SCREEN_DISPLAY_HEIGHT * aspect), 1, SCREEN_WIDTH_PIXELS);
    }
    // The bars are halved in whole pixels, an odd one going to the right or bottom: 150 rows leave
    // 50, so dest_y is 25.
    plan.dest_x = (SCREEN_WIDTH_PIXELS - plan.dest_width) / 2;
    plan.dest_y = (SCREEN_HEIGHT_PIXELS - plan.dest_height) / 2;
  } else if (fit == Fit::COVER) {
    if (aspect > screen_aspect) {
      // Here the source is cut and the destination stays full: 1600x900 keeps 900 * 1.333 = 1200
      // columns, from source_x 200.
      plan.source_width = std::clamp(rounded(height * screen_aspect), 1, width);
    } else {
      // The same for a tall picture: 600x800 keeps 600 / 1.333 = 450 rows, from source_y 175.
      plan.source_height = std::clamp(rounded(width / screen_aspect), 1, height);
    }
    plan.source_x = (width - plan.source_width) / 2;
    plan.source_y = (height - plan.source_height) / 2;
  }
  return plan;
}

bool fit_to_screen(const RgbaPicture& picture, const FitPlan& plan, RgbaPicture* fitted, std::string* error) {
  listen_to_leptonica();
  PixHolder colour(crop_to_pix(picture, plan, false));
  // A null from one step is passed along as null, so a single test after all four steps catches a
  // failure in any of them.
  PixHolder colour_scaled(colour.pix != nullptr ? scaled(colour.pix, plan) : nullptr);
  const bool keeps_alpha = has_transparent_pixels(picture);
  // Alpha travels as a separate 8-bit Pix with the same plan, and only when the picture has
  // transparent pixels; otherwise every pixel keeps the 255 set below.
  PixHolder alpha(keeps_alpha ? crop_to_pix(picture, plan, true) : nullptr);
  PixHolder alpha_scaled(alpha.pix != nullptr ? scaled(alpha.pix, plan) : nullptr);
  if (colour_scaled.pix == nullptr || (keeps_alpha && alpha_scaled.pix == nullptr)) {
    *error = leptonica_reason("out of memory while resampling");
    return false;
  }
  RgbaPicture result;
  result.width = SCREEN_WIDTH_PIXELS;
  result.height = SCREEN_HEIGHT_PIXELS;
  result.rgba.assign(offset(result.height, result.width, 0) * 4, 0);
  for (size_t i = 3; i < result.rgba.size(); i += 4) result.rgba[i] = 255;
  // The resampled picture may be a pixel off the plan's size: its edge repeats.
  const int scaled_width = pixGetWidth(colour_scaled.pix);
  const int scaled_height = pixGetHeight(colour_scaled.pix);
  std::vector<uint8_t> scaled_rgba(offset(scaled_height, scaled_width, 0) * 4);
  pixSetSpp(colour_scaled.pix, 3);
  pix_to_rgba(colour_scaled.pix, scaled_rgba.data());
  for (int y = 0; y < plan.dest_height; ++y) {
    // With 150 rows planned and 149 delivered, y = 149 reads row 148 again. Without the clamp the
    // read would run past scaled_rgba.
    const int from_y = std::min(y, scaled_height - 1);
    for (int x = 0; x < plan.dest_width; ++x) {
      const int from_x = std::min(x, scaled_width - 1);
      const uint8_t* in = &scaled_rgba[offset(from_y, scaled_width, from_x) * 4];
      uint8_t* out = &result.rgba[offset(plan.dest_y + y, result.width, plan.dest_x + x) * 4];
      // Three bytes only: the fourth, alpha, comes from its own Pix below or stays 255.
      std::memcpy(out, in, 3);
      if (keeps_alpha) {
        // The alpha picture is clamped by its own size, not by that of the colour one.
        const int alpha_y = std::min(y, pixGetHeight(alpha_scaled.pix) - 1);
        const int alpha_x = std::min(x, pixGetWidth(alpha_scaled.pix) - 1);
        const l_uint32* line = pixGetData(alpha_scaled.pix) + offset(alpha_y, pixGetWpl(alpha_scaled.pix), 0);
        out[3] = static_cast<uint8_t>(GET_DATA_BYTE(line, alpha_x));
      }
    }
  }
  *fitted = std::move(result);
  return true;
}

}  // namespace tools
