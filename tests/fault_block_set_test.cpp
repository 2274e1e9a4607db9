// fault_block_set_test.cpp - the fault runs' count of live blocks: right
// through growth and through many allocations and frees, and a free of a
// block the set never held (one allocated before counting began) ends even
// when the table has seen far more frees than it has slots.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "faults/block_set.h"

namespace {

const void* address(uintptr_t n) { return reinterpret_cast<const void*>(n * 16 + 0x10000); }

TEST(FaultBlockSet, CountsThroughGrowthAndChurn) {
  faults::BlockSet set;
  std::vector<uintptr_t> held;
  for (uintptr_t n = 0; n < 20000; ++n) {
    ASSERT_TRUE(set.insert(address(n)));
    held.push_back(n);
  }
  EXPECT_EQ(set.size(), 20000u);
  // A steady churn of a few hundred live blocks, long enough to turn every
  // slot of the table into a tombstone many times over, with frees of
  // blocks it never held among them.
  for (uintptr_t n : held) set.erase(address(n));
  EXPECT_EQ(set.size(), 0u);
  for (uintptr_t round = 0; round < 200000; ++round) {
    ASSERT_TRUE(set.insert(address(1000000 + round)));
    if (round >= 300) set.erase(address(1000000 + round - 300));
    set.erase(address(5000000 + round));  // never held
  }
  EXPECT_EQ(set.size(), 300u);
  set.clear();
  EXPECT_EQ(set.size(), 0u);
  set.erase(address(1));
  EXPECT_EQ(set.size(), 0u);
}

}  // namespace
