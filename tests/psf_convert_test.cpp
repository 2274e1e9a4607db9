// Console fonts into ".tf8": glyph placement with and without Unicode
// tables, the real default8x9 font, every refusal, and gfx-convert's
// promise to leave no output behind on failure.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "common/psf.h"
#include "support/case_names.h"
#include "support/headless_run.h"

namespace {

using test_support::PrintTo;  // case records print as their names

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Low byte first, the order of both PSF formats. Bits above the low 16 are dropped, and put32
// relies on that: put16 of 0x12345678 appends 78 56.
void put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// The low half goes first without a mask, since put16 cuts it to 16 bits. The value 32 becomes 20
// 00 00 00.
void put32(Bytes& out, uint32_t value) {
  put16(out, value);
  put16(out, value >> 16);
}
// Handles code points up to 0xFFFF, as there is no four-byte form; every point in sample_table
// fits. U+00E4 becomes C3 A4 and U+2591 becomes E2 96 91.
void put_utf8(Bytes& out, uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<uint8_t>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<uint8_t>(0xC0 | code_point >> 6));
    out.push_back(static_cast<uint8_t>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<uint8_t>(0xE0 | code_point >> 12));
    out.push_back(static_cast<uint8_t>(0x80 | (code_point >> 6 & 0x3F)));
    out.push_back(static_cast<uint8_t>(0x80 | (code_point & 0x3F)));
  }
}

// A glyph's packed bitmap that no other glyph shares: row r of glyph g has
// the bits of (g * 7 + r * 13 + 1), so every byte of every row varies.
Bytes glyph_bits(uint32_t glyph, uint32_t height, uint32_t row_bytes) {
  Bytes bits;
  for (uint32_t row = 0; row < height; ++row) {
    // The sum wraps at 256. The b * 101 term sets the second byte of a row apart from the first,
    // so a reader that confuses the two bytes of a 12-wide row is caught.
    for (uint32_t b = 0; b < row_bytes; ++b) bits.push_back(static_cast<uint8_t>(glyph * 7 + row * 13 + b * 101 + 1));
  }
  return bits;
}

// The ".tf8" cell that glyph_bits(glyph) must become.
Bytes expected_cell(uint32_t glyph, uint32_t width, uint32_t height) {
  // Rows are padded to whole bytes: a width of 5 takes 1 byte, a width of 12 takes 2.
  const uint32_t row_bytes = (width + 7) / 8;
  const Bytes bits = glyph_bits(glyph, height, row_bytes);
  Bytes cell;
  for (uint32_t row = 0; row < height; ++row) {
    // The leftmost pixel is the top bit, and each pixel becomes one byte of 0 or 1. For x = 9 this
    // reads bit 6 of the row's second byte; padding bits past the width are never read.
    for (uint32_t x = 0; x < width; ++x) cell.push_back((bits[row * row_bytes + x / 8] >> (7 - x % 8)) & 1);
  }
  return cell;
}

// A ".tf8" starts with width and height as little-endian 16-bit values, then holds equal cells of
// width x height bytes in code order. In an 8x16 font, code 0x41 starts at 4 + 65 * 128 = 8324.
// Nothing is range-checked here, so callers assert the size of tf8 first.
Bytes tf8_cell(const Bytes& tf8, int code) {
  const size_t cell = static_cast<size_t>(tf8[0] | tf8[1] << 8) * (tf8[2] | tf8[3] << 8);
  return Bytes(tf8.begin() + 4 + code * cell, tf8.begin() + 4 + (code + 1) * cell);
}

// One glyph's Unicode entries: single code points, then sequences.
struct GlyphUnicode {
  // Any of these can place the glyph on a code page position.
  std::vector<uint32_t> singles;
  // These must place nothing: kSamplePlacement expects 0x61 to stay blank although glyph 0 has a
  // sequence that begins with that letter.
  std::vector<std::vector<uint32_t>> sequences;
};

