// random_guide_script.cpp - the random script generator and its model of
// the guide (see random_guide_script.h for what it models and why the
// timings below keep the model exact).
#include "support/random_guide_script.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// ---- Timings of the guide the script leaves room for (virtual ms) ---------

constexpr uint64_t LOOP_START_MS = 8500;    // title (7.12 s) and picture 0's fade-in are over
constexpr uint64_t CLICK_MS = 100;          // a script click: press, 50 ms, release, 50 ms
constexpr uint64_t PAGE_SETTLE_MS = 800;    // after a paging press: retrace, copy and a 640 ms fade are over
constexpr uint64_t FADE_BUSY_MS = 600;      // inputs made before this (after the press) land during the fade
constexpr uint64_t RELEASE_SETTLE_MS = 50;  // after the last release before a snapshot
constexpr uint64_t SETTLE_MS = 20;          // after a move or key before anything that depends on it
constexpr uint64_t KEY_GAP_MS =
    40;  // after a key: both passes of a two-character key are over (each may idle a 14 ms frame)

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr int MIDDLE_ROW = 100;  // in both halves: a right click there pages neither way
constexpr int PICTURES = 5;

constexpr uint16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

const char* const TWO_CHARACTER_KEYS[] = {"up", "down", "left", "right", "home", "end", "pgup", "pgdn", "ins", "del",
                                          "f1", "f2",   "f3",   "f4",    "f5",   "f6",  "f7",   "f8",   "f9",  "f10"};
// Printable characters as a script writes them ('#' starts a comment, so
// it is left out; a space is the named key).
const char* const CHARACTER_KEYS[] = {
    "a", "b", "c", "x", "y", "z", "A", "Q", "Z", "0", "1", "9", "!", "$",  "%",     "&",     "/",   "(",
    ")", "=", "?", "+", "-", "*", ".", ",", ";", ":", "<", ">", "'", "\"", "\\",    "[",     "]",   "{",
    "}", "@", "^", "_", "`", "|", "~", "ä", "ö", "ü", "Ä", "Ö", "Ü", "ß",  "enter", "space", "tab", "backspace"};

const char* button_name(uint16_t button) { return button == LEFT ? "left" : button == RIGHT ? "right" : "middle"; }

struct Point {
  int x, y;
};

class Generator {
 public:
  Generator(uint64_t seed, const std::string& snapshot_dir, size_t check_every)
      : state_(seed ^ 0x9E3779B97F4A7C15ull),
        snapshot_dir_(snapshot_dir),
        check_every_(std::max<size_t>(check_every, 1)) {
    out_.seed = seed;
  }

  RandomGuideScript make(size_t inputs) {
    line("# random guide run, seed " + std::to_string(out_.seed) + ", " + std::to_string(inputs) + " inputs");
    wait(LOOP_START_MS);
    move(random_point());
    wait(SETTLE_MS);
    while (out_.inputs < inputs) {
      const uint64_t pick = below(100);
      if (pick < 30) {
        moves();
      } else if (pick < 44) {
        page_click();
      } else if (pick < 48) {
        page_drag();
      } else if (pick < 70) {
        popup();
      } else if (pick < 76) {
        quiet_buttons();
      } else {
        browser_key();
      }
    }
    line("key esc");
    wait(100);
    out_.virtual_ms = now_ms_;
    return std::move(out_);
  }

 private:
  // ---- Random numbers: splitmix64, the same on every library ---------------

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t below(uint64_t n) { return next() % n; }
  uint64_t between(uint64_t lo, uint64_t hi) { return lo + below(hi - lo + 1); }
  bool chance(uint64_t one_in) { return below(one_in) == 0; }
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

  // Mostly anywhere; one time in five on or next to an edge, the middle row
  // or where the arrow starts to run past the picture.
  Point random_point() {
    static const int EDGE_X[] = {0, 1, 159, 160, 303, 304, 310, 318, 319};
    static const int EDGE_Y[] = {0, 1, 99, 100, 101, 183, 184, 190, 198, 199};
    if (chance(5)) return {pick(EDGE_X), pick(EDGE_Y)};
    return {static_cast<int>(below(WIDTH)), static_cast<int>(below(HEIGHT))};
  }

  // ---- Script lines and the model they change -------------------------------

