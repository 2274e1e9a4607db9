// Picture files: show_picture_file's extension rules, exit status 255 and
// guards; the five loaders on good, missing, empty, short and hostile files
// (lying headers, over 65535 bytes, base names over 77 characters); the
// show operations on both screens; picture blocks.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>

#include "support/adapter_access.h"
#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Multiplying by 7 makes neighbouring bytes differ, and because 320 * 7 leaves 192 modulo 256,
// each row starts on another value than the row above. A picture shifted by one pixel or one row
// therefore fails to compare equal. Different seeds change every pixel, so two pictures in one
// test can't be confused.
Bytes picture_bytes(uint8_t seed) {
  Bytes b(64000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + seed) % 256);
  return b;
}

// 768 bytes are 256 colours of three components each. The modulo keeps every component in 0..63,
// the range of a VGA DAC component, so the bytes read back from the DAC can be compared with the
// file unchanged.
Bytes palette_bytes(uint8_t seed) {
  Bytes b(768);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i + seed) % 64);
  return b;
}

// A Sprite record whose header says width x height, with `pixels` pixel bytes behind it.
Bytes sprite_bytes(uint16_t width, uint16_t height, size_t pixels) {
  // The header holds each size minus one, low byte first: a width of 300 becomes 299, stored as
  // 0x2B, 0x01. The pixel count is a separate argument, so a test can build a header that promises
  // more than follows.
  Bytes b{static_cast<uint8_t>((width - 1) & 0xFF), static_cast<uint8_t>((width - 1) >> 8),
          static_cast<uint8_t>((height - 1) & 0xFF), static_cast<uint8_t>((height - 1) >> 8)};
  // Values run from 1 to 200 and never reach 0, so no pixel is transparent unless a test sets one
  // to 0 itself.
  for (size_t i = 0; i < pixels; ++i) b.push_back(static_cast<uint8_t>(1 + i % 200));
  return b;
}

