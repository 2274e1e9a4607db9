// The help popup from the click to the restored picture.
//
// PopupStep drives popup_step on a fresh machine with a scripted host that
// feeds the mouse and keyboard at set virtual times and keeps a copy of
// the screen while the popup is open. PopupHeadless runs the whole guide on
// the demo data through the headless host. Every frame is compared whole
// with one built here from the picture, the scroll, the arrow and the
// glyphs.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/guide.h>
#include <dosgfx/app/help_texts.h>
#include <dosgfx/app/pointer.h>
#include <dosgfx/app/popup.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/host_text.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/text/font.h>

#include "support/fake_host.h"
#include "support/fresh_guide.h"
#include "support/headless_run.h"
#include "support/snapshot_compare.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t WINDOW_BYTES = 65536;  // the display window, hidden part included
constexpr uint8_t HELP_INK = 239, HELP_BACKGROUND = 245;

// ---- A host that plays input at set virtual times -------------------------

struct InputEvent {
  uint64_t at_ms;
  enum Kind { MOVE, BUTTONS, KEY, SCAN_KEY } kind;
  int a = 0, b = 0;
  bool snapshot_first = false;  // keep the screen as it is just before this event
};

// The shared fake host, playing the events and keeping the marked screens.
class ScriptedHost final : public FakeHost {
 public:
  explicit ScriptedHost(const std::vector<InputEvent>& events) {
    static constexpr FakeHost::Input::Kind KINDS[] = {Input::Move, Input::Buttons, Input::Key, Input::ScanKey};
    std::vector<Input> inputs;
    for (const InputEvent& e : events) inputs.push_back({e.at_ms * 1000, KINDS[e.kind], e.a, e.b, e.snapshot_first});
    play(inputs);
    limit_us = LIMIT_US;
    on_input = [this](const Input& input) {
      if (!input.marked) return;
      Bytes screen(WINDOW_BYTES);
      pc::read_bytes(pc::VIDEO_SEGMENT, 0, screen.data(), screen.size());
      snapshots_.push_back(std::move(screen));
    };
  }
  const std::vector<Bytes>& snapshots() const { return snapshots_; }

 private:
  static constexpr uint64_t LIMIT_US = 60'000'000;  // a popup that is still open after a minute hangs
  std::vector<Bytes> snapshots_;
};

// ---- The expected picture, built independently ----------------------------

struct Font {
  int width = 0, height = 0;
  Bytes table;  // 256 glyphs of width x height bytes
};

// An 8 x 9 font whose glyphs all differ, ink value 1.
Font test_font() {
  Font font{8, 9, Bytes(256 * 8 * 9, 0)};
  for (int g = 0; g < 256; ++g) {
    for (int i = 0; i < 72; ++i) font.table[g * 72 + i] = ((g * 5 + i * 7) % 11 < 4) ? 1 : 0;
  }
  return font;
}

Bytes tf8_bytes(const Font& font) {
  Bytes file(4 + font.table.size());
  file[0] = static_cast<uint8_t>(font.width), file[2] = static_cast<uint8_t>(font.height);
  std::copy(font.table.begin(), font.table.end(), file.begin() + 4);
  return file;
}

Bytes test_picture() {
  Bytes picture(WINDOW_BYTES, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture[y * 320 + x] = static_cast<uint8_t>(16 + (x * 3 + y * 5) % 200);
  }
  return picture;
}

// The scroll's pixels: some of them 0 (transparent).
uint8_t scroll_pixel(int x, int y) { return (x + 2 * y) % 7 == 0 ? 0 : static_cast<uint8_t>(100 + (x ^ y) % 50); }

size_t offset_of(int x, int y) { return static_cast<uint16_t>(y * 320 + x); }

void draw_keyed(Bytes& frame, int x0, int y0, int w, int h, const uint8_t* pixels) {
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      if (pixels[r * w + c] != 0) frame[static_cast<uint16_t>(offset_of(x0, y0) + r * 320 + c)] = pixels[r * w + c];
    }
  }
}

void draw_arrow(Bytes& frame, int x, int y) { draw_keyed(frame, x, y, 16, 17, pointer_sprite + 4); }

