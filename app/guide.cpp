// guide.cpp - the screen guide's main routine: start-up, picture loading and
// the browser loop.
//
// The start-up takes every buffer the guide will ever use, sets the
// 320x200 256-colour mode, plays the title, loads the scroll and the five
// screen pictures and fades picture 0 in. The browser loop then polls the
// mouse, moves the arrow, opens the help popup on a left click, pages on a
// right click (upper half forward, lower half back, wrapping round, with a
// fade where the picture arrived at needs another palette) and ends on both
// buttons or Escape, back in text mode.
// Depends on: app/pointer.h, app/popup.h, app/title.h, raster/*, gfx/display.h,
// text/font.h, text/fade.h, mouse/mouse.h, platform/console.h.
#include "app/guide.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/pointer.h"
#include "app/popup.h"
#include "app/title.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "mouse/mouse.h"
#include "platform/console.h"
#include "raster/linear.h"
#include "raster/pixel.h"
#include "text/fade.h"
#include "text/font.h"

// ---- Constants -------------------------------------------------------------

static constexpr uint16_t GRAPHICS_MODE = 0x13;      // 320x200, 256 colours, linear
static constexpr uint16_t TEXT_MODE = 0x03;          // 80x25 colour text, restored at the end
static constexpr size_t PICTURE_FILE_BYTES = 64000;  // one ScreenPicture
static constexpr int16_t PAGE_FADE_SPEED = 40;       // 10 ms per fade step while paging
static constexpr int16_t LAST_PAGE = 4;              // help_page of picture 4
static constexpr uint8_t KEY_ESCAPE = 27;

// Mouse button masks as the browser loop compares them: exactly these values.
static constexpr int16_t BUTTONS_LEFT = 1;
static constexpr int16_t BUTTONS_RIGHT = 2;
static constexpr int16_t BUTTONS_BOTH = 3;

// The five pictures in block order; only the first decides whether the
// others are read.
static const char* const PICTURE_FILES[] = {"SCREEN.TSC", "SCREENHG.TSC", "B5.TSC", "HLDDEF.TSC",
                                            "NEWGAME.TSC"};

// ---- Module state ----------------------------------------------------------

uint8_t* work_buffer;      // the title picture, later the pixels under the open popup
uint8_t* scroll_sprite;    // the parchment scroll read from "ROLLE.TIM"
uint8_t* picture_block;    // the five screen pictures at PAGE_STEP steps
uint8_t* std_palette;      // the title palette, then the palette of pictures 0..2
uint8_t* black_palette;    // all zeros
uint8_t* hldpal_palette;   // the palette of picture 3
uint8_t* newgame_palette;  // the palette of picture 4

uintptr_t current_picture;  // the cursor: the picture the browser is to show
uintptr_t shown_picture;    // the picture now on screen
uintptr_t first_picture;    // picture 0
uintptr_t last_picture;     // the last picture; paging forward beyond it wraps to first_picture
uintptr_t picture3_mark;    // picture 3; arrival fades std_palette to hldpal_palette
uintptr_t picture4_mark;    // picture 4; arrival fades hldpal_palette to newgame_palette

int16_t help_page;  // index of the picture whose help texts apply

// ---- Internal state ----------------------------------------------------------

// The blocks guide_main allocated, so that a reset releases exactly those,
// even where a test has pointed the buffers at storage of its own.
static uint8_t** const BUFFERS[] = {&work_buffer,   &scroll_sprite,  &picture_block,  &std_palette,
                                    &black_palette, &hldpal_palette, &newgame_palette};
static uint8_t* owned_blocks[std::size(BUFFERS)];

// ---- Internal helpers ------------------------------------------------------

static uint8_t* picture_at(uintptr_t position) { return reinterpret_cast<uint8_t*>(position); }

// Every buffer in the order the start-up takes them. calloc rather than
// malloc: content that no file wrote is then black, the same on every run.
static bool allocate_buffers() {
  work_buffer = static_cast<uint8_t*>(std::calloc(WORK_BUFFER_SIZE, 1));
  scroll_sprite = static_cast<uint8_t*>(std::calloc(SCROLL_SPRITE_SIZE, 1));
  picture_block = static_cast<uint8_t*>(std::calloc(PICTURE_BLOCK_SIZE, 1));
  std_palette = static_cast<uint8_t*>(std::calloc(PALETTE_SIZE, 1));
  black_palette = static_cast<uint8_t*>(std::calloc(PALETTE_SIZE, 1));
  hldpal_palette = static_cast<uint8_t*>(std::calloc(PALETTE_SIZE, 1));
  newgame_palette = static_cast<uint8_t*>(std::calloc(PALETTE_SIZE, 1));
  for (size_t i = 0; i < std::size(BUFFERS); ++i) owned_blocks[i] = *BUFFERS[i];
  return work_buffer && scroll_sprite && picture_block && std_palette && black_palette && hldpal_palette &&
         newgame_palette;
}

