// The indexed-PNG reader against files whose header promises more pixels
// than the file can hold or than it reads, and headers cut short.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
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
