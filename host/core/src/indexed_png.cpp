// indexed_png.cpp - 8-bit indexed PNG files: encoded here with libdeflate,
// read with libpng.
//
// libpng's writer compresses with zlib and takes no deflate stream made
// elsewhere, so the file is put together here: the signature, IHDR, PLTE,
// pHYs when asked for, one IDAT and IEND, each chunk with its CRC
// (libdeflate's crc32), the rows unfiltered as libpng writes palette
// pictures, the stream libdeflate's zlib format at SNAPSHOT_DEFLATE_LEVEL.
// libdeflate's compressor has no state between calls and no randomness, and
// its processor-specific code paths only fill tables and sum checksums, so
// a picture gives the same bytes on every run and every machine with this
// build.
//
// libpng reports errors by longjmp. The routines that call setjmp keep only
// plain locals and write into records their callers own, so a jump skips no
// destructor and leaves no local in an unknown state.
#include <libdeflate.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/dosfile.h>

namespace dosgfx::host {
namespace {

constexpr uint64_t DEFLATE_MAX_RATIO = 1032;  // the most bytes deflate can pack into one
constexpr uint64_t DEFLATE_SLACK = 4096;      // headers and the odd stored block
constexpr size_t PNG_SIGNATURE_BYTES = 8;
constexpr uint32_t IHDR_LENGTH = 13;  // width, height, depth, colour type, compression, filter, interlace
constexpr const char* NO_HEADER = "damaged PNG file: no IHDR header after the signature";

uint32_t read_be32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// ---- Writing --------------------------------------------------------------------

constexpr uint8_t PNG_SIGNATURE[PNG_SIGNATURE_BYTES] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BIT_DEPTH = 8;
constexpr uint8_t COLOUR_TYPE_PALETTE = 3;
constexpr uint8_t FILTER_NONE = 0;         // the filter byte before each row
constexpr uint8_t UNIT_UNKNOWN = 0;        // pHYs: pixels per unit, the unit not said
constexpr size_t CHUNK_FRAME = 4 + 4 + 4;  // length, type, CRC

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void set_be32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Ends the chunk whose length field starts at `start`: its length, then the
// CRC of its type and data.
void close_chunk(std::vector<uint8_t>& out, size_t start) {
  const size_t data_length = out.size() - start - 8;
  set_be32(out.data() + start, static_cast<uint32_t>(data_length));
  put_be32(out, libdeflate_crc32(0, out.data() + start + 4, data_length + 4));
}

size_t open_chunk(std::vector<uint8_t>& out, const char (&type)[5]) {
  const size_t start = out.size();
  out.insert(out.end(), 4, 0);  // the length, set when the chunk is closed
  out.insert(out.end(), type, type + 4);
  return start;
}

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t length) {
  const size_t start = open_chunk(out, type);
  out.insert(out.end(), data, data + length);
  close_chunk(out, start);
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The whole file into *png; false with a reason when memory runs out.
bool encode_png(int width, int height, const uint8_t* indices, const uint8_t* palette_rgb, PixelAspect aspect,
                std::vector<uint8_t>* png, std::string* reason) {
  const size_t row = static_cast<size_t>(width);
  const size_t rows = static_cast<size_t>(height);
  const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(SNAPSHOT_DEFLATE_LEVEL));
  if (compressor == nullptr) {
    *reason = "out of memory";
    return false;
  }
  std::vector<uint8_t> filtered((row + 1) * rows);
  for (size_t y = 0; y < rows; ++y) {
    filtered[y * (row + 1)] = FILTER_NONE;
    std::memcpy(&filtered[y * (row + 1) + 1], indices + y * row, row);
  }
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filtered.size());

