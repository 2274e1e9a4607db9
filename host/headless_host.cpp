// headless_host.cpp - the script parser and the virtual-clock host.
#include <dosgfx/host/headless_host.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/keys.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/input.h>
#include <dosgfx/platform/scanout.h>
#include <dosgfx/platform/dosfile.h>

namespace host {
namespace {

// Runs a program against scripted inputs on a virtual clock that moves when the program sleeps,
// idles or polls. The parser turns the text into commands sorted by time; run_headless attaches a
// HeadlessHost that holds them and calls the program's main. The host calls meet in advance_to,
// which applies due commands and sets the clock. Button changes may be held back until the program
// has read the previous one. A run that has to be cut short throws ProgramExit, which run_headless
// turns into the exit status.
constexpr int PICTURE_WIDTH = 320;   // move takes pixels of the 320x200 picture
constexpr int PICTURE_HEIGHT = 200;
constexpr int DRIVER_UNITS_PER_PIXEL = 2;  // the mouse driver counts 640 units across 320 pixels

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is defined only for unsigned char values and EOF, so a byte above 127, negative where
  // char is signed, has to be cast first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A non-negative decimal number no larger than max; nullopt otherwise.
std::optional<uint64_t> parse_number(std::string_view token, uint64_t max) {
  if (token.empty() || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (status != std::errc() || end != token.data() + token.size() || value > max) return std::nullopt;
  return value;
}

// The results are one-bit masks, since change_button and release_waiting_changes combine them into
// sets of buttons.
std::optional<uint16_t> parse_button(std::string_view token) {
  const std::string name = lower(token);
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return std::nullopt;
}

// Builds the schedule line by line; every method returns an error text or "".
class ScriptBuilder {
 public:
  ScriptBuilder(Script* script, const std::filesystem::path& base_dir) : script_(script), base_dir_(base_dir) {}

  std::string line(int number, const std::vector<std::string_view>& words) {
    line_ = number;
    const std::string command = lower(words[0]);
    const size_t args = words.size() - 1;
    if (command == "wait") {
      if (args != 1) return "wait takes one number: milliseconds";
      const auto ms = parse_number(words[1], MAX_WAIT_MS);
      if (!ms) return "wait: '" + std::string(words[1]) + "' is not a number of milliseconds from 0 to " +
                      std::to_string(MAX_WAIT_MS);
      now_ += *ms * 1000;
      return "";
    }
    if (command == "move") {
      if (args != 2) return "move takes two numbers: X Y";
      return move(words[1], words[2]);
    }
    if (command == "press" || command == "release") {
      if (args != 1) return command + " takes one button: left, right or middle";
      const auto button = parse_button(words[1]);
      if (!button) return command + ": unknown button '" + std::string(words[1]) + "' (left, right or middle)";
      ScriptCommand& c = add(command == "press" ? Action::Press : Action::Release);
      c.button = *button;
      return "";
    }
    if (command == "click") {
      if (args != 1 && args != 3) return "click takes a button, and optionally X Y: click B [X Y]";
      const auto button = parse_button(words[1]);
      if (!button) return "click: unknown button '" + std::string(words[1]) + "' (left, right or middle)";
      if (args == 3) {
        if (std::string error = move(words[2], words[3]); !error.empty()) return error;
      }
      add(Action::Press).button = *button;
      now_ += CLICK_HOLD_US;
      add(Action::Release).button = *button;
      // Moves the clock on after the release as well: a click at 0 is pressed at 0, released at
      // 50000 µs, and the next command is stamped 100000.
      now_ += CLICK_HOLD_US;
      return "";
    }
    if (command == "key") {
      if (args != 1) return "key takes one key: a character or a key name such as esc or f1";
      return key(words[1]);
    }
    if (command == "snapshot") {
      if (args != 1) return "snapshot takes one file name (without spaces)";
      return snapshot(words[1]);
    }
    // The names are written out by hand, so this list has to follow the comparisons above when a
    // command is added.
    return "unknown command '" + std::string(words[0]) + "' (wait, move, press, release, click, key, snapshot)";
  }

  void finish() { script_->end_us = now_; }

 private:
  ScriptCommand& add(Action action) {
    ScriptCommand& c = script_->commands.emplace_back();
    c.at_us = now_;
    c.action = action;
    c.line = line_;
    return c;
  }

  std::string move(std::string_view x_text, std::string_view y_text) {
    const auto x = parse_number(x_text, PICTURE_WIDTH - 1);
    const auto y = parse_number(y_text, PICTURE_HEIGHT - 1);
    if (!x || !y) {
      return "move: (" + std::string(x_text) + ", " + std::string(y_text) + ") is not a pixel of the " +
             std::to_string(PICTURE_WIDTH) + "x" + std::to_string(PICTURE_HEIGHT) + " picture (X 0.." +
             std::to_string(PICTURE_WIDTH - 1) + ", Y 0.." + std::to_string(PICTURE_HEIGHT - 1) + ")";
    }
    ScriptCommand& c = add(Action::Move);
    c.x = static_cast<int>(*x) * DRIVER_UNITS_PER_PIXEL;
    c.y = static_cast<int>(*y);
    return "";
  }

  std::string key(std::string_view token) {
    char32_t code_point = 0;
    const size_t length = cp437::decode_utf8(token, &code_point);
    if (length != 0 && length == token.size()) {
      if (const auto c = cp437::from_unicode(code_point)) {
        add(Action::Key).code = *c;
        return "";
      }
    }
    if (const auto named = key_by_name(token)) {
      if (named->has_character) {
        // A scan code and a character share the code field, so the action alone tells apply()
        // which of the two it holds.
        add(Action::Key).code = named->character;
      } else {
        add(Action::ScanKey).code = named->scan_code;
      }
      return "";
    }
    return "key: unknown key '" + std::string(token) +
           "' (a character, esc, enter, space, tab, backspace, up, down, left, right, home, end, pgup, pgdn, "
           "ins, del, f1..f10)";
  }

  std::string snapshot(std::string_view token) {
    std::filesystem::path path(token);
    if (path.is_relative()) path = base_dir_ / path;
    path = path.lexically_normal();
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder.empty() ? std::filesystem::path(".") : folder, error)) {
      return "snapshot: folder '" + folder.string() + "' does not exist";
    }
    if (!path.has_filename()) return "snapshot: '" + std::string(token) + "' names no file";
    add(Action::Snapshot).path = path.string();
    return "";
  }

