// The worked example of docs/own-guide.md, run as its reader runs it: the
// demo set made with make-demo-data, six images of the test's own (true
// colour, in four formats and five sizes, two of them not 4:3) converted
// into it under the guide's names, the help lines exported and given lines
// of the test's own, then the guide headless on the folder with
// --help-texts, once with the doc's --show-regions and once without it (the
// outlines would count as colour error). Each of the five pictures, paged
// to with the right button,
// must lie within 1.15 times the colour error of ImageMagick's
// Floyd-Steinberg remap into the palette the guide shows it with; and each
// page's popup must show the file's lines.
//
// Dithered pixels depend on Leptonica's version, so pictures are weighed
// by their colour error, never compared byte for byte. The help lines are
// compared exactly: the guide paints every glyph cell whole (ink 239 on
// cell colour 245), so the cells do not depend on the picture under them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/platform/cp437.h>

#include "common/image_import.h"
#include "support/colour_error.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

using Rgb = std::array<double, 3>;  // 0 to 255

// ---- The six images -------------------------------------------------------------

// Smooth true-colour scenes over u, v in 0..1 (left to right, top to bottom).
Rgb mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// A castle hill at dusk: sky from violet to orange, a dark hill with a lit wall.
Rgb dusk(double u, double v) {
  const double hill = 0.55 + 0.15 * std::cos((u - 0.4) * 5.0);
  if (v < hill) return mix({70, 40, 130}, {250, 150, 60}, v / hill);
  const bool wall = u > 0.3 && u < 0.5 && v < hill + 0.1;
  return wall ? mix({200, 170, 120}, {120, 90, 60}, (v - hill) * 8) : mix({60, 70, 40}, {20, 25, 15}, v);
}

// The sea under a pale sky, waves of two frequencies, a sandy shore.
Rgb sea(double u, double v) {
  if (v < 0.4) return mix({200, 225, 250}, {90, 150, 220}, v / 0.4);
  const double shore = 0.85 + 0.04 * std::sin(u * 11.0);
  if (v > shore) return mix({230, 210, 160}, {190, 160, 110}, (v - shore) * 6);
  const double wave = 0.5 + 0.25 * std::sin(u * 40.0 + v * 60.0) + 0.25 * std::sin(u * 7.0 - v * 25.0);
  return mix(mix({20, 60, 120}, {40, 140, 170}, (v - 0.4) * 2), {180, 220, 230}, wave * 0.35);
}

// A forest: trunks in rows, green shading to the ground, a bright clearing.
Rgb forest(double u, double v) {
  const double trunk = std::sin(u * 45.0 + std::sin(v * 3.0));
  const double clearing = std::exp(-(std::pow((u - 0.6) * 4, 2) + std::pow((v - 0.5) * 5, 2)));
  Rgb colour = mix({30, 90, 30}, {90, 60, 30}, v);
  if (trunk > 0.85 && v > 0.2) colour = mix({70, 45, 25}, {40, 25, 15}, v);
  return mix(colour, {230, 240, 150}, clearing);
}

// A night: a deep blue sky with a moon and its halo over a grey town.
Rgb night(double u, double v) {
  const double moon = std::hypot((u - 0.25) * 1.33, v - 0.25);
  if (v > 0.7 + 0.1 * std::floor(std::fmod(u * 13.0, 3.0)) / 3.0) return mix({70, 70, 80}, {30, 30, 40}, v);
  if (moon < 0.08) return {245, 240, 210};
  return mix(mix({10, 15, 60}, {40, 60, 120}, v), {160, 170, 200}, 0.5 * std::exp(-moon * 8.0));
}

// Desert dunes under a white-hot sky, each dune lit from the left.
Rgb dunes(double u, double v) {
  const double crest = 0.45 + 0.1 * std::sin(u * 6.0) + 0.05 * std::sin(u * 17.0 + 2.0);
  if (v < crest) return mix({250, 250, 235}, {230, 180, 120}, v / crest);
  const double light = 0.5 + 0.5 * std::cos(u * 20.0 - v * 15.0);
  return mix(mix({200, 120, 50}, {240, 190, 110}, light), {150, 80, 40}, (v - crest) * 1.5);
}

