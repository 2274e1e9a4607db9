// demo.h - what the scenes of gfx-demo share: the scene record, the input
// look, the clock, the font set-up and the drawing state every scene starts
// from.
//
// A scene runs on the stand-in PC like any program of the library: begin
// sets its video mode and draws its first picture, frame draws one step of
// its animation and waits for a vertical retrace (directly or inside a
// library routine that does), end gives back what begin took.
#pragma once

#include <cstdint>

namespace demo {

struct Scene {
  const char* title;             // shown in the scene's caption
  void (*begin)();               // mode, palette, first picture
  void (*frame)(uint32_t t_ms);  // one animation step at t_ms since begin; waits for a retrace
  void (*end)();                 // releases what begin took
};

// The five scenes, in the order the demo shows them.
extern const Scene SPRITE_SCENE;  // move_block over a picture
extern const Scene PAGES_SCENE;   // page flipping on the unchained layout
extern const Scene PANELS_SCENE;  // panels, labels and buttons
extern const Scene SCROLL_SCENE;  // hardware scrolling over a 640x400 picture
extern const Scene PLANAR_SCENE;  // a 640x480 16-colour picture of planar spans
inline constexpr int SCENE_COUNT = 5;
extern const Scene* const SCENES[SCENE_COUNT];  // the order of the show

// What the user asked for since the last look.
enum class Command { NONE, NEXT, QUIT };

// One look at the input, made once per animation frame: the keyboard or one
// mouse button's press count, in turn, so that a look that finds nothing
// costs the host at most one frame of idling. Space or a press of any
// button is NEXT, Escape QUIT; other keys are read and ignored.
Command look_for_input();
void reset_input();  // forget presses and keys from before (at the start)

uint32_t now_ms();  // the stand-in PC's clock

// The text font of every scene: "tt.tf8" from the current folder if it
// loads, else the video BIOS's 8x8 characters turned into a glyph table
// (codes 128..255 blank). Returns whether the file was used.
bool set_up_font();

// Writes text with the current font at (x, y) on the linear screen (or, with
// unchained, on the page the unchained routines address): a shadow in
// shadow_colour one pixel down and right, then the text in colour, both
// keyed. Colours must not be 0 (0 would swap ink and background).
void shadowed_text(int16_t x, int16_t y, const char* text, uint8_t colour, uint8_t shadow_colour,
                   bool unchained = false);
int text_width(const char* text);  // pixels the text takes in the current font
int text_height();                 // pixels of one line of the current font

// "N/5 title" for the scene at index.
const char* caption_of(int index);
extern int current_scene;  // index of the scene running, for its caption

}  // namespace demo
