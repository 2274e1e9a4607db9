// title.cpp - the title sequence and the palettes of the guide.
//
// The title picture fades in from black, stays two seconds and fades out;
// then the palettes of the five pictures are read and the screen stays black
// until picture 0 has been drawn and fades in. The four palette buffers are
// filled here once and never change afterwards.
#include <cstring>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/state.h>
#include <dosgfx/app/title.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/text/fade.h>

namespace dosgfx {

// ---- Constants -------------------------------------------------------------

static constexpr int16_t TITLE_FADE_SPEED = 10;    // 40 ms per step, about 2.6 s per fade
static constexpr int16_t PICTURE_FADE_SPEED = 40;  // 10 ms per step
static constexpr uint16_t TITLE_HOLD_MS = 2000;    // the title stays this long between its fades

// ---- Internal helpers ------------------------------------------------------

// Blackens the screen (unless the title palette is missing, so that the
// title then shows at once in the colours the mode set left) and draws the
// title picture.
static void show_title_in_black() {
  std::memset(black_palette, 0, PALETTE_SIZE);
  if (read_start_file(TITLE_PALETTE_FILE, std_palette, PALETTE_SIZE)) set_palette(black_palette);
  read_start_file(TITLE_PICTURE_FILE, work_buffer, TSC_SIZE);
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, work_buffer, DIR_DRAW);
}

// The palettes of the five pictures, read once; they never change afterwards.
static void read_picture_palettes() {
  read_start_file(STD_PALETTE_FILE, std_palette, PALETTE_SIZE);
  read_start_file(HLDPAL_PALETTE_FILE, hldpal_palette, PALETTE_SIZE);
  read_start_file(NEWGAME_PALETTE_FILE, newgame_palette, PALETTE_SIZE);
}

// ---- Public functions -----------------------------------------------------

void play_title() {
  show_title_in_black();
  fade_palette(black_palette, std_palette, TITLE_FADE_SPEED);
  pc::delay_ms(TITLE_HOLD_MS);
  fade_palette(std_palette, black_palette, TITLE_FADE_SPEED);
  read_picture_palettes();
  set_palette(black_palette);
}

// Picture 0 is on screen in black; its colours come up.
void fade_in_first_picture() { fade_palette(black_palette, std_palette, PICTURE_FADE_SPEED); }

}  // namespace dosgfx
