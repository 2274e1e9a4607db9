// The help-texts file: the built-in tables written and read back hold the
// same regions and lines; every limit of the tables is refused at its line;
// the lines that do not fit the popup in a font are found.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/help_text_file.h>
#include <dosgfx/app/help_texts.h>

using namespace dosgfx;

namespace {

void expect_same_tables(const HelpPages& got, const HelpPages& want) {
  for (size_t page = 0; page < want.size(); ++page) {
    ASSERT_EQ(got[page].size(), want[page].size()) << "page " << page;
    for (size_t r = 0; r < want[page].size(); ++r) {
      const HelpRegion& a = got[page][r];
      const HelpRegion& b = want[page][r];
      SCOPED_TRACE("page " + std::to_string(page) + ", region " + std::to_string(r + 1));
      EXPECT_EQ(a.x1, b.x1);
      EXPECT_EQ(a.y1, b.y1);
      EXPECT_EQ(a.x2, b.x2);
      EXPECT_EQ(a.y2, b.y2);
      ASSERT_EQ(a.line_count, b.line_count);
      // Whole records: the lines and the NULs after them.
      EXPECT_EQ(std::memcmp(a.lines, b.lines, sizeof a.lines), 0);
    }
  }
}

struct Language {
  const char* name;
  const HelpPages* pages;
};

class HelpTextRoundTrip : public testing::TestWithParam<Language> {};

TEST_P(HelpTextRoundTrip, WrittenAndReadBackHoldsTheSameTables) {
  const std::string text = format_help_texts(*GetParam().pages, "a test");
  HelpTextFile file;
  HelpTextFault fault;
  ASSERT_TRUE(parse_help_texts(text, &file, &fault)) << fault.line << ": " << fault.reason;
  expect_same_tables(file.pages(), *GetParam().pages);
  // And once more: the file written from what was read is the same file.
  EXPECT_EQ(format_help_texts(file.pages(), "a test"), text);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpTextRoundTrip,
                         testing::Values(Language{"German", &help_pages}, Language{"English", &help_pages_english}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five pages, the first with the given text after "page 0".
std::string five_pages(const std::string& page0, const std::string& head = "help-texts 1\n") {
  return head + "page 0\n" + page0 + "page 1\npage 2\npage 3\npage 4\n";
}

TEST(HelpTextFile, TakesCommentsIndentsBlankLinesCrLfAndAByteOrderMark) {
  const std::string text =
      "\xEF\xBB\xBF# made by hand\r\n\r\nhelp-texts 1\r\n  page 0\r\n\t region 0 0 319 199\r\n"
      "  |  two spaces, one kept\r\n  |\r\n  # a comment in a region\r\n  |°ä|\r\n"
      "page 1\npage 2\npage 3\npage 4";
  HelpTextFile file;
  HelpTextFault fault;
  ASSERT_TRUE(parse_help_texts(text, &file, &fault)) << fault.line << ": " << fault.reason;
  ASSERT_EQ(file.regions[0].size(), 1u);
  const HelpRegion& region = file.regions[0][0];
  EXPECT_EQ(region.x2, 319);
  EXPECT_EQ(region.y2, 199);
  ASSERT_EQ(region.line_count, 3);
  EXPECT_STREQ(region.lines[0], " two spaces, one kept");
  EXPECT_STREQ(region.lines[1], "");
  EXPECT_STREQ(region.lines[2], "\xF8\x84|");
  EXPECT_EQ(file.sources[0][0].region_line, 5);
  EXPECT_EQ(file.sources[0][0].text_lines[2], 9);
  for (int page = 1; page < HELP_PAGES; ++page) EXPECT_TRUE(file.regions[page].empty());
}

struct BrokenFile {
  const char* name;
  std::string text;
  int line;             // where the fault is said
  const char* because;  // part of the reason
};

std::string lines_numbered(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "| line " + std::to_string(k) + "\n";
  return text;
}

std::string many_regions(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "region 1 1 2 2\n| x\n";
  return text;
}

const std::vector<BrokenFile>& broken_files() {
  static const std::vector<BrokenFile> cases = {
      {"Empty", "", 1, "not a help-texts file"},
      {"OnlyComments", "# nothing\n\n", 2, "not a help-texts file"},
      {"NoFormatLine", "page 0\n", 1, "not a help-texts file"},
      {"LineBeforeFormat", "| Hallo\n", 1, "not a help-texts file"},
      {"OtherVersion", "help-texts 2\n", 1, "format 2 is not known"},
      {"UnknownStatement", five_pages("regions 1 2 3 4\n"), 3, "neither"},
      {"PageOutOfOrder", "help-texts 1\npage 1\n", 2, "page 1 where page 0 comes"},
      {"PageTwice", "help-texts 1\npage 0\npage 0\n", 3, "page 0 where page 1 comes"},
      {"PageSix", "help-texts 1\npage 0\npage 5\n", 3, "N from 0 to 4"},
      {"PageWithoutNumber", "help-texts 1\npage\n", 2, "N from 0 to 4"},
      {"FilesEndsEarly", "help-texts 1\npage 0\npage 1\n", 3, "ends before page 2"},
      {"RegionBeforePage", "help-texts 1\nregion 0 0 1 1\n", 2, "before the first 'page N'"},
      {"RegionWithThreeNumbers", five_pages("region 0 0 1\n| x\n"), 3, "'region X1 Y1 X2 Y2'"},
      {"RegionOffTheRight", five_pages("region 0 0 320 10\n| x\n"), 3, "on the screen"},
      {"RegionOffTheBottom", five_pages("region 0 0 10 200\n| x\n"), 3, "on the screen"},
      {"RegionNegative", five_pages("region -1 0 10 10\n| x\n"), 3, "on the screen"},
      {"RegionSigned", five_pages("region +1 0 10 10\n| x\n"), 3, "on the screen"},
      {"RegionNotANumber", five_pages("region 1x 0 10 10\n| x\n"), 3, "on the screen"},
      {"RegionHuge", five_pages("region 99999999999 0 10 10\n| x\n"), 3, "on the screen"},
      {"RegionUpsideDown", five_pages("region 10 10 5 20\n| x\n"), 3, "X1 <= X2"},
      {"RegionWithoutLines", five_pages("region 0 0 10 10\nregion 0 0 10 10\n| x\n"), 3, "this one none"},
      {"LastRegionWithoutLines", five_pages("region 0 0 10 10\n"), 3, "this one none"},
      {"RegionWithoutLinesBeforePage", five_pages("region 0 0 10 10\n# note\n"), 3, "this one none"},
      {"LineBeforeRegion", five_pages("| x\n"), 3, "before the first 'region"},
      {"LineAfterNewPage", "help-texts 1\npage 0\nregion 0 0 1 1\n| x\npage 1\n| y\n", 6, "before the first 'region"},
      {"ElevenLines", five_pages("region 0 0 1 1\n" + lines_numbered(11)), 14, "at most 10 help lines"},
      {"LineOf22Characters", five_pages("region 0 0 1 1\n| 1234567890123456789012\n"), 4, "longer than 21"},
      {"LineOf22WithUmlauts", five_pages("region 0 0 1 1\n| äöüäöüäöüäöüäöüäöüäöüä\n"), 4, "longer than 21"},
      {"CharacterOutsideTheCodePage", five_pages("region 0 0 1 1\n| Grüße €\n"), 4, "U+20AC '€'"},
      {"ControlCharacter", five_pages("region 0 0 1 1\n| a\tb\n"), 4, "U+0009"},
      {"NulByte", five_pages("region 0 0 1 1\n| a" + std::string(1, '\0') + "b\n"), 4, "U+0000"},
      {"NotUtf8", five_pages("region 0 0 1 1\n| gr\xFC\xDF\n"), 4, "not UTF-8 at character 3"},
      {"CutShortUtf8", five_pages("region 0 0 1 1\n| a\xC3"), 4, "not UTF-8 at character 2"},
      {"SixtyFiveRegions", five_pages(many_regions(65)), 3 + 2 * 64, "more than 64 regions"},
  };
  return cases;
}

class HelpTextRefusal : public testing::TestWithParam<BrokenFile> {};

TEST_P(HelpTextRefusal, SaysTheLineAndWhy) {
  HelpTextFile file;
  HelpTextFault fault;
  ASSERT_FALSE(parse_help_texts(GetParam().text, &file, &fault));
  EXPECT_EQ(fault.line, GetParam().line) << fault.reason;
  EXPECT_NE(fault.reason.find(GetParam().because), std::string::npos) << fault.reason;
}

INSTANTIATE_TEST_SUITE_P(Files, HelpTextRefusal, testing::ValuesIn(broken_files()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTextFile, SixtyFourRegionsAndTenLinesOf21AreTaken) {
  std::string region = "region 0 0 319 199\n";
  for (int k = 0; k < MAX_HELP_LINES; ++k) region += "| äöüäöüäöüäöüäöüäöüäöü\n";
  HelpTextFile file;
  HelpTextFault fault;
  ASSERT_TRUE(parse_help_texts(five_pages(many_regions(63) + region), &file, &fault)) << fault.reason;
  ASSERT_EQ(file.regions[0].size(), 64u);
  EXPECT_EQ(file.regions[0][63].line_count, 10);
  EXPECT_EQ(std::strlen(file.regions[0][63].lines[9]), 21u);
}

// ---- Fitting the popup -------------------------------------------------------------

// A file of one region with lines of these lengths, lines 4 onwards.
HelpTextFile lines_of(const std::vector<int>& lengths) {
  std::string region = "region 0 0 1 1\n";
  for (int length : lengths) region += "| " + std::string(static_cast<size_t>(length), 'x') + "\n";
  HelpTextFile file;
  HelpTextFault fault;
  EXPECT_TRUE(parse_help_texts(five_pages(region), &file, &fault)) << fault.reason;
  return file;
}

struct FitCase {
  const char* name;
  HelpFitGeometry geometry;
  std::vector<int> lengths;
  std::vector<int> warned;   // file lines said as warnings
  std::vector<int> refused;  // file lines refused
};

const std::vector<FitCase>& fit_cases() {
  static const std::vector<FitCase> cases = {
      // The demo data: the font 8 x 9, the scroll 178 x 124; ten lines of 21 fit exactly.
      {"DemoDataTenLinesOf21Fit", {8, 9, 178, 124}, std::vector<int>(10, 21), {}, {}},
      // Glyphs one pixel wider: 21 of them run 21 pixels past the scroll, and
      // wrap onto the screen's left edge where the popup opens at the right.
      {"WiderGlyphsRunPastTheScroll", {9, 9, 178, 124}, {20, 21, 18}, {4, 5}, {}},
      // A scroll 60 high: line 6 ends at 69, below the screen for a popup
      // against the screen's bottom.
      {"LowScrollRefusesTheLowerLines", {8, 9, 178, 60}, {1, 1, 1, 1, 1, 1, 0}, {}, {9}},
      // A narrow scroll, tall glyphs: where the popup opens against the
      // screen's bottom right, a long line wraps after two glyphs; the first
      // line's wrap stays on the screen, the tenth's does not.
      {"NarrowScrollWrapsOffTheScreen", {8, 12, 20, 112}, {21, 1, 1, 1, 1, 1, 1, 1, 1, 21}, {4}, {13}},
      // No font: nothing to measure.
      {"NoFont", {0, 0, 178, 124}, {21}, {}, {}},
  };
  return cases;
}

class HelpTextFit : public testing::TestWithParam<FitCase> {};

TEST_P(HelpTextFit, WarnsOfLinesPastTheScrollAndRefusesLinesOffTheScreen) {
  const FitCase& c = GetParam();
  std::vector<int> warned, refused;
  for (const HelpFitNote& note : check_help_fit(lines_of(c.lengths), c.geometry)) {
    (note.off_screen ? refused : warned).push_back(note.line);
    EXPECT_FALSE(note.reason.empty());
  }
  EXPECT_EQ(warned, c.warned);
  EXPECT_EQ(refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(Geometries, HelpTextFit, testing::ValuesIn(fit_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