// The left operand is taken by value, so the append works on a copy and the caller's bytes stay as
// they were.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test runs in a directory of its own, which holds the files it writes.
class PictureFiles : public FreshMachine {
 protected:
  void SetUp() override {
    // The base set-up comes first because the grey fill below already draws on the machine's
    // screen.
    FreshMachine::SetUp();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    // A parameterized test's name has the form Test/Case. Left in, the slash would split the
    // directory name into two path levels.
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // the tests of one process apart.
    dir = fs::temp_directory_path() / ("picfile-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // This must be read before the change of directory, since TearDown goes back to it.
    previous = fs::current_path();
    fs::current_path(dir);
    // A screen of 3s differs from an empty one, so tests can tell pixels that were left alone
    // (still 3) from pixels written as 0.
    std::vector<uint8_t> grey(64000, 3);
    blit_copy(0, 0, 320, 200, grey.data(), DIR_DRAW);
  }
  void TearDown() override {
    // The test leaves the directory before deleting it, as some systems refuse to remove a current
    // directory.
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  static void write_file(const std::string& name, const Bytes& bytes) {
    // Binary mode keeps a byte of value 10 from being turned into a line ending. The stream closes
    // when the function returns, so the file is complete before a loader opens it. Names are
    // relative and land in the test's own directory.
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes screen() {
    // This reads the linear layout, one byte per pixel in row order. After set_unchained_mode the
    // tests read pixels back through the unchained functions instead.
    Bytes s(64000);
    pc::read_bytes(pc::VIDEO_SEGMENT, 0, s.data(), s.size());
    return s;
  }
  // The exit status show_picture_file ended the program with, or -1 if it returned.
  static int exit_status_of(const char* path) {
    // The program's end arrives as a thrown pc::ProgramExit, which lets the test outlive it. Any
    // other exception passes through and fails the test.
    try {
      show_picture_file(path);
    } catch (const pc::ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }
  // n pixels of row y of the linear screen from column x.
  static Bytes get_pixel_row(int y, int n, int x = 0) {
    // screen() builds a new vector on each call, so both iterators must come from this one copy. x
    // + n should stay within 320, or the result runs on into the next row.
    const Bytes s = screen();
    return Bytes(s.begin() + y * 320 + x, s.begin() + y * 320 + x + n);
  }
  fs::path dir, previous;
};

// shown says whether the file's bytes must reach the screen. If false, the call must still return
// normally and change nothing.
struct ExtensionCase {
  const char* name;
  const char* path;
  bool shown;
};

class Extensions : public PictureFiles, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(Extensions, LastThreeCharactersChooseTheFormat) {
  const ExtensionCase& c = GetParam();
  const Bytes picture = picture_bytes(9);
  // The file is written for every case, so a picture that isn't shown was turned down for its name
  // and not because it was missing. It has exactly 64000 bytes and no palette, which is why the
  // colours must stay the same in both outcomes.
  write_file(c.path, picture);
  const Bytes before = screen(), colours = dac_bytes();
  EXPECT_EQ(exit_status_of(c.path), -1);
  EXPECT_EQ(screen(), c.shown ? picture : before);
  EXPECT_EQ(dac_bytes(), colours);
}

// Each false row breaks the match at one point: the first, middle or last of the three letters, or
// a name too short to have three. picTSC is shown although it has no dot, so the dot plays no
// part.
const ExtensionCase kExtensions[] = {
    {"UpperCase", "PIC.TSC", true},    {"LowerCase", "pic.tsc", true},         {"Mixed", "pic.tSc", true},
    {"NoDot", "picTSC", true},         {"NotStartingWithT", "pic.BSC", false}, {"WrongMiddle", "pic.TPC", false},
    {"UnknownLast", "pic.TSX", false}, {"Text", "notes.txt", false},           {"ShorterThanThree", "TS", false},
};

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row must follow that.
INSTANTIATE_TEST_SUITE_P(Paths, Extensions, testing::ValuesIn(kExtensions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, UnmeasurableFileEndsTheProgramWith255WhateverItsExtension) {
  // missing.xyz has an extension that would be ignored if the file existed, yet it also ends the
  // program: the size is asked for before the extension is looked at.
  for (const char* path : {"missing.TSC", "missing.xyz", "no/such/dir/a.TPA"}) {
    EXPECT_EQ(exit_status_of(path), 255) << path;
  }
  EXPECT_EQ(exit_status_of(nullptr), 255);
  EXPECT_EQ(pc::vga_registers().mode, 0x13) << "the video mode is not changed";
}

TEST_F(PictureFiles, TpsShowsPictureAndPaletteTpaOnlyThePalette) {
  // Together they make 64768 bytes, with the palette starting at offset 64000.
  const Bytes picture = picture_bytes(1), palette = palette_bytes(5);
  write_file("a.tps", picture + palette);
  show_picture_file("a.tps");
  EXPECT_EQ(screen(), picture);
  EXPECT_EQ(dac_bytes(), palette);

  // Seeds 5 and 33 give palettes that differ in every byte, so the last check can't pass on
  // colours left from the first file.
  const Bytes other = palette_bytes(33);
  write_file("b.TPA", other);
  show_picture_file("b.TPA");
  EXPECT_EQ(screen(), picture);
  EXPECT_EQ(dac_bytes(), other);
}

TEST_F(PictureFiles, ShortFilesWriteWhatTheyHoldAndNoMadeUpColours) {
  const Bytes colours = dac_bytes();
  // The file ends long before offset 64000, where a palette would start. Only the first 100 pixels
  // change and the rest keep the 3 from SetUp.
  write_file("short.TPS", Bytes(100, 77));
  show_picture_file("short.TPS");
  Bytes want(64000, 3);
  std::fill(want.begin(), want.begin() + 100, 77);
  EXPECT_EQ(screen(), want);
  EXPECT_EQ(dac_bytes(), colours) << "a palette that is not there loads nothing";

  write_file("ten.TPA", Bytes(31, 21));  // ten whole entries and one byte
  show_picture_file("ten.TPA");
  Bytes ten = colours;
  // 31 / 3 gives ten whole entries, bytes 0 to 29. The single byte left over belongs to an
  // eleventh colour, which must stay as it was.
  std::fill(ten.begin(), ten.begin() + 30, 21);
  EXPECT_EQ(dac_bytes(), ten);
}

TEST_F(PictureFiles, SpriteFilesNeedALoadBufferThatHoldsThem) {
  const Bytes sprite = sprite_bytes(10, 5, 50);
  write_file("s.TIM", sprite);
  const Bytes before = screen();
  show_picture_file("s.TIM");
  EXPECT_EQ(screen(), before) << "no sprite_load_buffer: nothing drawn";

  // The file has 4 + 50 = 54 bytes, so this buffer is too small by exactly one. The 0xAB fill
  // shows that not even a part of the file was read into it.
  Bytes small(53, 0xAB);
  set_sprite_load_buffer(small.data(), small.size());
  show_picture_file("s.TIM");
  EXPECT_EQ(screen(), before) << "the file does not fit the buffer";
  EXPECT_EQ(small, Bytes(53, 0xAB));

  Bytes buffer(65535, 0);
  set_sprite_load_buffer(buffer.data(), buffer.size());
  show_picture_file("s.TIM");
  // Row r of the sprite starts at 4 + 10 * r: row 0 covers bytes 4 to 13 and row 4 covers bytes 44
  // to 53.
  EXPECT_EQ(get_pixel_row(0, 10), Bytes(sprite.begin() + 4, sprite.begin() + 14));
  EXPECT_EQ(get_pixel_row(4, 10), Bytes(sprite.begin() + 44, sprite.begin() + 54));
  EXPECT_EQ(screen()[5 * 320], 3) << "5 rows only";
}

TEST_F(PictureFiles, SpriteFilesWhoseHeaderLiesAreNotDrawn) {
  // The buffer is large enough for all four files, so its size can't be the reason they are turned
  // down.
  Bytes buffer(65535, 0xCD);
  set_sprite_load_buffer(buffer.data(), buffer.size());
  const Bytes before = screen(), colours = dac_bytes();
  write_file("lie.TIM", sprite_bytes(200, 200, 100));                 // promises 40000 pixels
  // The palette is counted from the end of the file: 821 - 768 - 4 leaves 49 pixels where the
  // header asks for 50. The palette must not load either when the sprite is refused.
  write_file("lie.TPI", sprite_bytes(10, 5, 49) + palette_bytes(2));  // one pixel short
  write_file("tiny.TPI", Bytes(700, 1));                              // shorter than its palette
  write_file("hdr.TIM", Bytes{0, 0});                                 // not even a header
  for (const char* path : {"lie.TIM", "lie.TPI", "tiny.TPI", "hdr.TIM"}) {
    show_picture_file(path);
    EXPECT_EQ(screen(), before) << path;
    EXPECT_EQ(dac_bytes(), colours) << path;
  }
  EXPECT_EQ(buffer, Bytes(65535, 0xCD)) << "nothing read into the buffer";
}

TEST_F(PictureFiles, TpiDrawsItsSpriteThenLoadsTheLastPalette) {
  // The buffer holds only the sprite's 54 bytes while the file has 822. The test thus also shows
  // that the palette needs no room in the load buffer.
  Bytes buffer(4 + 50, 0);
  set_sprite_load_buffer(buffer.data(), buffer.size());
  const Bytes sprite = sprite_bytes(10, 5, 50), palette = palette_bytes(40);
  write_file("p.tpi", sprite + palette);
  show_picture_file("p.tpi");
  EXPECT_EQ(get_pixel_row(2, 10), Bytes(sprite.begin() + 24, sprite.begin() + 34));
  EXPECT_EQ(dac_bytes(), palette);
}

// ---------------------------------------------------------------------------
// Loaders.
// ---------------------------------------------------------------------------

TEST_F(PictureFiles, MissingFilesGiveNullOrAnUnfilledBlockAsEachLoaderDoes) {
  EXPECT_EQ(load_tim("none"), nullptr);
  EXPECT_EQ(load_tps("none"), nullptr);
  EXPECT_EQ(load_tpi("none"), nullptr);
  // Unlike the three loaders above, load_tsc and load_tpa return a zeroed block for a missing
  // file. Callers can't detect the failure from the pointer, and they still have to free the
  // block.
  uint8_t* tsc = load_tsc("none");
  ASSERT_NE(tsc, nullptr);
  EXPECT_EQ(Bytes(tsc, tsc + 64000), Bytes(64000, 0));
  free_picture(tsc);
  uint8_t* tpa = load_tpa("none");
  ASSERT_NE(tpa, nullptr);
  EXPECT_EQ(Bytes(tpa, tpa + 768), Bytes(768, 0));
  free_picture(tpa);
}

TEST_F(PictureFiles, LoadersReturnTheWholeFile) {
  const Bytes picture = picture_bytes(4), palette = palette_bytes(8), sprite = sprite_bytes(10, 5, 50);
  write_file("g.TSC", picture);
  write_file("g.TPA", palette);
  write_file("g.TPS", picture + palette);
  write_file("g.TIM", sprite);
  write_file("g.TPI", sprite + palette);
  // A block carries no length of its own, so the size of want decides how many bytes are compared.
  struct Loaded {
    uint8_t* block;
    Bytes want;
  };
  // The loaders take the base name and add the extension themselves, so the single name "g"
  // reaches five different files.
  for (const Loaded& l :
       {Loaded{load_tsc("g"), picture}, Loaded{load_tpa("g"), palette}, Loaded{load_tps("g"), picture + palette},
        Loaded{load_tim("g"), sprite}, Loaded{load_tpi("g"), sprite + palette}}) {
    ASSERT_NE(l.block, nullptr);
    EXPECT_EQ(Bytes(l.block, l.block + l.want.size()), l.want);
    free_picture(l.block);
  }
}

// file has to be "h" plus the extension that loader adds, because the test always passes "h".
struct HostileCase {
  const char* name;
  const char* file;
  Bytes bytes;
  uint8_t* (*loader)(const char*);
};

class HostileFiles : public PictureFiles, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFiles, AreRefusedWithNull) {
  write_file(GetParam().file, GetParam().bytes);
  EXPECT_EQ(GetParam().loader("h"), nullptr);
}

// The sizes sit close to the limits. TimOver65535 is 4 + 65532 = 65536 bytes, one too many.
// TimHugeHeader stands for 65536 x 65536 pixels, a product that wraps to 0 in 32 bits and would
// then look as if it fitted. TpiHeaderPromisesMore has 821 bytes where its header and palette need
// 822.
const HostileCase kHostile[] = {
    {"EmptyTps", "h.TPS", {}, load_tps},
    {"EmptyTim", "h.TIM", {}, load_tim},
    {"EmptyTpi", "h.TPI", {}, load_tpi},
    {"TpsOver65535", "h.TPS", Bytes(65536, 1), load_tps},
    {"TimOver65535", "h.TIM", sprite_bytes(256, 256, 65532), load_tim},
    {"TpiOver65535", "h.TPI", sprite_bytes(100, 100, 10000) + Bytes(60000, 1), load_tpi},
    {"TimHeaderPromisesMore", "h.TIM", sprite_bytes(255, 255, 1000), load_tim},
    {"TimHugeHeader", "h.TIM", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, load_tim},
    {"TimShorterThanHeader", "h.TIM", Bytes{3, 0, 3}, load_tim},
    {"TpiHeaderPromisesMore", "h.TPI", sprite_bytes(10, 5, 50) + Bytes(767, 0), load_tpi},
    {"TpiShorterThanPalette", "h.TPI", Bytes(600, 0), load_tpi},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFiles, BaseNamesOver77CharactersAreRefused) {
  const std::string longest(77, 'n'), too_long(78, 'n');
  for (const char* extension : {".TSC", ".TPA", ".TPS", ".TIM", ".TPI"}) {
    // Each file has 64768 bytes and a header for a single pixel, which satisfies all five loaders.
    // Both names exist on disk, so the length of the name is the only difference between them.
    write_file(longest + extension, sprite_bytes(1, 1, 64000 + 768 - 4));
    write_file(too_long + extension, sprite_bytes(1, 1, 64000 + 768 - 4));
  }
  for (auto loader : {load_tsc, load_tpa, load_tps, load_tim, load_tpi}) {
    // Null is telling even for load_tsc and load_tpa, which return a block when a file is merely
    // missing.
    EXPECT_EQ(loader(too_long.c_str()), nullptr);
    uint8_t* block = loader(longest.c_str());
    EXPECT_NE(block, nullptr);
    free_picture(block);
  }
  EXPECT_EQ(load_tsc(nullptr), nullptr);
}

TEST_F(PictureFiles, ShortTpsBlockIsPaddedSoShowTpsStaysInside) {
  write_file("s.TPS", Bytes(100, 9));
  uint8_t* block = load_tps("s");
  ASSERT_NE(block, nullptr);
  show_tps(block);  // reads 64000 pixels and a palette at 64000: all inside the block
  Bytes want(64000, 0);
  std::fill(want.begin(), want.begin() + 100, 9);
  EXPECT_EQ(screen(), want);
  // The palette area of the block is zero padding, and show_tps loads it as 256 black entries.
  // This differs from show_picture_file, which leaves the colours alone when a short file has no
  // palette.
  EXPECT_EQ(dac_bytes(), Bytes(768, 0));
  free_picture(block);
}

// ---------------------------------------------------------------------------
// Show operations.
// ---------------------------------------------------------------------------

TEST_F(PictureFiles, ShowTpiLoadsThePaletteBehindTheSpritesPixels) {
  // 4 header bytes, 50 pixels and 768 palette bytes make 822, so the palette begins at offset 54.
  // show_tpi has to work that offset out from the header, since it is given no length.
  Bytes block = sprite_bytes(10, 5, 50) + palette_bytes(17);
  ASSERT_EQ(block.size(), 822u);
  show_tpi(100, 20, block.data(), DRAW_COPY);
  EXPECT_EQ(dac_bytes(), Bytes(block.begin() + 54, block.begin() + 822));
  EXPECT_EQ(get_pixel_row(20, 10, 100), Bytes(block.begin() + 4, block.begin() + 14));

  set_unchained_mode();
  Bytes other = sprite_bytes(10, 5, 50) + palette_bytes(44);
  show_tpi_unchained(100, 20, other.data(), DRAW_COPY);
  EXPECT_EQ(dac_bytes(), Bytes(other.begin() + 54, other.begin() + 822));
  // (109, 24) is the bottom right corner, 100 + 9 and 20 + 4, and its pixel is the last one before
  // the palette: 4 + 49 = 53.
  EXPECT_EQ(get_pixel_unchained(109, 24), other[53]);
}

TEST_F(PictureFiles, ShowTpaAndItsUnchainedNameLoadTheSameColours) {
  Bytes palette = palette_bytes(12);
  show_tpa(palette.data());
  const Bytes linear = dac_bytes();
  show_tpa(nullptr);  // a loader's null shows nothing
  set_unchained_mode();
  // All colours are set to 0 first, so the comparison below can't succeed on what show_tpa left in
  // the DAC.
  Bytes zero(768, 0);
  show_tpa_unchained(zero.data());
  show_tpa_unchained(palette.data());
  EXPECT_EQ(dac_bytes(), linear);
  EXPECT_EQ(linear, palette);
}

TEST_F(PictureFiles, WholePicturesShowOnBothScreens) {
  Bytes picture = picture_bytes(2), tps = picture_bytes(3) + palette_bytes(6);
  show_tsc(picture.data());
  EXPECT_EQ(screen(), picture);
  show_tps(tps.data());
  EXPECT_EQ(screen(), Bytes(tps.begin(), tps.begin() + 64000));
  EXPECT_EQ(dac_bytes(), Bytes(tps.begin() + 64000, tps.end()));

  set_unchained_mode();
  show_tsc_unchained(picture.data());
  // The unchained screen spreads its pixels over four planes, so the picture is captured back into
  // row order before it is compared.
  Bytes captured(64000);
  blit_copy_unchained(0, 0, 320, 200, captured.data(), DIR_CAPTURE);
  EXPECT_EQ(captured, picture);
  show_tps_unchained(tps.data());
  blit_copy_unchained(0, 0, 320, 200, captured.data(), DIR_CAPTURE);
  EXPECT_EQ(captured, Bytes(tps.begin(), tps.begin() + 64000));

  Bytes sprite = sprite_bytes(3, 2, 6);
  // Byte 5 is the second pixel of the top row. There the picture shown just before must remain
  // visible, while byte 4 is not 0 and covers it.
  sprite[5] = 0;
  show_tim_unchained(0, 0, sprite.data(), DRAW_KEYED);
  EXPECT_EQ(get_pixel_unchained(0, 0), sprite[4]);
  EXPECT_EQ(get_pixel_unchained(1, 0), tps[1]) << "keyed: 0 is transparent";
}

TEST_F(PictureFiles, PictureBlocksHoldTheirSizes) {
  uint8_t* plain = alloc_picture();
  uint8_t* padded = alloc_picture_padded();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(padded, nullptr);
  // Writing up to the last promised byte, 64000 and 64010, lets a memory checker catch a block
  // that is too small. Each block then goes back through the free function that matches its
  // allocator.
  std::fill(plain, plain + 64000, 1);
  std::fill(padded, padded + 64010, 2);
  free_picture(plain);
  free_picture_padded(padded);
  free_picture(nullptr);
}

}  // namespace
