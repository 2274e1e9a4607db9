// Indexed PNGs: the writer's files against those libpng with zlib makes of
// the same picture (the same indices, palette and pixel shape decoded, and
// the same bytes every time), and the reader against files whose header
// promises more pixels than the file can hold or than it reads, and headers
// cut short.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <dosgfx/host/indexed_png.h>

#include "support/case_names.h"
#include "support/png_files.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A valid 16x16 indexed PNG whose IHDR then claims width x height, with its
// CRC made good again, so only the size is a lie.
std::string png_claiming(const std::string& name, uint32_t width, uint32_t height) {
  const std::string path = output_path(name);
  std::vector<uint8_t> indices(16 * 16, 3);
  std::array<uint8_t, 768> palette{};
  std::string error;
  EXPECT_TRUE(host::write_indexed_png(path, 16, 16, indices.data(), palette, &error)) << error;
  std::vector<uint8_t> bytes = read_file(path);
  // Signature (8), IHDR length (4), "IHDR" (4), width, height, ...; CRC over type + 13 data bytes.
  put_be32(bytes, 16, width);
  put_be32(bytes, 20, height);
  put_be32(bytes, 29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
  write_file(path, bytes);
  return path;
}

// ---- The writer against libpng with zlib ------------------------------------------

// The picture as libpng writes it with zlib at its default level: what the
// snapshots were before libdeflate, and the yardstick for what they decode to.
bool write_with_libpng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                       const std::array<uint8_t, 768>& palette, host::PixelAspect aspect) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  png_set_PLTE(png, info, colours, 256);
  if (aspect.x != 0) png_set_pHYs(png, info, aspect.x, aspect.y, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, indices.data() + static_cast<size_t>(y) * width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// A picture to write: its size, a pixel rule and the pixel shape.
struct PictureCase {
  const char* name;
  int width, height;
  uint8_t (*pixel)(int x, int y);
  host::PixelAspect aspect;
};

uint8_t noise(int x, int y) { return static_cast<uint8_t>((x * 2654435761u + y * 40503u) >> 13); }
uint8_t flat(int, int) { return 37; }
// Bands and boxes with long runs, as screen pictures have them.
uint8_t drawing(int x, int y) {
  if (x > 40 && x < 200 && y > 30 && y < 120) return static_cast<uint8_t>(200 + ((x ^ y) & 7));
  return static_cast<uint8_t>(y / 10 + (x / 80) * 20);
}

const PictureCase PICTURE_CASES[] = {
    {"Noise320x200", 320, 200, noise, {}},
    {"Drawing320x200", 320, 200, drawing, {}},
    {"Drawing320x200WithItsPixelShape", 320, 200, drawing, {6, 5}},
    {"Flat640x480", 640, 480, flat, {1, 1}},
    {"OnePixel", 1, 1, noise, {}},
    {"OddSize", 17, 3, noise, {}},
    {"TallAndNarrow", 2, 1500, drawing, {}},
};

std::vector<uint8_t> pixels_of(const PictureCase& c) {
  std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) pixels[static_cast<size_t>(y) * c.width + x] = c.pixel(x, y);
  return pixels;
}

std::array<uint8_t, 768> palette_of(unsigned seed) {
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7 + seed);
  return palette;
}

class IndexedPngWriter : public testing::TestWithParam<PictureCase> {};

TEST_P(IndexedPngWriter, GivesTheSameBytesEachTimeAndDecodesAsLibpngsFileDoes) {
  const PictureCase& c = GetParam();
  const std::vector<uint8_t> indices = pixels_of(c);
  const std::array<uint8_t, 768> palette = palette_of(3);
  std::vector<uint8_t> first, other, again;
  std::string error;
  ASSERT_TRUE(host::encode_indexed_png(c.width, c.height, indices.data(), palette, &first, &error, c.aspect)) << error;
  // Another picture between the two: nothing carries over from one to the next.
  const std::vector<uint8_t> noise_pixels(64 * 64, 9);
  ASSERT_TRUE(host::encode_indexed_png(64, 64, noise_pixels.data(), palette_of(1), &other, &error)) << error;
  ASSERT_TRUE(host::encode_indexed_png(c.width, c.height, indices.data(), palette, &again, &error, c.aspect)) << error;
  EXPECT_TRUE(first == again) << "two encodings of one picture differ";

  const std::string ours = output_path(std::string(c.name) + "-ours.png");
  const std::string theirs = output_path(std::string(c.name) + "-libpng.png");
  ASSERT_TRUE(host::write_indexed_png(ours, c.width, c.height, indices.data(), palette, &error, c.aspect)) << error;
  EXPECT_TRUE(read_file(ours) == first) << "the file holds other bytes than the encoding";
  ASSERT_TRUE(write_with_libpng(theirs, c.width, c.height, indices, palette, c.aspect));

  host::IndexedImage decoded, reference;
  ASSERT_TRUE(host::read_indexed_png(ours, &decoded, &error)) << error;
  ASSERT_TRUE(host::read_indexed_png(theirs, &reference, &error)) << error;
  EXPECT_EQ(decoded.width, reference.width);
  EXPECT_EQ(decoded.height, reference.height);
  EXPECT_TRUE(decoded.indices == reference.indices) << "the pixels differ from libpng's file";
  EXPECT_EQ(decoded.palette, reference.palette);
  EXPECT_EQ(decoded.alpha, reference.alpha);
  EXPECT_EQ(decoded.aspect, reference.aspect);
  // And both are the picture itself.
  EXPECT_TRUE(decoded.indices == indices);
  EXPECT_EQ(decoded.palette, palette);
  EXPECT_EQ(decoded.aspect, c.aspect);
}