  void line(const std::string& text) {
    out_.text += text;
    out_.text += '\n';
    ++line_number_;
  }
  void wait(uint64_t ms) {
    if (ms == 0) return;
    line("wait " + std::to_string(ms));
    now_ms_ += ms;
  }
  void wait_until(uint64_t t_ms) { wait(t_ms > now_ms_ ? t_ms - now_ms_ : 0); }
  void count(RandomInputKind kind) {
    ++out_.inputs;
    ++out_.kinds[kind];
  }
  static std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  void move(Point p, RandomInputKind kind = INPUT_MOVE) {
    line("move " + at(p));
    mouse_ = p;
    count(kind);
  }
  void press(uint16_t buttons) {
    for (uint16_t b : {LEFT, RIGHT, MIDDLE})
      if (buttons & b) line(std::string("press ") + button_name(b));
  }
  void release(uint16_t buttons) {
    for (uint16_t b : {LEFT, RIGHT, MIDDLE})
      if (buttons & b) line(std::string("release ") + button_name(b));
  }
  void click(uint16_t button, Point p) {
    line(std::string("click ") + button_name(button) + " " + at(p));
    mouse_ = p;
    now_ms_ += CLICK_MS;
  }
  void key(const char* name) { line(std::string("key ") + name); }

  // A right press at row y takes the guide to another picture (or not, on
  // row 100) and to the palette that picture's arrival calls for.
  bool page(int y) {
    if (y == MIDDLE_ROW) return false;
    picture_ = y < MIDDLE_ROW ? (picture_ + 1) % PICTURES : (picture_ + PICTURES - 1) % PICTURES;
    if (picture_ == 3) palette_ = GuidePalette::Hldpal;
    if (picture_ == 4) palette_ = GuidePalette::Newgame;
    if (picture_ == 0) palette_ = GuidePalette::Std;
    origin_cleared_ = false;  // a whole picture was drawn
    return true;
  }

  // A moment worth checking: every check_every-th one gets a snapshot.
  void checkpoint(const char* after) {
    if (moments_++ % check_every_ != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "/s%07zu.png", out_.checks.size());
    RandomRunCheck check;
    check.path = snapshot_dir_ + name;
    check.picture = picture_;
    check.palette = palette_;
    check.arrow_x = mouse_.x;
    check.arrow_y = mouse_.y;
    check.origin_cleared = origin_cleared_;
    check.inputs_before = out_.inputs;
    check.line = line_number_ + 1;
    check.after = after;
    line("snapshot " + check.path);
    out_.checks.push_back(std::move(check));
  }

  // ---- Groups of inputs ----------------------------------------------------

  void moves() {
    static const uint64_t GAPS[] = {0, 1, 5, 20, 40};
    for (uint64_t n = between(1, 4); n > 0; --n) {
      move(random_point());
      wait(pick(GAPS));
    }
    wait(1);
  }

  // Moves and keys that arrive while a page change and its fade run: the
  // guide reads them only afterwards, and nothing of them may be lost.
  void inputs_during_fade(uint64_t pressed_at) {
    if (!chance(3)) return;
    for (uint64_t n = between(1, 3); n > 0 && now_ms_ + 150 < pressed_at + FADE_BUSY_MS; --n) {
      wait(between(0, 150));
      if (chance(3)) {
        key(chance(2) ? pick(CHARACTER_KEYS) : pick(TWO_CHARACTER_KEYS));
        count(INPUT_DURING_FADE);
      } else {
        move(random_point(), INPUT_DURING_FADE);
      }
    }
  }

  void page_click() {
    Point p = random_point();
    if (chance(8)) p.y = MIDDLE_ROW;
    const uint64_t pressed_at = now_ms_;
    click(RIGHT, p);
    count(INPUT_PAGE_CLICK);
    if (page(p.y)) {
      inputs_during_fade(pressed_at);
      wait_until(pressed_at + PAGE_SETTLE_MS);
    } else {
      wait(SETTLE_MS);
    }
    checkpoint("page click");
  }

  // Right held while the mouse moves: one page change, decided where it
  // was pressed; the arrow stays until the release, then catches up.
  void page_drag() {
    Point p = random_point();
    if (p.y == MIDDLE_ROW) p.y = chance(2) ? MIDDLE_ROW - 1 : MIDDLE_ROW + 1;
    move(p);
    wait(5);
    const uint64_t pressed_at = now_ms_;
    press(RIGHT);
    count(INPUT_PAGE_DRAG);
    page(p.y);
    for (uint64_t n = between(1, 3); n > 0; --n) {
      wait(between(5, 300));
      move(random_point());
    }
    wait(between(1, 200));
    release(RIGHT);
    wait(RELEASE_SETTLE_MS);
    wait_until(pressed_at + PAGE_SETTLE_MS);
    checkpoint("page drag");
  }

  void popup() {
    const Point p = random_point();
    if (chance(4)) {
      // The mouse moves while the opening click is released: the region is
      // chosen there, the arrow stays where the popup opened.
      move(p);
      press(LEFT);
      wait(20);
      move(random_point());
      wait(30);
      release(LEFT);
      wait(50);
    } else {
      click(LEFT, p);
    }
    count(INPUT_POPUP_OPEN);
    for (uint64_t n = below(3); n > 0; --n) {
      if (!chance(3)) break;
      wait(between(10, 100));
      move(random_point(), INPUT_POPUP_MOVE);
    }
    wait(between(0, 100));
    close_popup();
    wait(SETTLE_MS);
    checkpoint("popup");
  }

