// title.h - the start-up pieces shared by the guide's main routine and its
// title sequence: the raw read of a data file, the title and palette steps.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens name in the current directory with mode "rb" and reads at most
// count bytes into dest with one read; the caller's dest holds count bytes.
// A shorter file fills only what it has; the rest of dest keeps its bytes.
// Returns false, touching nothing, when the file cannot be opened.
bool read_start_file(const char* name, uint8_t* dest, size_t count);

void play_title();            // start-up steps 4..12: title in, held, out; palettes read; black loaded
void fade_in_first_picture(); // start-up step 19: black to std_palette at speed 40
