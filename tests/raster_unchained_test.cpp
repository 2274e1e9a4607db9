// The unchained layout: the mode switch's register changes and clear, plane
// and byte of every pixel, draw and display pages, lines, the two
// pixel-by-pixel transfers (direction 1 draws, all else captures), the
// window clear and the ROM font service.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>

#include "support/case_names.h"
#include "support/fresh_machine.h"

using namespace dosgfx;

namespace {

using test_support::PrintTo;  // case records print as their names

using Point = std::pair<int, int>;

// FreshMachine::SetUp has to run first, because the mode switch changes the registers and memory
// of the machine it prepares. Each test then begins in the unchained mode with a cleared screen.
class Unchained : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    set_unchained_mode();
  }
  // Every non-zero pixel of page 0, as (x, y).
  static std::set<Point> lit_points() {
    std::set<Point> points;
    for (uint32_t address = 0; address < 80 * 200; ++address) {
      for (unsigned plane = 0; plane < 4; ++plane) {
        if (pc::plane_byte(plane, static_cast<uint16_t>(address)) != 0) {
          // Undoes the pixel layout: one byte address spans four columns, one per plane. Address
          // 81 in plane 1 gives x = 81 % 80 * 4 + 1 = 5 and y = 81 / 80 = 1.
          points.insert({static_cast<int>(address % 80 * 4 + plane), static_cast<int>(address / 80)});
        }
      }
    }
    return points;
  }
};

using ModeSwitch = FreshMachine;

TEST_F(ModeSwitch, ChangesExactlyItsRegisterBitsAndClearsEveryPage) {
  for (unsigned plane = 0; plane < 4; ++plane) {
    // The fill makes the clear visible. It covers whole planes, not just the 16000 bytes a page
    // shows, so leftovers between pages would be counted too.
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a) pc::set_plane_byte(plane, static_cast<uint16_t>(a), 0x5A);
  }
  // A copy, not a reference, so that it keeps the old values while the switch changes the live
  // registers that `after` is bound to.
  const pc::VgaRegisters before = pc::vga_registers();
  // Moves the segment away from 0xA000 first; the check below then shows that the mode switch
  // itself puts it back.
  set_draw_page(3);
  set_unchained_mode();
  const pc::VgaRegisters& after = pc::vga_registers();

  EXPECT_EQ(video_segment, 0xA000);
  // Each mask touches one or two bits and the rest must survive. Here bit 4 (odd/even) goes off,
  // then bit 1 of Misc. In Memory Mode bit 3 (chain-4) goes off and bit 2 goes on, and the CRTC
  // leaves doubleword for byte addressing.
  EXPECT_EQ(after.gc[vga::GC_MODE], before.gc[vga::GC_MODE] & 0xEF);
  EXPECT_EQ(after.gc[vga::GC_MISC], before.gc[vga::GC_MISC] & 0xFD);
  EXPECT_EQ(after.seq[vga::SEQ_MEMORY_MODE], (before.seq[vga::SEQ_MEMORY_MODE] & 0xF7) | 0x04);
  EXPECT_EQ(after.crtc[vga::CRTC_UNDERLINE], before.crtc[vga::CRTC_UNDERLINE] & 0xBF);
  EXPECT_EQ(after.crtc[vga::CRTC_MODE_CONTROL], before.crtc[vga::CRTC_MODE_CONTROL] | 0x40);
  EXPECT_EQ(after.seq[vga::SEQ_MAP_MASK], before.seq[vga::SEQ_MAP_MASK]) << "the Map Mask is not touched";

  // Mismatches are counted and checked once, so a failed clear gives one message instead of one
  // per byte.
  size_t non_zero = 0;
  for (unsigned plane = 0; plane < 4; ++plane) {
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a) non_zero += pc::plane_byte(plane, static_cast<uint16_t>(a)) != 0;
  }
  EXPECT_EQ(non_zero, 0u);
  for (uint16_t page = 0; page < 4; ++page) {
    set_draw_page(page);
    EXPECT_EQ(get_pixel_unchained(0, 0), 0);
    EXPECT_EQ(get_pixel_unchained(319, 199), 0);
  }
}

