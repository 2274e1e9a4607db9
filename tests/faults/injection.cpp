// injection.cpp - the wrappers --wrap puts in front of the allocation and
// stream-opening functions (see injection.h).

#include "faults/injection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "faults/block_set.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
FILE* __real_fdopen(int fd, const char* mode);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);
void __real__ZdlPv(void* block);
void __real__ZdlPvm(void* block, size_t size);
void __real__ZdaPv(void* block);
void __real__ZdaPvm(void* block, size_t size);
}

namespace faults {
namespace {

bool g_armed = false;
Kind g_kind = Kind::ALLOCATION;
long g_fail_at = 0;  // the point that fails
long g_seen = 0;     // points counted since arm
bool g_injected = false;

// Blocks allocated while armed, so that a test can tell that all were freed.
BlockSet g_live;

// Counts a point of kind; true when it is the one to fail.
bool point_fails(Kind kind) {
  if (!g_armed || g_kind != kind) return false;
  if (++g_seen != g_fail_at) return false;
  g_injected = true;
  return true;
}

void note_allocated(void* block) {
  if (!g_armed || block == nullptr) return;
  if (!g_live.insert(block)) std::abort();  // the count would be wrong
}

void note_freed(void* block) {
  if (block != nullptr) g_live.erase(block);
}

// ---- A data file's stream whose reads can fail --------------------------

struct FaultyFile {
  int fd;
  off_t end = -1;  // after a short read: where the file seems to end; -1 for its real end
};

ssize_t faulty_read(void* cookie, char* buffer, size_t size) {
  auto* file = static_cast<FaultyFile*>(cookie);
  const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (file->end >= 0) {
    if (position >= file->end) return 0;
    size = std::min<size_t>(size, static_cast<size_t>(file->end - position));
  }
  if (point_fails(Kind::READ_ERROR)) {
    errno = EIO;
    return -1;
  }
  const bool short_read = point_fails(Kind::SHORT_READ);
  ssize_t got = ::read(file->fd, buffer, size);
  if (short_read && got > 0) {
    got /= 2;
    file->end = position + got;
  } else if (short_read) {
    file->end = position;
  }
  return got;
}

int faulty_seek(void* cookie, off64_t* offset, int whence) {
  const off_t at = ::lseek(static_cast<FaultyFile*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int faulty_close(void* cookie) {
  auto* file = static_cast<FaultyFile*>(cookie);
  const int result = ::close(file->fd);
  __real_free(file);
  return result;
}

}  // namespace

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::ALLOCATION:
      return "allocation";
    case Kind::READ_ERROR:
      return "read (I/O error)";
    case Kind::SHORT_READ:
      return "read (short)";
  }
  return "?";
}

void arm(Kind kind, long n) {
  g_kind = kind;
  g_fail_at = n;
  g_seen = 0;
  g_injected = false;
  g_live.clear();
  g_armed = true;
}

void disarm() { g_armed = false; }
long points_seen() { return g_seen; }
bool fault_injected() { return g_injected; }
size_t live_blocks() { return g_live.size(); }

}  // namespace faults

using faults::Kind;

extern "C" {

void* __wrap_malloc(size_t size) {
  if (faults::point_fails(Kind::ALLOCATION)) return nullptr;
  void* block = __real_malloc(size);
  faults::note_allocated(block);
  return block;
}

void* __wrap_calloc(size_t count, size_t size) {
  if (faults::point_fails(Kind::ALLOCATION)) return nullptr;
  void* block = __real_calloc(count, size);
  faults::note_allocated(block);
  return block;
}

void* __wrap_realloc(void* block, size_t size) {
  if (faults::point_fails(Kind::ALLOCATION)) return nullptr;
  void* moved = __real_realloc(block, size);
  if (moved != nullptr) {
    faults::note_freed(block);
    faults::note_allocated(moved);
  }
  return moved;
}

void __wrap_free(void* block) {
  faults::note_freed(block);
  __real_free(block);
}

// operator new(size_t) and operator new[](size_t): a failure is
// std::bad_alloc. Their blocks count as live until the matching delete
// (libstdc++ allocates them with its own malloc, which --wrap does not see).
void* __wrap__Znwm(size_t size) {
  if (faults::point_fails(Kind::ALLOCATION)) throw std::bad_alloc();
  void* block = __real__Znwm(size);
  faults::note_allocated(block);
  return block;
}

void* __wrap__Znam(size_t size) {
  if (faults::point_fails(Kind::ALLOCATION)) throw std::bad_alloc();
  void* block = __real__Znam(size);
  faults::note_allocated(block);
  return block;
}

void __wrap__ZdlPv(void* block) {
  faults::note_freed(block);
  __real__ZdlPv(block);
}

void __wrap__ZdlPvm(void* block, size_t size) {
  faults::note_freed(block);
  __real__ZdlPvm(block, size);
}

void __wrap__ZdaPv(void* block) {
  faults::note_freed(block);
  __real__ZdaPv(block);
}

void __wrap__ZdaPvm(void* block, size_t size) {
  faults::note_freed(block);
  __real__ZdaPvm(block, size);
}

// The stream of a data file: its FILE is an allocation, and while reads are
// armed its reads go through faulty_read.
FILE* __wrap_fdopen(int fd, const char* mode) {
  if (faults::point_fails(Kind::ALLOCATION)) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!faults::g_armed || faults::g_kind == Kind::ALLOCATION) return __real_fdopen(fd, mode);
  auto* file = static_cast<faults::FaultyFile*>(__real_malloc(sizeof(faults::FaultyFile)));
  if (file == nullptr) return nullptr;
  *file = faults::FaultyFile{fd};
  FILE* stream = fopencookie(file, mode, {faults::faulty_read, nullptr, faults::faulty_seek, faults::faulty_close});
  if (stream == nullptr) __real_free(file);
  return stream;
}

}  // extern "C"
