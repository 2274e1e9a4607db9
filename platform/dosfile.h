// dosfile.h - the stand-in PC's file services: the buffered open the loaders
// read through, and the unbuffered open/length/close they measure a file with.
//
// Names are matched as DOS matches them, without regard to case: a program
// that opens "KURZ.TPA" finds "kurz.tpa" or "Kurz.Tpa" as well, in every
// folder of the path. A name that exists as written is taken as written;
// otherwise each part of the path that does not exist as written is looked
// up in its folder, ASCII letters folded, and where several entries match
// the first in byte order is taken, so the choice never depends on the order
// the folder lists them. Reading, seeking, telling and closing are the C
// library's fread/fseek/ftell/fclose on the FILE* returned.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// The path as it exists on disk, matched without regard to case; path
// itself when nothing matches (so an open of it fails as usual).
std::string dos_path(const char* path);

// std::fopen(dos_path(path), mode); null for a null path.
std::FILE* dos_fopen(const char* path, const char* mode);

// Opens path read-only in binary mode, takes its length, closes it.
// Returns -1 when the file cannot be opened or measured, as filelength does.
int32_t file_length(const char* path);

}  // namespace pc
