// injection.cpp - the wrappers --wrap puts in front of the allocation and
// stream-opening functions (see injection.h).

#include "faults/injection.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

// Blocks allocated while armed, so that a test can tell that all were freed:
// an open-addressing set in memory of its own (mmap: the bookkeeping must
// not allocate what it counts), doubled when half full, so without a cap.
uintptr_t* g_live = nullptr;
size_t g_capacity = 0;  // slots, a power of two
size_t g_live_count = 0;
constexpr uintptr_t EMPTY = 0;
constexpr uintptr_t GONE = 1;

// Counts a point of kind; true when it is the one to fail.
bool point_fails(Kind kind) {
  if (!g_armed || g_kind != kind) return false;
  if (++g_seen != g_fail_at) return false;
  g_injected = true;
  return true;
}

size_t slot_of(uintptr_t block, size_t capacity) { return (block >> 4) * 0x9E3779B97F4A7C15ull & (capacity - 1); }

void insert_into(uintptr_t* table, size_t capacity, uintptr_t block) {
  size_t at = slot_of(block, capacity);
  while (table[at] != EMPTY && table[at] != GONE) at = (at + 1) & (capacity - 1);
  table[at] = block;
}

void note_allocated(void* block) {
  if (!g_armed || block == nullptr) return;
  if ((g_live_count + 1) * 2 > g_capacity) {
    const size_t capacity = g_capacity == 0 ? 4096 : g_capacity * 2;
    void* memory =
        mmap(nullptr, capacity * sizeof(uintptr_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();  // the count would be wrong
    auto* table = static_cast<uintptr_t*>(memory);
    for (size_t i = 0; i < g_capacity; ++i) {
      if (g_live[i] != EMPTY && g_live[i] != GONE) insert_into(table, capacity, g_live[i]);
    }
    if (g_live != nullptr) munmap(g_live, g_capacity * sizeof(uintptr_t));
    g_live = table;
    g_capacity = capacity;
  }
  insert_into(g_live, g_capacity, reinterpret_cast<uintptr_t>(block));
  ++g_live_count;
}

void note_freed(void* block) {
  if (block == nullptr || g_live_count == 0) return;
  const auto key = reinterpret_cast<uintptr_t>(block);
  for (size_t at = slot_of(key, g_capacity);; at = (at + 1) & (g_capacity - 1)) {
    if (g_live[at] == EMPTY) return;  // allocated while disarmed
    if (g_live[at] == key) {
      g_live[at] = GONE;
      --g_live_count;
      return;
    }
  }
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
  if (g_live != nullptr) std::memset(g_live, 0, g_capacity * sizeof(uintptr_t));
  g_live_count = 0;
  g_armed = true;
}

void disarm() { g_armed = false; }
long points_seen() { return g_seen; }
bool fault_injected() { return g_injected; }
size_t live_blocks() { return g_live_count; }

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
