// display.h - display set-up: the VGA test, the mode switch, the screen
// addresses of the linear routines and the file loader, and the choice of
// the off-screen target.
#pragma once

#include <cstdint>

#include <dosgfx/gfx/state.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/services.h>

namespace dosgfx {

uint16_t vga_present();                  // 1 if the BIOS reports a VGA (display combination AL = 0x1A), else 0
uint16_t set_video_mode(uint16_t mode);  // BIOS mode set with the low byte (pc::MODE_*); returns the BIOS's AX
void init_screen_target();               // screen_segment = 0xA000, picture_target = 0xA000:0; no port touched

}  // namespace dosgfx