// The help lines as DRAW_TEXT cells, line k at (corner_x + 10, corner_y + 10 k).
void draw_lines(Bytes& frame, const Font& font, int corner_x, int corner_y, const std::vector<std::string>& lines) {
  for (size_t k = 0; k < lines.size(); ++k) {
    int x = corner_x + 10;
    const int y = corner_y + 10 * static_cast<int>(k + 1);
    for (unsigned char code : lines[k]) {
      const uint8_t* glyph = &font.table[code * font.width * font.height];
      for (int r = 0; r < font.height; ++r) {
        for (int c = 0; c < font.width; ++c) {
          frame[offset_of(x + c, y + r)] = glyph[r * font.width + c] ? HELP_INK : HELP_BACKGROUND;
        }
      }
      x += font.width;
    }
  }
}

// The open popup: the scroll (when drawn) keyed at the corner, the arrow
// where the click was, then the lines from the corner.
Bytes build_popup_frame(const Bytes& picture, const Font& font, int corner_x, int corner_y, int scroll_w, int scroll_h,
                        const uint8_t* scroll_pixels, int arrow_x, int arrow_y, const std::vector<std::string>& lines) {
  Bytes frame = picture;
  if (scroll_w > 0) draw_keyed(frame, corner_x, corner_y, scroll_w, scroll_h, scroll_pixels);
  draw_arrow(frame, arrow_x, arrow_y);
  draw_lines(frame, font, corner_x, corner_y, lines);
  return frame;
}

// The picture once the popup has closed: the scroll's rectangle put back and
// the arrow moved, but lines that ran past a scroll narrower or lower than
// they are stay on the picture, except where the arrow stood while it was
// open (erasing it put back what it covered before the lines were written).
Bytes build_closed_frame(const Bytes& picture, const Font& font, int corner_x, int corner_y, int scroll_w, int scroll_h,
                         const uint8_t* scroll_pixels, int arrow_x, int arrow_y,
                         const std::vector<std::string>& lines) {
  Bytes frame = picture;
  if (scroll_pixels != nullptr) draw_keyed(frame, corner_x, corner_y, scroll_w, scroll_h, scroll_pixels);
  const Bytes under_arrow = frame;
  draw_lines(frame, font, corner_x, corner_y, lines);
  auto put_back = [&frame](const Bytes& from, int x0, int y0, int w, int h) {
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) frame[offset_of(x0 + c, y0 + r)] = from[offset_of(x0 + c, y0 + r)];
    }
  };
  put_back(under_arrow, arrow_x, arrow_y, 17, 17);  // the pointer's save-under area
  put_back(picture, corner_x, corner_y, scroll_w, scroll_h);
  draw_arrow(frame, arrow_x, arrow_y);
  return frame;
}

// ---- The fixture ------------------------------------------------------------

struct ScrollHeader {
  uint16_t width_minus_1, height_minus_1;
};

class PopupStep : public FreshGuide {
 protected:
  void SetUp() override {
    FreshGuide::SetUp();
    dir_ = make_temp_dir("font");
    font_ = test_font();
    const Bytes file = tf8_bytes(font_);
    const std::string path = (dir_ / FONT_FILE).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ASSERT_EQ(load_font(path.c_str()), 1);

    // Exactly the guide's buffer sizes, so a transfer past their ends is a
    // fault the address sanitizer reports.
    scroll_.assign(SCROLL_SPRITE_SIZE, 0);
    work_.assign(WORK_BUFFER_SIZE, 0);
    scroll_sprite = scroll_.data();
    scroll_file_read = true;
    work_buffer = work_.data();
    picture_ = test_picture();
    pc::write_bytes(pc::VIDEO_SEGMENT, 0, picture_.data(), 64000);
  }
  void TearDown() override {
    pc::attach_host(nullptr);
    scroll_sprite = nullptr;
    scroll_file_read = false;
    work_buffer = nullptr;
    reset_text();
  }

