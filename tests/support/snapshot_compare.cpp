// snapshot_compare.cpp - snapshot loading, comparison and the pictures left
// behind on a mismatch.
#include "support/snapshot_compare.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/headless_run.h"

using namespace dosgfx;

namespace {

// Diff image palette: matching pixels as a dimmed grey picture, pixels
// outside the mask tinted blue, differing pixels bright magenta.
constexpr int DIFF_GREY_LEVELS = 128;   // entries 0..127
// A masked pixel gets entry 128 + luminance * 64 / 256, so the brightest one, 255, lands on 128 +
// 63 = 191 and the tints can never run into the mismatch entry 255.
constexpr int DIFF_MASKED_FIRST = 128;  // entries 128..191
constexpr int DIFF_MASKED_LEVELS = 64;
constexpr uint8_t DIFF_MISMATCH = 255;

std::string hex_colour(const uint8_t* rgb) {
  // Room for exactly '#', six hex digits and the terminating zero; rgb must point at three
  // readable bytes.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// Brings 6-bit DAC values into the 8-bit form a snapshot's palette has, so that the comparisons
// below work on one scale. The top two bits of each byte are dropped first: 0x7F counts as 0x3F.
std::array<uint8_t, 768> widened(const std::array<uint8_t, 768>& dac) {
  std::array<uint8_t, 768> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = pc::widen_dac(dac[i] & 0x3F);
  return out;
}

// The weights add up to 100, so the result stays within 0..255 (white: 25500 / 100 = 255). The
// diff image's scaling relies on that to stay inside its palette ranges.
int luminance(const uint8_t* rgb) { return (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100; }

// A file next to the other outputs of this test: "<stem>-<what>.png".
std::string left_file(const std::string& snapshot_path, const std::string& what) {
  // Only the stem is kept: a snapshot "shots/first.png" leaves "first-diff.png" in the running
  // test's folder, wherever the snapshot itself lies.
  const std::string stem = std::filesystem::path(snapshot_path).stem().string();
  return output_path(stem + "-" + what + ".png");
}

}  // namespace

ExpectedPicture expected_picture(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& dac, int width,
                                 int height) {
  ExpectedPicture expected;
  expected.width = width;
  expected.height = height;
  // Filled with 0 at full size first, so the copy below can stop at the shorter of the two.
  // Surplus input is ignored: for 320x200 only the first 64000 bytes are used. The mask stays
  // empty, so every pixel counts until a mask function is called.
  expected.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::copy_n(indices.begin(), std::min(indices.size(), expected.indices.size()), expected.indices.begin());
  std::copy_n(dac.begin(), std::min(dac.size(), expected.dac.size()), expected.dac.begin());
  return expected;
}

ExpectedPicture expected_picture(const pc::Picture& picture) {
  ExpectedPicture expected;
  expected.width = picture.width;
  expected.height = picture.height;
  expected.indices = picture.pixels;
  expected.dac = picture.dac;
  return expected;
}

namespace {
void set_mask(ExpectedPicture& expected, int x, int y, int width, int height, uint8_t value) {
  const size_t size = static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height);
  // An empty mask stands for "every pixel", so it has to be spelled out as ones before a part of
  // it can be changed. A mask already of the right size is kept, which lets several mask_out calls
  // add up.
  if (expected.mask.size() != size) expected.mask.assign(size, 1);
  // Clipped to the picture, with right and bottom exclusive: x = -1 and width = 20 give columns
  // 0..18. A rectangle wholly outside leaves the loops nothing to do.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, expected.width), bottom = std::min(y + height, expected.height);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      expected.mask[static_cast<size_t>(row) * expected.width + column] = value;
    }
  }
}
}  // namespace

void mask_out(ExpectedPicture& expected, int x, int y, int width, int height) {
  set_mask(expected, x, y, width, height, 0);
}

void mask_only(ExpectedPicture& expected, int x, int y, int width, int height) {
  // The order matters: the whole mask is cleared before the rectangle is switched on. Masks set
  // earlier are lost by this, while a mask_out made afterwards still cuts its part out of the
  // rectangle.
  set_mask(expected, 0, 0, expected.width, expected.height, 0);
  set_mask(expected, x, y, width, height, 1);
}

