// Scan-out: the picture the adapter shows in mode 0x13, in the unchained
// layout with pages, line width and pel panning, and in the planar modes.

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>

#include "support/adapter_access.h"

using namespace dosgfx;

namespace {

void pel_pan(uint8_t value) {
  (void)pc::inb(vga::INPUT_STATUS_1);
  pc::outb(vga::ATTR_PORT, vga::ATTR_PALETTE_SOURCE | vga::ATTR_PEL_PANNING);
  pc::outb(vga::ATTR_PORT, value);
}

// The CRT controller takes a new start address at the next retrace start
// and shows it from that retrace's end: 15 ms covers both.
void let_the_next_retrace_pass() { pc::delay_ms(15); }

// Mode 0x13 turned into the unchained layout, as the library does it.
void set_unchained() {
  const auto& r = pc::vga_registers();
  out_gc(vga::GC_MODE, r.gc[vga::GC_MODE] & 0xEF);
  out_gc(vga::GC_MISC, r.gc[vga::GC_MISC] & 0xFD);
  out_seq(vga::SEQ_MEMORY_MODE, (r.seq[vga::SEQ_MEMORY_MODE] & 0xF7) | 0x04);
  out_crtc(vga::CRTC_UNDERLINE, r.crtc[vga::CRTC_UNDERLINE] & 0xBF);
  out_crtc(vga::CRTC_MODE_CONTROL, r.crtc[vga::CRTC_MODE_CONTROL] | 0x40);
}

// A pixel on unchained page `page`, line width `pitch` bytes.
void put_unchained(int page, int pitch, int x, int y, uint8_t colour) {
  out_seq(vga::SEQ_MAP_MASK, static_cast<uint8_t>(1 << (x & 3)));
  pc::write_byte(static_cast<uint16_t>(pc::VIDEO_SEGMENT + page * 0x400), static_cast<uint16_t>(y * pitch + x / 4),
                 colour);
}

uint8_t at(const pc::Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; }

class ScanOut : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    bios_set_mode(0x13);
    pc::delay_ms(5);  // out of frame 0's retrace: register changes show at once in mid-frame
  }
};

