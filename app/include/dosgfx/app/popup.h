// popup.h - the help popup: the parchment scroll at the arrow's tip with
// the German help lines of the regions under it.
#pragma once

#include <cstdint>

#include <dosgfx/app/state.h>  // popup_x, popup_y

namespace dosgfx {

// popup_step: the scroll at the arrow's tip (moved left or up just enough to
// fit), the help lines, the picture put back; returns with no button held
// and the arrow at the mouse's position. show_help writes the lines of every
// region of page under the position polled when the opening click is
// released; pages outside 0..4 write nothing but wait all the same.
// The scroll is (low byte of each header word) + 1 pixels wide and high, so
// a zero header read from the file is a 1 x 1 scroll; when the scroll file
// was not read (scroll_file_read), or the scroll is taller than the screen
// or larger than scroll_sprite holds, the lines go on a 178 x 124 area of
// the bare picture instead, which is put back the same way.
void popup_step();             // a left click of the browser loop: open, show_help, close
void show_help(int16_t page);  // waits for the release, writes the lines, waits for a click or key and its release

// Help line k (1 to 10) is written at (popup_x + HELP_TEXT_INDENT, popup_y + HELP_LINE_STEP * k).
inline constexpr int16_t HELP_TEXT_INDENT = 10;
inline constexpr int16_t HELP_LINE_STEP = 10;

// The area popup_step captures and puts back, for a scroll Sprite whose
// first four bytes are header (the scroll file's, as read) when scroll_read,
// else the fallback area.
struct PopupSize {
  uint16_t width;  // pixels captured under the popup and put back
  uint16_t height;
  bool has_scroll;  // draw the scroll's pixels, or write the lines on the bare picture
};
PopupSize popup_size_of(const uint8_t* header, bool scroll_read);

}  // namespace dosgfx