// Warm and cold halves, the title's colours.
Rgb title(double u, double v) { return mix(mix({140, 20, 20}, {240, 200, 60}, u), {20, 30, 120}, v * v); }

struct ExampleImage {
  const char* file;              // as docs/own-guide.md names it
  const char* guide_name;        // the guide's name for it, in the folder
  int width, height;             // none 320x200
  Rgb (*scene)(double, double);  // its colour at u, v
  int page;                      // the picture it is, 0 to 4; -1 for the title
};

// The order of the doc's gfx-convert commands.
const ExampleImage IMAGES[] = {
    {"title.jpg", TITLE_PICTURE_FILE, 640, 480, title, -1},
    {"main.jpg", PICTURE_FILES[0], 800, 600, dusk, 0},
    {"hero.png", PICTURE_FILES[1], 1024, 768, sea, 1},
    {"spells.webp", PICTURE_FILES[2], 600, 300, forest, 2},  // 2:1, centred on black
    {"heroes.jpg", PICTURE_FILES[3], 300, 400, night, 3},    // 3:4, centred on black
    {"newgame.gif", PICTURE_FILES[4], 360, 270, dunes, 4},
};

// ---- The help lines -------------------------------------------------------------

// Every region of page p shows these lines (UTF-8), so a click anywhere on
// a region shows them whole, whichever regions lie under the arrow.
const std::vector<std::string> OWN_LINES[PICTURE_COUNT] = {
    {"Die Burg am Abend:", "der Hügel, die Mauer", "und der Himmel."},
    {"The sea, its waves", "and the shore."},
    {"A forest and its", "clearing, lit.", "Trees in rows.", "Ground below."},
    {"Nacht über der Stadt", "mit Mond und Hof."},
    {"Dunes at noon", "and a white sky.", "Größer als 4:3?"},
};

// The exported file with every region's lines replaced by the page's own;
// the centre of each page's first region, where its popup is opened.
std::string with_own_lines(const std::string& exported, std::array<std::array<int, 2>, PICTURE_COUNT>* centres) {
  std::stringstream in(exported);
  std::string edited;
  int page = -1;
  bool first_region = false;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    const std::string statement = start == std::string::npos ? "" : line.substr(start);
    if (statement.rfind("|", 0) == 0) continue;  // the built-in lines go
    edited += line + "\n";
    if (statement.rfind("page ", 0) == 0) {
      page = std::stoi(statement.substr(5));
      first_region = true;
    } else if (statement.rfind("region ", 0) == 0 && page >= 0 && page < PICTURE_COUNT) {
      if (first_region) {
        int x1, y1, x2, y2;
        std::istringstream(statement.substr(7)) >> x1 >> y1 >> x2 >> y2;
        (*centres)[page] = {(x1 + x2) / 2, (y1 + y2) / 2};
        first_region = false;
      }
      for (const std::string& own : OWN_LINES[page]) edited += "| " + own + "\n";
    }
  }
  return edited;
}

std::string cp437(const std::string& utf8) {
  std::string bytes;
  for (std::string_view rest = utf8; !rest.empty();) {
    char32_t character = 0;
    const size_t used = cp437::decode_utf8(rest, &character);
    const auto code = cp437::from_unicode(character);
    EXPECT_TRUE(used > 0 && code) << utf8;
    if (used == 0 || !code) break;
    bytes += static_cast<char>(*code);
    rest.remove_prefix(used);
  }
  return bytes;
}

constexpr uint8_t HELP_INK = 239, HELP_CELL = 245;