  Script* script_;
  std::filesystem::path base_dir_;
  uint64_t now_ = 0;  // virtual time of the line being read
  int line_ = 0;
};

// The words of a line before its comment.
std::vector<std::string_view> split_words(std::string_view line) {
  const size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool parse_script(std::string_view text, const std::string& name, const std::filesystem::path& base_dir,
                  Script* script, std::string* error) {
  Script parsed;
  parsed.name = name;
  ScriptBuilder builder(&parsed, base_dir);
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so that messages give the line's place
    // in the file.
    ++number;
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) continue;
    if (std::string reason = builder.line(number, words); !reason.empty()) {
      if (error != nullptr) *error = name + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  builder.finish();
  *script = std::move(parsed);
  return true;
}

bool load_script(const std::filesystem::path& file, const std::string& name, const std::filesystem::path& base_dir,
                 Script* script, std::string* error) {
  // A regular file only: a FIFO or a terminal named as the script is
  // refused, never waited on.
  std::FILE* in = pc::open_file(file.c_str());
  if (in == nullptr) {
    if (error != nullptr) *error = name + ": cannot open the script: " + pc::open_failure(file.c_str(), errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  // Asked before fclose, after which the stream may no longer be used.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    if (error != nullptr) *error = name + ": cannot read the script";
    return false;
  }
  return parse_script(text, name, base_dir, script, error);
}

HeadlessHost::HeadlessHost(Script script, std::string program_name, std::ostream& diagnostics)
    : script_(std::move(script)), program_name_(std::move(program_name)), diagnostics_(diagnostics) {}

// Reading the clock does not move it; the sleep, idle and poll calls do.
uint64_t HeadlessHost::now_us() { return now_; }

void HeadlessHost::sleep_until(uint64_t t_us) {
  bare_polls_ = 0;
  const uint64_t stall = script_.end_us + STALL_GRACE_US;
  // A long sleep is cut at the stall limit so that the run ends there and not at the program's own
  // time. With a script ending at 2 s the limit is 62 s: a sleep until 100 s stops at 62 s, and
  // the message gives that moment.
  advance_to(std::min(t_us, stall));
  if (now_ >= stall && next_ == script_.commands.size()) end_still_running("had not waited for input");
  now_ = std::max(now_, t_us);
}

void HeadlessHost::idle_until(uint64_t deadline_us) {
  apply_due();
  // The program is judged only when nothing can still reach it: no command left, no button change
  // held back, and the grace over. For a script ending at 1000 ms that is from 1100 ms on.
  if (next_ == script_.commands.size() && waiting_.empty() && now_ >= script_.end_us + END_GRACE_US) {
    end_still_running("was waiting for input");
  }
  // Waking at the next event lets the program see an input at its own time: with a deadline of 50
  // ms and a command at 20 ms, the call returns at 20 ms.
  const uint64_t target = std::min(deadline_us, next_event_us());
  if (target <= now_) {
    poll();  // nothing to wait for: count it as a bare poll so the clock still moves on
    return;
  }
  bare_polls_ = 0;
  advance_to(target);
}

void HeadlessHost::poll() {
  apply_due();
  const uint64_t stall = script_.end_us + STALL_GRACE_US;
  if (next_ == script_.commands.size() && now_ >= stall) end_still_running("had not waited for input");
  // A program that only ever polls must still see time pass, or it could
  // spin for ever at one virtual moment.
  if (++bare_polls_ >= POLLS_PER_STEP) {
    bare_polls_ = 0;
    // Goes through advance_to so that commands due within the step are applied at their own times.
    // With 100 polls for 1 ms, a program that only polls needs 6,000,000 of them to pass the 60 s
    // of stall grace.
    advance_to(now_ + POLL_STEP_US);
  }
}

void HeadlessHost::advance_to(uint64_t t_us) {
  // The program may have read the buttons since the last call, so changes held back go in ahead of
  // newer commands.
  release_waiting_changes();
  while (next_ < script_.commands.size() && script_.commands[next_].at_us <= t_us) {
    // next_ moves on before the command is applied, so a throw out of apply() does not leave it
    // due a second time.
    const ScriptCommand& command = script_.commands[next_++];
    // The clock stands at the command's own time while it is applied, which is the time a snapshot
    // warning prints; max keeps it from going back.
    now_ = std::max(now_, command.at_us);
    apply(command);
  }
  now_ = std::max(now_, t_us);
}

// Advancing to the present leaves the clock alone but still lets through held-back button changes
// and commands stamped with this moment.
void HeadlessHost::apply_due() { advance_to(now_); }

uint64_t HeadlessHost::next_event_us() const {
  if (next_ < script_.commands.size()) return script_.commands[next_].at_us;
  // After the last command: wake at the end and at the end of the grace, so
  // that a program idling with long deadlines is judged on time.
  if (now_ < script_.end_us) return script_.end_us;
  if (now_ < script_.end_us + END_GRACE_US) return script_.end_us + END_GRACE_US;
  // Past the grace nothing is left to wake for, so the min in idle_until picks the program's own
  // deadline.
  return UINT64_MAX;
}

void HeadlessHost::apply(const ScriptCommand& command) {
  switch (command.action) {
    case Action::Move:
      pc::feed_mouse_position(command.x, command.y);
      break;
    case Action::Press:
      change_button(command.button, true);
      break;
    case Action::Release:
      change_button(command.button, false);
      break;
    case Action::Key:
      pc::feed_key(command.code);
      break;
    case Action::ScanKey:
      pc::feed_scan_key(command.code);
      break;
    case Action::Snapshot: {
      const pc::Picture picture = pc::scan_out();
      const std::string where = script_.name + ":" + std::to_string(command.line) + ": ";
      if (picture.width <= 0 || picture.height <= 0) {
        // Nothing is shown in text mode; a file left from an earlier run must
        // not pass for this moment's picture.
        std::error_code ignored;
        // The error is dropped because having no old file to remove is an ordinary case.
        std::filesystem::remove(command.path, ignored);
        diagnostics_ << program_name_ << ": warning: " << where << "no graphics picture on screen (text mode) at "
                     << now_ / 1000 << " ms; " << command.path << " not written\n";
        break;
      }
      std::string error;
      if (!write_picture_png(command.path, picture, &error)) {
        diagnostics_ << program_name_ << ": " << where << error << "; run stopped\n";
        // The exception passes up through the running program to run_headless, which returns 1.
        // Unlike the text mode case above, the commands that follow are not applied.
        throw pc::ProgramExit{1};
      }
      break;
    }
  }
}

namespace {
// Turns a mask into an index of changed_at_read_: 1, 2, 4 give 0, 1, 2. The argument has to be a
// single bit, as other values also give 2.
int button_number(uint16_t button) { return button == 1 ? 0 : button == 2 ? 1 : 2; }
}  // namespace

void HeadlessHost::change_button(uint16_t button, bool press) {
  release_waiting_changes();
  // A change waits if the button's last one is unread, or if an older one is already waiting,
  // which it must not overtake. For press and release of left at one moment, the press is fed and
  // marks bit 1 unread; the release finds that bit and is queued until the program has read the
  // buttons.
  const bool waits = (unread_ & button) != 0 ||
                     std::any_of(waiting_.begin(), waiting_.end(), [&](const ButtonChange& c) { return c.button == button; });
  if (waits) {
    waiting_.push_back({button, press});
    return;
  }
  const uint16_t held = press ? static_cast<uint16_t>(buttons_ | button) : static_cast<uint16_t>(buttons_ & ~button);
  if (held == buttons_) return;  // a press of a button held, a release of one up: no change to show
  buttons_ = held;
  unread_ = static_cast<uint16_t>(unread_ | button);
  changed_at_read_[button_number(button)] = pc::mouse_button_reads();
  pc::feed_mouse_buttons(buttons_);
}

void HeadlessHost::release_waiting_changes() {
  if (unread_ == 0 && waiting_.empty()) return;
  const uint32_t reads = pc::mouse_button_reads();
  for (uint16_t button = 1; button <= 4; button = static_cast<uint16_t>(button << 1)) {
    // The count is compared for difference, not size, so it still works when the 32-bit counter
    // wraps. One count serves all three buttons, each held against its value at that button's last
    // change.
    if ((unread_ & button) != 0 && reads != changed_at_read_[button_number(button)]) {
      unread_ = static_cast<uint16_t>(unread_ & ~button);
    }
  }
  // The first waiting change of each button that has been read goes through
  // now; the rest wait for the next read.
  std::vector<ButtonChange> still;
  // Blocking a button once one of its changes has passed keeps the rest in order, one a read. With
  // nothing unread and release left, press left, release right waiting, both releases pass and the
  // press stays.
  uint16_t blocked = unread_;
  for (const ButtonChange& change : waiting_) {
    if ((blocked & change.button) != 0) {
      still.push_back(change);
      continue;
    }
    blocked = static_cast<uint16_t>(blocked | change.button);
    const uint16_t held = change.press ? static_cast<uint16_t>(buttons_ | change.button)
                                       : static_cast<uint16_t>(buttons_ & ~change.button);
    // A change with no effect is dropped without marking the button unread, as there is nothing
    // for the program to see; the button's next change still waits for a later call.
    if (held == buttons_) continue;
    buttons_ = held;
    unread_ = static_cast<uint16_t>(unread_ | change.button);
    changed_at_read_[button_number(change.button)] = reads;
  }
  // Fed once after the loop, so that changes of different buttons show up together. Equal sizes
  // mean that none was let through.
  if (still.size() != waiting_.size()) pc::feed_mouse_buttons(buttons_);
  waiting_ = std::move(still);
}

// Does not return: the message goes out first, then the exception unwinds the program. Times are
// cut to whole milliseconds, so 1234567 µs prints as 1234.
void HeadlessHost::end_still_running(const char* how) {
  diagnostics_ << program_name_ << ": the script " << script_.name
               << " ended while the program was still running (it " << how << " at " << now_ / 1000
               << " ms of virtual time; the script ended at " << script_.end_us / 1000 << " ms)\n";
  throw pc::ProgramExit{SCRIPT_EXIT_STATUS};
}

int run_headless(const Script& script, const std::string& program_name, const std::function<int()>& main,
                 std::ostream& diagnostics) {
  pc::reset_machine();
  HeadlessHost headless(script, program_name, diagnostics);
  // Declared after headless and so destroyed before it: the machine lets go of the host while that
  // still exists, whether main returns or throws.
  struct Detach {
    ~Detach() { pc::attach_host(nullptr); }
  } detach;
  pc::attach_host(&headless);
  try {
    return main();
  } catch (const pc::ProgramExit& exit) {
    // Takes both the program's own exit and the ones the host throws, 1 or 124. Other exceptions
    // go on to the caller, after the detach.
    return exit.status;
  }
}

}  // namespace host