  // A scroll of w x h with the pattern of scroll_pixel.
  void set_scroll(int w, int h) { set_scroll(w, h, {static_cast<uint16_t>(w - 1), static_cast<uint16_t>(h - 1)}); }
  // The same under a header of its own.
  void set_scroll(int w, int h, ScrollHeader header) {
    set_scroll_header(header);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) scroll_[4 + y * w + x] = scroll_pixel(x, y);
    }
  }
  void set_scroll_header(ScrollHeader header) {
    scroll_[0] = static_cast<uint8_t>(header.width_minus_1),
    scroll_[1] = static_cast<uint8_t>(header.width_minus_1 >> 8);
    scroll_[2] = static_cast<uint8_t>(header.height_minus_1),
    scroll_[3] = static_cast<uint8_t>(header.height_minus_1 >> 8);
  }

  // The browser loop's part: the arrow drawn at (x, y), a left click polled
  // there; then the popup, with events timed from now on.
  void click_and_run(int x, int y, int16_t page, std::vector<InputEvent> events) {
    help_page = page;
    pc::feed_mouse_position(2 * x, y);
    poll_mouse();
    pointer_draw();
    pc::feed_mouse_buttons(1);
    poll_mouse();
    ASSERT_EQ(mouse_buttons, 1);
    host_ = std::make_unique<ScriptedHost>(events);
    pc::attach_host(host_.get());
    try {
      popup_step();
    } catch (const pc::ProgramExit&) {
      FAIL() << "the popup did not close after its input ran out";
    }
    EXPECT_EQ(mouse_buttons, 0);
  }

  Bytes screen() const {
    Bytes bytes(WINDOW_BYTES);
    pc::read_bytes(pc::VIDEO_SEGMENT, 0, bytes.data(), bytes.size());
    return bytes;
  }

  // Release at release_at, then a click to close that is snapshotted first.
  static std::vector<InputEvent> release_then_click(int release_x, int release_y) {
    return {{50, InputEvent::MOVE, release_x, release_y},
            {60, InputEvent::BUTTONS, 0},
            {300, InputEvent::BUTTONS, 1, 0, true},
            {400, InputEvent::BUTTONS, 0}};
  }

  Bytes popup_frame(int corner_x, int corner_y, int scroll_w, int scroll_h, int arrow_x, int arrow_y,
                    const std::vector<std::string>& lines) const {
    return build_popup_frame(picture_, font_, corner_x, corner_y, scroll_w, scroll_h, scroll_.data() + 4, arrow_x,
                             arrow_y, lines);
  }

  Bytes picture_with_arrow(int x, int y) const {
    Bytes frame = picture_;
    draw_arrow(frame, x, y);
    return frame;
  }

  fs::path dir_;
  Font font_;
  Bytes picture_, scroll_, work_;
  std::unique_ptr<ScriptedHost> host_;
};

// Lines as the tables must hold them, in code page 437 bytes.
const std::vector<std::string> kNewGameReset = {"Hier wird Spiel 1",
                                                "oder 2 zur\x81"
                                                "ckgesetzt."};
const std::vector<std::string> kNewGameHeroDef = {"Umschalten auf den", "Held-Def. Schirm."};
const std::vector<std::string> kTurnLeft = {"90\xF8-Drehung links"};
const std::vector<std::string> kTurnRight = {"90\xF8-Drehung rechts"};
const std::vector<std::string> kViewDirection = {"Hier wird die Blick-", "richtung angezeigt,", "durch Anklicken wird",
                                                 "eine 180\xF8-Drehung", "durchgef\x81hrt."};

// Overlapping regions write from the same origin, the later over the earlier.
std::vector<std::string> overlaid(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::vector<std::string> lines = second;
  for (size_t k = 0; k < first.size(); ++k) {
    if (k >= lines.size())
      lines.push_back(first[k]);
    else if (first[k].size() > lines[k].size())
      lines[k] += first[k].substr(lines[k].size());
  }
  return lines;
}

struct RegionCase {
  const char* name;
  int16_t page;
  int press_x, press_y;      // where the popup opens
  int release_x, release_y;  // the position that chooses the regions
  std::vector<std::string> lines;
  const HelpPages* pages = &help_pages;  // the tables main chose
  // The lines handed to the host, when not those on screen: every region's
  // in full, in the order the regions are tested.
  std::optional<std::vector<std::string>> handed = std::nullopt;
};

