// mouse_feed.h - the mouse as both hosts feed it to the stand-in driver, so
// that no press goes unseen.
//
// A program that reads the buttons once a frame misses a press and release
// that both arrive between two of its reads (a quick click, a touchpad's
// tap, which sends both at once): it reads "not held" before and after.
// The feed therefore holds a change of the buttons back until the program
// has read the buttons at least once since the change before it was fed
// (pc::mouse_button_reads moved on). A press of any length is then seen
// exactly once, and so is its release.
//
// Changes that undo no edge of the one still unread join it instead of
// waiting: two buttons pressed in one batch of events are seen pressed
// together, not one after the other. Pointer moves that come while a change
// waits queue behind it, so the program sees every change where it happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace dosgfx::host {

// A pointer position in driver units.
struct DriverPoint {
  int x = 0, y = 0;
};

class MouseFeed {
 public:
  // The pointer is now at (x, y) in driver units. True when fed at once
  // (false: queued behind a change that waits).
  bool move(DriverPoint at);
  // The buttons held now (bit 0 left, 1 right, 2 middle), the pointer at
  // `at` when the host knows where. True when fed at once.
  bool buttons(uint16_t held, std::optional<DriverPoint> at);
  // At a poll point: feeds what may go on now that the program has read the
  // buttons. True when anything was fed.
  bool deliver();
  // Whether anything waits.
  bool waiting() const { return !queue_.empty(); }
  // Forgets what waits and what was fed (a fresh machine).
  void reset();

  // The most changes kept waiting: beyond it the newest replaces the last,
  // so a program that never reads the mouse cannot make the queue grow.
  static constexpr size_t MAX_WAITING = 64;

 private:
  struct Entry {
    bool is_buttons = false;  // a change of the buttons; else a move
    uint16_t held = 0;
    std::optional<DriverPoint> at;
  };
  bool unread() const;                                // the last change fed has not been read yet
  void feed(const Entry& entry);                      // to the driver
  bool keep_position(std::optional<DriverPoint> at);  // no change of the buttons: a move, if anything
  // Whether going from `before` through `middle` to `after` can skip
  // `middle`: every button that changed on the way to it is still changed.
  static bool joins(uint16_t before, uint16_t middle, uint16_t after);

  std::deque<Entry> queue_;     // front: a change of the buttons; moves after it
  uint16_t fed_ = 0;            // the buttons last fed
  uint16_t read_ = 0;           // the buttons as the program last read them
  uint32_t reads_at_feed_ = 0;  // pc::mouse_button_reads() when fed_ was fed
  bool changed_ = false;        // fed_ differs from what was fed before the last read
};

}  // namespace dosgfx::host
