// compiler_guard_test.cpp - g++ 12.2 at -O2 miscompiles a loop that compares
// two bools taken from bit shifts of a mask: value-range propagation drops
// the unequal branch for some inputs. The build turns that pass off for
// g++ before 13 (-fno-tree-vrp in CMakeLists.txt); this test fails when it
// is built without that flag, and guards any code of this shape (the mouse
// driver's button bookkeeping was one).
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

struct Buttons {
  uint16_t held = 0;
  unsigned presses[3] = {};
  unsigned releases[3] = {};
  int changes = 0;
};

// The shape that was miscompiled: per button, was-held and now-held as bools.
__attribute__((noinline)) void feed(Buttons& state, uint16_t mask) {
  mask &= 7;
  for (int b = 0; b < 3; ++b) {
    const bool was = (state.held >> b) & 1u;
    const bool now = (mask >> b) & 1u;
    if (was == now) continue;
    ++state.changes;
    if (now) {
      ++state.presses[b];
    } else {
      ++state.releases[b];
    }
  }
  state.held = mask;
}

TEST(CompilerGuard, EveryButtonChangeIsCountedOnceFromEveryStartingMask) {
  for (unsigned before = 0; before < 8; ++before) {
    for (unsigned after = 0; after < 8; ++after) {
      Buttons state;
      state.held = static_cast<uint16_t>(before);
      feed(state, static_cast<uint16_t>(after));
      const unsigned changed = before ^ after;
      EXPECT_EQ(state.changes, std::popcount(changed)) << before << " -> " << after;
      for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(state.presses[b], (changed & after) >> b & 1u) << before << " -> " << after << " button " << b;
        EXPECT_EQ(state.releases[b], (changed & before) >> b & 1u) << before << " -> " << after << " button " << b;
      }
    }
  }
}

}  // namespace