// The popup's lines as the guide must write them with the folder's font
// over a popup opened at (x, y): only their glyph cells are compared.
ExpectedPicture help_lines_at(const std::string& data, int x, int y, const std::vector<std::string>& lines) {
  const std::string font = read_file(data + "/" + FONT_FILE);
  const std::string scroll = read_file(data + "/" + SCROLL_FILE);
  EXPECT_GE(font.size(), 4u);
  EXPECT_GE(scroll.size(), 4u);
  const int glyph_w = static_cast<uint8_t>(font[0]), glyph_h = static_cast<uint8_t>(font[2]);
  EXPECT_GE(font.size(), 4u + 256u * glyph_w * glyph_h) << "the demo font is whole";
  // Moved left or up just enough to fit (the scroll is header low byte + 1 a side).
  const int corner_x = std::min(x, 320 - (static_cast<uint8_t>(scroll[0]) + 1));
  const int corner_y = std::min(y, 200 - (static_cast<uint8_t>(scroll[2]) + 1));
  ExpectedPicture expected = expected_picture({}, std::vector<uint8_t>(768, 0));
  expected.mask.assign(320 * 200, 0);
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string codes = cp437(lines[k]);
    const int line_x = corner_x + HELP_TEXT_INDENT, line_y = corner_y + HELP_LINE_STEP * static_cast<int>(k + 1);
    for (size_t i = 0; i < codes.size(); ++i) {
      const size_t glyph = 4 + static_cast<size_t>(static_cast<uint8_t>(codes[i])) * glyph_w * glyph_h;
      for (int r = 0; r < glyph_h; ++r) {
        for (int c = 0; c < glyph_w; ++c) {
          const int px = line_x + static_cast<int>(i) * glyph_w + c, py = line_y + r;
          if (px >= 320 || py >= 200) continue;
          const size_t at = static_cast<size_t>(py) * 320 + px;
          expected.indices[at] = font[glyph + static_cast<size_t>(r) * glyph_w + c] != 0 ? HELP_INK : HELP_CELL;
          expected.mask[at] = 1;
        }
      }
    }
  }
  return expected;
}

// ---- ImageMagick's side ---------------------------------------------------------

std::string quoted(const std::string& text) { return "'" + text + "'"; }

testing::AssertionResult run_command(const std::string& command) {
  if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "failed: " << command;
}

// The image fitted to the screen as gfx-convert fits it by default (whole,
// centred on black): for a 4:3 image that is `-resize 320x200!`.
std::string fitted(const std::string& im, const ExampleImage& image, const std::string& dir) {
  const tools::FitPlan plan = tools::plan_fit(tools::Fit::CONTAIN, image.width, image.height);
  return quoted(im) + " -size 320x200 xc:black '(' " + quoted(dir + "/" + image.file) + " -resize " +
         std::to_string(plan.dest_width) + "x" + std::to_string(plan.dest_height) + "! ')' -geometry +" +
         std::to_string(plan.dest_x) + "+" + std::to_string(plan.dest_y) + " -composite";
}

// ---- The example ----------------------------------------------------------------

