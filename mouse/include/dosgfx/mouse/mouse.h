// mouse.h - thin wrappers over the mouse driver's INT 0x33 functions.
//
// Each loads AX with the function number (platform/services.h) and the
// listed inputs, raises the interrupt and copies back the outputs named;
// the driver's other answers (a reset's status, say) are not passed on.
// Coordinates are in driver units (in mode 0x13: x 0..639, y 0..199);
// buttons bit 0 left, 1 right, 2 middle. Nothing is tested.
#pragma once

#include <cstdint>

namespace dosgfx {

void mouse_reset();                                         // fn 0x00
void mouse_show();                                          // fn 0x01
void mouse_hide();                                          // fn 0x02
void mouse_read(int16_t* x, int16_t* y, int16_t* buttons);  // fn 0x03: x <- CX, y <- DX, buttons <- BX
void mouse_set_position(int16_t x, int16_t y);              // fn 0x04: CX = x, DX = y
void mouse_press_info(int16_t* x, int16_t* y, int16_t* button,
                      int16_t* count);  // fn 0x05: stores x, y, count, then button
void mouse_release_info(int16_t* x, int16_t* y, int16_t* button, int16_t* count);  // fn 0x06: as mouse_press_info
void mouse_set_x_range(int16_t minimum, int16_t maximum);  // fn 0x07: CX = minimum, DX = maximum
void mouse_set_y_range(int16_t minimum, int16_t maximum);  // fn 0x08: as x
void mouse_set_pointer_shape(int16_t hot_x, int16_t hot_y, const uint16_t* masks);  // fn 0x09: ES:DX = 32 mask words
void mouse_hide_in_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);  // fn 0x10: CX, DX, SI, DI
void mouse_soft_reset();                                                            // fn 0x21

}  // namespace dosgfx
