// file_kind.h - what the file services call the things that are not
// regular files, shared by the opens (dosfile.cpp) and the writer (new_file.cpp).
#pragma once

#include <sys/types.h>

namespace dosgfx::pc {

// "a folder", "a FIFO", "a character device", ... for what stands at a path
// that is not a regular file; null for a regular file.
const char* special_kind(mode_t mode);

}  // namespace dosgfx::pc
