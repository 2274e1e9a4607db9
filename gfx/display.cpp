// display.cpp - display set-up: the VGA test, the video mode switch and the
// screen addresses of the linear routines and the picture loader.
//
// Depends on platform/bios.h (INT 0x10) and raster/linear.h
// (screen_segment). set_target_sprite lives with the off-screen target.

#include <dosgfx/gfx/display.h>

#include <cstdint>

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/raster/linear.h>

namespace {

constexpr uint16_t BIOS_DISPLAY_COMBINATION = 0x1A00;  // AH 0x1A, AL 0x00: read display combination code
constexpr uint8_t DISPLAY_COMBINATION_OK = 0x1A;       // AL after the call when the service exists (VGA)
constexpr uint16_t BIOS_SET_MODE = 0x0000;             // AH 0x00: set video mode, AL = mode

}  // namespace


// 1 when the BIOS answers the display combination service (AL = 0x1A).
uint16_t vga_present() {
  pc::Regs regs;
  regs.ax = BIOS_DISPLAY_COMBINATION;
  pc::int10(regs);
  return (regs.ax & 0xFF) == DISPLAY_COMBINATION_OK ? 1 : 0;
}

// Sets the mode given by the low byte; the high byte is dropped. Returns
// whatever AX the BIOS leaves, untested.
uint16_t set_video_mode(uint16_t mode) {
  pc::Regs regs;
  regs.ax = static_cast<uint16_t>(BIOS_SET_MODE | (mode & 0xFF));
  pc::int10(regs);
  return regs.ax;
}

// Points the linear routines and the picture loader at segment 0xA000.
// Touches neither the adapter nor display memory.
void init_screen_target() {
  picture_target = {pc::VIDEO_SEGMENT, 0};
  screen_segment = pc::VIDEO_SEGMENT;
}

// Back to the power-on value, for tests that start a fresh machine.
