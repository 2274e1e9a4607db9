// block_set.h - the blocks a fault run has allocated and not yet freed, for
// both ways of injecting faults (injection.cpp, linked in with --wrap, and
// preload.cpp, preloaded into a whole program): an open-addressing set of
// addresses in memory of its own (mmap, not malloc, so that keeping count
// allocates nothing it counts). No cap: it grows as needed. Not
// thread-safe; a caller that may be called from several threads locks.
//
// Freed slots stay as tombstones until the next rebuild, and the live
// blocks and tombstones together never fill more than half the table, so
// every probe meets an empty slot: looking up a block the set never held
// (one allocated before counting began) always ends.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace faults {

class BlockSet {
 public:
  constexpr BlockSet() = default;  // constant-initialized: usable before main

  // Adds block; false when no memory for a larger table could be had (then
  // it is not counted).
  bool insert(const void* block) {
    if ((used_ + 1) * 2 > capacity_ && !rebuild()) return false;
    const auto key = reinterpret_cast<uintptr_t>(block);
    size_t at = slot_of(key, capacity_);
    while (slots_[at] != EMPTY && slots_[at] != GONE) at = (at + 1) & (capacity_ - 1);
    if (slots_[at] == EMPTY) ++used_;
    slots_[at] = key;
    ++live_;
    return true;
  }

  // Removes block; nothing when the set does not hold it.
  void erase(const void* block) {
    if (live_ == 0) return;
    const auto key = reinterpret_cast<uintptr_t>(block);
    for (size_t at = slot_of(key, capacity_); slots_[at] != EMPTY; at = (at + 1) & (capacity_ - 1)) {
      if (slots_[at] == key) {
        slots_[at] = GONE;
        --live_;
        return;
      }
    }
  }

  void clear() {
    if (slots_ != nullptr) std::memset(slots_, 0, capacity_ * sizeof(uintptr_t));
    used_ = live_ = 0;
  }

  size_t size() const { return live_; }

 private:
  static constexpr uintptr_t EMPTY = 0;
  static constexpr uintptr_t GONE = 1;
  static constexpr size_t FIRST_CAPACITY = 4096;

  static size_t slot_of(uintptr_t key, size_t capacity) { return (key >> 4) * 0x9E3779B97F4A7C15ull & (capacity - 1); }

  // A new table without tombstones, twice as large when the live blocks
  // alone would fill a quarter of it.
  bool rebuild() {
    size_t capacity = capacity_ == 0 ? FIRST_CAPACITY : capacity_;
    while ((live_ + 1) * 4 > capacity) capacity *= 2;
    void* memory =
        mmap(nullptr, capacity * sizeof(uintptr_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    auto* table = static_cast<uintptr_t*>(memory);
    for (size_t i = 0; i < capacity_; ++i) {
      const uintptr_t key = slots_[i];
      if (key == EMPTY || key == GONE) continue;
      size_t at = slot_of(key, capacity);
      while (table[at] != EMPTY) at = (at + 1) & (capacity - 1);
      table[at] = key;
    }
    if (slots_ != nullptr) munmap(slots_, capacity_ * sizeof(uintptr_t));
    slots_ = table;
    capacity_ = capacity;
    used_ = live_;
    return true;
  }

  uintptr_t* slots_ = nullptr;
  size_t capacity_ = 0;  // slots, a power of two
  size_t used_ = 0;      // live blocks and tombstones
  size_t live_ = 0;
};

}  // namespace faults
