// png_files.cpp - blank PNG files written chunk by chunk with zlib.
#include "support/png_files.h"

#include <cstdio>
#include <vector>

#include <zlib.h>

namespace {

// Writes PNG files whose samples are all zero without holding the whole image in memory.
// write_blank_png has deflate_rows compress one zero row again and again, and only then opens the
// file and writes signature, header, optional palette, compressed data and end chunk in the order
// PNG requires. Just the compressed bytes are collected in memory.
constexpr uint8_t PALETTE_TYPE = 3;
constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Samples a pixel has for a colour type.
uint32_t channels_of(uint8_t colour_type) {
  switch (colour_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    // Grey (0) and palette (3) have one sample; other values are not rejected.
    default:
      return 1;
  }
}

bool put_chunk(std::FILE* file, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  put_be32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data but not the four length bytes, hence the offset. An empty IEND is
  // 12 bytes in all.
  put_be32(chunk, static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
  return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

// The rows (filter byte 0, then zero samples) deflated as one zlib stream.
bool deflate_rows(uint32_t row_bytes, uint32_t height, std::vector<uint8_t>* out) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) return false;
  const std::vector<uint8_t> row(1 + static_cast<size_t>(row_bytes), 0);
  std::vector<uint8_t> buffer(1 << 16);
  bool ok = true;
  // One round more than there are rows: the round with y == height has no input and finishes the
  // stream.
  for (uint32_t y = 0; ok && y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = last ? nullptr : const_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    int result = Z_OK;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR) ok = false;
      out->insert(out->end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    } while (ok && (stream.avail_out == 0 || (last && result != Z_STREAM_END)));
  }
  deflateEnd(&stream);
  return ok;
}

}  // namespace

bool write_blank_png(const std::string& path, uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type) {
  const uint64_t row_bits = uint64_t{width} * channels_of(colour_type) * bit_depth;
  std::vector<uint8_t> pixels;
  // Rows are padded to whole bytes: 10 one-bit pixels give (10 + 7) / 8 = 2. A failure here leaves
  // an existing file untouched.
  if (!deflate_rows(static_cast<uint32_t>((row_bits + 7) / 8), height, &pixels)) return false;
  std::vector<uint8_t> header;
  put_be32(header, width);
  put_be32(header, height);
  header.insert(header.end(), {bit_depth, colour_type, 0, 0, 0});  // deflate, adaptive filters, no interlace
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(SIGNATURE, 1, sizeof SIGNATURE, file) == sizeof SIGNATURE && put_chunk(file, "IHDR", header);
  if (ok && colour_type == PALETTE_TYPE) ok = put_chunk(file, "PLTE", {0, 0, 0, 255, 255, 255});
  ok = ok && put_chunk(file, "IDAT", pixels) && put_chunk(file, "IEND", {});
  // fclose comes first so that it runs even after a failed write; its flush can fail too.
  return std::fclose(file) == 0 && ok;
}
