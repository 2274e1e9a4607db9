// unchained.cpp - the unchained 256-colour layout: mode switch, pages,
// pixels, lines and the two pixel-by-pixel rectangle transfers.
//
// Depends on the stand-in PC's ports and display memory (its row
// transfers), the video BIOS (ROM font), and walk_line/wait_vretrace of
// raster/pixel.h. Every adapter register goes through its index and data
// ports as named in vga_regs.h.
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/unchained.h>

namespace dosgfx {

namespace {

constexpr uint16_t PAGE0_SEGMENT = 0xA000;     // page 0 of the unchained layout, start of the window
constexpr uint8_t PAGE_SEGMENT_BASE = 0xA0;    // high byte of every page's segment before the page bits
constexpr uint8_t START_HIGH_PER_PAGE = 0x40;  // Start Address High step from one page to the next
constexpr uint32_t WINDOW_WORDS = 32768;       // 16-bit words in the 64 KiB window
constexpr uint8_t DRAW_DIRECTION = 1;          // the only direction that draws here

// Reads an indexed adapter register, keeps the bits in keep, sets those in
// set, and writes it back through the same index and data ports.
void modify_register(uint16_t index_port, uint8_t index, uint8_t keep, uint8_t set) {
  pc::outb(index_port, index);
  const uint16_t data_port = static_cast<uint16_t>(index_port + 1);
  const uint8_t value = pc::inb(data_port);
  pc::outb(data_port, static_cast<uint8_t>((value & keep) | set));
}

// Writes 0 to all 65536 bytes of segment as 32768 words, in the planes the
// Map Mask enables.
void clear_window(uint16_t segment) {
  for (uint32_t word = 0; word < WINDOW_WORDS; ++word) {
    pc::write_word(segment, static_cast<uint16_t>(word * 2), 0);
  }
}

// The byte of a plane that holds pixel (x, y): x / 4 is an unsigned shift.
uint16_t pixel_offset(int16_t x, int16_t y) {
  return static_cast<uint16_t>(static_cast<uint16_t>(y) * UNCHAINED_BYTES_PER_ROW + (static_cast<uint16_t>(x) >> 2));
}

uint8_t pixel_plane(int16_t x) { return static_cast<uint8_t>(static_cast<uint16_t>(x) & 3); }

// The two unchained transfers, plane by plane. Pixel by pixel, each pixel
// would set the Map Mask (drawing) or Read Map Select (capturing) to its
// plane and then write or read one byte. A write with one plane enabled
// reaches no other plane and a read changes only the latches, so taking the
// planes one after the other, each in the walk's order, leaves every pixel
// as the walk does; the plane of the last pixel the walk touches goes last,
// so the register and the latches end as the walk leaves them. The adapter
// takes the planes' port writes and pixels as one block (platform/memory.h,
// draw_planes). A keyed draw of nothing but 0 writes no port at all. Width
// or height 0 moves nothing.
void blit_planes(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction,
                 bool keyed) {
  pc::disable_interrupts();
  const bool drawing = static_cast<uint8_t>(direction) == DRAW_DIRECTION;
  const size_t count = size_t{width} * height;
  // One past the last pixel the walk touches: a keyed draw skips source 0.
  size_t end = count;
  if (keyed && drawing)
    while (end != 0 && buffer[end - 1] == 0) --end;
  if (end != 0) {
    const unsigned last_plane = (static_cast<uint16_t>(x) + (end - 1) % width) & 3u;
    const pc::Combine rule = keyed ? pc::Combine::KEYED : pc::Combine::COPY;
    const uint16_t row_offset = static_cast<uint16_t>(static_cast<uint16_t>(y) * UNCHAINED_BYTES_PER_ROW);
    const pc::PlaneRect rect{video_segment, row_offset, UNCHAINED_BYTES_PER_ROW, static_cast<uint16_t>(x), width,
                             height,        buffer};
    drawing ? pc::draw_planes(rect, last_plane, rule) : pc::capture_planes(rect, last_plane, rule);
  }
  pc::enable_interrupts();
}

}  // namespace

// The clear relies on the mode set having enabled all four planes, so the
// Map Mask is not touched.
void set_unchained_mode() {
  video_segment = PAGE0_SEGMENT;
  modify_register(vga::GC_INDEX, vga::GC_MODE, static_cast<uint8_t>(~vga::GC_MODE_HOST_ODD_EVEN), 0);
  modify_register(vga::GC_INDEX, vga::GC_MISC, static_cast<uint8_t>(~vga::GC_MISC_CHAIN_ODD_EVEN), 0);
  modify_register(vga::SEQ_INDEX, vga::SEQ_MEMORY_MODE, static_cast<uint8_t>(~vga::SEQ_MM_CHAIN4),
                  vga::SEQ_MM_ODD_EVEN_OFF);
  clear_window(video_segment);
  modify_register(vga::CRTC_INDEX, vga::CRTC_UNDERLINE, static_cast<uint8_t>(~vga::CRTC_UL_DWORD), 0);
  modify_register(vga::CRTC_INDEX, vga::CRTC_MODE_CONTROL, 0xFF, vga::CRTC_MC_BYTE_MODE);
}

void put_pixel_unchained(int16_t x, int16_t y, uint16_t colour) {
  const uint8_t map_mask = static_cast<uint8_t>(1u << pixel_plane(x));
  pc::outw(vga::SEQ_INDEX, static_cast<uint16_t>(map_mask << 8 | vga::SEQ_MAP_MASK));
  pc::write_byte(video_segment, pixel_offset(x, y), static_cast<uint8_t>(colour));
}

uint16_t get_pixel_unchained(int16_t x, int16_t y) {
  pc::outw(vga::GC_INDEX, static_cast<uint16_t>(pixel_plane(x) << 8 | vga::GC_READ_MAP));
  return pc::read_byte(video_segment, pixel_offset(x, y));
}

// Only pages 0..3 lie in the display window; the 8-bit formula is kept for
// the others, whose segments the stand-in PC maps to no memory.
void set_draw_page(uint16_t page) {
  const uint8_t high = static_cast<uint8_t>(static_cast<uint8_t>(page << 2) | PAGE_SEGMENT_BASE);
  video_segment = static_cast<uint16_t>(high << 8);
}

// The wait for the retrace makes the flip take effect before the return.
void show_page(uint16_t page) {
  const uint8_t start_high = static_cast<uint8_t>(page * START_HIGH_PER_PAGE);
  pc::outw(vga::CRTC_INDEX, static_cast<uint16_t>(start_high << 8 | vga::CRTC_START_HIGH));
  wait_vretrace();
}

// Each point goes through put_pixel_unchained, so the Map Mask ends at the
// plane of the last point.
void draw_line_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  walk_line(x1, y1, x2, y2, [colour](int16_t x, int16_t y) { put_pixel_unchained(x, y, colour); });
  pc::enable_interrupts();
}

void blit_copy_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_planes(x, y, width, height, buffer, direction, false);
}

void blit_keyed_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer, uint16_t direction) {
  blit_planes(x, y, width, height, buffer, direction, true);
}

void clear_video_memory() { clear_window(PAGE0_SEGMENT); }

pc::FarPtr get_rom_font() {
  pc::Regs regs;
  regs.ax = pc::VIDEO_FONT_INFO;
  regs.bx = static_cast<uint16_t>(pc::VIDEO_FONT_ROM_8X8 << 8);
  pc::int10(regs);
  return pc::FarPtr{regs.es, regs.bp};
}

// The stand-in BIOS passes the table as a flat pointer beside ES:BP.
const uint8_t* get_rom_font_table() {
  pc::Regs regs;
  regs.ax = pc::VIDEO_FONT_INFO;
  regs.bx = static_cast<uint16_t>(pc::VIDEO_FONT_ROM_8X8 << 8);
  pc::int10(regs);
  return static_cast<const uint8_t*>(regs.far_data);
}

}  // namespace dosgfx
