// The indexed-PNG reader against files whose header promises more pixels
// than the file can hold.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include <dosgfx/host/indexed_png.h>

#include "support/test_files.h"

using namespace dosgfx;

namespace {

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

}  // namespace
