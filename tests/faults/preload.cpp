// preload.cpp - faults injected into a whole program: a shared library the
// dynamic linker loads first (LD_PRELOAD), in front of the C library's
// allocation, file and stream functions. It counts the points of one kind
// from the start of main on, fails the N-th with the errno it is given,
// and at exit writes what it saw to a report file. The program's code is
// the ordinary one; nothing in it knows of this.
//
// Environment (read once, before main):
//   GUIDE_FAULT_KIND    alloc, open, read, write, flush, rename or close
//   GUIDE_FAULT_AT      the point that fails (1 is the first); 0 or unset: none, only count
//   GUIDE_FAULT_ERRNO   the errno of the failure (a number; allocations fail with ENOMEM)
//   GUIDE_FAULT_REPORT  the file the report goes to, one "name value" a line:
//                       points, injected, live_blocks (blocks allocated in main and
//                       never freed), open_descriptors (besides 0, 1 and 2)
//
// The points: alloc is malloc, calloc, realloc, aligned_alloc,
// posix_memalign and memalign, and so operator new and every library's
// allocations; open is open, openat and fopen of a file (not of /proc, /sys
// or /dev); read is read and fread, fgetc and getc of a file; write is
// write, pwrite, fwrite, fputc, fputs and fprintf to a file; flush is
// fflush, fsync and fdatasync; rename is rename, renameat and renameat2;
// close is close and fclose (the descriptor is closed, then the failure
// reported, as the kernel does). Standard input, output and error are no
// points. Only calls that cross into the C library are seen: libpng's fread
// and fwrite are, the C library's own calls inside fwrite are not.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "block_set.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

enum class Kind { NONE, ALLOC, OPEN, READ, WRITE, FLUSH, RENAME, CLOSE };

struct State {
  Kind kind = Kind::NONE;
  long fail_at = 0;
  int error = EIO;
  const char* report = nullptr;
  bool in_main = false;  // points count from main on
  long seen = 0;
  bool injected = false;
};
State g;
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

class Locked {
 public:
  Locked() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { g_lock.clear(std::memory_order_release); }
};

bool point_fails(Kind kind) {
  if (!g.in_main || g.kind != kind) return false;
  Locked locked;
  if (++g.seen != g.fail_at) return false;
  g.injected = true;
  return true;
}

// ---- Live blocks ---------------------------------------------------------------

faults::BlockSet g_blocks;  // allocated in main and not yet freed

void note_allocated(void* block) {
  if (block == nullptr || !g.in_main) return;
  Locked locked;
  g_blocks.insert(block);  // without memory for the set the block goes uncounted
}

void note_freed(void* block) {
  if (block == nullptr) return;
  Locked locked;
  g_blocks.erase(block);
}

// ---- The real functions ----------------------------------------------------------

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The next definition of name, looked up once.
#define REAL(name, ...)                                    \
  ([]() {                                                  \
    static const auto function = real<__VA_ARGS__>(#name); \
    return function;                                       \
  }())

bool is_file_fd(int fd) { return fd > 2; }
bool is_file_stream(FILE* stream) {
  return stream != nullptr && stream != stdin && stream != stdout && stream != stderr;
}
bool is_counted_path(const char* path) {
  return path != nullptr && std::strncmp(path, "/proc/", 6) != 0 && std::strncmp(path, "/sys/", 5) != 0 &&
         std::strncmp(path, "/dev/", 5) != 0;
}

// glibc's stream error flag (_IO_ERR_SEEN), set as a failed read or write sets it.
void mark_stream_error(FILE* stream) { stream->_flags |= 0x20; }

Kind kind_named(const char* name) {
  if (name == nullptr) return Kind::NONE;
  const struct {
    const char* name;
    Kind kind;
  } kinds[] = {{"alloc", Kind::ALLOC}, {"open", Kind::OPEN},     {"read", Kind::READ},  {"write", Kind::WRITE},
               {"flush", Kind::FLUSH}, {"rename", Kind::RENAME}, {"close", Kind::CLOSE}};
  for (const auto& k : kinds) {
    if (std::strcmp(name, k.name) == 0) return k.kind;
  }
  return Kind::NONE;
}

int open_descriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(dir)) ++count;
  }
  closedir(dir);
  return count;
}

// ---- main, wrapped ------------------------------------------------------------------

using Main = int (*)(int, char**, char**);
Main g_main = nullptr;

int counted_main(int argc, char** argv, char** envp) {
  g.in_main = true;
  return g_main(argc, argv, envp);
}

__attribute__((destructor)) void write_report() {
  if (g.report == nullptr) return;
  const bool was = g.in_main;
  g.in_main = false;
  char text[256];
  const int length = std::snprintf(text, sizeof text, "points %ld\ninjected %d\nlive_blocks %zu\nopen_descriptors %d\n",
                                   g.seen, g.injected ? 1 : 0, g_blocks.size(), open_descriptors());
  const int fd =
      static_cast<int>(syscall(SYS_openat, AT_FDCWD, g.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd >= 0) {
    if (syscall(SYS_write, fd, text, static_cast<size_t>(length)) < 0) {
    }
    syscall(SYS_close, fd);
  }
  g.in_main = was;
}

}  // namespace

