// psf.cpp - Linux console fonts (PSF 1 and PSF 2, plain or gzip-compressed)
// turned into ".tf8" fonts of 256 glyphs placed by code page 437.
//
// The header is read first through zlib (gzread passes plain files through
// unchanged) and its sizes checked against what any font may take; only
// then is the rest of the file read, and checked against the header before
// a single glyph byte is touched. All arithmetic on header fields is done
// in 64 bits or by division, so no check can overflow.
#include "common/psf.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <zlib.h>

#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/text/font.h>

using namespace dosgfx;

namespace tools {
namespace {

constexpr uint8_t PSF1_MAGIC0 = 0x36;
constexpr uint8_t PSF1_MAGIC1 = 0x04;
constexpr uint8_t PSF1_MODE512 = 0x01;     // 512 glyphs instead of 256
constexpr uint8_t PSF1_MODEHASTAB = 0x02;  // a Unicode table follows the glyphs
constexpr uint8_t PSF1_MODEHASSEQ = 0x04;  // the same, with sequences
constexpr uint8_t PSF1_MODE_KNOWN = PSF1_MODE512 | PSF1_MODEHASTAB | PSF1_MODEHASSEQ;
constexpr size_t PSF1_HEADER_SIZE = 4;
constexpr uint16_t PSF1_SEPARATOR = 0xFFFF;  // ends one glyph's entries
constexpr uint16_t PSF1_STARTSEQ = 0xFFFE;   // starts that glyph's sequences

constexpr uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PSF2_MAX_VERSION = 0;
constexpr uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr size_t PSF2_HEADER_SIZE = 32;
constexpr uint8_t PSF2_SEPARATOR = 0xFF;
constexpr uint8_t PSF2_STARTSEQ = 0xFE;

constexpr size_t MAX_FILE_BYTES = PSF_MAX_BYTES;
// The ".tf8" layout (text/font.h) in the types counted in here.
constexpr uint64_t MAX_CELL_BYTES = FONT_CELL_MAX;  // W * H of a ".tf8" glyph
constexpr size_t TF8_GLYPHS = FONT_GLYPHS;

// What the header says, once checked against the file.
struct PsfLayout {
  uint64_t glyph_count = 0;  // glyphs in the bitmap
  uint64_t bytes_per_glyph = 0;
  uint64_t width = 0;        // pixels
  uint64_t height = 0;       // rows
  size_t bitmap_offset = 0;  // where glyph 0 starts
  bool psf2 = false;
  bool has_table = false;
};

uint32_t read_le32(const std::vector<uint8_t>& data, size_t at) {
  return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
         static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// Reads on until data holds until bytes or the file ends; false with a
// reason when the file cannot be read.
bool read_more(gzFile file, std::vector<uint8_t>& data, size_t until, std::string& reason) {
  uint8_t chunk[16384];
  while (data.size() < until) {
    const size_t want = std::min(sizeof chunk, until - data.size());
    const int got = gzread(file, chunk, static_cast<unsigned>(want));
    if (got < 0) {
      int code = 0;
      const char* message = gzerror(file, &code);
      reason = std::string("cannot read: ") + (code == Z_ERRNO ? std::strerror(errno) : message);
      return false;
    }
    if (got == 0) break;
    data.insert(data.end(), chunk, chunk + got);
  }
  return true;
}

// Checks the header the way the console tools do, and the sizes it gives
// against what any font here may take (MAX_FILE_BYTES in all, W x H within
// a ".tf8" glyph), from head, the file's first bytes, before the rest of
// the file is read. False with a reason.
bool parse_header(const std::vector<uint8_t>& head, PsfLayout& layout, std::string& reason) {
  const size_t size = head.size();
  if (size >= PSF1_HEADER_SIZE && head[0] == PSF1_MAGIC0 && head[1] == PSF1_MAGIC1) {
    const uint8_t mode = head[2];
    const uint8_t charsize = head[3];
    if ((mode & ~PSF1_MODE_KNOWN) != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", mode);
      reason = std::string("PSF 1 header has unknown mode bits ") + hex;
      return false;
    }
    if (charsize == 0) {
      reason = "PSF 1 header gives a glyph height of 0";
      return false;
    }
    layout.psf2 = false;
    layout.glyph_count = (mode & PSF1_MODE512) ? 512 : 256;
    layout.bytes_per_glyph = charsize;
    layout.width = 8;
    layout.height = charsize;
    layout.bitmap_offset = PSF1_HEADER_SIZE;
    layout.has_table = (mode & (PSF1_MODEHASTAB | PSF1_MODEHASSEQ)) != 0;
  } else if (size >= sizeof PSF2_MAGIC && std::memcmp(head.data(), PSF2_MAGIC, sizeof PSF2_MAGIC) == 0) {
    if (size < PSF2_HEADER_SIZE) {
      reason = "PSF 2 header cut short (" + std::to_string(size) + " of 32 bytes)";
      return false;
    }
    const uint32_t version = read_le32(head, 4);
    const uint32_t header_size = read_le32(head, 8);
    const uint32_t flags = read_le32(head, 12);
    const uint32_t length = read_le32(head, 16);
    const uint32_t charsize = read_le32(head, 20);
    const uint32_t height = read_le32(head, 24);
    const uint32_t width = read_le32(head, 28);
    if (version > PSF2_MAX_VERSION) {
      reason = "unsupported PSF 2 version " + std::to_string(version);
      return false;
    }
    if (header_size > MAX_FILE_BYTES) {
      reason = "PSF 2 header size " + std::to_string(header_size) + " is more than the 16 MiB of any console font";
      return false;
    }
    if (length == 0 || charsize == 0 || height == 0 || width == 0) {
      reason = "PSF 2 header gives a zero size (glyphs " + std::to_string(length) + ", bytes per glyph " +
               std::to_string(charsize) + ", " + std::to_string(width) + "x" + std::to_string(height) + ")";
      return false;
    }
    const uint64_t row_bytes = (static_cast<uint64_t>(width) + 7) / 8;
    if (row_bytes * height > charsize) {
      reason = "PSF 2 glyphs of " + std::to_string(width) + "x" + std::to_string(height) + " do not fit in " +
               std::to_string(charsize) + " bytes per glyph";
      return false;
    }
    layout.psf2 = true;
    layout.glyph_count = length;
    layout.bytes_per_glyph = charsize;
    layout.width = width;
    layout.height = height;
    layout.bitmap_offset = header_size;
    layout.has_table = (flags & PSF2_HAS_UNICODE_TABLE) != 0;
  } else {
    reason = "not a PSF font (bad magic)";
    return false;
  }
  // Division keeps this check from overflowing whatever the header says.
  const uint64_t room = MAX_FILE_BYTES - layout.bitmap_offset;
  if (layout.glyph_count > room / layout.bytes_per_glyph) {
    reason = "the glyph bitmaps (" + std::to_string(layout.glyph_count) + " x " +
             std::to_string(layout.bytes_per_glyph) + " bytes) run past the end of the 16 MiB of any console font";
    return false;
  }
  // Both at most 2^32 - 1, so their product fits in 64 bits.
  if (layout.width * layout.height > MAX_CELL_BYTES) {
    reason = "glyphs of " + std::to_string(layout.width) + "x" + std::to_string(layout.height) +
             " are too large for a .tf8 font (width x height must be at most 255)";
    return false;
  }
  return true;
}

// What only the whole file shows: whether it holds the header and the glyph
// bitmaps its header gives. False with a reason.
bool check_file_size(size_t size, const PsfLayout& layout, std::string& reason) {
  if (layout.psf2 && (layout.bitmap_offset < PSF2_HEADER_SIZE || layout.bitmap_offset > size)) {
    reason = "PSF 2 header size " + std::to_string(layout.bitmap_offset) + " is not between 32 and the file's " +
             std::to_string(size) + " bytes";
    return false;
  }
  const uint64_t room = size - layout.bitmap_offset;
  if (layout.glyph_count > room / layout.bytes_per_glyph) {
    reason = "the glyph bitmaps (" + std::to_string(layout.glyph_count) + " x " +
             std::to_string(layout.bytes_per_glyph) + " bytes) run past the end of the file";
    return false;
  }
  return true;
}

// The header, checked before anything more is read, then the whole file
// (decompressed when it is gzip data), checked against the header; false
// with a reason otherwise.
bool read_font(const std::string& path, std::vector<uint8_t>& data, PsfLayout& layout, std::string& reason) {
  const int fd = pc::open_regular_file(path.c_str());  // a FIFO or device is refused, never waited on
  if (fd < 0) {
    reason = "cannot open: " + pc::open_failure(path.c_str(), errno);
    return false;
  }
  // Closed however reading ends, an exception (std::bad_alloc) too.
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzdopen(fd, "rb"), gzclose);  // plain files pass unchanged
  if (file == nullptr) {
    ::close(fd);
    reason = "cannot open: out of memory";
    return false;
  }
  data.clear();
  bool ok = read_more(file.get(), data, PSF2_HEADER_SIZE, reason) && parse_header(data, layout, reason) &&
            read_more(file.get(), data, MAX_FILE_BYTES + 1, reason);
  if (ok && data.size() > MAX_FILE_BYTES) {
    reason = "longer than 16 MiB, not a console font";
    ok = false;
  }
  return ok && check_file_size(data.size(), layout, reason);
}

// Glyph index of the font for each code 0..255; -1 leaves that code blank.
// Without a Unicode table glyph k is code k. With one, each code takes the
// first glyph among whose single code points is the code's character
// (sequences after the start-of-sequence mark are combinations and are left
// out). The table is read in one pass and nothing is kept per glyph, so a
// header claiming millions of glyphs costs no memory.
bool place_glyphs(const std::vector<uint8_t>& data, const PsfLayout& layout, std::array<int64_t, TF8_GLYPHS>& placement,
                  std::string& reason) {
  placement.fill(-1);
  if (!layout.has_table) {
    for (size_t code = 0; code < TF8_GLYPHS; ++code) {
      if (code < layout.glyph_count) placement[code] = static_cast<int64_t>(code);
    }
    return true;
  }
  // The codes sorted by the character they show, to look up each code point.
  std::array<std::pair<uint32_t, size_t>, TF8_GLYPHS> codes_by_point;
  for (size_t code = 0; code < TF8_GLYPHS; ++code) codes_by_point[code] = {cp437::TO_UNICODE[code], code};
  std::sort(codes_by_point.begin(), codes_by_point.end());
  const auto place = [&](uint32_t point, uint64_t glyph) {
    const auto by_point = [](const std::pair<uint32_t, size_t>& a, const std::pair<uint32_t, size_t>& b) {
      return a.first < b.first;
    };
    const auto [first, last] =
        std::equal_range(codes_by_point.begin(), codes_by_point.end(), std::pair<uint32_t, size_t>{point, 0}, by_point);
    for (auto it = first; it != last; ++it) {
      if (placement[it->second] < 0) placement[it->second] = static_cast<int64_t>(glyph);
    }
  };

  size_t at = layout.bitmap_offset + layout.glyph_count * layout.bytes_per_glyph;
  const size_t end = data.size();
  for (uint64_t glyph = 0; glyph < layout.glyph_count; ++glyph) {
    bool in_sequences = false;
    for (;;) {
      if (layout.psf2) {
        if (at >= end) {
          reason = "the Unicode table ends before glyph " + std::to_string(glyph);
          return false;
        }
        const uint8_t byte = data[at];
        if (byte == PSF2_SEPARATOR) {
          ++at;
          break;
        }
        if (byte == PSF2_STARTSEQ) {
          ++at;
          in_sequences = true;
          continue;
        }
        char32_t character = 0;
        const size_t length =
            cp437::decode_utf8({reinterpret_cast<const char*>(data.data()) + at, end - at}, &character);
        if (length == 0) {
          reason = "malformed UTF-8 in the Unicode table at glyph " + std::to_string(glyph);
          return false;
        }
        at += length;
        if (!in_sequences) place(character, glyph);
      } else {
        if (at >= end || end - at < 2) {
          reason = "the Unicode table ends before glyph " + std::to_string(glyph);
          return false;
        }
        const uint16_t entry = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        at += 2;
        if (entry == PSF1_SEPARATOR) break;
        if (entry == PSF1_STARTSEQ) {
          in_sequences = true;
          continue;
        }
        if (!in_sequences) place(entry, glyph);
      }
    }
  }
  return true;
}

}  // namespace

bool psf_to_tf8(const std::string& path, std::vector<uint8_t>& tf8, std::string& error) {
  std::vector<uint8_t> data;
  std::string reason;
  PsfLayout layout;
  std::array<int64_t, TF8_GLYPHS> placement;
  if (!read_font(path, data, layout, reason) || !place_glyphs(data, layout, placement, reason)) {
    error = path + ": " + reason;
    return false;
  }

  const size_t width = static_cast<size_t>(layout.width);
  const size_t height = static_cast<size_t>(layout.height);
  const size_t cell = width * height;
  const size_t row_bytes = (width + 7) / 8;
  tf8.assign(FONT_HEADER_SIZE + TF8_GLYPHS * cell, 0);
  store_font_header(tf8.data(), static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  for (size_t code = 0; code < TF8_GLYPHS; ++code) {
    if (placement[code] < 0) continue;
    const uint8_t* bits =
        data.data() + layout.bitmap_offset + static_cast<uint64_t>(placement[code]) * layout.bytes_per_glyph;
    uint8_t* out = tf8.data() + FONT_HEADER_SIZE + code * cell;
    for (size_t row = 0; row < height; ++row) {
      for (size_t column = 0; column < width; ++column) {
        const bool ink = bits[row * row_bytes + column / 8] & (0x80 >> (column % 8));
        out[row * width + column] = ink ? 1 : 0;
      }
    }
  }
  return true;
}

}  // namespace tools
