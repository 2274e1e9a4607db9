// display.cpp - display set-up: the VGA test, the video mode switch and the
// screen addresses of the linear routines and the picture loader.
//
// Depends on platform/bios.h (INT 0x10) and raster/linear.h
// (screen_segment). set_target_sprite lives with the off-screen target.

#include <cstdint>

#include <dosgfx/gfx/display.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/raster/linear.h>

namespace dosgfx {

uint16_t vga_present() {
  pc::Regs regs;
  regs.ax = pc::VIDEO_DISPLAY_COMBINATION;
  pc::int10(regs);
  return (regs.ax & 0xFF) == pc::VIDEO_SERVICE_PRESENT ? 1 : 0;
}

uint16_t set_video_mode(uint16_t mode) {
  pc::Regs regs;
  regs.ax = static_cast<uint16_t>(pc::VIDEO_SET_MODE << 8 | (mode & 0xFF));
  pc::int10(regs);
  return regs.ax;
}

void init_screen_target() {
  picture_target = {pc::VIDEO_SEGMENT, 0};
  screen_segment = pc::VIDEO_SEGMENT;
}

}  // namespace dosgfx