  std::vector<uint8_t>& out = *png;
  out.clear();
  out.reserve(sizeof PNG_SIGNATURE + 4 * CHUNK_FRAME + IHDR_LENGTH + 768 + 9 + bound);
  out.insert(out.end(), std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
  uint8_t header[IHDR_LENGTH] = {};
  set_be32(header, static_cast<uint32_t>(width));
  set_be32(header + 4, static_cast<uint32_t>(height));
  header[8] = BIT_DEPTH;
  header[9] = COLOUR_TYPE_PALETTE;  // compression, filter method and interlacing 0: deflate, adaptive, none
  put_chunk(out, "IHDR", header, sizeof header);
  put_chunk(out, "PLTE", palette_rgb, 768);
  if (aspect.x != 0 && aspect.y != 0) {
    uint8_t physical[9] = {};
    set_be32(physical, aspect.x);
    set_be32(physical + 4, aspect.y);
    physical[8] = UNIT_UNKNOWN;
    put_chunk(out, "pHYs", physical, sizeof physical);
  }
  const size_t data = open_chunk(out, "IDAT");
  const size_t stream_at = out.size();
  out.resize(stream_at + bound);
  const size_t stream =
      libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), out.data() + stream_at, bound);
  if (stream == 0) {
    *reason = "the compressed picture does not fit its bound";
    return false;
  }
  out.resize(stream_at + stream);
  close_chunk(out, data);
  close_chunk(out, open_chunk(out, "IEND"));
  return true;
}

// ---- Reading --------------------------------------------------------------------

// Where libpng's messages go: the first error is kept for the caller, with
// the system's error at that moment (libpng says "Write Error" for any).
struct PngMessages {
  char error[256] = {};
  int system_error = 0;
};

void on_png_error(png_structp png, png_const_charp message) {
  const int system_error = errno;
  auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
  if (messages != nullptr && messages->error[0] == '\0') {
    std::snprintf(messages->error, sizeof messages->error, "%s", message);
    messages->system_error = system_error;
  }
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}  // warnings change nothing we return

