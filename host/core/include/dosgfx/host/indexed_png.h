// indexed_png.h - 8-bit indexed PNG files: the headless host's snapshots,
// and what tools and tests read back.
//
// A snapshot is the picture as a monitor shows it: one DAC index per pixel
// and the DAC as the palette, all 256 entries, each 6-bit component v
// written as (v << 2) | (v >> 4).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/scanout.h>

namespace dosgfx::host {

// How the pixels of a file are meant to show, as PNG's pHYs chunk says it:
// x and y pixels per unit (the unit unknown), so a pixel is y / x times as
// tall as it is wide (x 6, y 5: 1.2 times, the 4:3 look of 320x200). Both
// 0: the file says nothing (no chunk).
struct PixelAspect {
  uint32_t x = 0, y = 0;
  bool operator==(const PixelAspect&) const = default;
};

// An indexed picture as it lies in a PNG file.
struct IndexedImage {
  int width = 0;                                    // pixels per row
  int height = 0;                                   // rows
  std::vector<uint8_t> indices;                     // width * height palette indices, top row first
  std::array<uint8_t, 768> palette{};               // 256 entries of 8-bit red, green, blue (missing entries 0)
  std::array<uint8_t, 256> alpha = filled_alpha();  // each entry's opacity from the file's tRNS (255: opaque)
  PixelAspect aspect;                               // from pHYs, if the file has one

  static constexpr std::array<uint8_t, 256> filled_alpha() {
    std::array<uint8_t, 256> opaque{};
    opaque.fill(255);
    return opaque;
  }
};

// Largest width and height either routine accepts: far beyond any mode, small
// enough that width * height cannot overflow.
inline constexpr int MAX_PNG_SIDE = 16384;

// The most pixels read_indexed_png reads: 64 Mi (an 8192x8192 picture), one
// byte each once read. Checked against the header before anything is decoded.
inline constexpr uint64_t MAX_PNG_PIXELS = uint64_t{64} << 20;

// A PNG's size and kind as its header gives them: the IHDR chunk, which must
// follow the 8-byte signature, in the file's first PNG_HEADER_BYTES bytes.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bit_depth = 0;
  uint8_t colour_type = 0;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
};
inline constexpr size_t PNG_HEADER_BYTES = 33;  // signature, IHDR length and type, 13 bytes of fields, CRC

// Reads the header from the first size bytes of a file without decoding
// anything (the CRC is left to libpng). False when they do not begin with
// the signature and an IHDR chunk of 13 bytes.
bool parse_png_header(const uint8_t* bytes, size_t size, PngHeader* header);

// Samples a pixel of the file holds for a colour type (1 for a palette
// index); 0 for a type PNG does not have.
uint32_t png_channels(uint8_t colour_type);

// How hard snapshots and the other files written here are compressed: the
// libdeflate level (1..12) chosen by measurement, where an encode costs a
// few hundred memcpy's of the picture and the files stay within a few per
// cent of zlib's at its default level (README, Figures).
inline constexpr int SNAPSHOT_DEFLATE_LEVEL = 5;

// The bytes of an 8-bit indexed PNG with a 256-entry palette (and with an
// aspect a pHYs chunk), made in memory: one IDAT, the rows unfiltered,
// deflated by libdeflate. The same picture gives the same bytes on every run
// and every machine with this build; what is promised beyond that is the
// decoded picture (its indices, palette and aspect), not the bytes zlib
// would make. False with a reason in *error (and *png empty) when the size
// is out of range or memory runs out.
bool encode_indexed_png(int width, int height, const uint8_t* indices, const std::array<uint8_t, 768>& palette,
                        std::vector<uint8_t>* png, std::string* error, PixelAspect aspect = {});

// Writes an 8-bit indexed PNG with a 256-entry palette, whole or not at all,
// by pc::NewFile (dosfile.h: what stands at path is replaced only when it
// is a regular file or a link). False with a reason in *error when the size
// is out of range or the file cannot be written. With an aspect the file
// carries it in a pHYs chunk.
bool write_indexed_png(const std::string& path, int width, int height, const uint8_t* indices,
                       const std::array<uint8_t, 768>& palette, std::string* error, PixelAspect aspect = {});
// The same into a file created (pc::NewFile::create) and not yet written:
// written and finished, left for the caller to place; discarded on failure.
bool write_indexed_png(pc::NewFile& file, int width, int height, const uint8_t* indices,
                       const std::array<uint8_t, 768>& palette, std::string* error, PixelAspect aspect = {});

// A scan-out picture as a snapshot: its DAC widened to 8 bits as the palette.
// An empty picture (text mode) is refused.
bool write_picture_png(const std::string& path, const pc::Picture& picture, std::string* error,
                       PixelAspect aspect = {});
bool write_picture_png(pc::NewFile& file, const pc::Picture& picture, std::string* error, PixelAspect aspect = {});

// Reads a palette PNG (bit depth 1..8) into indices and palette. Other colour
// types, damaged files, sides beyond MAX_PNG_SIDE, more than MAX_PNG_PIXELS
// pixels and a header promising more pixels than the file can hold are
// refused with a reason; the size is checked against the header before
// anything is decoded or set aside.
bool read_indexed_png(const std::string& path, IndexedImage* image, std::string* error);

}  // namespace dosgfx::host