TEST_F(Unchained, PixelLandsInPlaneXMod4AtByteY80PlusXDiv4) {
  // x = 5 gives plane 5 & 3 = 1 and byte 1 * 80 + 5 / 4 = 81. The colour 0x107 is wider than a
  // byte, and only its low byte, 7, is stored.
  put_pixel_unchained(5, 1, 0x107);
  EXPECT_EQ(pc::plane_byte(1, 81), 7);
  EXPECT_EQ(pc::vga_registers().seq[vga::SEQ_MAP_MASK], 0x02) << "Map Mask stays at the pixel's plane";
  for (unsigned plane : {0u, 2u, 3u}) EXPECT_EQ(pc::plane_byte(plane, 81), 0);

  EXPECT_EQ(get_pixel_unchained(5, 1), 7);
  EXPECT_EQ(pc::vga_registers().gc[vga::GC_READ_MAP], 1) << "Read Map Select stays at the pixel's plane";

  // x / 4 is an unsigned shift: x = -1 is column 65535, plane 3 at byte 16383.
  put_pixel_unchained(-1, 0, 9);
  // Byte 16383 is the last of page 0's 0x4000 bytes. It lies in row 204, below the visible 200
  // rows, so such a pixel is stored but not seen.
  EXPECT_EQ(pc::plane_byte(3, 16383), 9);
  EXPECT_EQ(get_pixel_unchained(-1, 0), 9);
}

struct PageCase {
  uint16_t page;
  // A page is 0x4000 bytes, or 0x400 paragraphs, so this is 0xA000 + page * 0x400.
  uint16_t segment;
  // High byte of page * 0x4000: page 3 starts at 0xC000, giving 0xC0.
  uint8_t start_high;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << "Page" << c.page; }

class Pages : public Unchained, public testing::WithParamInterface<PageCase> {};

TEST_P(Pages, DrawPageMovesTheSegmentAndShowPageTheStartAddress) {
  const PageCase& c = GetParam();
  set_draw_page(c.page);
  EXPECT_EQ(video_segment, c.segment);
  put_pixel_unchained(6, 2, 44);
  // Reads the plane directly, independent of the draw page. Pixel (6, 2) is plane 6 & 3 = 2, byte
  // 2 * 80 + 6 / 4 = 161 within its page.
  EXPECT_EQ(pc::plane_byte(2, static_cast<uint16_t>(c.page * 0x4000 + 161)), 44);
  EXPECT_EQ(get_pixel_unchained(6, 2), 44);
  if (c.page != 0) {
    set_draw_page(0);
    EXPECT_EQ(get_pixel_unchained(6, 2), 0) << "other pages untouched";
  }

  // A word written to the index port selects the register with its low byte and stores its high
  // byte there, here 0x33.
  pc::outw(vga::CRTC_INDEX, 0x3300 | vga::CRTC_START_LOW);  // a marker: Start Address Low is not written
  show_page(c.page);
  EXPECT_EQ(pc::vga_registers().crtc[vga::CRTC_START_HIGH], c.start_high);
  EXPECT_EQ(pc::vga_registers().crtc[vga::CRTC_START_LOW], 0x33);
}

INSTANTIATE_TEST_SUITE_P(Page, Pages,
                         testing::Values(PageCase{0, 0xA000, 0x00}, PageCase{1, 0xA400, 0x40},
                                         PageCase{2, 0xA800, 0x80}, PageCase{3, 0xAC00, 0xC0}),
                         [](const auto& info) { return "Page" + std::to_string(info.param.page); });

TEST_F(Unchained, ShowPageReturnsAtTheStartOfTheNextRetrace) {
  // Starting inside a retrace matters: a show_page that only waited for the retrace bit to be set
  // would return at once, and the last check would fail.
  wait_vretrace();  // now inside a retrace
  const uint64_t during = pc::host().now_us();
  show_page(2);
  const uint64_t back = pc::host().now_us();
  EXPECT_TRUE(pc::in_vertical_retrace(back));
  EXPECT_EQ(back, pc::next_frame_start_us(during)) << "the retrace after the one it was called in";
}

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  // A set, so neither the drawing order nor a point drawn twice is checked.
  std::set<Point> points;
};