// Whether the palette picture a header gives is one we read, and one a file
// of file_size bytes can hold: everything that decides what reading it sets
// aside, settled before libpng decodes a byte.
bool check_indexed_header(const PngHeader& header, uint64_t file_size, PngMessages* messages) {
  const uint32_t width = header.width;
  const uint32_t height = header.height;
  if (header.colour_type != PNG_COLOR_TYPE_PALETTE) {
    std::snprintf(messages->error, sizeof messages->error, "not an indexed (palette) PNG: colour type %d",
                  header.colour_type);
    return false;
  }
  if (width == 0 || height == 0 || width > MAX_PNG_SIDE || height > MAX_PNG_SIDE) {
    std::snprintf(messages->error, sizeof messages->error, "picture size %ux%u out of range",
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    return false;
  }
  // Deflate packs at most about 1032 bytes into one, so a file shorter than
  // its rows' smallest compressed size cannot hold them: refuse it before
  // setting aside room for pixels it cannot have.
  const uint64_t row_bytes = 1 + (static_cast<uint64_t>(width) * header.bit_depth + 7) / 8;
  if (static_cast<uint64_t>(height) * row_bytes > file_size * DEFLATE_MAX_RATIO + DEFLATE_SLACK) {
    std::snprintf(messages->error, sizeof messages->error, "%llu bytes cannot hold a %ux%u picture",
                  static_cast<unsigned long long>(file_size), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    return false;
  }
  // One index a pixel once read (channels 1).
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  if (pixels > MAX_PNG_PIXELS) {
    std::snprintf(messages->error, sizeof messages->error,
                  "is %ux%u (%llu pixels), more than the %llu (64 Mi) a PNG may have here",
                  static_cast<unsigned>(width), static_cast<unsigned>(height), static_cast<unsigned long long>(pixels),
                  static_cast<unsigned long long>(MAX_PNG_PIXELS));
    return false;
  }
  return true;
}

bool refuse(PngMessages* messages, const char* reason) {
  std::snprintf(messages->error, sizeof messages->error, "%s", reason);
  return false;
}

// libpng's read and info records, destroyed together on every way out. Made
// by the caller of read_png_stream, which calls setjmp and so keeps plain
// locals only (see the banner).
class PngReadRecord {
 public:
  explicit PngReadRecord(PngMessages* messages)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, messages, on_png_error, on_png_warning)),
        info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
  ~PngReadRecord() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  PngReadRecord(const PngReadRecord&) = delete;
  PngReadRecord& operator=(const PngReadRecord&) = delete;

  bool made() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// Reads the image into *image (sized here), once check_indexed_header has
// passed checked, the header of the same file, through record, made for it.
bool read_png_stream(FILE* file, const PngHeader& checked, const PngReadRecord& record, IndexedImage* image,
                     PngMessages* messages) {
  if (!record.made()) return refuse(messages, "out of memory");
  png_structp png = record.png();
  png_infop info = record.info();
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_user_limits(png, MAX_PNG_SIDE, MAX_PNG_SIDE);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  // The file may have changed since its header was checked.
  if (width != checked.width || height != checked.height || png_get_color_type(png, info) != checked.colour_type ||
      bit_depth != checked.bit_depth) {
    return refuse(messages, "changed while it was read");
  }
  png_colorp colours = nullptr;
  int colour_count = 0;
  if (png_get_PLTE(png, info, &colours, &colour_count) == 0 || colours == nullptr) {
    return refuse(messages, "palette PNG without a palette");
  }
  png_uint_32 per_unit_x = 0, per_unit_y = 0;
  int unit = 0;
  image->aspect = {};
  if (png_get_pHYs(png, info, &per_unit_x, &per_unit_y, &unit) != 0) image->aspect = {per_unit_x, per_unit_y};
  image->palette.fill(0);
  for (int i = 0; i < colour_count && i < 256; ++i) {
    image->palette[static_cast<size_t>(i) * 3] = colours[i].red;
    image->palette[static_cast<size_t>(i) * 3 + 1] = colours[i].green;
    image->palette[static_cast<size_t>(i) * 3 + 2] = colours[i].blue;
  }

  image->alpha.fill(255);
  png_bytep opacities = nullptr;
  int opacity_count = 0;
  if (png_get_tRNS(png, info, &opacities, &opacity_count, nullptr) != 0 && opacities != nullptr) {
    for (int i = 0; i < opacity_count && i < 256; ++i) image->alpha[static_cast<size_t>(i)] = opacities[i];
  }

  if (bit_depth < 8) png_set_packing(png);  // one index per byte, values unchanged
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != width) return refuse(messages, "unexpected row layout");
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  // Sized within the header's checked limit, and still a request that may fail:
  // no exception may leave through libpng's frames.
  try {
    image->indices.assign(static_cast<size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    return refuse(messages, "out of memory");
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, image->indices.data() + static_cast<size_t>(y) * width, nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

void set_error(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

bool size_in_range(int width, int height, const uint8_t* indices) {
  return width > 0 && height > 0 && width <= MAX_PNG_SIDE && height <= MAX_PNG_SIDE && indices != nullptr;
}

std::string size_out_of_range(int width, int height) {
  return "picture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
}

}  // namespace

bool parse_png_header(const uint8_t* bytes, size_t size, PngHeader* header) {
  if (bytes == nullptr || size < PNG_HEADER_BYTES || png_sig_cmp(bytes, 0, PNG_SIGNATURE_BYTES) != 0) return false;
  const uint8_t* chunk = bytes + PNG_SIGNATURE_BYTES;
  if (read_be32(chunk) != IHDR_LENGTH || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
  const uint8_t* fields = chunk + 8;
  header->width = read_be32(fields);
  header->height = read_be32(fields + 4);
  header->bit_depth = fields[8];
  header->colour_type = fields[9];
  return true;
}

uint32_t png_channels(uint8_t colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 0;
  }
}

bool encode_indexed_png(int width, int height, const uint8_t* indices, const std::array<uint8_t, 768>& palette,
                        std::vector<uint8_t>* png, std::string* error, PixelAspect aspect) {
  png->clear();
  if (!size_in_range(width, height, indices)) {
    set_error(error, size_out_of_range(width, height));
    return false;
  }
  std::string reason;
  bool encoded = false;
  try {
    encoded = encode_png(width, height, indices, palette.data(), aspect, png, &reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  if (!encoded) {
    png->clear();
    set_error(error, reason);
  }
  return encoded;
}

bool write_indexed_png(const std::string& path, int width, int height, const uint8_t* indices,
                       const std::array<uint8_t, 768>& palette, std::string* error, PixelAspect aspect) {
  // Written whole beside the target and renamed over it (dosfile.h).
  pc::NewFile file;
  if (!file.create(path)) {
    set_error(error, path + ": " + file.failure());
    return false;
  }
  if (!write_indexed_png(file, width, height, indices, palette, error, aspect)) return false;
  if (!file.place()) {
    set_error(error, path + ": " + file.failure());
    return false;
  }
  return true;
}

bool write_indexed_png(pc::NewFile& file, int width, int height, const uint8_t* indices,
                       const std::array<uint8_t, 768>& palette, std::string* error, PixelAspect aspect) {
  const std::string& path = file.path();
  if (width <= 0 || height <= 0 || width > MAX_PNG_SIDE || height > MAX_PNG_SIDE || indices == nullptr) {
    file.discard();
    set_error(error, path + ": picture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
    return false;
  }
  if (file.stream() == nullptr) {
    set_error(error, path + ": " + file.failure());
    return false;
  }
  std::vector<uint8_t> png;
  std::string reason;
  if (!encode_indexed_png(width, height, indices, palette, &png, &reason, aspect)) {
    set_error(error, path + ": cannot write: " + reason);
    file.discard();
    return false;
  }
  errno = 0;
  if (std::fwrite(png.data(), 1, png.size(), file.stream()) != png.size()) {
    // A write that failed says why (a full disk).
    const int system_error = errno;
    set_error(error, path + ": cannot write: " + (system_error != 0 ? std::strerror(system_error) : "short write"));
    file.discard();
    return false;
  }
  if (!file.finish()) {
    set_error(error, path + ": " + file.failure());
    return false;
  }
  return true;
}

namespace {

// Why a picture cannot be a snapshot, or "".
std::string picture_refusal(const pc::Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return "no graphics picture on screen (text mode)";
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
    return "picture holds " + std::to_string(picture.pixels.size()) + " pixels, not " + std::to_string(picture.width) +
           "x" + std::to_string(picture.height);
  }
  return "";
}

std::array<uint8_t, 768> widened_dac(const pc::Picture& picture) {
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = pc::widen_dac(picture.dac[i] & 0x3F);
  return palette;
}

}  // namespace

bool write_picture_png(const std::string& path, const pc::Picture& picture, std::string* error, PixelAspect aspect) {
  if (const std::string why = picture_refusal(picture); !why.empty()) {
    set_error(error, path + ": " + why);
    return false;
  }
  return write_indexed_png(path, picture.width, picture.height, picture.pixels.data(), widened_dac(picture), error,
                           aspect);
}

bool write_picture_png(pc::NewFile& file, const pc::Picture& picture, std::string* error, PixelAspect aspect) {
  if (const std::string why = picture_refusal(picture); !why.empty()) {
    file.discard();
    set_error(error, file.path() + ": " + why);
    return false;
  }
  return write_indexed_png(file, picture.width, picture.height, picture.pixels.data(), widened_dac(picture), error,
                           aspect);
}

bool read_indexed_png(const std::string& path, IndexedImage* image, std::string* error) {
  FILE* file = pc::open_file(path.c_str());
  if (file == nullptr) {
    set_error(error, path + ": cannot open: " + pc::open_failure(path.c_str(), errno));
    return false;
  }
  uint8_t head[PNG_HEADER_BYTES] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  if (got < PNG_SIGNATURE_BYTES || png_sig_cmp(head, 0, PNG_SIGNATURE_BYTES) != 0) {
    std::fclose(file);
    set_error(error, path + ": not a PNG file");
    return false;
  }
  PngHeader header;
  if (!parse_png_header(head, got, &header)) {
    std::fclose(file);
    set_error(error, path + ": " + NO_HEADER);
    return false;
  }
  std::rewind(file);
  IndexedImage read;
  PngMessages messages;
  struct stat status {};
  const uint64_t file_size = fstat(fileno(file), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
  bool ok = check_indexed_header(header, file_size, &messages);
  if (ok) {
    const PngReadRecord record(&messages);
    ok = read_png_stream(file, header, record, &read, &messages);
  }
  std::fclose(file);
  if (!ok) {
    set_error(error, path + ": " + (messages.error[0] != '\0' ? messages.error : "damaged PNG file"));
    return false;
  }
  *image = std::move(read);
  return true;
}

}  // namespace dosgfx::host
