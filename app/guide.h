// guide.h - the screen guide's main routine and the state its start-up,
// browser loop and help popup share.
//
// Positions in picture_block are flat addresses (uintptr_t): the cursor may
// step one picture beyond either end before the loop wraps it, and a
// position never set stays 0, which matches no position in the block.
#pragma once

#include <cstdint>

inline constexpr uint32_t PAGE_STEP = 64000;          // bytes between pictures in picture_block
inline constexpr uint32_t WORK_BUFFER_SIZE = 65000;   // title picture, later the pixels under the popup
inline constexpr uint32_t SCROLL_SPRITE_SIZE = 32000; // the parchment scroll Sprite
inline constexpr uint32_t PICTURE_BLOCK_SIZE = 324000;// the five screen pictures
inline constexpr uint32_t SCROLL_FILE_BYTES = 22076;  // bytes read from "ROLLE.TIM"

extern uint8_t* work_buffer;      // 65000 bytes
extern uint8_t* scroll_sprite;    // 32000 bytes: the scroll from "ROLLE.TIM"
extern uint8_t* picture_block;    // 324000 bytes: pictures 0..4 at PAGE_STEP steps
extern uint8_t* std_palette;      // title palette, then the palette of pictures 0..2
extern uint8_t* black_palette;    // all zeros
extern uint8_t* hldpal_palette;   // palette of picture 3
extern uint8_t* newgame_palette;  // palette of picture 4

extern uintptr_t current_picture; // the picture the browser is to show
extern uintptr_t shown_picture;   // the picture now on screen
extern uintptr_t first_picture;   // picture 0
extern uintptr_t last_picture;    // the last picture loaded
extern uintptr_t picture3_mark;   // picture 3: arrival fades to hldpal_palette
extern uintptr_t picture4_mark;   // picture 4: arrival fades to newgame_palette

extern int16_t help_page;         // index of the picture whose help texts apply

// The guide: start-up, title, browser loop; returns the exit status.
int guide_main();

void reset_guide_state();  // all of the above back to zero (tests)