TEST_F(ScanOut, ModeThirteenShowsTheLinearWindowInTheDacsColours) {
  std::vector<uint8_t> screen(64000);
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i * 7 + i / 320);
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
  set_dac_entry(screen[321], 63, 32, 1);

  const pc::Picture picture = pc::scan_out();
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(picture.pixels, screen);
  EXPECT_EQ(picture.dac, pc::vga_registers().dac);

  std::vector<uint32_t> argb(64000);
  int width = 0, height = 0;
  ASSERT_TRUE(pc::scan_out_argb(argb, &width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(argb[321], 0xFFFF8204u);  // 63 -> 255, 32 -> 130, 1 -> 4
  for (size_t i = 0; i < screen.size(); i += 997) {
    const uint8_t* e = &picture.dac[screen[i] * 3];
    const uint32_t want = 0xFF000000u | (pc::widen_dac(e[0]) << 16) | (pc::widen_dac(e[1]) << 8) | pc::widen_dac(e[2]);
    EXPECT_EQ(argb[i], want) << "pixel " << i;
  }
}

TEST_F(ScanOut, ModeThirteenStartAddressMovesThePictureByFourBytesAUnit) {
  std::vector<uint8_t> screen(65536);
  std::iota(screen.begin(), screen.end(), 0);
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
  out_crtc(vga::CRTC_START_LOW, 80);  // one line of 320 bytes further on
  let_the_next_retrace_pass();
  const pc::Picture picture = pc::scan_out();
  EXPECT_EQ(at(picture, 0, 0), screen[320]);
  EXPECT_EQ(at(picture, 5, 199), screen[200 * 320 + 5]);
  std::vector<uint32_t> argb(64000);
  ASSERT_TRUE(pc::scan_out_argb(argb, nullptr, nullptr));
  EXPECT_EQ(argb[199 * 320 + 5] & 0xFF, pc::widen_dac(picture.dac[at(picture, 5, 199) * 3 + 2]));
}

// The start address is latched at the start of a vertical retrace: the
// frame in progress and the retrace itself still show the old one, the
// frame after the retrace the new one; a write during a retrace waits for
// the following one. During a retrace the screen keeps the frame before it,
// panning included. Hosts see the change as a new generation.
TEST_F(ScanOut, StartAddressShowsFromTheEndOfTheNextRetrace) {
  std::vector<uint8_t> screen(65536);
  std::iota(screen.begin(), screen.end(), 0);
  pc::write_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
  auto first_pixel = [] { return at(pc::scan_out(), 0, 0); };
  const uint64_t retrace = pc::frame_start_us(2);

  pc::delay_ms(20);                  // mid-frame 1
  out_crtc(vga::CRTC_START_LOW, 1);  // four pixels on
  EXPECT_EQ(pc::crtc_start_address(), 1);
  EXPECT_EQ(first_pixel(), 0) << "in the frame it was written in";
  const uint64_t generation = pc::display_generation();
  pc::host().sleep_until(retrace);
  EXPECT_EQ(first_pixel(), 0) << "at the retrace's start";
  pc::host().sleep_until(retrace + pc::RETRACE_US - 1);
  EXPECT_EQ(first_pixel(), 0) << "during the retrace";
  EXPECT_EQ(pc::display_generation(), generation);
  pc::host().sleep_until(retrace + pc::RETRACE_US);
  EXPECT_NE(pc::display_generation(), generation);
  EXPECT_EQ(first_pixel(), 4) << "in the frame after the retrace";

  pc::host().sleep_until(pc::frame_start_us(3) + 10);  // inside the next retrace
  out_crtc(vga::CRTC_START_LOW, 2);
  pc::host().sleep_until(pc::frame_start_us(4) - 1);
  EXPECT_EQ(first_pixel(), 4) << "a write during a retrace missed that retrace's latch";
  pc::host().sleep_until(pc::frame_start_us(4));
  pel_pan(2);  // one pixel; panning written during a retrace shows with the frame after it
  EXPECT_EQ(first_pixel(), 4) << "the frame before the retrace, panning and all";
  pc::host().sleep_until(pc::frame_start_us(4) + pc::RETRACE_US);
  EXPECT_EQ(first_pixel(), 9);
  pel_pan(0);  // in mid-frame panning shows at once
  EXPECT_EQ(first_pixel(), 8);

  out_crtc(vga::CRTC_START_LOW, 3);  // written twice in one frame: the last value counts
  out_crtc(vga::CRTC_START_LOW, 5);
  let_the_next_retrace_pass();
  EXPECT_EQ(first_pixel(), 20);
}

TEST_F(ScanOut, UnchainedLayoutShowsThePageTheStartAddressNames) {
  set_unchained();
  out_seq(vga::SEQ_MAP_MASK, 0x0F);
  for (int page = 0; page < 4; ++page) {
    put_unchained(page, 80, 5, 1, static_cast<uint8_t>(10 + page));
    put_unchained(page, 80, 319, 199, static_cast<uint8_t>(20 + page));
  }
  for (int page = 0; page < 4; ++page) {
    out_crtc(vga::CRTC_START_HIGH, static_cast<uint8_t>(page * 0x40));
    let_the_next_retrace_pass();
    const pc::Picture picture = pc::scan_out();
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    EXPECT_EQ(at(picture, 5, 1), 10 + page);
    EXPECT_EQ(at(picture, 319, 199), 20 + page);
    EXPECT_EQ(at(picture, 4, 1), 0);
  }
}

TEST_F(ScanOut, UnchainedOffsetAndPelPanningScrollTheView) {
  set_unchained();
  out_crtc(vga::CRTC_OFFSET, 80);  // lines of 160 bytes: a picture 640 pixels wide
  for (int x = 0; x < 16; ++x) put_unchained(0, 160, x, 2, static_cast<uint8_t>(x + 1));
  put_unchained(0, 160, 400, 3, 99);
  pc::Picture picture = pc::scan_out();
  EXPECT_EQ(at(picture, 0, 2), 1);
  EXPECT_EQ(at(picture, 15, 2), 16);

  pel_pan(2);  // pel panning counts half pixels in 256-colour mode
  picture = pc::scan_out();
  EXPECT_EQ(at(picture, 0, 2), 2);
  EXPECT_EQ(at(picture, 14, 2), 16);
  pel_pan(6);
  EXPECT_EQ(at(pc::scan_out(), 0, 2), 4);

  pel_pan(0);
  out_crtc(vga::CRTC_START_LOW, 25);  // 100 pixels to the right
  let_the_next_retrace_pass();
  picture = pc::scan_out();
  EXPECT_EQ(at(picture, 300, 3), 99);
  EXPECT_EQ(at(picture, 0, 2), 0);
}

TEST_F(ScanOut, PlanarModeShowsAttributePaletteEntriesOfTheFourPlanes) {
  bios_set_mode(0x12);
  // Colour 6 at pixels 8..15 of line 1: planes 1 and 2 set in byte 80 + 1.
  pc::set_plane_byte(1, 81, 0xFF);
  pc::set_plane_byte(2, 81, 0xFF);
  pc::set_plane_byte(0, 81, 0x80);  // pixel 8 becomes colour 7
  pc::Picture picture = pc::scan_out();
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_EQ(at(picture, 8, 1), 7);
  EXPECT_EQ(at(picture, 9, 1), 20);  // the BIOS maps colour 6 to DAC entry 20 (brown)
  EXPECT_EQ(at(picture, 16, 1), 0);
  EXPECT_EQ(picture.dac[20 * 3 + 1], 21);

  pel_pan(1);
  picture = pc::scan_out();
  EXPECT_EQ(at(picture, 7, 1), 7);
  EXPECT_EQ(at(picture, 14, 1), 20);
  EXPECT_EQ(at(picture, 15, 1), 0);

  // Color Select bits 2..3 supply DAC index bits 6..7.
  pc::outb(vga::ATTR_PORT, vga::ATTR_PALETTE_SOURCE | vga::ATTR_COLOR_SELECT);
  pc::outb(vga::ATTR_PORT, 0x04);
  EXPECT_EQ(at(pc::scan_out(), 14, 1), 64 + 20);
}

TEST_F(ScanOut, PlanarLowResolutionModeIsDoubleScanned) {
  bios_set_mode(0x0D);
  pc::set_plane_byte(3, 40 * 199 + 39, 0x01);  // last pixel, colour 8
  const pc::Picture picture = pc::scan_out();
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  EXPECT_EQ(at(picture, 319, 199), 0x10);  // the 200-line palette maps 8 to entry 0x10
  EXPECT_EQ(picture.dac[0x10 * 3], 21);
}

TEST_F(ScanOut, ClearingThePaletteSourceBitBlanksThePicture) {
  pc::write_byte(pc::VIDEO_SEGMENT, 0, 5);
  (void)pc::inb(vga::INPUT_STATUS_1);
  pc::outb(vga::ATTR_PORT, vga::ATTR_PEL_PANNING);  // index without the palette-source bit
  const pc::Picture picture = pc::scan_out();
  EXPECT_EQ(at(picture, 0, 0), 0);
  pc::outb(vga::ATTR_PORT, 0);
  pc::outb(vga::ATTR_PORT, vga::ATTR_PALETTE_SOURCE);
  EXPECT_EQ(at(pc::scan_out(), 0, 0), 5);
}

TEST_F(ScanOut, TextModeHasNoPicture) {
  bios_set_mode(0x03);
  EXPECT_FALSE(pc::graphics_active());
  const pc::Picture picture = pc::scan_out();
  EXPECT_EQ(picture.width, 0);
  EXPECT_TRUE(picture.pixels.empty());
  std::vector<uint32_t> argb(64000, 7);
  int width = -1, height = -1;
  EXPECT_FALSE(pc::scan_out_argb(argb, &width, &height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(argb[0], 7u);
}

// A buffer too small for the picture is left alone; the size still comes
// back, so that the caller can make room and ask again.
TEST_F(ScanOut, TooSmallABufferGetsNothingButTheSize) {
  bios_set_mode(0x12);
  std::vector<uint32_t> argb(320 * 200, 7);
  int width = 0, height = 0;
  EXPECT_FALSE(pc::scan_out_argb(argb, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_TRUE(std::all_of(argb.begin(), argb.end(), [](uint32_t v) { return v == 7; }));
  argb.resize(static_cast<size_t>(width) * height);
  EXPECT_TRUE(pc::scan_out_argb(argb, &width, &height));
  EXPECT_EQ(argb[0], 0xFF000000u);
}

TEST_F(ScanOut, GenerationMovesWithEverythingThePictureShows) {
  struct Change {
    const char* what;
    void (*apply)();
    bool moves;
  };
  const Change changes[] = {
      {"memory write", [] { pc::write_byte(pc::VIDEO_SEGMENT, 0, 1); }, true},
      {"block write",
       [] {
         const uint8_t b[2] = {1, 2};
         pc::write_bytes(pc::VIDEO_SEGMENT, 8, b, 2);
       },
       true},
      {"dac entry", [] { set_dac_entry(3, 9, 9, 9); }, true},
      {"start address", [] { out_crtc(vga::CRTC_START_HIGH, 0x40); }, true},
      {"offset", [] { out_crtc(vga::CRTC_OFFSET, 80); }, true},
      {"pel panning", [] { pel_pan(2); }, true},
      {"mode set", [] { bios_set_mode(0x13); }, true},
      {"memory read", [] { (void)pc::read_byte(pc::VIDEO_SEGMENT, 0); }, false},
      {"dac read",
       [] {
         pc::outb(vga::DAC_READ_INDEX, 3);
         (void)pc::inb(vga::DAC_DATA);
       },
       false},
      {"status read", [] { (void)pc::inb(vga::INPUT_STATUS_1); }, false},
  };
  for (const auto& change : changes) {
    const uint64_t before = pc::display_generation();
    change.apply();
    EXPECT_EQ(pc::display_generation() != before, change.moves) << change.what;
  }
}

// Every pixel of the picture and of its 32-bit form, against the pixel
// computed straight from the planes and registers, in layouts that take the
// scan-out's fast rows and layouts that do not (unaligned or wrapping
// lines, panning, the pixel mask).
struct LayoutCase {
  const char* name;
  void (*set_up)();
};

// The DAC index shown at (x, y), from the registers and planes alone.
uint8_t shown_index(int x, int y) {
  const pc::VgaRegisters& r = pc::vga_registers();
  const uint32_t start = pc::crtc_start_address();
  const uint32_t pitch = 2u * r.crtc[vga::CRTC_OFFSET];
  const int pan = (r.attr[vga::ATTR_PEL_PANNING] & 7) >> 1;
  uint8_t value;
  if (r.crtc[vga::CRTC_UNDERLINE] & vga::CRTC_UL_DWORD) {
    const uint16_t offset = static_cast<uint16_t>((start + y * pitch) * 4 + pan + x);
    value = pc::plane_byte(offset & 3, static_cast<uint16_t>(offset & ~3u));
  } else {
    const int m = x + pan;
    value = pc::plane_byte(m & 3, static_cast<uint16_t>(start + y * pitch + m / 4));
  }
  return value & r.pel_mask;
}

// Both pictures, pixel for pixel, against shown_index.
void expect_picture_as_registers_say() {
  const pc::Picture picture = pc::scan_out();
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  std::vector<uint32_t> argb(64000);
  ASSERT_TRUE(pc::scan_out_argb(argb, nullptr, nullptr));
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t index = shown_index(x, y);
      const uint8_t* e = &picture.dac[index * 3];
      const uint32_t colour =
          0xFF000000u | (pc::widen_dac(e[0]) << 16) | (pc::widen_dac(e[1]) << 8) | pc::widen_dac(e[2]);
      if ((at(picture, x, y) != index || argb[static_cast<size_t>(y) * 320 + x] != colour) && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): index " << int{at(picture, x, y)} << " want " << int{index}
                      << ", colour " << std::hex << argb[static_cast<size_t>(y) * 320 + x] << " want " << colour;
    }
  EXPECT_EQ(wrong, 0);
}

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ScanOutLayout : public ScanOut, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void TearDown() override { pc::use_wide_vectors(true); }
};

TEST_P(ScanOutLayout, ShowsEveryPixelThePlanesAndRegistersName) {
  for (unsigned p = 0; p < 4; ++p)
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a)
      pc::set_plane_byte(p, static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + p * 61 + (a >> 8)));
  pc::outb(vga::DAC_WRITE_INDEX, 0);
  for (int i = 0; i < 768; ++i) pc::outb(vga::DAC_DATA, static_cast<uint8_t>((i * 37 + i / 3) & 63));
  GetParam().set_up();
  let_the_next_retrace_pass();
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide vectors" : "without wide vectors");
    pc::use_wide_vectors(wide);
    expect_picture_as_registers_say();
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScanOutLayout,
                         ::testing::ValuesIn(std::vector<LayoutCase>{
                             {"ModeThirteen", [] {}},
                             {"ModeThirteenStartedAndPanned",
                              [] {
                                out_crtc(vga::CRTC_START_LOW, 3);
                                pel_pan(2);
                              }},
                             {"ModeThirteenWrappingPastTheWindowEnd", [] { out_crtc(vga::CRTC_START_HIGH, 0x3F); }},
                             {"Unchained", set_unchained},
                             {"UnchainedFromAnOddAddress",
                              [] {
                                set_unchained();
                                out_crtc(vga::CRTC_START_LOW, 1);
                              }},
                             {"UnchainedPanned",
                              [] {
                                set_unchained();
                                pel_pan(6);
                              }},
                             {"UnchainedWideLinesPastTheWindowEnd",
                              [] {
                                set_unchained();
                                out_crtc(vga::CRTC_OFFSET, 80);
                                out_crtc(vga::CRTC_START_HIGH, 0xC0);
                              }},
                             {"UnchainedPixelMask",
                              [] {
                                set_unchained();
                                pc::outb(vga::DAC_PEL_MASK, 0x3F);
                              }},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
