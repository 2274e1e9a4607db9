// The stand-in PC's file services find a file whatever the case of its name
// on disk, as DOS does, and measure it through the same match.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/dosfile.h>

#include "support/case_names.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;  // case records print as their names

struct NameCase {
  const char* name;
  std::vector<std::string> on_disk;  // files made in a fresh folder (parts separated by '/')
  std::string asked;                 // the name a program opens, relative to that folder
  std::string found;                 // the file it gets; "" when none matches
};

const NameCase kNameCases[] = {
    {"ExactName", {"KURZ.TPA"}, "KURZ.TPA", "KURZ.TPA"},
    {"LowerCaseOnDisk", {"kurz.tpa"}, "KURZ.TPA", "kurz.tpa"},
    {"MixedCaseOnDisk", {"Screen.Tsc"}, "SCREEN.TSC", "Screen.Tsc"},
    {"UpperCaseOnDiskLowerAsked", {"TT.TF8"}, "tt.tf8", "TT.TF8"},
    {"ExactWinsOverFolded", {"rolle.tim", "ROLLE.TIM"}, "ROLLE.TIM", "ROLLE.TIM"},
    {"FirstInByteOrderAmongSeveral", {"b5.tsc", "B5.tsc"}, "B5.TSC", "B5.tsc"},
    {"FolderPartFoldedToo", {"Data/Pics/hlddef.tsc"}, "DATA/PICS/HLDDEF.TSC", "Data/Pics/hlddef.tsc"},
    {"NoMatch", {"STD.TPA"}, "HLDPAL.TPA", ""},
    {"LongerNameIsNoMatch", {"STD.TPAX"}, "STD.TPA", ""},
    {"DigitsAndPunctuationUnfolded", {"new-1.tsc"}, "NEW_1.TSC", ""},
};

class DosNames : public testing::TestWithParam<NameCase> {};

TEST_P(DosNames, OpenFindsTheFileWhateverItsCase) {
  const NameCase& c = GetParam();
  const fs::path dir = make_temp_dir("names");
  for (const std::string& file : c.on_disk) {
    fs::create_directories((dir / file).parent_path());
    ASSERT_TRUE(write_file((dir / file).string(), file));  // each file holds its own name
  }
  const std::string asked = (dir / c.asked).string();
  std::FILE* opened = pc::dos_fopen(asked.c_str(), "rb");
  if (c.found.empty()) {
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(pc::file_length(asked.c_str()), -1);
    EXPECT_EQ(pc::dos_path(asked.c_str()), asked) << "an unmatched name is left as it was";
    if (opened != nullptr) std::fclose(opened);
    return;
  }
  ASSERT_NE(opened, nullptr);
  char text[64] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, opened);
  std::fclose(opened);
  EXPECT_EQ(std::string(text, got), c.found);
  EXPECT_EQ(pc::file_length(asked.c_str()), static_cast<int32_t>(c.found.size()));
  EXPECT_EQ(pc::dos_path(asked.c_str()), (dir / c.found).string());
}

INSTANTIATE_TEST_SUITE_P(Names, DosNames, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Relative names count from the current folder, as the guide's do.
TEST(DosNamesRelative, FindsAFileOfTheCurrentFolder) {
  const fs::path dir = make_temp_dir("relative");
  ASSERT_TRUE(write_file((dir / "newgame.tpa").string(), "palette"));
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const int32_t length = pc::file_length("NEWGAME.TPA");
  const std::string path = pc::dos_path("NEWGAME.TPA");
  fs::current_path(before);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(path, "newgame.tpa");
}

TEST(DosNamesRelative, NullAndEmptyNamesOpenNothing) {
  EXPECT_EQ(pc::dos_fopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(pc::dos_fopen("", "rb"), nullptr);
  EXPECT_EQ(pc::file_length(nullptr), -1);
  EXPECT_EQ(pc::dos_path(""), "");
}

}  // namespace