std::vector<std::string> one_after_the_other(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The English lines, in code page 437 bytes.
const std::vector<std::string> kEnglishNewGameReset = {"Reset game 1", "or game 2 here."};
const std::vector<std::string> kEnglishNewGameHeroDef = {"Switch to the hero", "definition screen."};
const std::vector<std::string> kEnglishTurnLeft = {"turn 90\xF8 left"};
const std::vector<std::string> kEnglishViewDirection = {"This shows the way", "you are facing;", "a click on it makes",
                                                        "a 180\xF8 turn", "on the spot."};
const std::vector<std::string> kEnglishViewWindow = {"This is the game's", "view window..."};

std::vector<RegionCase> region_cases() {
  return {
      {"NewGameRegionOne", 4, 102, 86, 102, 86, kNewGameReset},
      {"NewGameRegionTwoOnItsEdge", 4, 102, 87, 102, 87, kNewGameHeroDef},
      {"ReleasePositionChooses", 4, 102, 86, 102, 87, kNewGameHeroDef},
      {"OverlapLeftTurnAndView", 0, 239, 63, 239, 63, overlaid(kTurnLeft, kViewDirection), &help_pages,
       one_after_the_other(kTurnLeft, kViewDirection)},
      {"OverlapRightTurnAndView", 0, 260, 63, 260, 63, overlaid(kTurnRight, kViewDirection), &help_pages,
       one_after_the_other(kTurnRight, kViewDirection)},
      {"OutsideEveryRegion", 0, 5, 5, 5, 5, {}},
      {"PageOutOfRange", 5, 102, 86, 102, 86, {}},
      {"EnglishNewGameRegionOne", 4, 102, 86, 102, 86, kEnglishNewGameReset, &help_pages_english},
      {"EnglishReleasePositionChooses", 4, 102, 86, 102, 87, kEnglishNewGameHeroDef, &help_pages_english},
      {"EnglishOverlapLeftTurnAndView", 0, 239, 63, 239, 63, overlaid(kEnglishTurnLeft, kEnglishViewDirection),
       &help_pages_english, one_after_the_other(kEnglishTurnLeft, kEnglishViewDirection)},
      {"EnglishOutsideEveryRegion", 0, 5, 5, 5, 5, {}, &help_pages_english},
  };
}

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// The lines as the host is handed them: UTF-8, one a line.
std::string handed_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    for (const unsigned char code : line) {
      const char32_t c = cp437::TO_UNICODE[code];
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else if (c < 0x800) {
        text += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        text += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
      }
    }
  }
  return text;
}

class PopupRegions : public PopupStep, public testing::WithParamInterface<RegionCase> {};

TEST_P(PopupRegions, WritesTheLinesOfTheRegionsUnderTheRelease) {
  const RegionCase& c = GetParam();
  set_scroll(178, 124);
  help_text_pages = c.pages;
  click_and_run(c.press_x, c.press_y, c.page, release_then_click(c.release_x, c.release_y));
  const int corner_x = std::min(c.press_x, 320 - 178), corner_y = std::min(c.press_y, 200 - 124);
  EXPECT_EQ(popup_x, corner_x);
  EXPECT_EQ(popup_y, corner_y);
  ASSERT_EQ(host_->snapshots().size(), 1u);
  EXPECT_TRUE(host_->snapshots()[0] == popup_frame(corner_x, corner_y, 178, 124, c.press_x, c.press_y, c.lines))
      << "the open popup differs from the expected frame";
  EXPECT_TRUE(screen() == picture_with_arrow(c.release_x, c.release_y)) << "the picture was not put back";
  // The same lines to the host while the popup is open, taken back as it closes.
  const std::vector<FakeHost::HandedText> handed = {
      {pc::HostText::Announcement, handed_lines(c.handed.value_or(c.lines))}, {pc::HostText::Announcement, ""}};
  EXPECT_EQ(host_->texts, handed);
  EXPECT_EQ(draw_mode, DRAW_TEXT);
  EXPECT_EQ(fore_colour, HELP_INK);
  EXPECT_EQ(back_colour, HELP_BACKGROUND);
}

