// start_latch.cpp - the CRT controller's display start latch, and what the
// screen shows while a retrace is in progress.
//
// A VGA's CRT controller loads the display start address into its address
// counter once a frame, at the start of the vertical retrace: a start
// address written in mid-frame changes nothing on the screen until then,
// and the frame after that retrace is the first to show it. Pel panning, by
// contrast, applies from the next line on. A program that steps the start
// address during a frame and the panning just after the next retrace begins
// (the usual smooth scroll) therefore never shows a frame with one moved and
// the other not.
//
// Nothing is drawn during the retrace itself: the screen still holds the
// frame before it, with that frame's start address and panning. The newly
// latched address, and panning written during the retrace, show from the
// retrace's end. (So a picture taken at the moment a retrace begins, before
// or after the program has answered it, is the frame just finished, never a
// half-updated one.)
//
// The latch follows the host's clock (virtual headless, real in a window)
// and is brought up to date lazily: before every write of Start Address
// High, Start Address Low or Horizontal Pel Panning, and whenever the
// picture is asked for. Between two such moments those registers cannot
// change, so every retrace start that passed meanwhile latched them as they
// stand.

#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx::pc::detail {
namespace {

uint8_t pel_panning_register() { return g_machine.adapter.vga.attr[vga::ATTR_PEL_PANNING]; }

void catch_up(uint64_t now_us) {
  StartLatch& latch = g_machine.start_latch;
  const uint64_t frame = frame_at(now_us);
  const uint16_t registers = crtc_start_address();
  if (!latch.valid) {
    latch.latched = latch.before = registers;
    latch.pan_before = pel_panning_register();
    latch.frame = frame;
    latch.valid = true;
    return;
  }
  if (frame == latch.frame) return;
  // The frame before this one showed what the previous retrace latched, or,
  // if no one looked for longer, the registers, which have not changed since.
  latch.before = frame == latch.frame + 1 ? latch.latched : registers;
  latch.latched = registers;
  latch.pan_before = pel_panning_register();
  latch.frame = frame;
}

// Nothing can change with time: both latched addresses and the panning as
// the retrace began equal the registers.
bool settled() {
  const StartLatch& latch = g_machine.start_latch;
  const uint16_t registers = crtc_start_address();
  return latch.valid && latch.latched == registers && latch.before == registers &&
         latch.pan_before == pel_panning_register();
}

}  // namespace

void before_scroll_register_write() { catch_up(host().now_us()); }

void reset_start_latch() { g_machine.start_latch.valid = false; }

DisplayedScroll displayed_scroll() {
  StartLatch& latch = g_machine.start_latch;
  DisplayedScroll shown{crtc_start_address(), pel_panning_register()};
  if (!settled()) {
    const uint64_t now = host().now_us();
    catch_up(now);
    if (now < frame_start_us(latch.frame) + RETRACE_US) {
      shown = {latch.before, latch.pan_before};
    } else {
      shown.start = latch.latched;
    }
  }
  if (shown.start != latch.shown.start || shown.pel_panning != latch.shown.pel_panning) {
    latch.shown = shown;
    ++g_machine.adapter.generation;  // the picture changed with no port access: hosts must see a new frame
  }
  return shown;
}

}  // namespace dosgfx::pc::detail