// The table used by every font with one: glyph 0 is ä (and a sequence
// a + combining diaeresis), 1 is A and Greek Alpha, 2 only a sequence, 3
// the degree sign, 4 the light shade, 5 the white smiley, 6 ä again (the
// first glyph must win).
std::vector<GlyphUnicode> sample_table(uint32_t glyph_count) {
  // Needs at least 7 glyphs, because entries 0 to 6 are assigned without a check. The rest stay
  // empty and add only a terminator to the font's table.
  std::vector<GlyphUnicode> table(glyph_count);
  table[0] = {{0x00E4}, {{0x0061, 0x0308}}};
  table[1] = {{0x0041, 0x0391}, {}};
  // U+0041 followed by U+0308 looks like Ä, yet code 0x8E is expected blank: a sequence does not
  // count as its composed character.
  table[2] = {{}, {{0x0041, 0x0308}}};
  table[3] = {{0x00B0}, {}};
  table[4] = {{0x2591}, {}};
  table[5] = {{0x263A}, {}};
  table[6] = {{0x00E4}, {}};
  return table;
}

// Code page 437 code -> glyph expected from sample_table; -1: blank.
const std::vector<std::pair<int, int>> kSamplePlacement = {{0x84, 0},  {0x41, 1},  {0xF8, 3},  {0xB0, 4}, {0x01, 5},
                                                           {0x42, -1}, {0x61, -1}, {0x8E, -1}, {0x00, -1}};

// PSF 1 glyphs are 8 pixels wide, so charsize is both the height and the bytes per glyph. The
// table is written according to with_table alone; the caller must pick mode bits that agree with
// it.
Bytes make_psf1(uint8_t mode, uint8_t charsize, bool with_table) {
  Bytes out = {0x36, 0x04, mode, charsize};
  const uint32_t glyphs = (mode & 0x01) ? 512 : 256;
  for (uint32_t g = 0; g < glyphs; ++g) {
    const Bytes bits = glyph_bits(g, charsize, 1);
    out.insert(out.end(), bits.begin(), bits.end());
  }
  if (with_table) {
    // Entries carry no glyph number and are matched by position alone, so even a glyph without
    // code points must write its 0xFFFF, or all later entries would shift to the wrong glyph.
    for (const GlyphUnicode& glyph : sample_table(glyphs)) {
      for (uint32_t point : glyph.singles) put16(out, point);
      for (const auto& sequence : glyph.sequences) {
        // 0xFFFE opens each sequence; it runs to the next 0xFFFE or to the glyph's closing 0xFFFF.
        put16(out, 0xFFFE);
        for (uint32_t point : sequence) put16(out, point);
      }
      put16(out, 0xFFFF);
    }
  }
  return out;
}

// The four magic bytes and seven 32-bit fields make up the 32-byte header. With a table, length
// must be at least 7 for sample_table.
Bytes make_psf2(uint32_t length, uint32_t width, uint32_t height, bool with_table) {
  const uint32_t row_bytes = (width + 7) / 8;
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  put32(out, 0);                   // version
  put32(out, 32);                  // header size
  put32(out, with_table ? 1 : 0);  // flags
  put32(out, length);
  put32(out, row_bytes * height);  // charsize
  put32(out, height);
  put32(out, width);
  for (uint32_t g = 0; g < length; ++g) {
    const Bytes bits = glyph_bits(g, height, row_bytes);
    out.insert(out.end(), bits.begin(), bits.end());
  }
  if (with_table) {
    for (const GlyphUnicode& glyph : sample_table(length)) {
      for (uint32_t point : glyph.singles) put_utf8(out, point);
      for (const auto& sequence : glyph.sequences) {
        // 0xFE and 0xFF cannot occur in UTF-8, so they can mark the start of a sequence and the
        // end of a glyph between the encoded code points.
        out.push_back(0xFE);
        for (uint32_t point : sequence) put_utf8(out, point);
      }
      out.push_back(0xFF);
    }
  }
  return out;
}

class PsfFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir("psf");  // fresh, and apart from every other test and build
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the full path, which the tests also expect at the start of error messages.
  std::string write(const std::string& name, const Bytes& bytes, bool gzip = false) {
    const std::string path = (dir_ / name).string();
    if (gzip) {
      gzFile file = gzopen(path.c_str(), "wb");
      gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
      gzclose(file);
    } else {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before anyone opens the path.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return path;
  }

  fs::path dir_;
};

struct FormatCase {
  const char* name;
  Bytes font;
  bool gzip;
  uint32_t width, height;
  bool with_table;
};

