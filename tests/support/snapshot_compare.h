// snapshot_compare.h - checking a headless snapshot against what must be on
// screen.
//
//   ExpectedPicture expected = expected_picture(tsc_pixels, std_palette);
//   mask_out(expected, x - 1, y - 1, 20, 20);  // the pointer
//   EXPECT_TRUE(snapshot_matches(output_path("first.png"), expected));
//
// On a mismatch the actual picture, the expected one and a diff image are
// left in the test's output folder and the failure message names them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/scanout.h>

// What must be on screen: DAC indices and the 6-bit DAC, and which pixels count.
struct ExpectedPicture {
  int width = 320;
  int height = 200;
  std::vector<uint8_t> indices;    // width * height DAC indices, top row first
  std::array<uint8_t, 768> dac{};  // 6-bit red, green, blue per entry
  std::vector<uint8_t> mask;       // width * height, nonzero = compared; empty = every pixel
};

// From a 320x200 picture (e.g. a TSC file's 64000 bytes) and a 768-byte
// 6-bit palette. Shorter inputs are padded with 0.
ExpectedPicture expected_picture(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& dac, int width = 320,
                                 int height = 200);
// From the stand-in PC's scan-out (e.g. a picture drawn in-process).
ExpectedPicture expected_picture(const dosgfx::pc::Picture& picture);

// Leave a rectangle (clipped to the picture) out of the comparison.
void mask_out(ExpectedPicture& expected, int x, int y, int width, int height);
// Compare only a rectangle (clipped): everything else is masked out.
void mask_only(ExpectedPicture& expected, int x, int y, int width, int height);

enum class Compare {
  IndicesAndColours,  // same index, and the snapshot's palette shows it in the expected DAC colour
  Colours,            // the same colour on screen, whatever the index
  Indices,            // the same index, palette not looked at
};

// Loads a snapshot (or any indexed PNG).
testing::AssertionResult load_snapshot(const std::string& path, dosgfx::host::IndexedImage* image);

// The snapshot's palette narrowed back to 6-bit DAC values; a component that
// is not a widened 6-bit value is reported as a failure.
testing::AssertionResult snapshot_dac(const dosgfx::host::IndexedImage& image, std::array<uint8_t, 768>* dac);

// Whether the snapshot at path shows the expected picture over its mask.
testing::AssertionResult snapshot_matches(const std::string& path, const ExpectedPicture& expected,
                                          Compare how = Compare::IndicesAndColours);

// Whether the snapshot's palette is the given 6-bit DAC, all 256 entries.
testing::AssertionResult snapshot_palette_is(const std::string& path, const std::vector<uint8_t>& dac);
