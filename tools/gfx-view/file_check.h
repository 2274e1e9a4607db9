// file_check.h - what the viewer tells the user about a picture file before
// the library shows it: why nothing will appear (the viewer then refuses the
// file before any window opens), or why not all of it.
#pragma once

#include <string>

// Exit statuses of a refused file.
inline constexpr int FILE_CANNOT_BE_READ = 1;   // it cannot be opened or read
inline constexpr int FILE_CANNOT_BE_SHOWN = 2;  // show_picture_file would show nothing of it

struct FileCheck {
  std::string message;  // "" when the file looks like what its name says
  int refused = 0;      // 0: shown (message, if any, says what is odd); else the exit status above
};

// Looks at the file at path the way show_picture_file will use it (format
// from the last three letters, sizes from the file and a Sprite's header)
// and describes the first problem found. Reads at most the header.
FileCheck check_picture_file(const std::string& path);
