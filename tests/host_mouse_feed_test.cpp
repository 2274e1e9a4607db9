// host_mouse_feed_test.cpp - no press lost: the hosts' MouseFeed holds a
// change of the buttons back until the program has read the one before, and
// lets changes that undo nothing join the unread one. Read through the
// stand-in driver as a program reads it (INT 0x33 function 3).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/mouse_driver.h>

#include "support/adapter_access.h"

using namespace dosgfx;

namespace {

// One step of a case: what the window system reported since the program's
// last read ("+L" left down, "-R" right up, "m" a move), then the read, with
// a poll point before it as every driver call makes.
struct Step {
  std::string events;  // space separated: +L -L +R -R +M -M, or m X Y
  uint16_t reads;      // the buttons the read must give
};

struct FeedCase {
  const char* name;
  std::vector<Step> steps;
  friend void PrintTo(const FeedCase& c, std::ostream* out) { *out << c.name; }
};

const FeedCase kFeedCases[] = {
    {"QuickClickIsSeenThenReleased", {{"+L -L", 1}, {"", 0}, {"", 0}}},
    {"LongPressIsSeenOnce", {{"+L", 1}, {"", 1}, {"", 1}, {"-L", 0}}},
    {"TwoQuickClicksAreTwoPresses", {{"+L -L +L -L", 1}, {"", 0}, {"", 1}, {"", 0}}},
    {"TwoButtonsInOneBatchArePressedTogether", {{"+L +R", 3}, {"-L -R", 0}}},
    {"TwoButtonsClickedInOneBatch", {{"+L +R -L -R", 3}, {"", 0}}},
    {"ReleaseOfOneOfTwoWaitsForItsRead", {{"+L +R -R", 3}, {"", 1}, {"-L", 0}}},
    {"PressDuringAHeldButtonJoins", {{"+L", 1}, {"+R -L", 2}, {"-R", 0}}},
    {"ReleaseAndPressAgainIsSeenReleased", {{"+L", 1}, {"-L +L", 0}, {"", 1}, {"-L", 0}}},
};

class ButtonFeed : public testing::TestWithParam<FeedCase> {
 protected:
  void SetUp() override {
    pc::reset_machine();
    feed_.reset();
  }
  void report(const std::string& events) {
    size_t i = 0;
    while (i < events.size()) {
      const size_t end = std::min(events.find(' ', i), events.size());
      const std::string word = events.substr(i, end - i);
      i = end + 1;
      if (word.empty()) continue;
      const uint16_t bit = word[1] == 'L' ? 1 : word[1] == 'R' ? 2 : 4;
      held_ = static_cast<uint16_t>(word[0] == '+' ? held_ | bit : held_ & ~bit);
      feed_.buttons(held_, host::DriverPoint{100, 50});
    }
  }
  uint16_t held_ = 0;
  host::MouseFeed feed_;
};

TEST_P(ButtonFeed, EveryPressAndReleaseIsReadOnce) {
  int step = 0;
  for (const Step& s : GetParam().steps) {
    report(s.events);
    feed_.deliver();  // the poll point of the driver call
    EXPECT_EQ(read_mouse().buttons, s.reads) << "read " << step;
    ++step;
  }
  EXPECT_FALSE(feed_.waiting());
}

INSTANTIATE_TEST_SUITE_P(Batches, ButtonFeed, testing::ValuesIn(kFeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Moves that come while a release waits go after it, so that the program
// sees the release where it happened and the pointer where it went.
TEST(ButtonFeedMoves, QueueBehindAWaitingChange) {
  pc::reset_machine();
  host::MouseFeed feed;
  feed.buttons(1, host::DriverPoint{10, 20});
  feed.buttons(0, host::DriverPoint{12, 20});
  EXPECT_FALSE(feed.move({300, 150}));
  const MouseReading pressed = read_mouse();
  EXPECT_EQ(pressed.buttons, 1);
  EXPECT_EQ(pressed.x, 10);
  EXPECT_TRUE(feed.deliver());
  EXPECT_EQ(pc::mouse_driver_state().release_x[0], 12);
  const MouseReading moved = read_mouse();
  EXPECT_EQ(moved.buttons, 0);
  EXPECT_EQ(moved.x, 300);
  EXPECT_EQ(moved.y, 150);
  EXPECT_TRUE(feed.move({5, 6}));  // nothing waits: at once
}

// A program that never reads the buttons cannot make the queue grow for ever.
TEST(ButtonFeedMoves, QueueStaysBoundedWithoutReads) {
  pc::reset_machine();
  host::MouseFeed feed;
  for (int i = 0; i < 10'000; ++i) {
    feed.buttons(i % 2 == 0 ? 1 : 0, std::nullopt);
    feed.move({i % 640, 0});
  }
  int deliveries = 0;
  while (feed.waiting() && deliveries <= static_cast<int>(host::MouseFeed::MAX_WAITING)) {
    read_mouse();
    feed.deliver();
    ++deliveries;
  }
  EXPECT_FALSE(feed.waiting());
  EXPECT_LE(deliveries, static_cast<int>(host::MouseFeed::MAX_WAITING));
}

}  // namespace
