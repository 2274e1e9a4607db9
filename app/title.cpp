// title.cpp - the title sequence and the palettes of the guide.
//
// The title picture fades in from black, stays two seconds and fades out;
// then the palettes of the five pictures are read and the screen stays black
// until picture 0 has been drawn and fades in. The four palette buffers are
// filled here once and never change afterwards.
// Depends on: app/guide.h (the buffers), raster/linear.h, gfx/palette.h,
// text/fade.h, platform/clock.h.
#include "app/guide.h"
#include "app/title.h"
#include "gfx/palette.h"
#include "platform/clock.h"
#include "raster/linear.h"
#include "text/fade.h"

#include <cstring>

// ---- Constants -------------------------------------------------------------

static constexpr int16_t TITLE_FADE_SPEED = 10;    // 40 ms per step, about 2.6 s per fade
static constexpr int16_t PICTURE_FADE_SPEED = 40;  // 10 ms per step
static constexpr uint16_t TITLE_HOLD_MS = 2000;    // the title stays this long between its fades
static constexpr size_t TITLE_PICTURE_BYTES = 64000;

// ---- Public functions -----------------------------------------------------

// Steps 4..12. With "KURZ.TPA" missing the screen is not blackened first, so
// the title shows at once in the colours the mode set left.
void play_title() {
  std::memset(black_palette, 0, PALETTE_SIZE);                            // step 4
  if (read_start_file("KURZ.TPA", std_palette, PALETTE_SIZE))             // step 5
    set_palette(black_palette);
  read_start_file("KURZ.TSC", work_buffer, TITLE_PICTURE_BYTES);          // step 6
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, work_buffer, DIR_DRAW);    // step 7
  fade_palette(black_palette, std_palette, TITLE_FADE_SPEED);             // step 8
  pc::delay_ms(TITLE_HOLD_MS);                                            // step 9
  fade_palette(std_palette, black_palette, TITLE_FADE_SPEED);             // step 10
  read_start_file("STD.TPA", std_palette, PALETTE_SIZE);                  // step 11
  read_start_file("HLDPAL.TPA", hldpal_palette, PALETTE_SIZE);
  read_start_file("NEWGAME.TPA", newgame_palette, PALETTE_SIZE);
  set_palette(black_palette);                                             // step 12
}

// Step 19: picture 0 is on screen in black; its colours come up.
void fade_in_first_picture() { fade_palette(black_palette, std_palette, PICTURE_FADE_SPEED); }
