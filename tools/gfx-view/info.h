// info.h - gfx-view --info FILE...: what each file is and who takes it,
// without a window or a display.
#pragma once

#include <string>
#include <vector>

// Prints, for each file: its format and size, its palette (or the one the
// guide would show it with), and whether the library's show_picture_file
// and the guide take it, with the reason when not. Returns 0, or 1 when a
// file could not be read.
int print_file_info(const std::vector<std::string>& paths);
