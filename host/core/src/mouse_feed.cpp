// mouse_feed.cpp - holding button changes back until the program has read
// the one before.
#include <dosgfx/host/mouse_feed.h>
#include <dosgfx/platform/input.h>

namespace dosgfx::host {

bool MouseFeed::joins(uint16_t before, uint16_t middle, uint16_t after) {
  return ((before ^ middle) & ~(before ^ after)) == 0;
}

bool MouseFeed::unread() const { return changed_ && pc::mouse_button_reads() == reads_at_feed_; }

void MouseFeed::feed(const Entry& entry) {
  if (entry.at) pc::feed_mouse_position(entry.at->x, entry.at->y);
  if (!entry.is_buttons) return;
  // What the program read is what was fed before this change.
  if (!unread()) read_ = fed_;
  pc::feed_mouse_buttons(entry.held);
  fed_ = entry.held;
  changed_ = true;
  reads_at_feed_ = pc::mouse_button_reads();
}

bool MouseFeed::move(DriverPoint at) {
  if (queue_.empty()) {
    pc::feed_mouse_position(at.x, at.y);
    return true;
  }
  if (!queue_.back().is_buttons) {
    queue_.back().at = at;  // only the last of several moves matters
  } else if (queue_.size() < MAX_WAITING) {
    queue_.push_back({false, 0, at});
  }
  return false;
}

bool MouseFeed::keep_position(std::optional<DriverPoint> at) { return at && move(*at); }

bool MouseFeed::buttons(uint16_t held, std::optional<DriverPoint> at) {
  held &= 0x07;
  if (queue_.empty()) {
    if (held == fed_) return keep_position(at);
    // Fed at once when the last change was read, or when this one only
    // adds to it (read_ is then still the state before the unread change).
    if (!unread() || joins(read_, fed_, held)) {
      feed({true, held, at});
      return true;
    }
    queue_.push_back({true, held, at});
    return false;
  }
  // The last change waiting (the front is always one), and the state before it.
  size_t last = queue_.size() - 1;
  while (!queue_[last].is_buttons) --last;
  size_t previous = last;
  while (previous > 0 && !queue_[previous - 1].is_buttons) --previous;
  const uint16_t before = previous == 0 ? fed_ : queue_[previous - 1].held;
  Entry& waiting = queue_[last];
  if (held == waiting.held) return keep_position(at);
  if (joins(before, waiting.held, held) || queue_.size() >= MAX_WAITING) {
    waiting.held = held;  // past MAX_WAITING (a program that never reads) the newest state wins
  } else {
    queue_.push_back({true, held, at});
  }
  return false;
}

bool MouseFeed::deliver() {
  if (queue_.empty() || unread()) return false;
  feed(queue_.front());
  queue_.pop_front();
  while (!queue_.empty() && !queue_.front().is_buttons) {
    feed(queue_.front());
    queue_.pop_front();
  }
  return true;
}

void MouseFeed::reset() {
  queue_.clear();
  fed_ = read_ = 0;
  changed_ = false;
  reads_at_feed_ = pc::mouse_button_reads();
}

}  // namespace dosgfx::host
