// popup.cpp - placeholder until the help popup lands: a left click does nothing.
#include "app/popup.h"

int16_t popup_x, popup_y;

void popup_step() {}
void show_help(int16_t) {}
void reset_popup_state() { popup_x = popup_y = 0; }
