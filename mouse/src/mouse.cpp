// mouse.cpp - thin wrappers over the mouse driver's INT 0x33 functions.
//
// Depends on platform/bios.h and the function numbers of
// platform/services.h. No state is kept.

#include <cstdint>

#include <dosgfx/mouse/mouse.h>
#include <dosgfx/platform/bios.h>
#include <dosgfx/platform/services.h>

namespace dosgfx {

namespace {

uint16_t word(int16_t value) { return static_cast<uint16_t>(value); }
int16_t signed_word(uint16_t value) { return static_cast<int16_t>(value); }

// Raises INT 0x33 with only AX set.
void call_plain(uint16_t function) {
  pc::Regs regs;
  regs.ax = function;
  pc::int33(regs);
}

// Functions 5 and 6: BX = button on entry; x, y, count, then button last,
// so a caller that passes one variable for button and count gets the mask.
void button_info(uint16_t function, int16_t* x, int16_t* y, int16_t* button, int16_t* count) {
  pc::Regs regs;
  regs.ax = function;
  regs.bx = word(*button);
  pc::int33(regs);
  *x = signed_word(regs.cx);
  *y = signed_word(regs.dx);
  *count = signed_word(regs.bx);
  *button = signed_word(regs.ax);
}

// Functions 7 and 8: CX = minimum, DX = maximum.
void set_range(uint16_t function, int16_t minimum, int16_t maximum) {
  pc::Regs regs;
  regs.ax = function;
  regs.cx = word(minimum);
  regs.dx = word(maximum);
  pc::int33(regs);
}

}  // namespace

void mouse_reset() { call_plain(pc::MOUSE_FN_RESET); }

void mouse_show() { call_plain(pc::MOUSE_FN_SHOW); }

void mouse_hide() { call_plain(pc::MOUSE_FN_HIDE); }

void mouse_read(int16_t* x, int16_t* y, int16_t* buttons) {
  pc::Regs regs;
  regs.ax = pc::MOUSE_FN_READ;
  pc::int33(regs);
  *x = signed_word(regs.cx);
  *y = signed_word(regs.dx);
  *buttons = signed_word(regs.bx);
}

void mouse_set_position(int16_t x, int16_t y) {
  pc::Regs regs;
  regs.ax = pc::MOUSE_FN_SET_POSITION;
  regs.cx = word(x);
  regs.dx = word(y);
  pc::int33(regs);
}

void mouse_press_info(int16_t* x, int16_t* y, int16_t* button, int16_t* count) {
  button_info(pc::MOUSE_FN_PRESS_INFO, x, y, button, count);
}

void mouse_release_info(int16_t* x, int16_t* y, int16_t* button, int16_t* count) {
  button_info(pc::MOUSE_FN_RELEASE_INFO, x, y, button, count);
}

void mouse_set_x_range(int16_t minimum, int16_t maximum) { set_range(pc::MOUSE_FN_X_RANGE, minimum, maximum); }

void mouse_set_y_range(int16_t minimum, int16_t maximum) { set_range(pc::MOUSE_FN_Y_RANGE, minimum, maximum); }

// Our memory is flat, so the masks themselves travel in far_data; ES:DX stay 0.
void mouse_set_pointer_shape(int16_t hot_x, int16_t hot_y, const uint16_t* masks) {
  pc::Regs regs;
  regs.ax = pc::MOUSE_FN_POINTER_SHAPE;
  regs.bx = word(hot_x);
  regs.cx = word(hot_y);
  regs.es = 0;
  regs.dx = 0;
  regs.far_data = masks;
  pc::int33(regs);
}

void mouse_hide_in_rect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  pc::Regs regs;
  regs.ax = pc::MOUSE_FN_HIDE_IN_RECT;
  regs.cx = word(left);
  regs.dx = word(top);
  regs.si = word(right);
  regs.di = word(bottom);
  pc::int33(regs);
}

void mouse_soft_reset() { call_plain(pc::MOUSE_FN_SOFT_RESET); }

}  // namespace dosgfx