extern "C" {

int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                      void* stack_end) {
  g.kind = kind_named(std::getenv("GUIDE_FAULT_KIND"));
  if (const char* at = std::getenv("GUIDE_FAULT_AT")) g.fail_at = std::atol(at);
  if (const char* error = std::getenv("GUIDE_FAULT_ERRNO")) g.error = std::atoi(error);
  g.report = std::getenv("GUIDE_FAULT_REPORT");
  // What the program starts in turn runs without faults, and reports nothing.
  unsetenv("LD_PRELOAD");
  g_main = main;
  using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  return REAL(__libc_start_main, Start)(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

// ---- Allocation ---------------------------------------------------------------------

void* malloc(size_t size) {
  if (point_fails(Kind::ALLOC)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __libc_malloc(size);
  note_allocated(block);
  return block;
}

void* calloc(size_t count, size_t size) {
  if (point_fails(Kind::ALLOC)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __libc_calloc(count, size);
  note_allocated(block);
  return block;
}

void* realloc(void* block, size_t size) {
  if (block != nullptr && size == 0) {
    note_freed(block);
    return __libc_realloc(block, size);
  }
  if (point_fails(Kind::ALLOC)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* moved = __libc_realloc(block, size);
  if (moved != nullptr) {
    note_freed(block);
    note_allocated(moved);
  }
  return moved;
}

void free(void* block) {
  note_freed(block);
  __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
  if (point_fails(Kind::ALLOC)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __libc_memalign(alignment, size);
  note_allocated(block);
  return block;
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (point_fails(Kind::ALLOC)) return ENOMEM;
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  note_allocated(block);
  *out = block;
  return 0;
}

// ---- Descriptors --------------------------------------------------------------------

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return -1;
  }
  return REAL(open, int (*)(const char*, int, ...))(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return -1;
  }
  return REAL(open64, int (*)(const char*, int, ...))(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return -1;
  }
  return REAL(openat, int (*)(int, const char*, int, ...))(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return -1;
  }
  return REAL(openat64, int (*)(int, const char*, int, ...))(dir, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (is_file_fd(fd) && point_fails(Kind::READ)) {
    errno = g.error;
    return -1;
  }
  return REAL(read, ssize_t(*)(int, void*, size_t))(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  if (is_file_fd(fd) && point_fails(Kind::WRITE)) {
    errno = g.error;
    return -1;
  }
  return REAL(write, ssize_t(*)(int, const void*, size_t))(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) {
  if (is_file_fd(fd) && point_fails(Kind::WRITE)) {
    errno = g.error;
    return -1;
  }
  return REAL(pwrite, ssize_t(*)(int, const void*, size_t, off_t))(fd, buffer, size, at);
}

int fsync(int fd) {
  if (point_fails(Kind::FLUSH)) {
    errno = g.error;
    return -1;
  }
  return REAL(fsync, int (*)(int))(fd);
}

int fdatasync(int fd) {
  if (point_fails(Kind::FLUSH)) {
    errno = g.error;
    return -1;
  }
  return REAL(fdatasync, int (*)(int))(fd);
}

int close(int fd) {
  const int result = REAL(close, int (*)(int))(fd);
  if (is_file_fd(fd) && result == 0 && point_fails(Kind::CLOSE)) {
    errno = g.error;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  if (point_fails(Kind::RENAME)) {
    errno = g.error;
    return -1;
  }
  return REAL(rename, int (*)(const char*, const char*))(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  if (point_fails(Kind::RENAME)) {
    errno = g.error;
    return -1;
  }
  return REAL(renameat, int (*)(int, const char*, int, const char*))(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  if (point_fails(Kind::RENAME)) {
    errno = g.error;
    return -1;
  }
  return REAL(renameat2, int (*)(int, const char*, int, const char*, unsigned int))(from_dir, from, to_dir, to, flags);
}

// ---- Streams ---------------------------------------------------------------------------

FILE* fopen(const char* path, const char* mode) {
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return nullptr;
  }
  return REAL(fopen, FILE * (*)(const char*, const char*))(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  if (is_counted_path(path) && point_fails(Kind::OPEN)) {
    errno = g.error;
    return nullptr;
  }
  return REAL(fopen64, FILE * (*)(const char*, const char*))(path, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::READ)) {
    errno = g.error;
    mark_stream_error(stream);
    return 0;
  }
  return REAL(fread, size_t(*)(void*, size_t, size_t, FILE*))(buffer, size, count, stream);
}

int fgetc(FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::READ)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(fgetc, int (*)(FILE*))(stream);
}

int getc(FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::READ)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(getc, int (*)(FILE*))(stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::WRITE)) {
    errno = g.error;
    mark_stream_error(stream);
    return 0;
  }
  return REAL(fwrite, size_t(*)(const void*, size_t, size_t, FILE*))(buffer, size, count, stream);
}

int fputc(int c, FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::WRITE)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(fputc, int (*)(int, FILE*))(c, stream);
}

int putc(int c, FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::WRITE)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(putc, int (*)(int, FILE*))(c, stream);
}

int fputs(const char* text, FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::WRITE)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(fputs, int (*)(const char*, FILE*))(text, stream);
}

int vfprintf(FILE* stream, const char* format, va_list args) {
  if (is_file_stream(stream) && point_fails(Kind::WRITE)) {
    errno = g.error;
    mark_stream_error(stream);
    return -1;
  }
  return REAL(vfprintf, int (*)(FILE*, const char*, va_list))(stream, format, args);
}

int fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = vfprintf(stream, format, args);
  va_end(args);
  return result;
}

int fflush(FILE* stream) {
  if (is_file_stream(stream) && point_fails(Kind::FLUSH)) {
    errno = g.error;
    mark_stream_error(stream);
    return EOF;
  }
  return REAL(fflush, int (*)(FILE*))(stream);
}

int fclose(FILE* stream) {
  const bool counted = is_file_stream(stream);
  const int result = REAL(fclose, int (*)(FILE*))(stream);
  if (counted && result == 0 && point_fails(Kind::CLOSE)) {
    errno = g.error;
    return EOF;
  }
  return result;
}

}  // extern "C"
