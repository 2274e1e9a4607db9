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

bool g_latch_valid = false;  // false after a mode set, until the latch is next brought up to date
uint64_t g_latch_frame = 0;  // the frame whose retrace start was last seen
uint16_t g_latched = 0;      // the start address that retrace latched: shown once it ends
uint16_t g_before = 0;       // the start address of the frame before: on screen during that retrace
uint8_t g_pan_before = 0;    // Horizontal Pel Panning as that retrace began: on screen during it
DisplayedScroll g_shown{};   // what was last reported as on screen

uint8_t pel_panning_register() { return g_vga.attr[vga::ATTR_PEL_PANNING]; }

void catch_up(uint64_t now_us) {
  const uint64_t frame = frame_at(now_us);
  const uint16_t registers = crtc_start_address();
  if (!g_latch_valid) {
    g_latched = g_before = registers;
    g_pan_before = pel_panning_register();
    g_latch_frame = frame;
    g_latch_valid = true;
    return;
  }
  if (frame == g_latch_frame) return;
  // The frame before this one showed what the previous retrace latched, or,
  // if no one looked for longer, the registers, which have not changed since.
  g_before = frame == g_latch_frame + 1 ? g_latched : registers;
  g_latched = registers;
  g_pan_before = pel_panning_register();
  g_latch_frame = frame;
}

// Nothing can change with time: both latched addresses and the panning as
// the retrace began equal the registers.
bool settled() {
  const uint16_t registers = crtc_start_address();
  return g_latch_valid && g_latched == registers && g_before == registers && g_pan_before == pel_panning_register();
}

}  // namespace

void before_scroll_register_write() { catch_up(host().now_us()); }

void reset_start_latch() { g_latch_valid = false; }

DisplayedScroll displayed_scroll() {
  DisplayedScroll shown{crtc_start_address(), pel_panning_register()};
  if (!settled()) {
    const uint64_t now = host().now_us();
    catch_up(now);
    if (now < frame_start_us(g_latch_frame) + RETRACE_US) {
      shown = {g_before, g_pan_before};
    } else {
      shown.start = g_latched;
    }
  }
  if (shown.start != g_shown.start || shown.pel_panning != g_shown.pel_panning) {
    g_shown = shown;
    ++g_generation;  // the picture changed with no port access: hosts must see a new frame
  }
  return shown;
}

}  // namespace dosgfx::pc::detail
