// dosgfx.h - the whole library in one include: the stand-in PC it drives,
// the raster transfers, sprites, palettes and picture files, the mouse
// driver's services, fonts, fades, panels and scrolling; and the one reset
// of all their state.
//
// Each floor's header says what its operations do; docs/layers.md shows
// how the floors stand on one another.
#pragma once

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/clock.h>
#include <dosgfx/platform/console.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/mouse_driver.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/offscreen.h>
#include <dosgfx/raster/pixel.h>
#include <dosgfx/raster/sprite_header.h>
#include <dosgfx/raster/unchained.h>
#include <dosgfx/text/fade.h>
#include <dosgfx/text/font.h>
#include <dosgfx/text/panel.h>
#include <dosgfx/text/scroll.h>

namespace dosgfx {

// Power-on machine (pc::reset_machine) and every floor's state back to its
// start value: raster, gfx and text (the mouse floor keeps none). Tests and
// fuzz targets call this between runs.
void reset_library();

}  // namespace dosgfx