INSTANTIATE_TEST_SUITE_P(Pictures, IndexedPngWriter, testing::ValuesIn(PICTURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IndexedPngWriter, RefusesSizesOutOfRangeWithNothingEncoded) {
  const std::vector<uint8_t> indices(4, 1);
  std::vector<uint8_t> png{1, 2, 3};
  std::string error;
  EXPECT_FALSE(host::encode_indexed_png(0, 4, indices.data(), palette_of(0), &png, &error));
  EXPECT_TRUE(png.empty());
  EXPECT_EQ(error, "picture size 0x4 out of range");
  EXPECT_FALSE(host::encode_indexed_png(host::MAX_PNG_SIDE + 1, 1, indices.data(), palette_of(0), &png, &error));
  EXPECT_FALSE(host::write_indexed_png(output_path("never.png"), 4, 0, indices.data(), palette_of(0), &error));
  EXPECT_EQ(error, output_path("never.png") + ": picture size 4x0 out of range");
}

// ---- The reader ---------------------------------------------------------------------

TEST(IndexedPngReader, RefusesAHeaderPromisingMorePixelsThanTheFileCanHold) {
  const std::string path = png_claiming("huge-claim.png", 16384, 16384);
  host::IndexedImage image;
  std::string error;
  EXPECT_FALSE(host::read_indexed_png(path, &image, &error));
  EXPECT_NE(error.find("cannot hold a 16384x16384 picture"), std::string::npos) << error;
  EXPECT_TRUE(image.indices.empty());
}

TEST(IndexedPngReader, StillReadsAFileWhoseSizeIsTrue) {
  const std::string path = png_claiming("true-size.png", 16, 16);
  host::IndexedImage image;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png(path, &image, &error)) << error;
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 16);
  EXPECT_EQ(image.indices, std::vector<uint8_t>(16 * 16, 3));
}

// Valid files of all-zero 1-bit pixels around the pixel limit (64 Mi): those
// beyond it are refused from their header alone, with nothing set aside
// for their pixels; the 32 KB file of 16384x16384 would take 256 MiB.
struct SizeCase {
  const char* name;
  uint32_t width, height;
  bool read;  // within the limit
};

class IndexedPngSize : public testing::TestWithParam<SizeCase> {};

TEST_P(IndexedPngSize, IsCheckedAgainstTheLimitBeforeDecoding) {
  const SizeCase& c = GetParam();
  const std::string path = output_path(std::string(c.name) + ".png");
  ASSERT_TRUE(write_blank_png(path, c.width, c.height, 1, 3)) << path;
  host::IndexedImage image;
  std::string error;
  const bool read = host::read_indexed_png(path, &image, &error);
  ASSERT_EQ(read, c.read) << error;
  if (c.read) {
    EXPECT_EQ(image.width, static_cast<int>(c.width));
    EXPECT_EQ(image.height, static_cast<int>(c.height));
    EXPECT_EQ(image.indices.size(), uint64_t{c.width} * c.height);
    return;
  }
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  EXPECT_EQ(error, path + ": is " + size + " (" + std::to_string(uint64_t{c.width} * c.height) +
                       " pixels), more than the 67108864 (64 Mi) a PNG may have here");
  EXPECT_TRUE(image.indices.empty());
}

const SizeCase SIZE_CASES[] = {
    {"AtTheLimit", 16384, 4096, true},
    {"OneRowOver", 16384, 4097, false},
    {"Square16384", 16384, 16384, false},
};

INSTANTIATE_TEST_SUITE_P(Limit, IndexedPngSize, testing::ValuesIn(SIZE_CASES),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// A signature without the header after it: refused by what it lacks.
struct HeaderCase {
  const char* name;
  size_t keep;  // bytes of a valid file kept
};

class IndexedPngHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(IndexedPngHeader, CutShortIsRefusedByName) {
  const std::string path = png_claiming(std::string(GetParam().name) + ".png", 16, 16);
  std::vector<uint8_t> bytes = read_file(path);
  bytes.resize(GetParam().keep);
  write_file(path, bytes);
  host::IndexedImage image;
  std::string error;
  EXPECT_FALSE(host::read_indexed_png(path, &image, &error));
  EXPECT_EQ(error, path + ": damaged PNG file: no IHDR header after the signature");
}

const HeaderCase HEADER_CASES[] = {
    {"SignatureOnly", 8},
    {"InTheHeaderLength", 10},
    {"InTheHeaderFields", 24},
    {"BeforeTheHeaderCrc", 29},
};

INSTANTIATE_TEST_SUITE_P(CutShort, IndexedPngHeader, testing::ValuesIn(HEADER_CASES),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

}  // namespace