// The glyph counts lie below, at and above the 256 codes of a ".tf8", and the widths include 5 and
// 12, where rows end in padding bits. Mode 0x05 means 512 glyphs with sequences.
std::vector<FormatCase> format_cases() {
  return {
      {"Psf1Plain", make_psf1(0x00, 9, false), false, 8, 9, false},
      {"Psf1Glyphs512", make_psf1(0x01, 14, false), false, 8, 14, false},
      {"Psf1Table", make_psf1(0x02, 16, true), false, 8, 16, true},
      {"Psf1SequencesGzip", make_psf1(0x05, 8, true), true, 8, 8, true},
      {"Psf2Plain", make_psf2(256, 8, 16, false), false, 8, 16, false},
      {"Psf2TwelveWideTable", make_psf2(300, 12, 20, true), false, 12, 20, true},
      {"Psf2FewerThan256Glyphs", make_psf2(100, 5, 7, false), true, 5, 7, false},
  };
}

class PsfFormats : public PsfFiles, public testing::WithParamInterface<FormatCase> {};

TEST_P(PsfFormats, PlacesEveryGlyph) {
  const FormatCase& c = GetParam();
  const std::string path = write(std::string(c.name) + ".psf", c.font, c.gzip);
  Bytes tf8;
  std::string error;
  ASSERT_TRUE(tools::psf_to_tf8(path, tf8, error)) << error;
  // The output has 256 cells whatever the font's glyph count. This is fatal on failure because
  // tf8_cell below indexes without checks.
  ASSERT_EQ(tf8.size(), 4 + 256 * c.width * c.height);
  EXPECT_EQ(tf8[0] | tf8[1] << 8, static_cast<int>(c.width));
  EXPECT_EQ(tf8[2] | tf8[3] << 8, static_cast<int>(c.height));
  const Bytes blank(c.width * c.height, 0);
  if (c.with_table) {
    for (auto [code, glyph] : kSamplePlacement) {
      EXPECT_EQ(tf8_cell(tf8, code), glyph < 0 ? blank : expected_cell(glyph, c.width, c.height)) << "code " << code;
    }
  } else {
    // Without a table, glyph n goes to code n. A first byte of 0x36 marks PSF 1, where only the
    // first 256 glyphs can be placed even if there are 512; PSF 2 keeps its count at offset 16.
    // With 100 glyphs, codes 100 to 255 must be blank.
    const uint32_t glyphs = static_cast<uint32_t>(c.font[0] == 0x36 ? 256 : c.font[16] | c.font[17] << 8);
    for (uint32_t code = 0; code < 256; ++code) {
      EXPECT_EQ(tf8_cell(tf8, code), code < glyphs ? expected_cell(code, c.width, c.height) : blank) << "code " << code;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PsfFormats, testing::ValuesIn(format_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The header fields of a PSF 2 font, to be spoiled one by one.
struct Psf2Header {
  // The defaults describe a valid font of 256 glyphs, 8x16, at 16 bytes each, so a refusal comes
  // from the spoiled fields and not from the rest.
  uint32_t version = 0, header_size = 32, flags = 0, length = 256, charsize = 16, height = 16, width = 8;
};

// The fields are written in file order and not checked against each other or the body, so a header
// may claim sizes the file does not have.
Bytes psf2_with(const Psf2Header& h, size_t body_bytes) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  for (uint32_t v : {h.version, h.header_size, h.flags, h.length, h.charsize, h.height, h.width}) put32(out, v);
  out.resize(out.size() + body_bytes, 0x55);
  return out;
}

struct RefusalCase {
  const char* name;
  Bytes file;
  const char* reason;  // part of the message after the file name
};

std::vector<RefusalCase> refusal_cases() {
  // The default body of 4096 bytes is exactly the 256 x 16 that an unspoiled header asks for; that
  // is why 4095 is enough for the "past the end" case.
  auto psf2 = [](auto spoil, size_t body = 4096) {
    Psf2Header h;
    spoil(h);
    return psf2_with(h, body);
  };
  Bytes short_table = make_psf1(0x02, 8, true);
  // The last glyphs have empty entries, so this removes the final 0xFFFF and half of the one
  // before it.
  short_table.resize(short_table.size() - 3);
  Bytes bad_utf8 = make_psf2(256, 8, 8, true);
  // The table starts after the 32-byte header and 256 bitmaps of 8 bytes. Its first entry was C3
  // A4 and becomes C3 C3, where a continuation byte is due.
  bad_utf8[32 + 256 * 8] = 0xC3;  // glyph 0's entry: a lead byte, then another lead byte
  bad_utf8[32 + 256 * 8 + 1] = 0xC3;
  return {
      {"BadMagic", Bytes{0x36, 0x05, 0, 8, 0, 0, 0, 0}, "bad magic"},
      {"Empty", Bytes{}, "bad magic"},
      {"Psf1ZeroHeight", Bytes{0x36, 0x04, 0, 0}, "height of 0"},
      {"Psf1UnknownMode",
       [] {
         Bytes b = make_psf1(0, 8, false);
         b[2] = 0x10;
         return b;
       }(),
       "mode bits 0x10"},
      {"Psf1BitmapPastEnd",
       [] {
         Bytes b = make_psf1(0, 8, false);
         b.pop_back();
         return b;
       }(),
       "past the end"},
      {"Psf1Glyphs512PastEnd",
       [] {
         Bytes b = make_psf1(0, 8, false);
         // The mode now claims 512 glyphs while only 256 bitmaps follow.
         b[2] = 0x01;
         return b;
       }(),
       "past the end"},
      {"Psf1TooLargeForTf8", make_psf1(0, 32, false), "at most 255"},
      {"Psf1ShortUnicodeTable", short_table, "Unicode table ends"},
      {"Psf2CutShortHeader", Bytes{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}, "cut short"},
      {"Psf2BadVersion", psf2([](Psf2Header& h) { h.version = 1; }), "version 1"},
      {"Psf2HeaderSizeTooSmall", psf2([](Psf2Header& h) { h.header_size = 16; }), "header size"},
      {"Psf2HeaderSizePastEnd", psf2([](Psf2Header& h) { h.header_size = 0xFFFFFFF0; }), "header size"},
      {"Psf2ZeroLength", psf2([](Psf2Header& h) { h.length = 0; }), "zero size"},
      {"Psf2ZeroCharsize", psf2([](Psf2Header& h) { h.charsize = 0; }), "zero size"},
      {"Psf2ZeroHeight", psf2([](Psf2Header& h) { h.height = 0; }), "zero size"},
      {"Psf2ZeroWidth", psf2([](Psf2Header& h) { h.width = 0; }), "zero size"},
      {"Psf2RowsExceedCharsize", psf2([](Psf2Header& h) { h.width = 9; }), "do not fit"},
      {"Psf2BitmapPastEnd", psf2([](Psf2Header& h) { (void)h; }, 4095), "past the end"},
      // length x charsize is 2^64 - 2^33 + 1 here; wrapped checks would pass it.
      {"Psf2HugeSizesOverflow", psf2([](Psf2Header& h) {
         // A height of 1 keeps the rows within charsize and the cell small, so the bitmap's total
         // size is what gets refused.
         h.length = h.charsize = 0xFFFFFFFF;
         h.height = 1;
       }),
       "past the end"},
      {"Psf2HugeGlyphsOverflow", psf2([](Psf2Header& h) {
         // A row takes 2^28 bytes, and 2^31 rows make 2^59. In 32 bits that product wraps to 0,
         // which would seem to fit any charsize.
         h.length = 1;
         h.width = 0x80000000;
         h.height = 0x80000000;
         h.charsize = 0xFFFFFFFF;
       }),
       "do not fit"},
      {"Psf2TooLargeForTf8", psf2([](Psf2Header& h) {
         // 16 x 16 is 256 pixels, one more than allowed. The other two fields keep the font
         // consistent: 2 x 16 = 32 bytes a glyph, and 128 x 32 fills the 4096-byte body.
         h.width = 16;
         h.charsize = 32;
         h.length = 128;
       }),
       "at most 255"},
      {"Psf2BadUtf8", bad_utf8, "malformed UTF-8"},
  };
}

class PsfRefusals : public PsfFiles, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PsfRefusals, NamesFileAndReason) {
  const std::string path = write(std::string(GetParam().name) + ".psf", GetParam().file);
  Bytes tf8;
  std::string error;
  EXPECT_FALSE(tools::psf_to_tf8(path, tf8, error));
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Refusals, PsfRefusals, testing::ValuesIn(refusal_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A gzip-compressed font whose header alone is wrong, followed by more than
// the 16 MiB any font may unpack to: the header's sizes are refused before
// the rest is read, not only once it has been.
struct HeaderFirstCase {
  const char* name;
  void (*spoil)(Psf2Header& header);
  const char* reason;
};

// Each case breaks one limit: a cell of 256 pixels, bitmaps of 2^21 x 16 bytes = 32 MiB, and a
// header size of 2^25 = 32 MiB.
const HeaderFirstCase HEADER_FIRST_CASES[] = {
    {"GlyphsTooLargeForTf8",
     [](Psf2Header& h) {
       h.width = 16;
       h.charsize = 32;
     },
     "glyphs of 16x16 are too large for a .tf8 font (width x height must be at most 255)"},
    {"BitmapsBeyond16MiB", [](Psf2Header& h) { h.length = 1u << 21; },
     "the glyph bitmaps (2097152 x 16 bytes) run past the end of the 16 MiB of any console font"},
    {"HeaderSizeBeyond16MiB", [](Psf2Header& h) { h.header_size = 1u << 25; },
     "PSF 2 header size 33554432 is more than the 16 MiB of any console font"},
};

class PsfHeaderFirst : public PsfFiles, public testing::WithParamInterface<HeaderFirstCase> {};

TEST_P(PsfHeaderFirst, RefusesItsSizesBeforeReadingOn) {
  Psf2Header header;
  GetParam().spoil(header);
  // The body alone is one byte over the limit, so a converter that unpacked everything first would
  // meet the oversized file before the header's fault.
  const std::string path =
      write(std::string(GetParam().name) + ".psf.gz", psf2_with(header, tools::PSF_MAX_BYTES + 1), true);
  Bytes tf8;
  std::string error;
  EXPECT_FALSE(tools::psf_to_tf8(path, tf8, error));
  // Compared whole, not by a part, so that a refusal for the file's total size cannot pass for one
  // of the header's sizes.
  EXPECT_EQ(error, path + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PsfHeaderFirst, testing::ValuesIn(HEADER_FIRST_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PsfFiles, MissingFileIsRefused) {
  const std::string path = (dir_ / "absent.psf").string();
  Bytes tf8;
  std::string error;
  EXPECT_FALSE(tools::psf_to_tf8(path, tf8, error));
  EXPECT_EQ(error, path + ": cannot open: No such file or directory");
}

// Reads a PSF 1 font with a Unicode table independently of the converter:
// returns the 8-wide bitmap rows of the first glyph listing code_point.
Bytes psf1_glyph_for(const Bytes& font, uint16_t code_point) {
  const size_t glyphs = (font[2] & 1) ? 512 : 256, height = font[3];
  size_t at = 4 + glyphs * height;
  for (size_t glyph = 0; glyph < glyphs; ++glyph) {
    // Within an entry the single code points come first; after 0xFFFE everything up to 0xFFFF
    // belongs to sequences and must not match.
    bool singles = true;
    for (;;) {
      // at() throws if the table ends early, so this otherwise endless loop cannot run past the
      // font.
      const uint16_t entry = static_cast<uint16_t>(font.at(at) | font.at(at + 1) << 8);
      at += 2;
      if (entry == 0xFFFF) break;
      if (entry == 0xFFFE) singles = false;
      if (singles && entry == code_point) {
        return Bytes(font.begin() + 4 + glyph * height, font.begin() + 4 + (glyph + 1) * height);
      }
    }
  }
  // Empty means no glyph lists the code point; the caller checks the row count before comparing.
  return {};
}

// For 8-wide glyphs only, one byte per row: 0x81 becomes 1 0 0 0 0 0 0 1.
Bytes unpack_rows(const Bytes& rows) {
  Bytes cell;
  for (uint8_t row : rows) {
    for (int x = 0; x < 8; ++x) cell.push_back((row >> (7 - x)) & 1);
  }
  return cell;
}

TEST(PsfConsoleFont, Default8x9PlacedByCodePage437) {
  const std::string path = "/usr/share/consolefonts/default8x9.psf.gz";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (Debian's console-data)";
  Bytes font;
  gzFile file = gzopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  uint8_t chunk[4096];
  // Ends at 0 for the end of the file and at a negative count for a read error.
  for (int n; (n = gzread(file, chunk, sizeof chunk)) > 0;) font.insert(font.end(), chunk, chunk + n);
  gzclose(file);

  Bytes tf8;
  std::string error;
  ASSERT_TRUE(tools::psf_to_tf8(path, tf8, error)) << error;
  ASSERT_EQ(tf8.size(), 4u + 256 * 8 * 9);
  EXPECT_EQ(tf8[0], 8);
  EXPECT_EQ(tf8[2], 9);
  // Pairs of code page 437 code and Unicode point. Most differ, so a converter that simply copied
  // glyph n to code n would not be right by definition; 0x41 is the same in both.
  const std::pair<int, uint16_t> samples[] = {{0x84, 0x00E4}, {0x94, 0x00F6}, {0x81, 0x00FC}, {0x9A, 0x00DC},
                                              {0xF8, 0x00B0}, {0x41, 0x0041}, {0xDB, 0x2588}, {0x01, 0x263A}};
  for (auto [code, point] : samples) {
    const Bytes rows = psf1_glyph_for(font, point);
    ASSERT_EQ(rows.size(), 9u) << "the font has no glyph for U+" << std::hex << point;
    EXPECT_EQ(tf8_cell(tf8, code), unpack_rows(rows)) << "code 0x" << std::hex << code;
  }
  EXPECT_NE(tf8_cell(tf8, 0x84), tf8_cell(tf8, 0x61)) << "ä must not fall back to a";
}

// gfx-convert run as a program, its standard error kept.
class GfxConvert : public PsfFiles {
 protected:
  // The arguments pass through the shell unquoted, so they are split at spaces. Both output files
  // lie in dir_, are overwritten by each run and therefore appear in entries(). Returns -1 if the
  // command did not exit normally.
  int run(const std::string& arguments) {
    const std::string command = std::string(GUIDE_BIN_DIR "/gfx-convert ") + arguments + " 2>" +
                                (dir_ / "stderr.txt").string() + " >" + (dir_ / "stdout.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(GfxConvert, WritesTheConvertedFont) {
  const std::string in = write("font.psfu.gz", make_psf2(512, 8, 16, true), true);
  const std::string out = (dir_ / "font.tf8").string();
  ASSERT_EQ(run(in + " " + out), 0) << read("stderr.txt");
  Bytes expected;
  std::string error;
  // The expected bytes come from the same converter, called directly: this test is about the
  // program's file handling, while PsfFormats checks the glyphs.
  ASSERT_TRUE(tools::psf_to_tf8(in, expected, error));
  const std::string written = read("font.tf8");
  EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
  // The full listing also catches a temporary file left beside the output.
  EXPECT_EQ(entries(), (std::vector<std::string>{"font.psfu.gz", "font.tf8", "stderr.txt", "stdout.txt"}));
}

TEST_F(GfxConvert, BadInputLeavesNoOutput) {
  // Only a PSF 1 header, with a charsize of 0.
  const std::string in = write("broken.psf", Bytes{0x36, 0x04, 0, 0});
  const std::string out = (dir_ / "font.tf8").string();
  EXPECT_EQ(run(in + " " + out), 1);
  EXPECT_NE(read("stderr.txt").find(in + ": PSF 1 header gives a glyph height of 0"), std::string::npos)
      << read("stderr.txt");
  EXPECT_EQ(entries(), (std::vector<std::string>{"broken.psf", "stderr.txt", "stdout.txt"}));

  // An OUT that is already there is left as it was.
  write("font.tf8", Bytes{1, 2, 3});
  // The same command again, now with three known bytes at the output path.
  EXPECT_EQ(run(in + " " + out), 1);
  EXPECT_EQ(read("font.tf8"), std::string("\1\2\3"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"broken.psf", "font.tf8", "stderr.txt", "stdout.txt"}));
}

// Status 2 stands for a wrong command line, against 1 for a font that is refused. The input here
// is a valid font, so it cannot be the cause.
TEST_F(GfxConvert, UsageErrorsExitTwo) {
  const std::string in = write("font.psf", make_psf1(0, 8, false));
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run(in), 2);
  EXPECT_EQ(run(in + " a.tf8 b.tf8"), 2);
  EXPECT_EQ(run("--bogus " + in + " " + (dir_ / "a.tf8").string()), 2);
  EXPECT_EQ(run(in + " " + (dir_ / "font.png").string()), 2);
  // Must directly follow the ".png" run, since the next run overwrites stderr.txt.
  EXPECT_NE(read("stderr.txt").find("no conversion"), std::string::npos);
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(read("stdout.txt").find("usage: gfx-convert IN OUT"), std::string::npos);
  // None of the refused runs left an a.tf8 or font.png in the folder.
  EXPECT_EQ(entries(), (std::vector<std::string>{"font.psf", "stderr.txt", "stdout.txt"}));
}

}  // namespace
