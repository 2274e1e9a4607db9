// state.h - the guide's state: the buffers its start-up takes, the
// browser's pictures, the pointer overlay and the open popup. One record,
// zero at start; reset_app() releases the buffers the start-up took and
// puts every field back.
//
// Pictures are indices into picture_block: picture k starts at byte
// k * PAGE_STEP. The browser's cursor may stand one step beyond either end
// until the loop wraps it (wrap_picture); a mark that was never set holds
// NO_PICTURE, which matches no picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/app/help_texts.h>
#include <dosgfx/gfx/picture_file.h>

namespace dosgfx {

inline constexpr uint32_t PAGE_STEP = TSC_SIZE;         // bytes between pictures in picture_block: one picture
inline constexpr uint32_t WORK_BUFFER_SIZE = 65000;     // title picture, later the pixels under the popup
inline constexpr uint32_t SCROLL_SPRITE_SIZE = 32000;   // the parchment scroll Sprite
inline constexpr uint32_t PICTURE_BLOCK_SIZE = 324000;  // the five screen pictures
inline constexpr uint32_t SCROLL_FILE_BYTES = 22076;    // bytes read from the scroll file

inline constexpr int16_t FIRST_PICTURE = 0;    // picture 0, where paging forward past the last wraps to
inline constexpr int16_t NO_PICTURE = -32768;  // a mark never set

inline constexpr int POINTER_UNDER_SIZE = 4 + 17 * 17;  // Sprite of the 17x17 area under the arrow
inline constexpr int GUIDE_BUFFER_COUNT = 7;            // the blocks the start-up takes

struct AppState {
  // The buffers, taken once by the start-up (guide.cpp).
  uint8_t* work_buffer = nullptr;                  // 65000 bytes: the title picture, later the pixels under the popup
  uint8_t* scroll_sprite = nullptr;                // 32000 bytes: the parchment scroll
  uint8_t* picture_block = nullptr;                // 324000 bytes: pictures 0..4 at PAGE_STEP steps
  uint8_t* std_palette = nullptr;                  // the title palette, then the palette of pictures 0..2
  uint8_t* black_palette = nullptr;                // all zeros
  uint8_t* hldpal_palette = nullptr;               // the palette of picture 3
  uint8_t* newgame_palette = nullptr;              // the palette of picture 4
  uint8_t* owned_blocks[GUIDE_BUFFER_COUNT] = {};  // what the start-up allocated, released by reset_app
  bool scroll_file_read = false;  // the scroll file was opened and read: scroll_sprite holds what it gave

  // The browser's pictures, as indices.
  int16_t current_picture = FIRST_PICTURE;  // the cursor: the picture the browser is to show
  int16_t shown_picture = FIRST_PICTURE;    // the picture now on screen
  int16_t last_picture = FIRST_PICTURE;     // the last picture loaded; paging forward beyond it wraps
  int16_t picture3_mark = NO_PICTURE;       // picture 3: arrival fades std_palette to hldpal_palette
  int16_t picture4_mark = NO_PICTURE;       // picture 4: arrival fades hldpal_palette to newgame_palette
  int16_t help_page = 0;                    // index of the picture whose help texts apply

  // The pointer overlay (pointer.h).
  uint8_t pointer_under[POINTER_UNDER_SIZE] = {};  // screen pixels under the drawn arrow; zero: 1x1 of colour 0
  int16_t pointer_x = 0;                           // top-left corner where the arrow was last drawn
  int16_t pointer_y = 0;
  int16_t mouse_x = 0;  // last polled position in screen pixels
  int16_t mouse_y = 0;
  int16_t mouse_buttons = 0;  // last polled buttons: bit 0 left, bit 1 right, bit 2 middle

  // The help popup (popup.h).
  int16_t popup_x = 0;  // top-left corner of the open popup, the origin of its text
  int16_t popup_y = 0;
  const HelpPages* help_text_pages = &help_pages;  // the help tables written: German unless main chose others
  bool show_regions = false;                       // outline the shown picture's help regions (main's --show-regions)
};

extern AppState app_state;

inline uint8_t*& work_buffer = app_state.work_buffer;
inline uint8_t*& scroll_sprite = app_state.scroll_sprite;
inline uint8_t*& picture_block = app_state.picture_block;
inline uint8_t*& std_palette = app_state.std_palette;
inline uint8_t*& black_palette = app_state.black_palette;
inline uint8_t*& hldpal_palette = app_state.hldpal_palette;
inline uint8_t*& newgame_palette = app_state.newgame_palette;
inline bool& scroll_file_read = app_state.scroll_file_read;
inline int16_t& current_picture = app_state.current_picture;
inline int16_t& shown_picture = app_state.shown_picture;
inline int16_t& last_picture = app_state.last_picture;
inline int16_t& picture3_mark = app_state.picture3_mark;
inline int16_t& picture4_mark = app_state.picture4_mark;
inline int16_t& help_page = app_state.help_page;
inline uint8_t (&pointer_under)[POINTER_UNDER_SIZE] = app_state.pointer_under;
inline int16_t& pointer_x = app_state.pointer_x;
inline int16_t& pointer_y = app_state.pointer_y;
inline int16_t& mouse_x = app_state.mouse_x;
inline int16_t& mouse_y = app_state.mouse_y;
inline int16_t& mouse_buttons = app_state.mouse_buttons;
inline int16_t& popup_x = app_state.popup_x;
inline int16_t& popup_y = app_state.popup_y;
inline const HelpPages*& help_text_pages = app_state.help_text_pages;
inline bool& show_regions = app_state.show_regions;

// The first byte of picture index in picture_block; index is 0..4 (wrapped).
inline uint8_t* picture_at(int16_t index) {
  return picture_block + static_cast<size_t>(static_cast<uint16_t>(index)) * size_t{PAGE_STEP};
}

void reset_app();  // the start-up's buffers released; every field back to its start value

}  // namespace dosgfx
