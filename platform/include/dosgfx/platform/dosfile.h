// dosfile.h - the stand-in PC's file services: the buffered open the loaders
// read through, and the unbuffered open/length/close they measure a file with;
// and the guarded opens the hosts and tools read and write their own files by.
//
// Names are matched as DOS matches them, without regard to case: a program
// that opens "KURZ.TPA" finds "kurz.tpa" or "Kurz.Tpa" as well, in every
// folder of the path. A name that exists as written is taken as written;
// otherwise each part of the path that does not exist as written is looked
// up in its folder, ASCII letters folded, and where several entries match
// the first in byte order is taken, so the choice never depends on the order
// the folder lists them. Reading, seeking, telling and closing are the C
// library's fread/fseek/ftell/fclose on the FILE* returned.
//
// A data file is a regular file (or a link to one). Anything else a name
// can stand for on the host - a FIFO, a folder, a character or block
// device, a socket - counts as a file that cannot be opened: it is refused
// before it is read, and no open ever waits on it (a FIFO with no writer, a
// terminal). A dangling or looping link, or a file the user may not read,
// cannot be opened either.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace dosgfx::pc {

// The path as it exists on disk, matched without regard to case; path
// itself when nothing matches (so an open of it fails as usual).
std::string dos_path(const char* path);

// The buffered open of dos_path(path) for reading (mode "rb" or "r"), of a
// regular file only; null (errno set) for anything else, for a null path
// and for a mode that would write.
std::FILE* dos_fopen(const char* path, const char* mode);

// Opens path read-only in binary mode, takes its length, closes it.
// Returns -1 when the file cannot be opened or measured, as filelength does.
int32_t file_length(const char* path);

// The hosts' and tools' own files, by the path exactly as given (no DOS
// matching), regular files only as above:
int open_regular_file(const char* path);    // read-only descriptor (close-on-exec); -1, errno set
std::FILE* open_file(const char* path);     // the same as a stream, mode "rb"; null, errno set
int create_regular_file(const char* path);  // created or truncated for writing, mode 0666 less the umask;
                                            // a FIFO, folder or device there is refused, never written

// Why one of these opens refused path, for a message after the path: "is a
// FIFO, not a regular file", or the system's reason for error ("No such
// file or directory", "Permission denied", ...).
std::string open_failure(const char* path, int error);

}  // namespace dosgfx::pc
