// png_mutator.h - a libFuzzer mutator for PNG files that keeps them
// readable far enough to reach the reader's own checks: libpng refuses a
// chunk whose CRC is wrong, and zlib a stream whose checksum is, so plain
// byte mutations almost never get past the first chunk they touch.
//
// Each mutation is one of three, chosen by the seed:
//   - libFuzzer's own, anywhere in the file (lengths and chunk types too);
//   - libFuzzer's own inside one chunk's data, its length kept;
//   - the image rows: the IDAT data inflated, mutated and deflated again;
// and every chunk's CRC is then recomputed. A target includes this header
// once, which defines LLVMFuzzerCustomMutator for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace fuzz::png {

constexpr size_t SIGNATURE_BYTES = 8;
constexpr size_t CHUNK_OVERHEAD = 12;      // length, type, CRC
constexpr size_t MAX_INFLATED = 1u << 20;  // rows mutated at most (more is left as it is)

inline uint32_t read_be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

inline void write_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

struct Chunk {
  size_t at;      // offset of its length field
  size_t length;  // bytes of data
};

// The whole chunks after the signature, in order; a cut-off tail is left out.
inline std::vector<Chunk> chunks_of(const uint8_t* data, size_t size) {
  std::vector<Chunk> chunks;
  size_t at = SIGNATURE_BYTES;
  while (size >= CHUNK_OVERHEAD && at <= size - CHUNK_OVERHEAD) {
    const size_t length = read_be32(data + at);
    if (length > size - at - CHUNK_OVERHEAD) break;
    chunks.push_back({at, length});
    at += CHUNK_OVERHEAD + length;
  }
  return chunks;
}

inline void fix_crcs(uint8_t* data, size_t size) {
  for (const Chunk& chunk : chunks_of(data, size)) {
    const uLong crc = crc32(0, data + chunk.at + 4, static_cast<uInt>(chunk.length + 4));
    write_be32(data + chunk.at + 8 + chunk.length, static_cast<uint32_t>(crc));
  }
}

// The IDAT chunks' rows inflated, mutated and deflated into one IDAT in
// place of the first; size unchanged when they do not inflate or do not fit.
inline size_t mutate_rows(uint8_t* data, size_t size, size_t max_size) {
  std::vector<uint8_t> packed;
  std::vector<Chunk> idats;
  for (const Chunk& chunk : chunks_of(data, size)) {
    if (std::memcmp(data + chunk.at + 4, "IDAT", 4) != 0) continue;
    packed.insert(packed.end(), data + chunk.at + 8, data + chunk.at + 8 + chunk.length);
    idats.push_back(chunk);
  }
  if (idats.empty()) return size;
  std::vector<uint8_t> rows(MAX_INFLATED);
  uLongf rows_size = rows.size();
  if (uncompress(rows.data(), &rows_size, packed.data(), packed.size()) != Z_OK || rows_size == 0) return size;
  rows_size = LLVMFuzzerMutate(rows.data(), rows_size, rows.size());
  std::vector<uint8_t> repacked(compressBound(rows_size));
  uLongf repacked_size = repacked.size();
  if (compress2(repacked.data(), &repacked_size, rows.data(), rows_size, Z_BEST_SPEED) != Z_OK) return size;

  // Rebuild: everything before the first IDAT, the new IDAT, everything
  // after it but the other IDATs.
  std::vector<uint8_t> out(data, data + idats.front().at);
  const size_t idat_at = out.size();
  out.resize(idat_at + CHUNK_OVERHEAD + repacked_size);
  write_be32(out.data() + idat_at, static_cast<uint32_t>(repacked_size));
  std::memcpy(out.data() + idat_at + 4, "IDAT", 4);
  std::memcpy(out.data() + idat_at + 8, repacked.data(), repacked_size);
  size_t tail = idats.front().at + CHUNK_OVERHEAD + idats.front().length;
  for (size_t i = 1; i < idats.size(); ++i) {
    out.insert(out.end(), data + tail, data + idats[i].at);
    tail = idats[i].at + CHUNK_OVERHEAD + idats[i].length;
  }
  out.insert(out.end(), data + tail, data + size);
  if (out.size() > max_size) return size;
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

inline size_t mutate(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
  switch (seed % 3) {
    case 0:
      size = LLVMFuzzerMutate(data, size, max_size);
      break;
    case 1: {
      const std::vector<Chunk> chunks = chunks_of(data, size);
      if (chunks.empty() || chunks[seed / 3 % chunks.size()].length == 0) {
        size = LLVMFuzzerMutate(data, size, max_size);
        break;
      }
      const Chunk& chunk = chunks[seed / 3 % chunks.size()];
      // Shrinking is undone (the length stays), growing is not offered.
      LLVMFuzzerMutate(data + chunk.at + 8, chunk.length, chunk.length);
      break;
    }
    default:
      size = mutate_rows(data, size, max_size);
      break;
  }
  fix_crcs(data, size);
  return size;
}

}  // namespace fuzz::png

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
  return fuzz::png::mutate(data, size, max_size, seed);
}
