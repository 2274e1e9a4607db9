// scroll.cpp - hardware scrolling through the CRT controller's start
// address and the attribute controller's pel panning, and the planar span
// fill through the graphics controller's Set/Reset and Bit Mask.
//
// Depends only on the stand-in PC's ports and display memory. The ports
// named by status_port and crtc_port are the user's; the attribute
// controller is always at its fixed port.
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/text/scroll.h>

namespace dosgfx {

namespace {

constexpr uint8_t ALL_PLANES = 0x0F;           // Map Mask / Enable Set/Reset: all four planes
constexpr uint8_t FULL_MASK = 0xFF;            // Bit Mask: every pixel of the byte
constexpr int PIXELS_PER_BYTE = 8;             // planar: one bit per pixel per plane
constexpr int16_t PAN_STEPS = 8;               // pel-panning values between two byte steps
constexpr uint16_t MAX_OFFSET_REGISTER = 255;  // CRTC Offset is 8 bits
// Reads of a port other than Input Status 1 after which a retrace wait
// gives up: more than one frame of status reads on a real adapter.
constexpr uint32_t FOREIGN_PORT_READ_LIMIT = 1u << 16;

// Reads status_port until bit 3 equals want. On Input Status 1 the bit is
// the adapter's retrace and the wait has no limit; any other port may
// never show it, so the wait gives up after FOREIGN_PORT_READ_LIMIT reads.
void wait_status_bit(bool want) {
  const bool bounded = status_port != vga::INPUT_STATUS_1;
  for (uint32_t reads = 0; !bounded || reads < FOREIGN_PORT_READ_LIMIT; ++reads) {
    const bool retrace = (pc::inb(status_port) & vga::STATUS_VRETRACE) != 0;
    if (retrace == want) return;
  }
}

// Until bit 3 of status_port is 0, then until it is 1: the start of the
// next vertical retrace.
void wait_retrace_start() {
  wait_status_bit(false);
  wait_status_bit(true);
}

// Whether address is a multiple of bytes_per_line; with bytes_per_line 0
// every address counts as one, so no division by zero can happen.
bool on_line_boundary(uint16_t address) { return bytes_per_line == 0 || address % bytes_per_line == 0; }

// The magnitude of a step, as the scroll routines use it.
uint16_t step_size(int16_t step) { return static_cast<uint16_t>(step < 0 ? -static_cast<int32_t>(step) : step); }

void write_crtc(uint8_t index, uint8_t value) { pc::outw(crtc_port, static_cast<uint16_t>(value << 8 | index)); }

uint8_t read_crtc(uint8_t index) {
  pc::outb(crtc_port, index);
  return pc::inb(static_cast<uint16_t>(crtc_port + 1));
}

void write_gc(uint8_t index, uint8_t value) { pc::outw(vga::GC_INDEX, static_cast<uint16_t>(value << 8 | index)); }

// Latch the byte at offset and write it back: only the Bit Mask's pixels
// take the Set/Reset colour.
void touch_byte(uint16_t offset) {
  (void)pc::read_byte(planar_base.segment, offset);
  pc::write_byte(planar_base.segment, offset, 0);
}

uint16_t scroll_right(uint16_t distance, uint16_t step) {
  if (at_right_limit) return start_address;
  // After a leftward scroll the next pan may be below 0; no register value
  // below 0 exists, so the rightward scroll starts from pan 0.
  if (pel_pan < 0) pel_pan = 0;
  uint32_t moved = 0;
  while (moved < distance) {
    if (pel_pan >= PAN_STEPS) {
      start_address = static_cast<uint16_t>(start_address + 1);
      at_left_limit = 0;
      if (on_line_boundary(start_address)) at_right_limit = 1;
      if (at_right_limit) {
        pel_pan = 0;
        moved = distance - 1u;  // exactly one more pan step follows
      } else {
        pel_pan = static_cast<int16_t>(pel_pan % PAN_STEPS);
      }
      set_start_address(start_address);
    }
    while (pel_pan < PAN_STEPS && moved < distance) {
      set_pel_panning(static_cast<uint16_t>(pel_pan));
      moved += step;
      pel_pan = static_cast<int16_t>(pel_pan + step);
    }
  }
  return start_address;
}

uint16_t scroll_left(uint16_t total, uint16_t step) {
  if (pel_pan > PAN_STEPS - 1) pel_pan = static_cast<int16_t>(pel_pan - PAN_STEPS);
  uint32_t moved = 0;
  while (moved < total) {
    if (pel_pan < 0 && !at_left_limit && start_address == 0) {
      // Below address 0 there is no picture: address 0 is the left limit.
      at_left_limit = 1;
    }
    if (pel_pan < 0 && !at_left_limit) {
      start_address = static_cast<uint16_t>(start_address - 1);
      at_right_limit = 0;
      if (on_line_boundary(start_address)) at_left_limit = 1;
      pel_pan = static_cast<int16_t>(pel_pan + PAN_STEPS);
      set_start_address(start_address);
    } else if (pel_pan < 0) {
      moved = total;  // at the left limit: the scroll stops
    }
    while (pel_pan >= 0 && moved < total) {
      set_pel_panning(static_cast<uint16_t>(pel_pan));
      moved += step;
      pel_pan = static_cast<int16_t>(pel_pan - step);
    }
  }
  return start_address;
}

}  // namespace

// The pixels beside the span keep their colours through the latches of the
// partial bytes, written under a Bit Mask of the span's bits only.
void fill_span_planar(int16_t x1, int16_t x2, int16_t y, uint16_t colour) {
  write_gc(vga::GC_SET_RESET, static_cast<uint8_t>(colour));
  write_gc(vga::GC_ENABLE_SET_RESET, ALL_PLANES);
  pc::outw(vga::SEQ_INDEX, static_cast<uint16_t>(ALL_PLANES << 8 | vga::SEQ_MAP_MASK));

  uint16_t offset = static_cast<uint16_t>(planar_base.offset + static_cast<uint16_t>(y) * bytes_per_line +
                                          (static_cast<uint16_t>(x1) >> 3));
  // A span with x2 < x1 touches no byte. One with x2 = x1 inside a byte
  // takes the left partial byte's path with an empty mask: Bit Mask 0, the
  // byte read (the latches load) and written back unchanged.
  int n = x2 > x1 ? x2 - x1 : 0;
  const int b = static_cast<uint16_t>(x1) % PIXELS_PER_BYTE;
  if (x2 >= x1 && b != 0) {
    uint8_t mask = static_cast<uint8_t>(FULL_MASK >> b);
    n = n + b - PIXELS_PER_BYTE;
    if (n < 0) {
      const int unused_right = -n;
      mask = static_cast<uint8_t>((mask >> unused_right) << unused_right);
      n = 0;
    }
    write_gc(vga::GC_BIT_MASK, mask);
    touch_byte(offset);
    offset = static_cast<uint16_t>(offset + 1);
  }
  if (n >= PIXELS_PER_BYTE) {
    write_gc(vga::GC_BIT_MASK, FULL_MASK);
    // Set/Reset supplies the colour for every plane: the value written does not matter, nothing is read.
    for (int i = 0; i < n / PIXELS_PER_BYTE; ++i) {
      pc::write_byte(planar_base.segment, offset, 0);
      offset = static_cast<uint16_t>(offset + 1);
    }
  }
  const int r = n % PIXELS_PER_BYTE;
  if (r != 0) {
    write_gc(vga::GC_BIT_MASK, static_cast<uint8_t>((FULL_MASK >> r) ^ FULL_MASK));
    touch_byte(offset);
  }
  write_gc(vga::GC_BIT_MASK, FULL_MASK);
  write_gc(vga::GC_ENABLE_SET_RESET, 0);
}

void set_start_address(uint16_t address) {
  write_crtc(vga::CRTC_START_HIGH, static_cast<uint8_t>(address >> 8));
  write_crtc(vga::CRTC_START_LOW, static_cast<uint8_t>(address & 0xFF));
}

// The index carries the palette-address bit, so the picture stays on; the
// status reads of the wait leave the attribute controller expecting an index.
void set_pel_panning(uint16_t value) {
  wait_retrace_start();
  pc::outb(vga::ATTR_PORT, vga::ATTR_PEL_PANNING | vga::ATTR_PALETTE_SOURCE);
  pc::outb(vga::ATTR_PORT, static_cast<uint8_t>(value));
}

uint16_t set_line_width(uint16_t width) {
  uint16_t offset = width / 2;
  if (offset > MAX_OFFSET_REGISTER) offset = MAX_OFFSET_REGISTER;
  write_crtc(vga::CRTC_OFFSET, static_cast<uint8_t>(offset));
  return static_cast<uint16_t>(2 * offset);
}

uint16_t scroll_vertical(int16_t distance, int16_t step) {
  const uint16_t total = static_cast<uint16_t>(distance < 0 ? -static_cast<int32_t>(distance) : distance);
  const uint8_t high = read_crtc(vga::CRTC_START_HIGH);
  const uint8_t low = read_crtc(vga::CRTC_START_LOW);
  start_address = static_cast<uint16_t>(high << 8 | low);
  const uint16_t lines = step_size(step);
  if (lines == 0) return start_address;
  const uint16_t delta = static_cast<uint16_t>(lines * bytes_per_line);
  for (uint32_t moved = 0; moved < total; moved += lines) {
    start_address = static_cast<uint16_t>(distance > 0 ? start_address + delta : start_address - delta);
    wait_retrace_start();
    set_start_address(start_address);
  }
  return start_address;
}

uint16_t scroll_horizontal(int16_t distance, int16_t step) {
  const uint16_t pixels = step_size(step);
  if (distance == 0 || pixels == 0) return start_address;
  if (distance > 0) return scroll_right(static_cast<uint16_t>(distance), pixels);
  return scroll_left(static_cast<uint16_t>(-static_cast<int32_t>(distance)), pixels);
}

}  // namespace dosgfx
