// wait_input.h - the viewer's wait for the user.
#pragma once

// Returns once a key has been typed (a key without a character code is read
// whole) or a mouse button pressed. Polls the keyboard and the driver's press
// counts, so a click shorter than a poll is not missed and the host can idle.
void wait_for_key_or_click();
