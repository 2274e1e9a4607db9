// dosfile.h - the unbuffered file service the loaders use to measure a file.
// The buffered services are the C library's fopen/fread/fseek/ftell/fclose.
#pragma once

#include <cstdint>

namespace pc {

// Opens path read-only in binary mode, takes its length, closes it.
// Returns -1 when the file cannot be opened or measured, as filelength does.
int32_t file_length(const char* path);

}  // namespace pc
