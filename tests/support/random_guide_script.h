// random_guide_script.h - a long random headless script for the screen
// guide, and the model of what must be on screen at each of its snapshots.
//
//   RandomGuideScript run = make_random_guide_script(seed, 2000, output_dir);
//   // run.text: the script; run.checks: one per snapshot it takes
//
// The script starts once the title is over, then mixes pointer moves, clicks
// of every button and combination, presses held across moves, printable keys,
// named keys and keys that give two characters. Inputs that would end the
// guide (Escape, left and right together) come only where they cannot end
// it: inside the open help popup, where they close it. The script ends with
// Escape. Each input is given time enough to take effect before the next one
// whose outcome depends on it, so that the model below stays exact:
//   - the picture on screen: right press in rows 0..99 pages forward, 101..199
//     back, row 100 neither, wrapping 4 -> 0 and 0 -> 4;
//   - the palette: arriving at picture 3 gives HLDPAL.TPA, at 4 NEWGAME.TPA,
//     at 0 STD.TPA; pictures 1 and 2 keep the palette in force;
//   - the arrow: at the last position moved to (it is never drawn elsewhere
//     once the guide has caught up);
//   - pixel (0, 0): the first arrow move leaves colour 0 there, until the
//     first page change draws a whole picture.
// A snapshot follows every closed popup and every right click (or every Nth
// of these), taken once the guide has caught up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Palettes a picture can be shown in, by the file they come from.
enum class GuidePalette { Std, Hldpal, Newgame };

// What must be on screen when one snapshot is taken.
struct RandomRunCheck {
  std::string path;  // the snapshot file
  int picture = 0;   // 0..4: SCREEN.TSC, SCREENHG.TSC, B5.TSC, HLDDEF.TSC, NEWGAME.TSC
  GuidePalette palette = GuidePalette::Std;
  int arrow_x = 0;  // the arrow's tip
  int arrow_y = 0;
  bool origin_cleared = true;  // (0, 0) holds the 0 the first arrow move left there
  size_t inputs_before = 0;    // inputs made before this snapshot
  int line = 0;                // the snapshot's line in the script
  const char* after = "";      // what it follows: "popup", "page click", "page drag", "quiet buttons"
};

// The kinds of input the script is made of, counted as they are made.
enum RandomInputKind {
  INPUT_MOVE,                     // pointer to a new place
  INPUT_PAGE_CLICK,               // right click (either half, or row 100)
  INPUT_PAGE_DRAG,                // right pressed, moves while held, released
  INPUT_DURING_FADE,              // a move or key while a page change and its fade run
  INPUT_POPUP_OPEN,               // left click (some with moves while it is released)
  INPUT_POPUP_MOVE,               // a move while the popup is open
  INPUT_CLOSE_CLICK,              // a click of any button closes the popup
  INPUT_CLOSE_HELD,               // a held click closes it on release
  INPUT_CLOSE_BOTH,               // two or three buttons at once (left and right among them) close it
  INPUT_CLOSE_KEY,                // a character key closes it
  INPUT_CLOSE_ESCAPE,             // Escape closes it (and does not end the guide)
  INPUT_CLOSE_TWO_CHARACTER_KEY,  // a key that gives 0, then a scan code
  INPUT_QUIET_BUTTONS,            // middle alone or with others: nothing happens
  INPUT_KEY,                      // a character key in the browser: ignored
  INPUT_TWO_CHARACTER_KEY,        // a key that gives two characters in the browser: ignored
  INPUT_KIND_COUNT
};
const char* random_input_kind_name(RandomInputKind kind);

struct RandomGuideScript {
  uint64_t seed = 0;
  size_t inputs = 0;                             // inputs made (a click counts as one)
  std::string text;                              // the script
  std::vector<RandomRunCheck> checks;            // in the order the snapshots are taken
  std::array<size_t, INPUT_KIND_COUNT> kinds{};  // inputs by kind
  uint64_t virtual_ms = 0;                       // how long the script runs in virtual time
};

// A script of at least `inputs` inputs (a group of inputs is always
// finished), snapshots written into snapshot_dir, one snapshot for every
// check_every-th moment worth checking (1: every one). Equal arguments give
// equal scripts.
RandomGuideScript make_random_guide_script(uint64_t seed, size_t inputs, const std::string& snapshot_dir,
                                           size_t check_every = 1);
