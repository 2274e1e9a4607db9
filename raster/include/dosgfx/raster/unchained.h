// unchained.h - the unchained (four-plane) 256-colour layout: the switch
// from mode 0x13, the draw and display pages, single pixels with the plane
// chosen per pixel, lines, and rectangle transfers pixel by pixel.
//
// Pixel (x, y) lies in plane x mod 4 at byte (y * 80 + x / 4) mod 65536 of
// the page at video_segment. Pages are 0x4000 bytes apart: page n is at
// segment 0xA000 + n * 0x400 and display start address n * 0x4000.
// Nothing is clipped. After any pixel write only that pixel's plane is
// enabled in the Map Mask, and Read Map Select keeps the last plane read.
// Direction of the transfers: low byte 1 draws; any other value captures
// (unlike the linear transfers, where every non-zero low byte draws). The
// transfers run with interrupts disabled; lines and transfers leave them
// enabled.
#pragma once

#include <cstdint>

#include <dosgfx/platform/memory.h>
#include <dosgfx/raster/state.h>

namespace dosgfx {

inline constexpr uint16_t UNCHAINED_BYTES_PER_ROW = 80;       // bytes of one plane per screen row
inline constexpr uint16_t UNCHAINED_PAGE_BYTES = 0x4000;      // bytes of each plane per page
inline constexpr uint16_t UNCHAINED_PAGE_PARAGRAPHS = 0x400;  // segment step from one page to the next

void set_unchained_mode();  // mode 0x13 -> unchained, every plane of every page cleared
void put_pixel_unchained(int16_t x, int16_t y, uint16_t colour);  // low byte of colour; Map Mask left at that plane
uint16_t get_pixel_unchained(int16_t x, int16_t y);               // 0..255; Read Map Select left at that plane
void set_draw_page(uint16_t page);                                // video_segment high byte <- (page * 4) | 0xA0
void show_page(uint16_t page);  // Start Address High <- page * 0x40, then wait for a retrace start
void draw_line_unchained(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);  // both end points drawn
void blit_copy_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                         uint16_t direction);  // every pixel moved
void blit_keyed_unchained(int16_t x, int16_t y, uint16_t width, uint16_t height, uint8_t* buffer,
                          uint16_t direction);  // only source bytes that are not 0
void clear_video_memory();                      // 0 to the window at 0xA000 (not video_segment) in the enabled planes
pc::FarPtr get_rom_font();                      // ES:BP of the BIOS's 8x8 character table
const uint8_t* get_rom_font_table();            // the same table as a flat pointer (null if the BIOS gives none)

}  // namespace dosgfx
