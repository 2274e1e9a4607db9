// region_outlines.cpp - the help regions of the shown picture outlined
// (region_outlines.h). Only the screen changes: the popup and the arrow
// capture and put back what they cover, outlines and all.
#include <algorithm>

#include <dosgfx/app/region_outlines.h>
#include <dosgfx/app/state.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>

namespace dosgfx {

namespace {

constexpr int DASH = 4;  // pixels of each colour along an outline

struct OutlineColours {
  uint8_t light;
  uint8_t dark;
};

// The lightest and the darkest entries of the DAC, by the sum of their
// red, green and blue; the lowest index of equals.
OutlineColours dac_extremes() {
  uint8_t palette[PALETTE_SIZE];
  get_palette(palette);
  OutlineColours colours{0, 0};
  int lightest = -1, darkest = 3 * 64;
  for (int entry = 0; entry < 256; ++entry) {
    const int sum = palette[3 * entry] + palette[3 * entry + 1] + palette[3 * entry + 2];
    if (sum > lightest) lightest = sum, colours.light = static_cast<uint8_t>(entry);
    if (sum < darkest) darkest = sum, colours.dark = static_cast<uint8_t>(entry);
  }
  return colours;
}

// The rectangle's border, dashed: the colour changes every DASH pixels
// counted round it from the top-left corner.
void dashed_rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, OutlineColours colours) {
  int step = 0;
  const auto plot = [&](int x, int y) {
    put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), step / DASH % 2 == 0 ? colours.light : colours.dark);
    ++step;
  };
  for (int x = x1; x <= x2; ++x) plot(x, y1);
  for (int y = y1 + 1; y <= y2; ++y) plot(x2, y);
  if (y2 > y1)
    for (int x = x2 - 1; x >= x1; --x) plot(x, y2);
  if (x2 > x1)
    for (int y = y2 - 1; y > y1; --y) plot(x1, y);
}

}  // namespace

void outline_help_regions() {
  if (!show_regions || help_text_pages == nullptr || help_page < 0 || help_page >= HELP_PAGES) return;
  const OutlineColours colours = dac_extremes();
  for (const HelpRegion& region : (*help_text_pages)[static_cast<size_t>(help_page)]) {
    // Only the part on the screen: the built-in tables and a checked file
    // hold nothing else, and put_pixel does not clip.
    const int16_t x1 = std::max<int16_t>(region.x1, 0), y1 = std::max<int16_t>(region.y1, 0);
    const int16_t x2 = std::min<int16_t>(region.x2, SCREEN_WIDTH - 1),
                  y2 = std::min<int16_t>(region.y2, SCREEN_HEIGHT - 1);
    if (x1 > x2 || y1 > y2) continue;
    dashed_rectangle(x1, y1, x2, y2, colours);
  }
}

}  // namespace dosgfx
