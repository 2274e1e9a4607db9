// bios.cpp - the video BIOS (INT 0x10) and the entry to the mouse driver
// (INT 0x33).
//
// Video services: AH 0x00 set mode (AL bit 7 keeps display memory, as the
// VGA BIOS does), AH 0x0F current mode, AX 0x1A00 display combination,
// AX 0x1130 character table pointers (BH 3: the 8x8 table, characters
// 0..127). Other services leave the registers as they are.

#include <dosgfx/platform/bios.h>

#include <dosgfx/platform/adapter.h>
#include <dosgfx/platform/machine.h>

namespace pc {
namespace {

constexpr uint8_t SVC_SET_MODE = 0x00;
constexpr uint8_t SVC_GET_MODE = 0x0F;
constexpr uint16_t SVC_DISPLAY_COMBINATION = 0x1A00;
constexpr uint16_t SVC_FONT_INFO = 0x1130;

constexpr uint8_t MODE_KEEP_MEMORY = 0x80;      // AL bit 7 of a mode set
constexpr uint8_t DCC_SUPPORTED = 0x1A;          // AL: the service exists
constexpr uint16_t DCC_VGA_COLOUR = 0x0008;      // BL: VGA with colour display, BH: none
constexpr uint8_t FONT_8X8_LOW = 3;              // BH: ROM 8x8, characters 0..127
constexpr uint16_t ROM_SEGMENT = 0xF000;
constexpr uint16_t ROM_FONT_OFFSET = static_cast<uint16_t>(detail::ROM_FONT_ADDRESS - ROM_SEGMENT * 16u);

uint8_t high(uint16_t r) { return static_cast<uint8_t>(r >> 8); }
uint8_t low(uint16_t r) { return static_cast<uint8_t>(r); }

// Text columns of a mode, as AH 0x0F reports them.
uint8_t columns_of(uint8_t mode) { return mode == 0x03 || mode == 0x12 ? 80 : 40; }

void set_mode(Regs& regs) {
  const uint8_t mode = low(regs.ax) & ~MODE_KEEP_MEMORY;
  const bool clear = !(low(regs.ax) & MODE_KEEP_MEMORY);
  if (!detail::adapter_set_mode(mode, clear)) return;  // a mode this adapter lacks: nothing changes
  detail::mouse_driver_reset_for_mode(mode);
  regs.ax = 0;
  host().mode_set(mode);
}

void font_info(Regs& regs) {
  if (high(regs.bx) != FONT_8X8_LOW) return;
  regs.es = ROM_SEGMENT;
  regs.bp = ROM_FONT_OFFSET;
  regs.cx = 8;                                           // bytes per character
  regs.dx = (regs.dx & 0xFF00) | (detail::g_vga.mode == 0x12 ? 29 : 24);  // character rows - 1
  regs.far_data = detail::ROM_FONT_8X8;
}

}  // namespace

void int10(Regs& regs) {
  if (high(regs.ax) == SVC_SET_MODE) {
    set_mode(regs);
  } else if (high(regs.ax) == SVC_GET_MODE) {
    const uint8_t mode = detail::g_vga.mode;
    regs.ax = static_cast<uint16_t>((columns_of(mode) << 8) | mode);
    regs.bx &= 0x00FF;  // active page 0
  } else if (regs.ax == SVC_DISPLAY_COMBINATION) {
    regs.ax = (regs.ax & 0xFF00) | DCC_SUPPORTED;
    regs.bx = DCC_VGA_COLOUR;
  } else if (regs.ax == SVC_FONT_INFO) {
    font_info(regs);
  }
}

void int33(Regs& regs) { detail::mouse_driver_call(regs); }

}  // namespace pc