  void close_popup() {
    static const uint16_t COMBINATIONS[] = {LEFT | RIGHT, LEFT | MIDDLE, RIGHT | MIDDLE, LEFT | RIGHT | MIDDLE};
    switch (below(8)) {
      case 0:
      case 1: {  // a click of one button, here or somewhere else
        const uint16_t button = pick({LEFT, RIGHT, MIDDLE});
        click(button, chance(2) ? mouse_ : random_point());
        count(INPUT_CLOSE_CLICK);
        break;
      }
      case 2: {  // held: the popup stays until the release
        const uint16_t button = pick({LEFT, RIGHT, MIDDLE});
        press(button);
        wait(between(200, 1500));
        release(button);
        wait(RELEASE_SETTLE_MS);
        count(INPUT_CLOSE_HELD);
        break;
      }
      case 3: {  // two or three buttons, together or one after the other
        const uint16_t buttons = pick(COMBINATIONS);
        const bool staggered = chance(2);
        for (uint16_t b : {LEFT, RIGHT, MIDDLE}) {
          if (!(buttons & b)) continue;
          press(b);
          if (staggered) wait(10);
        }
        wait(between(30, 200));
        for (uint16_t b : {MIDDLE, RIGHT, LEFT}) {
          if (!(buttons & b)) continue;
          release(b);
          if (staggered) wait(10);
        }
        wait(RELEASE_SETTLE_MS);
        count(INPUT_CLOSE_BOTH);
        break;
      }
      case 4:
      case 5:
        key(pick(CHARACTER_KEYS));
        count(INPUT_CLOSE_KEY);
        break;
      case 6:
        key("esc");
        count(INPUT_CLOSE_ESCAPE);
        break;
      default:
        key(pick(TWO_CHARACTER_KEYS));
        count(INPUT_CLOSE_TWO_CHARACTER_KEY);
        break;
    }
  }

  // The middle button alone or with others is no button mask the guide acts
  // on. Pressed together, or middle first and released last, the guide never
  // sees left or right alone, nor both of them without the middle.
  void quiet_buttons() {
    static const uint16_t OTHERS[] = {0, LEFT, RIGHT, LEFT | RIGHT};
    const uint16_t others = pick(OTHERS);
    move(random_point());
    wait(5);
    const bool middle_first = chance(2);
    if (middle_first) {
      press(MIDDLE);
      wait(between(1, 50));
      press(others);
    } else {
      press(MIDDLE | others);
    }
    count(INPUT_QUIET_BUTTONS);
    if (chance(3)) {
      wait(between(5, 100));
      move(random_point());
    }
    wait(between(10, 300));
    if (middle_first) {
      release(others);
      wait(between(1, 50));
      release(MIDDLE);
    } else {
      release(MIDDLE | others);
    }
    wait(SETTLE_MS);
    if (chance(3)) checkpoint("quiet buttons");
  }

  void browser_key() {
    if (chance(3)) {
      key(pick(TWO_CHARACTER_KEYS));
      count(INPUT_TWO_CHARACTER_KEY);
    } else {
      key(pick(CHARACTER_KEYS));
      count(INPUT_KEY);
    }
    wait(KEY_GAP_MS);
  }

  uint64_t state_;
  std::string snapshot_dir_;
  size_t check_every_;
  RandomGuideScript out_;
  int line_number_ = 0;
  uint64_t now_ms_ = 0;
  size_t moments_ = 0;
  // The model.
  Point mouse_{WIDTH / 2, HEIGHT / 2};
  int picture_ = 0;
  GuidePalette palette_ = GuidePalette::Std;
  bool origin_cleared_ = true;
};

}  // namespace

const char* random_input_kind_name(RandomInputKind kind) {
  static const char* const NAMES[] = {"move",          "page click", "page drag",        "input during fade",
                                      "popup open",    "popup move", "close click",      "close held",
                                      "close buttons", "close key",  "close escape",     "close two-character key",
                                      "quiet buttons", "key",        "two-character key"};
  static_assert(std::size(NAMES) == INPUT_KIND_COUNT);
  return kind >= 0 && kind < INPUT_KIND_COUNT ? NAMES[kind] : "?";
}

RandomGuideScript make_random_guide_script(uint64_t seed, size_t inputs, const std::string& snapshot_dir,
                                           size_t check_every) {
  return Generator(seed, snapshot_dir, check_every).make(inputs);
}