class UnchainedLines : public Unchained, public testing::WithParamInterface<LineCase> {};

TEST_P(UnchainedLines, SetsTheLineAlgorithmsPoints) {
  const LineCase& c = GetParam();
  // Interrupts go off beforehand so that finding them on afterwards proves the line routine
  // enabled them.
  pc::disable_interrupts();
  draw_line_unchained(c.x1, c.y1, c.x2, c.y2, 0x1C3);
  EXPECT_TRUE(pc::interrupts_enabled());
  EXPECT_EQ(lit_points(), c.points);
  for (const Point& p : c.points) EXPECT_EQ(get_pixel_unchained(p.first, p.second), 0xC3);
  // The end point is drawn last, so its plane stays selected. For x2 = 321 that is 321 & 3 = 1, a
  // mask of 2.
  const uint8_t last_plane = static_cast<uint8_t>(static_cast<uint16_t>(c.x2) & 3);
  EXPECT_EQ(pc::vga_registers().seq[vga::SEQ_MAP_MASK], 1 << last_plane);
}

// Exact halves step toward the end point: Shallow has y = 0.5 at x = 2 and takes 1, while
// Backwards has y = 2.5 at x = 5 and takes 2. Nothing is clipped, so x = 320 in row 5 is byte 480,
// the first of row 6.
const LineCase kLines[] = {
    {"Shallow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
    {"Steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"Backwards", 6, 3, 0, 0, {{6, 3}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"PastTheRightEdge", 318, 5, 321, 5, {{318, 5}, {319, 5}, {0, 6}, {1, 6}}},
    {"SinglePoint", 7, 7, 7, 7, {{7, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, UnchainedLines, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Zeros at every third place exercise the keyed transfer. The other bytes stay distinct and
  // non-zero for the sizes used here: the largest, n = 24, ends at 33.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 10 + i);
  return bytes;
}

TEST_F(Unchained, CopyDrawsWithDirectionOneAndCapturesWithAnyOther) {
  const std::vector<uint8_t> picture = pattern(7 * 3);
  std::vector<uint8_t> source = picture;
  pc::disable_interrupts();
  blit_copy_unchained(317, 10, 7, 3, source.data(), DIR_DRAW);
  EXPECT_TRUE(pc::interrupts_enabled());
  EXPECT_EQ(source, picture);
  // Columns past 319 land at the start of the next row.
  EXPECT_EQ(get_pixel_unchained(318, 10), picture[1]);
  EXPECT_EQ(get_pixel_unchained(0, 11), picture[3]);
  // Index 20 is column 6 of row 2, so x = 317 + 6 = 323 and y = 12, which wraps to (3, 13).
  EXPECT_EQ(get_pixel_unchained(3, 13), picture[20]);

  for (uint16_t direction : {uint16_t{0}, uint16_t{2}, uint16_t{256}}) {
    // 0xEE does not occur in the picture, so a byte the capture missed would show.
    std::vector<uint8_t> captured(7 * 3, 0xEE);
    blit_copy_unchained(317, 10, 7, 3, captured.data(), direction);
    EXPECT_EQ(captured, picture) << "direction " << direction;
  }
  // 257's low byte is 1: it draws.
  std::vector<uint8_t> ones(1, 99);
  blit_copy_unchained(50, 50, 1, 1, ones.data(), 257);
  EXPECT_EQ(get_pixel_unchained(50, 50), 99);
}

TEST_F(Unchained, KeyedSkipsZeroSourceBytesInBothDirections) {
  std::vector<uint8_t> background(6 * 4, 200);
  blit_copy_unchained(20, 30, 6, 4, background.data(), DIR_DRAW);
  std::vector<uint8_t> sprite = pattern(6 * 4);
  blit_keyed_unchained(20, 30, 6, 4, sprite.data(), DIR_DRAW);
  for (int i = 0; i < 24; ++i) {
    // Where the sprite holds 0 the background's 200 must remain; 200 is not among the sprite's
    // values, so the two cannot be confused.
    EXPECT_EQ(get_pixel_unchained(static_cast<int16_t>(20 + i % 6), static_cast<int16_t>(30 + i / 6)),
              sprite[i] != 0 ? sprite[i] : 200);
  }
  // Capturing where the screen holds 0 keeps the buffer's old byte.
  put_pixel_unchained(21, 30, 0);
  // Pixel (20, 30) still shows 200 because sprite[0] is 0, while (21, 30) was just blanked. One
  // byte is therefore captured and the other keeps 77.
  std::vector<uint8_t> captured(2, 77);
  blit_keyed_unchained(20, 30, 2, 1, captured.data(), 2);
  EXPECT_EQ(captured[0], 200);
  EXPECT_EQ(captured[1], 77);
}

TEST_F(Unchained, ZeroWidthOrHeightMovesNothing) {
  std::vector<uint8_t> buffer(4, 9);
  // Zero must mean no passes at all. A loop that counted down before testing would wrap and run
  // far past this four-byte buffer.
  blit_copy_unchained(0, 0, 0, 5, buffer.data(), DIR_DRAW);
  blit_keyed_unchained(0, 0, 5, 0, buffer.data(), DIR_DRAW);
  blit_copy_unchained(0, 0, 0, 0, buffer.data(), DIR_CAPTURE);
  EXPECT_TRUE(lit_points().empty());
  EXPECT_EQ(buffer, std::vector<uint8_t>(4, 9));
  EXPECT_TRUE(pc::interrupts_enabled());
}

TEST_F(Unchained, ClearVideoMemoryClearsTheWindowAt0xA000InTheEnabledPlanes) {
  for (unsigned plane = 0; plane < 4; ++plane) {
    for (uint32_t a = 0; a < pc::PLANE_SIZE; ++a) pc::set_plane_byte(plane, static_cast<uint16_t>(a), 0x55);
  }
  set_draw_page(1);                 // not where the clear goes
  // Writes the fill value again, so only the Map Mask changes and memory stays uniformly 0x55.
  put_pixel_unchained(2, 0, 0x55);  // leaves only plane 2 enabled
  clear_video_memory();
  for (unsigned plane = 0; plane < 4; ++plane) {
    const uint8_t want = plane == 2 ? 0 : 0x55;
    EXPECT_EQ(pc::plane_byte(plane, 0), want) << plane;
    // The last offset shows that the clear spans the full 64 KB window, beyond the four visible
    // screens.
    EXPECT_EQ(pc::plane_byte(plane, 0xFFFF), want) << plane;
  }
}

using LinearMode = FreshMachine;

TEST_F(LinearMode, ClearVideoMemoryClearsTheScreen) {
  std::vector<uint8_t> picture(64000, 0x4D);
  blit_copy(0, 0, 320, 200, picture.data(), DIR_DRAW);
  clear_video_memory();
  // Starts at 1, so that a read which delivered nothing could not pass for a cleared screen.
  std::vector<uint8_t> screen(64000, 1);
  pc::read_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
  EXPECT_EQ(screen, std::vector<uint8_t>(64000, 0));
}

TEST_F(LinearMode, RomFontPointsAtTheBiosTable) {
  const pc::FarPtr font = get_rom_font();
  const uint8_t* table = get_rom_font_table();
  // Stops the test here, since the checks below read through the pointer.
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(font.segment == 0 && font.offset == 0);
  size_t differing = 0;
  for (uint16_t i = 0; i < 128 * 8; ++i) {
    // The far pointer and the table pointer must lead to the same bytes, 128 glyphs of 8 rows. The
    // cast keeps the offset within its 16-bit segment.
    differing += pc::read_byte(font.segment, static_cast<uint16_t>(font.offset + i)) != table[i];
  }
  EXPECT_EQ(differing, 0u);
  // 'A' has ink in its glyph; NUL has none.
  size_t ink_a = 0;
  // A glyph is 8 consecutive bytes, one per row, so 'A' (65) occupies bytes 520 to 527.
  for (int row = 0; row < 8; ++row) ink_a += table['A' * 8 + row] != 0;
  EXPECT_GT(ink_a, 0u);
}

}  // namespace
