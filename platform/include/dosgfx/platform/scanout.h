// scanout.h - the picture a monitor would show, produced from display
// memory, the CRTC and attribute registers and the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <dosgfx/platform/dac.h>

namespace dosgfx::pc {

struct Picture {
  int width = 0;                         // pixels per line (320 in mode 0x13)
  int height = 0;                        // lines (200 in mode 0x13)
  std::vector<uint8_t> pixels;           // width * height DAC indices, top line first
  std::array<uint8_t, DAC_BYTES> dac{};  // the DAC, 6-bit red, green, blue per entry
};

// The current picture. In text mode (after mode 0x03) the picture is empty.
Picture scan_out();

// The same picture straight to 32-bit colour (0xAARRGGBB, each 6-bit
// component widened by widen_dac) into dst, row after row, width * height
// pixels. *width and *height (either may be null) get the picture's size in
// any case, 0 x 0 in text mode. Returns false, writing nothing, when there
// is no graphics picture or dst is smaller than width * height: a caller can
// size its buffer from the reported size and call again.
bool scan_out_argb(std::span<uint32_t> dst, int* width, int* height);

// Changes whenever anything that can change the picture changes (display
// memory, DAC, the registers scan-out reads, the mode): hosts present a
// frame only when it differs from the one they showed.
uint64_t display_generation();

// Whether a graphics mode is set (false before the first mode set and after
// mode 0x03).
bool graphics_active();

}  // namespace dosgfx::pc
