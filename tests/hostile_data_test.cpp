// hostile_data_test.cpp - the guide on broken data: every one of its twelve
// data files in turn missing, empty, cut short, doubled, random, all 0xFF,
// or with a header that lies (a scroll of 256 x 256 or taller than the
// screen, a font of 255 x 255, 0 x 0 or of more than 255 bytes a glyph).
//
// Each case runs `screen-guide --headless SCRIPT --data DIR` on a copy of the
// demo data with that one file broken. The script pages through all five
// pictures, opens and closes the popup on each, and quits with Escape. The
// guide must still be showing a picture just before the Escape and end with
// status 0. In the sanitizer build a report aborts the guide (or ends it
// with status 1), so the status, and a report's text on standard error,
// fail the case.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <dosgfx/app/data_files.h>
#include <dosgfx/host/indexed_png.h>
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// A broken version of a file's demo bytes, made from them and a seed.
using Breaker = std::function<std::string(const std::string& original, uint32_t seed)>;

struct Variant {
  const char* name;
  bool missing;     // the file is not there at all
  Breaker breaker;  // otherwise the file's new bytes
};

// Two little-endian 16-bit header words, then the original's body cut or
// padded (with bytes of 1) to body_bytes.
std::string with_header(const std::string& original, uint16_t first, uint16_t second, size_t body_bytes) {
  std::string bytes;
  for (uint16_t word : {first, second}) {
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
  }
  std::string body = original.size() > 4 ? original.substr(4) : std::string();
  body.resize(body_bytes, '\x01');
  return bytes + body;
}

const Variant GENERIC_VARIANTS[] = {
    {"Missing", true, nullptr},
    {"Empty", false, [](const std::string&, uint32_t) { return std::string(); }},
    {"OneByte", false, [](const std::string& original, uint32_t) { return original.substr(0, 1); }},
    {"OneByteShort", false,
     [](const std::string& original, uint32_t) { return original.substr(0, original.size() - 1); }},
    {"TwiceAsLong", false, [](const std::string& original, uint32_t) { return original + original; }},
    {"RandomBytes", false,
     [](const std::string& original, uint32_t seed) {
       std::mt19937 random(seed);
       std::string bytes(original.size(), '\0');
       for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
       return bytes;
     }},
    {"AllFF", false, [](const std::string& original, uint32_t) { return std::string(original.size(), '\xFF'); }},
};

// Headers that lie, for the files whose header the guide reads: the scroll
// (width - 1, height - 1) and the font (W, H).
const Variant SCROLL_VARIANTS[] = {
    // The popup reads only the low bytes: 256 x 256 would cover more than the
    // screen is high and more than scroll_sprite holds.
    {"Claims256x256", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 255, o.size() - 4); }},
    // The widest the low byte allows and as high as the screen: 51204 bytes, past scroll_sprite's 32000.
    {"Claims256x200", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 199, o.size() - 4); }},
    // A height word of 299: only its low byte counts, a scroll of 100 x 44.
    {"Claims100x300", false, [](const std::string& o, uint32_t) { return with_header(o, 99, 299, o.size() - 4); }},
    // Taller than the screen by its low byte.
    {"Claims100x220", false, [](const std::string& o, uint32_t) { return with_header(o, 99, 219, o.size() - 4); }},
};
const Variant FONT_VARIANTS[] = {
    {"Claims255x255", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 255, o.size() - 4); }},
    {"Claims0x0", false, [](const std::string& o, uint32_t) { return with_header(o, 0, 0, o.size() - 4); }},
    {"Claims8x0", false, [](const std::string& o, uint32_t) { return with_header(o, 8, 0, o.size() - 4); }},
    // 16 x 16 = 256 bytes a glyph, with every byte of its 64 KiB table present.
    {"Cell16x16", false, [](const std::string& o, uint32_t) { return with_header(o, 16, 16, 256 * 256); }},
    // 1 x 256: a cell just over the limit, made of a narrow glyph.
    {"Cell1x256", false, [](const std::string& o, uint32_t) { return with_header(o, 1, 256, 256 * 256); }},
    // A sound 15 x 17 header (255 bytes a glyph) over a file far too short for it.
    {"Cell15x17Short", false, [](const std::string& o, uint32_t) { return with_header(o, 15, 17, 100); }},
};

struct HostileCase {
  std::string name;  // for the test's name: file and variant, CamelCase
  std::string file;
  Variant variant;
  uint32_t seed;
};

// Shown by GoogleTest in place of the record's bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.file << " " << c.variant.name; }

// SCROLL_FILE -> "RolleTim", FONT_FILE -> "TtTf8".
std::string camel_case(const std::string& file) {
  std::string out;
  bool word_start = true;
  for (char c : file) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      word_start = true;
      continue;
    }
    out += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                      : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    word_start = false;
  }
  return out;
}

std::vector<HostileCase> all_cases() {
  std::vector<HostileCase> cases;
  uint32_t seed = 1;
  auto add = [&](const std::string& file, const Variant& variant) {
    cases.push_back({camel_case(file) + variant.name, file, variant, seed++});
  };
  for (const char* file : DATA_FILES) {
    for (const Variant& variant : GENERIC_VARIANTS) add(file, variant);
  }
  for (const Variant& variant : SCROLL_VARIANTS) add(SCROLL_FILE, variant);
  for (const Variant& variant : FONT_VARIANTS) add(FONT_FILE, variant);
  return cases;
}

// Into the browser loop (the title and the fade-in of picture 0 take about
// 7.8 s), then on each picture: the popup at a point inside one of its help
// regions (the last at the corner, where the popup is pushed back onto the
// screen), closed by a key; a right click in the upper half pages forward.
// A snapshot just before the Escape shows that the guide still runs.
std::string script(const std::string& last_picture_png) {
  const int popup_points[5][2] = {{239, 63}, {160, 80}, {200, 95}, {100, 30}, {319, 199}};
  std::string text = "wait 8500\n";
  for (const auto& point : popup_points) {
    text += "click left " + std::to_string(point[0]) + " " + std::to_string(point[1]) + "\n";
    text += "wait 300\nkey space\nwait 300\n";
    text += "click right 160 20\nwait 1000\n";
  }
  text += "snapshot " + last_picture_png + "\n";
  text += "key esc\nwait 500\n";
  return text;
}

// What the sanitizers write when they find something.
bool has_sanitizer_report(const std::string& err) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
    if (err.find(mark) != std::string::npos) return true;
  }
  return false;
}

class HostileData : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileData, GuidePagesPopsUpAndQuitsCleanly) {
  const HostileCase& c = GetParam();
  const std::string dir = copy_demo_data({c.file});
  if (!c.variant.missing) {
    const std::string original = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + c.file);
    ASSERT_FALSE(original.empty()) << "no demo file " << c.file << " in " << GUIDE_DEMO_DATA_DIR;
    ASSERT_TRUE(write_file(dir + "/" + c.file, c.variant.breaker(original, c.seed)));
  }
  ASSERT_EQ(fs::exists(dir + "/" + c.file), !c.variant.missing);

  const std::string last_png = output_path("before-escape.png");
  const ProgramRun run = run_headless("screen-guide", script(last_png), {"--data", dir});
  EXPECT_FALSE(has_sanitizer_report(run.err)) << describe(run);
  ASSERT_EQ(run.status, 0) << describe(run);

  // Still in the browser loop (graphics mode) when the Escape came.
  host::IndexedImage picture;
  std::string why;
  ASSERT_TRUE(host::read_indexed_png(last_png, &picture, &why)) << why << "\n" << describe(run);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, HostileData, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
