// guide.cpp - the screen guide's main routine: start-up, picture loading and
// the browser loop.
//
// The start-up takes every buffer the guide will ever use, sets the
// 320x200 256-colour mode, plays the title, loads the scroll and the five
// screen pictures and fades picture 0 in. The browser loop then polls the
// mouse, moves the arrow, opens the help popup on a left click, pages on a
// right click (upper half forward, lower half back, wrapping round, with a
// fade where the picture arrived at needs another palette) and ends on both
// buttons or Escape, back in text mode. Each picture shown is named to the
// host (host_text.h), for a host that tells a reader which screen it is.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/guide.h>
#include <dosgfx/app/pointer.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/app/region_outlines.h>
#include <dosgfx/app/title.h>
#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/host_text.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/text/fade.h>
#include <dosgfx/text/font.h>

namespace dosgfx {

// ---- Constants -------------------------------------------------------------

static constexpr int16_t PAGE_FADE_SPEED = 40;  // 10 ms per fade step while paging
static constexpr int16_t LAST_PAGE = 4;         // help_page of picture 4
static constexpr uint8_t KEY_ESCAPE = 27;

// What each picture shows, in block order (PICTURE_FILES), and the title's
// name: what the host is told while it is on screen.
static constexpr const char* SCREEN_NAMES[PICTURE_COUNT] = {"the game's main play screen", "the hero page",
                                                            "the spell screen", "the hero definition screen",
                                                            "the new-game menu"};
static constexpr const char* TITLE_NAME = "The guide's title picture";

// Mouse button masks as the browser loop compares them: exactly these values.
static constexpr int16_t BUTTONS_LEFT = 1;
static constexpr int16_t BUTTONS_RIGHT = 2;
static constexpr int16_t BUTTONS_BOTH = 3;

// ---- Internal helpers ------------------------------------------------------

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
  uint8_t* const taken[GUIDE_BUFFER_COUNT] = {work_buffer,   scroll_sprite,  picture_block,  std_palette,
                                              black_palette, hldpal_palette, newgame_palette};
  std::copy(std::begin(taken), std::end(taken), app_state.owned_blocks);
  return work_buffer && scroll_sprite && picture_block && std_palette && black_palette && hldpal_palette &&
         newgame_palette;
}

// Without picture 0 none of the others is opened; a later picture that is
// missing keeps its 64000 bytes, and the cursor and marks move on.
static void load_pictures() {
  if (!read_start_file(PICTURE_FILES[0], picture_at(current_picture), TSC_SIZE)) return;
  ++current_picture;
  read_start_file(PICTURE_FILES[1], picture_at(current_picture), TSC_SIZE);
  ++current_picture;
  read_start_file(PICTURE_FILES[2], picture_at(current_picture), TSC_SIZE);
  ++current_picture;
  picture3_mark = current_picture;
  read_start_file(PICTURE_FILES[3], picture_at(current_picture), TSC_SIZE);
  ++current_picture;
  picture4_mark = current_picture;
  read_start_file(PICTURE_FILES[4], picture_at(current_picture), TSC_SIZE);
}

// Tells the host which screen is shown: "Screen 2 of 5: the hero page".
static void name_shown_picture() {
  if (shown_picture < FIRST_PICTURE || shown_picture >= FIRST_PICTURE + PICTURE_COUNT) return;
  char name[80];
  std::snprintf(name, sizeof name, "Screen %d of %d: %s", shown_picture - FIRST_PICTURE + 1,
                last_picture - FIRST_PICTURE + 1, SCREEN_NAMES[shown_picture - FIRST_PICTURE]);
  pc::hand_text_to_host(pc::HostText::PictureName, name);
}

// The cursor and the help page, one step past either end after a right
// click, wrap round to the other end.
static void wrap_picture() {
  if (current_picture > last_picture) current_picture = FIRST_PICTURE;
  if (current_picture < FIRST_PICTURE) current_picture = last_picture;
  if (help_page > LAST_PAGE) help_page = 0;
  if (help_page < 0) help_page = LAST_PAGE;
}

// Steps 6 to 15 of a pass once a right click has moved the cursor: wrap,
// show the new picture at the retrace, fade where the arrival asks for it,
// wait for the release.
static void show_paged_picture() {
  wrap_picture();
  wait_vretrace();
  pointer_erase();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture_at(current_picture), DIR_DRAW);
  pointer_draw();

  // Keyed to the picture arrived at, whatever the direction; each tested on
  // its own, and from the palette the arrival implies, not the one on screen.
  if (current_picture == picture3_mark) fade_palette(std_palette, hldpal_palette, PAGE_FADE_SPEED);
  if (current_picture == picture4_mark) fade_palette(hldpal_palette, newgame_palette, PAGE_FADE_SPEED);
  if (current_picture == FIRST_PICTURE) fade_palette(newgame_palette, std_palette, PAGE_FADE_SPEED);
  if (show_regions) {
    pointer_erase();
    outline_help_regions();
    pointer_draw();
  }

  shown_picture = current_picture;
  name_shown_picture();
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
        ++current_picture;
      }
      if (point_in_rect(0, 100, 320, 200, mouse_x, mouse_y)) {
        --help_page;
        --current_picture;
      }
    }
    if (current_picture == shown_picture) continue;
    show_paged_picture();
  }
}

// Sets the 320x200 256-colour mode with the linear routines and the file
// loader aimed at its window.
static void enter_graphics_mode() {
  init_screen_target();
  set_video_mode(pc::MODE_256_COLOUR);
}

// The scroll and the five pictures; the cursor ends on the last picture
// read, which becomes last_picture, and goes back to picture 0.
static void load_scroll_and_pictures() {
  scroll_file_read = read_start_file(SCROLL_FILE, scroll_sprite, SCROLL_FILE_BYTES);
  load_pictures();
  last_picture = current_picture;
  current_picture = FIRST_PICTURE;
}

// Picture 0 drawn in black under the hidden driver pointer, then its
// colours fade in; the browser starts on it at help page 0. With
// --show-regions the regions are outlined once the colours are in (the
// outlines take the colours on the screen), here and after every page.
static void show_first_picture() {
  mouse_hide();
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, picture_at(current_picture), DIR_DRAW);
  fade_in_first_picture();
  shown_picture = current_picture;
  help_page = 0;
  outline_help_regions();
  name_shown_picture();
}

// ---- Public functions -----------------------------------------------------

int guide_main() {
  load_font(FONT_FILE);
  if (!allocate_buffers()) {
    // The guide cannot run without its buffers; nothing has been shown yet.
    // The blocks it did get go back.
    reset_app();
    std::fputs("screen-guide: not enough memory for the picture buffers\n", stderr);
    return 1;
  }
  current_picture = FIRST_PICTURE;
  enter_graphics_mode();
  pc::hand_text_to_host(pc::HostText::PictureName, TITLE_NAME);
  play_title();
  mouse_reset();
  load_scroll_and_pictures();
  show_first_picture();

  browse();
  pc::hand_text_to_host(pc::HostText::PictureName, "");
  return set_video_mode(pc::MODE_TEXT);  // back in text mode
}

}  // namespace dosgfx
