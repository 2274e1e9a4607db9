// popup.cpp - the help popup: a left click puts the parchment scroll at the
// arrow's tip, writes the help lines of every region under the tip, waits
// for a click or key, and puts the picture back.
//
// The lines written are also handed to the host as text (host_text.h), so
// that a host with a reader (the web page's live region) reads them out;
// the hand-over is taken back when the popup closes.
//
// Depends on the pointer overlay (app/pointer.h), the linear transfers,
// the font and the console. The scroll comes from "ROLLE.TIM" and is
// untrusted: its header is checked against scroll_sprite and work_buffer
// before a pixel is moved (see popup_area).
#include <array>
#include <string_view>

#include <dosgfx/app/help_texts.h>
#include <dosgfx/app/pointer.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/app/state.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/host_text.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/text/font.h>

namespace dosgfx {

namespace {

constexpr uint16_t HELP_FORE_COLOUR = 239;  // ink of the help lines
constexpr uint16_t HELP_BACK_COLOUR = 245;  // cell background of the help lines

constexpr uint16_t MAX_SCROLL_HEIGHT = 200;  // so that the popup fits on the screen

// The area used when there is no usable scroll: the size of the scroll the
// guide ships (4 + 178 x 124 = the 22076 bytes read from "ROLLE.TIM"); it
// holds ten lines of 21 glyphs of 8 pixels from the text origin.
constexpr uint16_t FALLBACK_WIDTH = 178;
constexpr uint16_t FALLBACK_HEIGHT = 124;

// The popup's size. Of the scroll's header only the low byte of each word
// counts: W = low byte of width - 1, plus 1, and H likewise, so W and H are
// 1..256 whatever the high bytes hold, and a zero header is a 1 x 1 scroll.
// There is no scroll when "ROLLE.TIM" was not read (its block is then
// untouched zeros), and none is drawn that is taller than the screen or has
// more pixels than scroll_sprite holds (W x H at most 31996): the lines are
// then written on a picture area of the fallback size instead, so nothing
// outside scroll_sprite or work_buffer is touched and the picture is still
// put back whole.
PopupSize popup_area() { return popup_size_of(scroll_sprite, scroll_file_read); }

// The help lines as UTF-8 for the host, one a line, in a fixed block so
// that opening the popup allocates nothing; a line that no longer fits is
// left out whole (the guide's own pages come to a small part of it).
class SpokenLines {
 public:
  void add(const char* cp437_line) {
    std::array<char, cp437::MAX_UTF8_BYTES * MAX_HELP_LINE_LENGTH> line{};
    size_t length = 0;
    for (size_t i = 0; i < MAX_HELP_LINE_LENGTH && cp437_line[i] != '\0'; ++i) {
      length += cp437::encode_utf8(static_cast<uint8_t>(cp437_line[i]), &line[length]);
    }
    const size_t separator = used_ == 0 ? 0 : 1;
    if (used_ + separator + length > text_.size()) return;
    if (separator != 0) text_[used_++] = '\n';
    for (size_t i = 0; i < length; ++i) text_[used_++] = line[i];
  }
  std::string_view text() const { return {text_.data(), used_}; }

 private:
  std::array<char, 4096> text_{};
  size_t used_ = 0;
};

// Polls until every button is up.
void wait_for_release() {
  while (mouse_buttons != 0) poll_mouse();
}

// Polls until a button is down or a key is read; a key without a character
// code is consumed whole (0, then its scan code).
void wait_for_click_or_key() {
  for (;;) {
    if (mouse_buttons != 0) return;
    if (pc::key_waiting()) {
      if (pc::read_key() == 0) (void)pc::read_key();
      return;
    }
    poll_mouse();
  }
}

}  // namespace

PopupSize popup_size_of(const uint8_t* header, bool scroll_read) {
  const PopupSize fallback{FALLBACK_WIDTH, FALLBACK_HEIGHT, false};
  if (header == nullptr || !scroll_read) return fallback;
  const uint16_t width = static_cast<uint16_t>((sprite_width_minus_1(header) & 0xFF) + 1);
  const uint16_t height = static_cast<uint16_t>((sprite_height_minus_1(header) & 0xFF) + 1);
  if (height > MAX_SCROLL_HEIGHT) return fallback;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (SPRITE_HEADER_SIZE + pixels > SCROLL_SPRITE_SIZE || pixels > WORK_BUFFER_SIZE) return fallback;
  return {width, height, true};
}

void popup_step() {
  if (work_buffer == nullptr) return;  // nowhere to keep the picture: open nothing
  const PopupSize area = popup_area();
  int16_t x = mouse_x;
  int16_t y = mouse_y;
  if (x > SCREEN_WIDTH - static_cast<int16_t>(area.width)) x = static_cast<int16_t>(SCREEN_WIDTH - area.width);
  if (y > SCREEN_HEIGHT - static_cast<int16_t>(area.height)) y = static_cast<int16_t>(SCREEN_HEIGHT - area.height);

  pointer_erase();
  blit_copy(x, y, area.width, area.height, work_buffer, DIR_CAPTURE);
  if (area.has_scroll) blit_keyed(x, y, area.width, area.height, sprite_pixels(scroll_sprite), DIR_DRAW);
  pointer_draw();
  popup_x = x;
  popup_y = y;

  show_help(help_page);

  pointer_erase();
  blit_copy(x, y, area.width, area.height, work_buffer, DIR_DRAW);
  pointer_draw();
}

void show_help(int16_t page) {
  wait_for_release();
  set_draw_mode(DRAW_TEXT);
  set_fore_colour(HELP_FORE_COLOUR);
  set_back_colour(HELP_BACK_COLOUR);
  SpokenLines spoken;
  if (page >= 0 && page < HELP_PAGES) {
    for (const HelpRegion& region : (*help_text_pages)[static_cast<size_t>(page)]) {
      if (!point_in_rect(region.x1, region.y1, region.x2, region.y2, mouse_x, mouse_y)) continue;
      for (int k = 1; k <= region.line_count; ++k) {
        draw_text(static_cast<int16_t>(popup_x + HELP_TEXT_INDENT), static_cast<int16_t>(popup_y + HELP_LINE_STEP * k),
                  region.lines[k - 1]);
        spoken.add(region.lines[k - 1]);
      }
    }
  }
  pc::hand_text_to_host(pc::HostText::Announcement, spoken.text());
  wait_for_click_or_key();
  pc::hand_text_to_host(pc::HostText::Announcement, "");
  wait_for_release();
}

}  // namespace dosgfx