// Step 15. Without picture 0 none of the others is opened; a later picture
// that is missing keeps its 64000 bytes, and the cursor and marks move on.
static void load_pictures() {
  if (!read_start_file(PICTURE_FILES[0], picture_at(current_picture), PICTURE_FILE_BYTES)) return;
  current_picture += PAGE_STEP;
  read_start_file(PICTURE_FILES[1], picture_at(current_picture), PICTURE_FILE_BYTES);
  current_picture += PAGE_STEP;
  read_start_file(PICTURE_FILES[2], picture_at(current_picture), PICTURE_FILE_BYTES);
  current_picture += PAGE_STEP;
  picture3_mark = current_picture;
  read_start_file(PICTURE_FILES[3], picture_at(current_picture), PICTURE_FILE_BYTES);
  current_picture += PAGE_STEP;
  picture4_mark = current_picture;
  read_start_file(PICTURE_FILES[4], picture_at(current_picture), PICTURE_FILE_BYTES);
}

// Steps 6 to 15 of a pass once a right click has moved the cursor: wrap,
// show the new picture at the retrace, fade where the arrival asks for it,
// wait for the release.
static void show_paged_picture() {
  if (current_picture > last_picture) current_picture = first_picture;
  if (current_picture < first_picture) current_picture = last_picture;
  if (help_page > LAST_PAGE) help_page = 0;
  if (help_page < 0) help_page = LAST_PAGE;

  wait_vretrace();
  pointer_erase();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture_at(current_picture), DIR_DRAW);
  pointer_draw();

  // Keyed to the picture arrived at, whatever the direction; each tested on
  // its own, and from the palette the arrival implies, not the one on screen.
  if (current_picture == picture3_mark) fade_palette(std_palette, hldpal_palette, PAGE_FADE_SPEED);
  if (current_picture == picture4_mark) fade_palette(hldpal_palette, newgame_palette, PAGE_FADE_SPEED);
  if (current_picture == first_picture) fade_palette(newgame_palette, std_palette, PAGE_FADE_SPEED);

  shown_picture = current_picture;
  while (mouse_buttons != 0) poll_mouse();
}

// The browser loop; returns when the user quits.
static void browse() {
  for (;;) {
    if (mouse_buttons == BUTTONS_BOTH) return;
    if (pc::key_waiting() && pc::read_key() == KEY_ESCAPE) return;
    poll_mouse();
    if (mouse_x != pointer_x || mouse_y != pointer_y) pointer_move();
    if (mouse_buttons == BUTTONS_LEFT) popup_step();
    if (mouse_buttons == BUTTONS_RIGHT) {
      // Row 100 lies in both halves: a click there pages forward and back.
      if (point_in_rect(0, 0, 320, 100, mouse_x, mouse_y)) {
        ++help_page;
        current_picture += PAGE_STEP;
      }
      if (point_in_rect(0, 100, 320, 200, mouse_x, mouse_y)) {
        --help_page;
        current_picture -= PAGE_STEP;
      }
    }
    if (current_picture == shown_picture) continue;
    show_paged_picture();
  }
}

// ---- Public functions -----------------------------------------------------

bool read_start_file(const char* name, uint8_t* dest, size_t count) {
  std::FILE* file = std::fopen(name, "rb");
  if (!file) return false;
  // Byte-sized items: a short file fills exactly what it holds.
  const size_t got = std::fread(dest, 1, count, file);
  (void)got;
  std::fclose(file);
  return true;
}

// Start-up in its fixed order, the browser loop, then text mode; the mode
// switch's result is the exit status.
int guide_main() {
  load_font("tt.tf8");  // step 1

  if (!allocate_buffers()) {  // step 2
    // The guide cannot run without its buffers; nothing has been shown yet.
    std::fputs("screen-guide: not enough memory for the picture buffers\n", stderr);
    return 1;
  }
  current_picture = first_picture = reinterpret_cast<uintptr_t>(picture_block);

  init_screen_target();  // step 3
  set_video_mode(GRAPHICS_MODE);

  play_title();  // steps 4..12

  mouse_reset();                                                   // step 13
  read_start_file("ROLLE.TIM", scroll_sprite, SCROLL_FILE_BYTES);  // step 14
  load_pictures();                                                 // step 15
  last_picture = current_picture;                                  // step 16
  current_picture = first_picture;
  mouse_hide();  // step 17
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture_at(current_picture), DIR_DRAW);  // step 18
  fade_in_first_picture();                                                              // step 19
  shown_picture = current_picture;                                                      // step 20
  help_page = 0;

  browse();
  return set_video_mode(TEXT_MODE);
}

// Releases the buffers of an earlier run (tests run the guide more than
// once in one process) and zeroes every position.
void reset_guide_state() {
  for (size_t i = 0; i < std::size(BUFFERS); ++i) {
    std::free(owned_blocks[i]);
    owned_blocks[i] = nullptr;
    *BUFFERS[i] = nullptr;
  }
  current_picture = shown_picture = first_picture = last_picture = 0;
  picture3_mark = picture4_mark = 0;
  help_page = 0;
}