INSTANTIATE_TEST_SUITE_P(Regions, PopupRegions, testing::ValuesIn(region_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupStep, CornerClampedAtTheBottomRight) {
  set_scroll(178, 124);
  click_and_run(319, 199, 0, release_then_click(319, 199));
  EXPECT_EQ(popup_x, 320 - 178);
  EXPECT_EQ(popup_y, 200 - 124);
  ASSERT_EQ(host_->snapshots().size(), 1u);
  EXPECT_TRUE(host_->snapshots()[0] == popup_frame(142, 76, 178, 124, 319, 199, {}));
  EXPECT_TRUE(screen() == picture_with_arrow(319, 199));
}

TEST_F(PopupStep, TwoCharacterKeyClosesAndIsConsumedWhole) {
  set_scroll(178, 124);
  click_and_run(102, 86, 4, {{60, InputEvent::BUTTONS, 0}, {300, InputEvent::SCAN_KEY, 0x3B, 0, true}});
  EXPECT_TRUE(host_->all_played());
  EXPECT_FALSE(pc::key_waiting()) << "the second character of the key was left behind";
  EXPECT_TRUE(screen() == picture_with_arrow(102, 86));
}

TEST_F(PopupStep, HeldClickKeepsThePopupOpenUntilReleased) {
  set_scroll(178, 124);
  click_and_run(102, 86, 4,
                {{60, InputEvent::BUTTONS, 0},
                 {300, InputEvent::BUTTONS, 1},
                 {2000, InputEvent::MOVE, 30, 40, true},
                 {2500, InputEvent::BUTTONS, 0}});
  EXPECT_GE(host_->now_us(), 2'500'000u);
  ASSERT_EQ(host_->snapshots().size(), 1u);
  EXPECT_TRUE(host_->snapshots()[0] == popup_frame(102, 76, 178, 124, 102, 86, kNewGameReset))
      << "the popup closed before the button went up";
  EXPECT_TRUE(screen() == picture_with_arrow(30, 40));
}

struct HostileScrollCase {
  const char* name;
  ScrollHeader header;
  bool fill_pixels;  // the pattern in every byte after the header, up to the block's end
  bool file_read;    // "ROLLE.TIM" was read
};

// Scrolls the popup must not draw: it writes the lines on a 178 x 124
// area of the picture instead and puts that area back.
const HostileScrollCase kHostileScrolls[] = {
    {"MissingFile", {0, 0}, false, false},
    {"MissingFileWhateverTheBlockHolds", {177, 123}, true, false},
    {"TallerThan200", {99, 210}, true, true},
    {"Height256", {99, 255}, true, true},
    {"MoreThanTheBlockHolds", {255, 199}, true, true},
    {"AllOnes", {0xFFFF, 0xFFFF}, true, true},
};

void PrintTo(const HostileScrollCase& c, std::ostream* os) { *os << c.name; }

class PopupHostileScroll : public PopupStep, public testing::WithParamInterface<HostileScrollCase> {};

TEST_P(PopupHostileScroll, WritesOnThePictureAndRestoresIt) {
  const HostileScrollCase& c = GetParam();
  if (c.fill_pixels) {
    for (size_t i = 4; i < scroll_.size(); ++i) scroll_[i] = static_cast<uint8_t>(1 + i % 250);
  }
  set_scroll_header(c.header);
  scroll_file_read = c.file_read;
  click_and_run(200, 150, 4, release_then_click(102, 86));
  EXPECT_EQ(popup_x, 320 - 178);
  EXPECT_EQ(popup_y, 200 - 124);
  ASSERT_EQ(host_->snapshots().size(), 1u);
  EXPECT_TRUE(host_->snapshots()[0] == popup_frame(142, 76, 0, 0, 200, 150, kNewGameReset));
  EXPECT_TRUE(screen() == picture_with_arrow(102, 86));
}

INSTANTIATE_TEST_SUITE_P(Scrolls, PopupHostileScroll, testing::ValuesIn(kHostileScrolls),
                         [](const auto& info) { return std::string(info.param.name); });

// Scrolls drawn as they are: W and H from the low bytes of the header words
// (a zero header read from the file is a real 1 x 1 scroll), up to the
// largest the scroll's block holds.
struct ScrollSizeCase {
  const char* name;
  ScrollHeader header;
  int width, height;
};

const ScrollSizeCase kScrollSizes[] = {
    {"Widest", {255, 119}, 256, 120},
    {"Tallest", {149, 199}, 150, 200},
    {"OnePixelWide", {0, 49}, 1, 50},
    {"OnePixelScroll", {0, 0}, 1, 1},
    {"HighBytesIgnored", {0x01B1, 0x037B}, 178, 124},
    {"WidthWordPast256", {300, 99}, 45, 100},
    {"HighByteOnlyInTheHeight", {99, 0x0100}, 100, 1},
};

void PrintTo(const ScrollSizeCase& c, std::ostream* os) { *os << c.name; }

class PopupScrollSizes : public PopupStep, public testing::WithParamInterface<ScrollSizeCase> {};

TEST_P(PopupScrollSizes, DrawsAndRestoresTheScroll) {
  const ScrollSizeCase& c = GetParam();
  set_scroll(c.width, c.height, c.header);
  click_and_run(300, 190, 0, release_then_click(300, 190));
  const int corner_x = std::min(300, 320 - c.width), corner_y = std::min(190, 200 - c.height);
  EXPECT_EQ(popup_x, corner_x);
  EXPECT_EQ(popup_y, corner_y);
  ASSERT_EQ(host_->snapshots().size(), 1u);
  EXPECT_TRUE(host_->snapshots()[0] == popup_frame(corner_x, corner_y, c.width, c.height, 300, 190, {}));
  EXPECT_TRUE(screen() == picture_with_arrow(300, 190));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopupScrollSizes, testing::ValuesIn(kScrollSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The whole guide, headless, on the demo data ---------------------------

Bytes read_bytes_of(const std::string& path) {
  const std::string text = read_file(path);
  return Bytes(text.begin(), text.end());
}

int sprite_width_of(const Bytes& sprite) { return sprite.size() < 2 ? 0 : (sprite[0] | sprite[1] << 8) + 1; }

Bytes demo_file(const std::string& name) { return read_bytes_of(std::string(GUIDE_DEMO_DATA_DIR) + "/" + name); }

Font demo_font() {
  const Bytes file = demo_file(FONT_FILE);
  if (file.size() < 4) return {};
  Font font{file[0] | file[1] << 8, file[2] | file[3] << 8, {}};
  font.table.assign(file.begin() + 4, file.end());
  font.table.resize(256 * static_cast<size_t>(font.width) * font.height, 0);
  return font;
}

// A screen picture in the 64 KiB window, the hidden part zero.
Bytes window_of(const Bytes& picture) {
  Bytes window(WINDOW_BYTES, 0);
  std::copy_n(picture.begin(), std::min<size_t>(picture.size(), 64000), window.begin());
  return window;
}

// The 320 x 200 part of a frame, compared by palette index. Pixel (0, 0) is
// left out: the guide's first pointer move writes colour 0 there once.
ExpectedPicture expected_from(const Bytes& frame) {
  ExpectedPicture expected;
  expected.indices.assign(frame.begin(), frame.begin() + 64000);
  expected.mask.assign(64000, 1);
  expected.mask[0] = 0;
  return expected;
}

constexpr int SCROLL_W = 178, SCROLL_H = 124;  // the demo scroll

// The script: the title, the steps that open the popup (press at one place,
// release at another), a snapshot, the closing input, a snapshot, Escape.
std::string popup_script(const std::string& before, int press_x, int press_y, int release_x, int release_y,
                         const std::string& close, const std::string& open_png, const std::string& closed_png) {
  std::string script = "wait 8000\n" + before;
  script += "move " + std::to_string(press_x) + " " + std::to_string(press_y) + "\nwait 100\n";
  script += "press left\nwait 100\n";
  script += "move " + std::to_string(release_x) + " " + std::to_string(release_y) + "\nwait 50\n";
  script += "release left\nwait 300\n";
  script += "snapshot " + open_png + "\n";
  script += close + "\nwait 300\n";
  script += "snapshot " + closed_png + "\n";
  script += "key esc\nwait 300\n";
  return script;
}

struct HeadlessCase {
  const char* name;
  std::string before;   // script lines before the click (paging)
  const char* picture;  // the picture on screen
  int press_x, press_y, release_x, release_y;
  std::string close;
  std::vector<std::string> lines;
  std::vector<std::string> options = {};  // besides --data
};

const std::vector<std::string> kViewWindow = {"Das ist das Spiel-", "fenster..."};

std::vector<HeadlessCase> headless_cases() {
  return {
      {"ViewWindow", "", PICTURE_FILES[0], 102, 86, 102, 86, "click left", kViewWindow},
      {"OverlapAt239x63", "", PICTURE_FILES[0], 239, 63, 239, 63, "click left", overlaid(kTurnLeft, kViewDirection)},
      {"ReleasePositionChooses", "", PICTURE_FILES[0], 239, 63, 102, 86, "click left", kViewWindow},
      {"CornerClamped", "", PICTURE_FILES[0], 319, 199, 319, 199, "click left", {}},
      {"FunctionKeyCloses", "", PICTURE_FILES[0], 102, 86, 102, 86, "key f1", kViewWindow},
      {"LetterKeyCloses", "", PICTURE_FILES[0], 102, 86, 102, 86, "key a", kViewWindow},
      {"NewGamePage", "click right 160 150\nwait 2000\n", PICTURE_FILES[4], 102, 87, 102, 87, "click left",
       kNewGameHeroDef},
      {"GermanChosen", "", "SCREEN.TSC", 102, 86, 102, 86, "click left", kViewWindow, {"--language", "de"}},
      {"EnglishViewWindow", "", "SCREEN.TSC", 102, 86, 102, 86, "click left", kEnglishViewWindow, {"--language", "en"}},
      {"EnglishOverlapAt239x63",
       "",
       "SCREEN.TSC",
       239,
       63,
       239,
       63,
       "click left",
       overlaid(kEnglishTurnLeft, kEnglishViewDirection),
       {"--language=en"}},
      {"EnglishNewGamePage",
       "click right 160 150\nwait 2000\n",
       "NEWGAME.TSC",
       102,
       87,
       102,
       87,
       "key esc",
       kEnglishNewGameHeroDef,
       {"--language", "en"}},
  };
}

void PrintTo(const HeadlessCase& c, std::ostream* os) { *os << c.name; }

class PopupHeadless : public testing::TestWithParam<HeadlessCase> {};

TEST_P(PopupHeadless, ShowsTheLinesAndPutsThePictureBack) {
  const HeadlessCase& c = GetParam();
  const Font font = demo_font();
  ASSERT_EQ(font.width, 8) << "the demo font is missing from " GUIDE_DEMO_DATA_DIR;
  const Bytes picture = window_of(demo_file(c.picture));
  const Bytes scroll = demo_file(SCROLL_FILE);
  ASSERT_EQ(scroll.size(), 4u + SCROLL_W * SCROLL_H);
  ASSERT_EQ(sprite_width_of(scroll), SCROLL_W);

  const std::string open_png = output_path("open.png"), closed_png = output_path("closed.png");
  std::vector<std::string> arguments = {"--data", GUIDE_DEMO_DATA_DIR};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const ProgramRun run = run_headless(
      "screen-guide",
      popup_script(c.before, c.press_x, c.press_y, c.release_x, c.release_y, c.close, open_png, closed_png), arguments);
  ASSERT_EQ(run.status, 0) << describe(run);

  const int corner_x = std::min(c.press_x, 320 - SCROLL_W), corner_y = std::min(c.press_y, 200 - SCROLL_H);
  const Bytes open = build_popup_frame(picture, font, corner_x, corner_y, SCROLL_W, SCROLL_H, scroll.data() + 4,
                                       c.press_x, c.press_y, c.lines);
  EXPECT_TRUE(snapshot_matches(open_png, expected_from(open), Compare::Indices));
  Bytes closed = picture;
  draw_arrow(closed, c.release_x, c.release_y);
  EXPECT_TRUE(snapshot_matches(closed_png, expected_from(closed), Compare::Indices));
}

INSTANTIATE_TEST_SUITE_P(Guide, PopupHeadless, testing::ValuesIn(headless_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileFileCase {
  const char* name;
  bool missing;
  Bytes file;         // the ROLLE.TIM written instead of the demo one
  int width, height;  // the scroll drawn, W and H from the header's low bytes; 0: none, lines on the picture
};

Bytes scroll_file(uint16_t width_minus_1, uint16_t height_minus_1, size_t pixel_bytes) {
  Bytes file = {static_cast<uint8_t>(width_minus_1), static_cast<uint8_t>(width_minus_1 >> 8),
                static_cast<uint8_t>(height_minus_1), static_cast<uint8_t>(height_minus_1 >> 8)};
  for (size_t i = 0; i < pixel_bytes; ++i) file.push_back(static_cast<uint8_t>(1 + i % 200));
  return file;
}

std::vector<HostileFileCase> hostile_files() {
  return {
      {"Missing", true, {}, 0, 0},
      {"EmptyIsAOnePixelScroll", false, {}, 1, 1},
      {"ZeroHeaderIsAOnePixelScroll", false, scroll_file(0, 0, 1), 1, 1},
      {"HighBytesIgnored", false, scroll_file(0x01B1, 0x007B, 22072), 178, 124},
      {"WidthWordPast256", false, scroll_file(299, 60, 22072), 44, 61},
      {"TallerThan200", false, scroll_file(99, 220, 22072), 0, 0},
      {"AllOnesHeader", false, scroll_file(0xFFFF, 0xFFFF, 100), 0, 0},
      {"ShorterThanItsHeader", false, scroll_file(SCROLL_W - 1, SCROLL_H - 1, 500), SCROLL_W, SCROLL_H},
  };
}

void PrintTo(const HostileFileCase& c, std::ostream* os) { *os << c.name; }

class PopupHostileFile : public testing::TestWithParam<HostileFileCase> {};

TEST_P(PopupHostileFile, GuideStaysSound) {
  const HostileFileCase& c = GetParam();
  const std::string data = copy_demo_data({SCROLL_FILE});
  if (!c.missing) {
    ASSERT_TRUE(write_file(data + "/" + SCROLL_FILE, std::string(c.file.begin(), c.file.end())));
  }
  const std::string open_png = output_path("open.png"), closed_png = output_path("closed.png");
  const ProgramRun run = run_headless(
      "screen-guide", popup_script("", 102, 86, 102, 86, "click left", open_png, closed_png), {"--data", data});
  ASSERT_EQ(run.status, 0) << describe(run);

  const Font font = demo_font();
  const Bytes picture = window_of(demo_file(PICTURE_FILES[0]));
  // The scroll as the guide holds it: what the file gave, zeros after.
  const bool drawn = c.width > 0;
  const int width = drawn ? c.width : SCROLL_W, height = drawn ? c.height : SCROLL_H;
  Bytes pixels(static_cast<size_t>(width) * height, 0);
  if (c.file.size() > 4) std::copy_n(c.file.begin() + 4, std::min(c.file.size() - 4, pixels.size()), pixels.begin());
  // Without a scroll the lines go on a picture area of the demo scroll's size.
  const int corner_x = std::min(102, 320 - width), corner_y = std::min(86, 200 - height);
  const Bytes open = build_popup_frame(picture, font, corner_x, corner_y, drawn ? width : 0, height, pixels.data(), 102,
                                       86, kViewWindow);
  EXPECT_TRUE(snapshot_matches(open_png, expected_from(open), Compare::Indices));
  const Bytes closed = build_closed_frame(picture, font, corner_x, corner_y, width, height,
                                          drawn ? pixels.data() : nullptr, 102, 86, kViewWindow);
  EXPECT_TRUE(snapshot_matches(closed_png, expected_from(closed), Compare::Indices));
}

INSTANTIATE_TEST_SUITE_P(Scrolls, PopupHostileFile, testing::ValuesIn(hostile_files()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