TEST(OwnGuide, TheWorkedExampleShowsTheImagesAndTheFilesLines) {
  const std::string im = imagemagick_convert();
  if (im.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
  const std::string work = make_temp_dir("own-guide");
  RunOptions in_work;
  in_work.working_dir = work;
  const auto step = [&](const std::string& program, const std::vector<std::string>& arguments) {
    const ProgramRun run = run_binary(program, arguments, in_work);
    EXPECT_EQ(run.status, 0) << describe(run);
    return run;
  };

  // The images, written as PPM and made into their formats by ImageMagick.
  for (const ExampleImage& image : IMAGES) {
    std::string ppm = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Rgb c = image.scene((x + 0.5) / image.width, (y + 0.5) / image.height);
        for (double component : c) ppm += static_cast<char>(std::lround(std::clamp(component, 0.0, 255.0)));
      }
    }
    ASSERT_TRUE(write_file(work + "/scene.ppm", ppm));
    ASSERT_TRUE(run_command(quoted(im) + " " + quoted(work + "/scene.ppm") + " -quality 92 " +
                            quoted(work + "/" + image.file)));
  }

  // The doc's steps, its commands as written, from the work folder.
  step("make-demo-data", {"my-guide"});
  for (const ExampleImage& image : IMAGES) {
    const ProgramRun run = step("gfx-convert", {image.file, std::string("my-guide/") + image.guide_name});
    const std::string palette = image.page < 0 ? TITLE_PALETTE_FILE : PICTURE_PALETTE_FILES[image.page];
    EXPECT_NE(run.err.find(palette), std::string::npos) << "says the palette it maps into\n" << describe(run);
  }
  // gfx-view --info my-guide/*: the names in the shell's order.
  std::vector<std::string> info = {"--info"};
  for (const auto& entry : std::filesystem::directory_iterator(work + "/my-guide"))
    info.push_back("my-guide/" + entry.path().filename().string());
  std::sort(info.begin() + 1, info.end());
  step("gfx-view", info);
  step("screen-guide", {"--export-help-texts", "my-guide/help.txt", "--language", "en"});
  std::array<std::array<int, 2>, PICTURE_COUNT> centres;
  centres.fill({-1, -1});
  ASSERT_TRUE(
      write_file(work + "/my-guide/help.txt", with_own_lines(read_file(work + "/my-guide/help.txt"), &centres)));
  for (int page = 0; page < PICTURE_COUNT; ++page) ASSERT_GE(centres[page][0], 0) << "page " << page << " has a region";

  // The guide, twice: as the doc's last command gives it (--show-regions
  // outlines the regions on the pictures), for the popups; and without the
  // outlines, which would count as colour error, for the pictures.
  struct GuideRun {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> pictures, popups;  // the snapshots, page by page
  };
  GuideRun runs[] = {
      {"outlined", {"--data", "my-guide", "--help-texts", "my-guide/help.txt", "--show-regions"}, {}, {}},
      {"plain", {"--data", "my-guide", "--help-texts", "my-guide/help.txt"}, {}, {}},
  };
  for (GuideRun& run : runs) {
    // Each picture with the arrow parked in the corner, then its popup.
    std::string script = "wait 8500\n";
    for (int page = 0; page < PICTURE_COUNT; ++page) {
      const std::string suffix = std::string(run.name) + "-" + std::to_string(page) + ".png";
      run.pictures.push_back(output_path("picture-" + suffix));
      run.popups.push_back(output_path("popup-" + suffix));
      script += "move 0 0\nwait 200\nsnapshot " + run.pictures.back() + "\n";
      script += "move " + std::to_string(centres[page][0]) + " " + std::to_string(centres[page][1]) +
                "\nwait 50\nclick left\nwait 200\nsnapshot " + run.popups.back() + "\nkey space\nwait 200\n";
      script += "click right 0 0\nwait 2000\n";
    }
    script += "key esc\nwait 300\n";
    const ProgramRun guide = run_headless("screen-guide", script, run.arguments, in_work);
    ASSERT_EQ(guide.status, 0) << describe(guide);
    EXPECT_TRUE(guide.err.empty()) << "the demo font and scroll take the lines:\n" << guide.err;
  }
  const GuideRun& outlined = runs[0];
  const GuideRun& plain = runs[1];

  for (const ExampleImage& image : IMAGES) {
    if (image.page < 0) continue;
    SCOPED_TRACE(std::string(image.file) + " as " + image.guide_name);
    // ImageMagick's remap into the same palette, and the fitted image both are weighed against.
    const std::string swatch = work + "/palette-" + std::to_string(image.page) + ".png";
    const std::string reference = work + "/reference-" + std::to_string(image.page) + ".png";
    const std::string remapped = work + "/imagemagick-" + std::to_string(image.page) + ".png";
    step("gfx-convert", {std::string("my-guide/") + PICTURE_PALETTE_FILES[image.page], swatch});
    ASSERT_TRUE(run_command(fitted(im, image, work) + " " + quoted(reference)));
    ASSERT_TRUE(run_command(fitted(im, image, work) + " -dither FloydSteinberg -remap " + quoted(swatch) +
                            " -type TrueColor " + quoted(remapped)));

    constexpr LeftOut POINTER_CORNER = {0, 0, 20, 20};  // the arrow and the blur's reach beyond it
    const RgbPicture fitted_image = read_rgb_picture(reference);
    const double ours = colour_error(read_rgb_picture(plain.pictures[image.page]), fitted_image, POINTER_CORNER);
    const double theirs = colour_error(read_rgb_picture(remapped), fitted_image, POINTER_CORNER);
    std::cout << "[ colour error ] " << image.guide_name << ": the guide's " << ours << ", ImageMagick's remap "
              << theirs << ": " << ours / theirs << " times\n";
    EXPECT_LE(ours, 1.15 * theirs) << plain.pictures[image.page];

    const ExpectedPicture lines =
        help_lines_at(work + "/my-guide", centres[image.page][0], centres[image.page][1], OWN_LINES[image.page]);
    for (const GuideRun* run : {&outlined, &plain}) {
      EXPECT_TRUE(snapshot_matches(run->popups[image.page], lines, Compare::Indices))
          << "the popup shows help.txt's lines (" << run->name << ")";
    }
  }
}

}  // namespace
