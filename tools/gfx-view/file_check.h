// file_check.h - what the viewer tells the user about a picture file before
// the library shows it: why nothing, or not all of it, will appear.
#pragma once

#include <string>

struct FileCheck {
  std::string message;  // "" when the file looks like what its name says
};

// Looks at the file at path the way show_picture_file will use it (format
// from the last three letters, sizes from the file and a Sprite's header)
// and describes the first problem found. Reads at most the header.
FileCheck check_picture_file(const std::string& path);
