// bios.cpp - the video BIOS (INT 0x10) and the entry to the mouse driver
// (INT 0x33).
//
// A mode set with AL bit 7 keeps display memory, as the VGA BIOS does. The
// character table service answers only for the 8x8 table; the stand-in's
// flat memory also hands the table over as far_data beside ES:BP.

#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/services.h>

#include "adapter.h"

namespace dosgfx::pc {
namespace {

constexpr uint16_t DCC_VGA_COLOUR = 0x0008;  // BL: VGA with colour display, BH: none
constexpr uint16_t ROM_SEGMENT = 0xF000;
constexpr uint16_t ROM_FONT_OFFSET = static_cast<uint16_t>(detail::ROM_FONT_ADDRESS - ROM_SEGMENT * 16u);

uint8_t high(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
uint8_t low(uint16_t r) { return static_cast<uint8_t>(r); }

// Text columns of a mode, as AH 0x0F reports them.
uint8_t columns_of(uint8_t mode) { return mode == MODE_TEXT || mode == MODE_PLANAR_640X480 ? 80 : 40; }

void set_mode(Regs& regs) {
  const uint8_t mode = low(regs.ax) & static_cast<uint8_t>(~VIDEO_KEEP_MEMORY);
  const bool clear = !(low(regs.ax) & VIDEO_KEEP_MEMORY);
  if (!detail::adapter_set_mode(mode, clear)) return;  // a mode this adapter lacks: nothing changes
  detail::mouse_driver_reset_for_mode(mode);
  regs.ax = 0;
  host().mode_set(mode);
}

void font_info(Regs& regs) {
  if (high(regs.bx) != VIDEO_FONT_ROM_8X8) return;
  regs.es = ROM_SEGMENT;
  regs.bp = ROM_FONT_OFFSET;
  const uint8_t last_row = detail::g_machine.adapter.vga.mode == MODE_PLANAR_640X480 ? 29 : 24;
  regs.cx = 8;                              // bytes per character
  regs.dx = (regs.dx & 0xFF00) | last_row;  // character rows - 1
  regs.far_data = detail::ROM_FONT_8X8;
}

}  // namespace

void int10(Regs& regs) {
  detail::note_program_activity();
  if (high(regs.ax) == VIDEO_SET_MODE) {
    set_mode(regs);
  } else if (high(regs.ax) == VIDEO_GET_MODE) {
    const uint8_t mode = detail::g_machine.adapter.vga.mode;
    regs.ax = static_cast<uint16_t>((columns_of(mode) << 8) | mode);
    regs.bx &= 0x00FF;  // active page 0
  } else if (regs.ax == VIDEO_DISPLAY_COMBINATION) {
    regs.ax = (regs.ax & 0xFF00) | VIDEO_SERVICE_PRESENT;
    regs.bx = DCC_VGA_COLOUR;
  } else if (regs.ax == VIDEO_FONT_INFO) {
    font_info(regs);
  }
}

// The queries are the polls of the empty-poll rule (machine.h); any other
// function is the program doing something. What the driver does inside a
// query (it reads the clock to tell a tap) is the driver's, not the
// program's.
void int33(Regs& regs) {
  const bool query = regs.ax == MOUSE_FN_READ || regs.ax == MOUSE_FN_PRESS_INFO || regs.ax == MOUSE_FN_RELEASE_INFO;
  if (!query) {
    detail::note_program_activity();
    detail::mouse_driver_call(regs);
    return;
  }
  bool& in_driver = detail::g_machine.input_wait.in_driver;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_driver};
  in_driver = true;
  detail::mouse_driver_call(regs);
}

}  // namespace dosgfx::pc
