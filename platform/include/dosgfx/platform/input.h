// input.h - how a host feeds the stand-in mouse driver and keyboard.
#pragma once

#include <cstdint>

namespace dosgfx::pc {

// Absolute pointer position in the driver's units (in mode 0x13: x 0..639,
// two units per screen column; y 0..199). The driver clamps to its ranges.
void feed_mouse_position(int x, int y);
// Buttons now held: bit 0 left, bit 1 right, bit 2 middle. The driver
// counts presses and releases and keeps their positions, and tells a tap by
// the host's clock at the feed (mouse_driver.h): feed each change as it is
// taken, a batch of events at one moment.
void feed_mouse_buttons(uint16_t mask);
// A key with a character code (Escape 27, Enter 13, letters as typed).
void feed_key(uint8_t character);
// A key without one: read as 0, then the scan code.
void feed_scan_key(uint8_t scan_code);

// How many times the program has read the buttons (mouse functions 3, 5
// and 6) since power-on.
uint32_t mouse_button_reads();

// True once something was fed since the last call; hosts' idle logic and
// the driver's poll points use it to know that input arrived.
bool take_input_arrived();

}  // namespace dosgfx::pc