testing::AssertionResult load_snapshot(const std::string& path, host::IndexedImage* image) {
  std::string error;
  if (!host::read_indexed_png(path, image, &error)) {
    return testing::AssertionFailure() << "cannot load the snapshot: " << error;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult snapshot_dac(const host::IndexedImage& image, std::array<uint8_t, 768>* dac) {
  for (size_t i = 0; i < image.palette.size(); ++i) {
    // Narrowing drops the low two bits, and widening the result again must give back the same
    // byte; otherwise the palette did not come from 6-bit values.
    const uint8_t v = static_cast<uint8_t>(image.palette[i] >> 2);
    if (pc::widen_dac(v) != image.palette[i]) {
      // Three components per entry: i = 10 is reported as entry 3, component 1, its green. The
      // check stops at the first bad component, so on failure dac holds new values only before
      // that place.
      return testing::AssertionFailure() << "palette entry " << i / 3 << " component " << i % 3 << " is "
                                         << int(image.palette[i]) << ", not a widened 6-bit value";
    }
    (*dac)[i] = v;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult snapshot_matches(const std::string& path, const ExpectedPicture& expected, Compare how) {
  host::IndexedImage actual;
  if (testing::AssertionResult loaded = load_snapshot(path, &actual); !loaded) return loaded;
  const size_t size = static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height);
  // The sizes are settled before the loop because one index i, computed from the expected width,
  // reaches into the expected indices, the mask, the diff and the snapshot alike.
  if (expected.indices.size() != size || (!expected.mask.empty() && expected.mask.size() != size)) {
    return testing::AssertionFailure() << "the expected picture is malformed: " << expected.indices.size()
                                       << " indices and " << expected.mask.size() << " mask entries for "
                                       << expected.width << "x" << expected.height;
  }
  if (actual.width != expected.width || actual.height != expected.height) {
    return testing::AssertionFailure() << "snapshot " << path << " is " << actual.width << "x" << actual.height
                                       << ", expected " << expected.width << "x" << expected.height;
  }

  const std::array<uint8_t, 768> expected_rgb = widened(expected.dac);
  size_t compared = 0, differing = 0;
  int first_x = -1, first_y = -1;
  // The box starts inside out, so the first differing pixel sets all four sides through min and
  // max.
  int left = expected.width, top = expected.height, right = -1, bottom = -1;
  std::vector<uint8_t> diff(size);
  // Rows are walked from the top and each from the left, so the first mismatch found is the
  // leftmost one in the topmost differing row.
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const size_t i = static_cast<size_t>(y) * expected.width + x;
      const uint8_t a = actual.indices[i], e = expected.indices[i];
      // Index 255 reaches bytes 765..767, the last of the 768, so no 8-bit index can leave the
      // palette.
      const uint8_t* a_rgb = &actual.palette[a * 3u];
      const uint8_t* e_rgb = &expected_rgb[e * 3u];
      const bool counted = expected.mask.empty() || expected.mask[i] != 0;
      // Pixels left out still go into the diff image, drawn from the snapshot, but do not count as
      // compared.
      if (!counted) {
        diff[i] = static_cast<uint8_t>(DIFF_MASKED_FIRST + luminance(a_rgb) * DIFF_MASKED_LEVELS / 256);
        continue;
      }
      ++compared;
      const bool same_index = a == e;
      const bool same_colour = std::equal(a_rgb, a_rgb + 3, e_rgb);
      const bool same = how == Compare::Indices   ? same_index
                        : how == Compare::Colours ? same_colour
                                                  : same_index && same_colour;
      if (same) {
        // Luminance 255 gives 255 * 128 / 256 = 127, the last grey entry.
        diff[i] = static_cast<uint8_t>(luminance(a_rgb) * DIFF_GREY_LEVELS / 256);
        continue;
      }
      diff[i] = DIFF_MISMATCH;
      // The old count is tested, so the position is stored for the first mismatch only while every
      // mismatch is counted.
      if (differing++ == 0) {
        first_x = x;
        first_y = y;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // No files are written on a match. A picture masked out completely has nothing that can differ
  // and so matches.
  if (differing == 0) return testing::AssertionSuccess();

  // Leave the pictures to look at.
  std::array<uint8_t, 768> diff_palette{};
  for (int i = 0; i < DIFF_GREY_LEVELS; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i);  // half brightness at most
    diff_palette[i * 3] = diff_palette[i * 3 + 1] = diff_palette[i * 3 + 2] = grey;
  }
  for (int i = 0; i < DIFF_MASKED_LEVELS; ++i) {
    const int entry = DIFF_MASKED_FIRST + i;
    // Red and green rise with the luminance while blue starts at 96, so even a black masked pixel
    // shows as blue (0, 0, 96); the brightest is (63, 63, 159).
    diff_palette[entry * 3] = diff_palette[entry * 3 + 1] = static_cast<uint8_t>(i);
    diff_palette[entry * 3 + 2] = static_cast<uint8_t>(96 + i);
  }
  diff_palette[DIFF_MISMATCH * 3] = 255;
  diff_palette[DIFF_MISMATCH * 3 + 1] = 0;
  diff_palette[DIFF_MISMATCH * 3 + 2] = 255;
  const std::string actual_file = left_file(path, "actual");
  const std::string expected_file = left_file(path, "expected");
  const std::string diff_file = left_file(path, "diff");
  std::string error;
  std::string notes;
  // A picture that cannot be written does not hide the mismatch: its error is collected in notes
  // and added to the end of the failure message, and the other pictures are still tried.
  if (!host::write_indexed_png(actual_file, actual.width, actual.height, actual.indices.data(), actual.palette,
                               &error)) {
    notes += "\n  (" + error + ")";
  }
  if (!host::write_indexed_png(expected_file, expected.width, expected.height, expected.indices.data(), expected_rgb,
                               &error)) {
    notes += "\n  (" + error + ")";
  }
  if (!host::write_indexed_png(diff_file, expected.width, expected.height, diff.data(), diff_palette, &error)) {
    notes += "\n  (" + error + ")";
  }

  // At least one pixel differs here, so first_x and first_y are no longer -1.
  const size_t first = static_cast<size_t>(first_y) * expected.width + first_x;
  const uint8_t a = actual.indices[first], e = expected.indices[first];
  return testing::AssertionFailure()
         << "snapshot " << path << " differs from the expected picture in " << differing << " of " << compared
         << " compared pixels, within (" << left << ", " << top << ")-(" << right << ", " << bottom << ").\n"
         << "  first at (" << first_x << ", " << first_y << "): index " << int(a) << " "
         << hex_colour(&actual.palette[a * 3u]) << ", expected index " << int(e) << " "
         << hex_colour(&expected_rgb[e * 3u]) << "\n"
         << "  actual:   " << actual_file << "\n"
         << "  expected: " << expected_file << "\n"
         << "  diff:     " << diff_file
         << "\n  (the diff shows differing pixels magenta over the dimmed actual picture, pixels left"
            " out of the comparison tinted blue; open them in any image viewer, e.g. `display` or a"
            " web browser)"
         << notes;
}

testing::AssertionResult snapshot_palette_is(const std::string& path, const std::vector<uint8_t>& dac) {
  host::IndexedImage actual;
  if (testing::AssertionResult loaded = load_snapshot(path, &actual); !loaded) return loaded;
  std::array<uint8_t, 768> expected_dac{};
  // A shorter palette leaves the remaining entries black, and bytes after the 768th are ignored.
  std::copy_n(dac.begin(), std::min(dac.size(), expected_dac.size()), expected_dac.begin());
  const std::array<uint8_t, 768> expected_rgb = widened(expected_dac);
  int differing = 0;
  std::ostringstream first;
  for (int entry = 0; entry < 256; ++entry) {
    if (std::equal(&actual.palette[entry * 3], &actual.palette[entry * 3] + 3, &expected_rgb[entry * 3])) continue;
    // Every differing entry is counted, but only the first four are spelled out, to keep the
    // message readable when the whole palette is wrong.
    if (differing++ < 4) {
      first << "\n  entry " << entry << ": " << hex_colour(&actual.palette[entry * 3]) << ", expected "
            << hex_colour(&expected_rgb[entry * 3]) << " (6-bit " << int(expected_dac[entry * 3]) << ", "
            << int(expected_dac[entry * 3 + 1]) << ", " << int(expected_dac[entry * 3 + 2]) << ")";
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "snapshot " << path << ": " << differing
                                     << " of 256 palette entries differ from the expected DAC" << first.str();
}
