// bios.h - software interrupts of the stand-in PC: the video BIOS (INT 0x10)
// and the mouse driver (INT 0x33), over one register image.
//
// The services, the modes and the registers each takes and answers are in
// services.h. The video BIOS sets the modes 0x03 (text: graphics end) and
// 0x13, and the planar 0x0D and 0x12 where the adapter supports them; a
// service it lacks leaves the registers as they are. Every mouse call is a
// poll point at which the host may feed input (machine.h).
#pragma once

#include <cstdint>

#include <dosgfx/platform/services.h>

namespace dosgfx::pc {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0, es = 0;
  // Our memory is flat: a block of the program's that a segment register
  // pair stands for (the masks at ES:DX of mouse function 9, the table at
  // ES:BP that the ROM font service answers with) travels here as well.
  const void* far_data = nullptr;
};

void int10(Regs& regs);  // video BIOS
void int33(Regs& regs);  // mouse driver

}  // namespace dosgfx::pc
