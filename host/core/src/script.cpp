// script.cpp - the command table, its renderings for --help and the docs,
// and the parser that builds the schedule from it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

#include <dosgfx/host/keys.h>
#include <dosgfx/host/script.h>
#include <dosgfx/platform/cp437.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/mouse_driver.h>

namespace dosgfx::host {
namespace {

// Turns script text into a schedule of timed commands, with one table behind the syntax checks,
// the error texts and the help. load_script reads a file whole and hands it to parse_script, which
// cuts it into lines and words and feeds them to one ScriptBuilder. The builder keeps a virtual
// clock that wait and click move on, and stamps each command with it. finish() has to follow the
// last line; the first error ends the parse and leaves the caller's Script as it was.
constexpr int PICTURE_WIDTH = 320;  // move takes pixels of the 320x200 picture
constexpr int PICTURE_HEIGHT = 200;
constexpr int DRIVER_UNITS_PER_PIXEL = pc::MOUSE_UNITS_ACROSS / PICTURE_WIDTH;  // two

// A set of allowed argument counts, held as bits: words(1) | words(3) is 2 | 8 = 10, which lets
// click take one or three words but not two. n has to stay below 32, the width of the shifted
// value.
constexpr unsigned words(unsigned n) { return 1u << n; }

// Row order is the order in the help, the docs and the unknown-command message. Names are in lower
// case because line() lowers the typed word before comparing. A new verb also needs its case in
// ScriptBuilder::line, which indexes the words relying on the counts allowed here.
constexpr ScriptVerb COMMANDS[] = {
    {Verb::Wait, "wait", "wait MS", words(1), "one number: milliseconds",
     "let the program run MS ms (0 to one day) with the inputs as they are"},
    {Verb::Move, "move", "move X Y", words(2), "two numbers: X Y",
     "the pointer to pixel (X, Y) of the 320×200 picture (driver units 2X, Y); X 0..319, Y 0..199"},
    {Verb::Press, "press", "press B", words(1), "one button: left, right or middle",
     "hold a button down: `left`, `right` or `middle`"},
    {Verb::Release, "release", "release B", words(1), "one button: left, right or middle", "let a button go"},
    {Verb::Click, "click", "click B [X Y]", words(1) | words(3), "a button, and optionally X Y: click B [X Y]",
     "[move X Y,] press B, wait 50, release B, wait 50"},
    {Verb::Key, "key", "key K", words(1), "one key: a character or a key name such as esc or f1",
     "a printable character (code page 437), or one of {keys}; the keys without a character give 0, then "
     "their scan code"},
    {Verb::Snapshot, "snapshot", "snapshot FILE", words(1), "one file name (without spaces)",
     "the picture now as an 8-bit indexed PNG with the DAC as its palette; FILE counts from the folder the "
     "program was started in, and its folder must exist. In text mode: a warning and no file (an old one is "
     "removed)"},
    {Verb::Record, "record", "record FILE", words(1), "one file name (without spaces)",
     "start recording the picture as an animated GIF, sampled once a display frame (a frame only where it "
     "changed; `--screenshot-scale N` makes them N times the display size), written when `stop` or the end of "
     "the program ends it; FILE as for `snapshot`. A mode change goes on in a file of its own (`run.gif`, "
     "`run-2.gif` ...); a recording stops by itself at 64 MiB"},
    {Verb::Stop, "stop", "stop", words(0), "nothing", "end the recording and write its file"},
};

// The effect with {keys} filled in, quotes as `quote`.
std::string effect_with(const ScriptVerb& command, std::string_view quote) {
  std::string text(command.effect);
  const std::string_view placeholder = "{keys}";
  if (const size_t at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), key_name_list("`"));
  }
  if (quote == "`") return text;
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') continue;
    // wrapped() counts bytes as columns, so the two-byte sign is written as one letter: 320×200
    // comes out as 320x200. Near the end of the text compare() looks only at what is left.
    if (text.compare(i, 2, "\xC3\x97") == 0) {  // U+00D7, the multiplication sign
      plain += 'x';
      ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

std::string lower(std::string_view text) {
  std::string out(text);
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
  // A number beyond 64 bits fails by its status; a smaller one is held against max, which is
  // itself allowed: with 319 as the limit, 319 passes and 320 does not. Leading zeros are
  // accepted, so 007 is 7.
  if (status != std::errc() || end != token.data() + token.size() || value > max) return std::nullopt;
  return value;
}

std::optional<uint16_t> parse_button(std::string_view token) {
  const std::string name = lower(token);
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return std::nullopt;
}

std::string command_names() {
  std::string names;
  for (const ScriptVerb& command : COMMANDS) names += (names.empty() ? "" : ", ") + std::string(command.name);
  return names;
}

// Builds the schedule line by line; every method returns an error text or "".
class ScriptBuilder {
 public:
  ScriptBuilder(Script* script, const std::filesystem::path& base_dir) : script_(script), base_dir_(base_dir) {}

  // Needs at least one word, which parse_script ensures by skipping blank lines. The name picks
  // the table row, and the row's counts vouch for the indexes used in the switch, so that check
  // has to stay ahead of it.
  std::string line(int number, const std::vector<std::string_view>& words) {
    line_ = number;
    const std::string name = lower(words[0]);
    const auto command =
        std::find_if(std::begin(COMMANDS), std::end(COMMANDS), [&](const ScriptVerb& c) { return c.name == name; });
    if (command == std::end(COMMANDS)) {
      return "unknown command '" + std::string(words[0]) + "' (" + command_names() + ")";
    }
    const size_t args = words.size() - 1;
    // The test against 32 comes first because shifting a 32-bit value by its width or more is
    // undefined. For "click left 10" args is 2, so bit 4 is tested against the mask 10 and the
    // line is refused.
    if (args >= 32 || (command->word_counts & (1u << args)) == 0) {
      return std::string(command->name) + " takes " + std::string(command->takes);
    }
    switch (command->verb) {
      case Verb::Wait: {
        const auto ms = parse_number(words[1], MAX_WAIT_MS);
        if (!ms) {
          return "wait: '" + std::string(words[1]) + "' is not a number of milliseconds from 0 to " +
                 std::to_string(MAX_WAIT_MS);
        }
        // A wait adds no command; it moves the time stamp of those that follow, so "wait 50" puts
        // them 50000 µs later.
        now_ += *ms * 1000;
        return "";
      }
      case Verb::Move:
        return move(words[1], words[2]);
      case Verb::Press:
      case Verb::Release: {
        const auto button = parse_button(words[1]);
        if (!button) return name + ": unknown button '" + std::string(words[1]) + "' (left, right or middle)";
        add(command->verb == Verb::Press ? Action::Press : Action::Release).button = *button;
        return "";
      }
      case Verb::Click: {
        const auto button = parse_button(words[1]);
        if (!button) return "click: unknown button '" + std::string(words[1]) + "' (left, right or middle)";
        if (args == 3) {
          if (std::string error = move(words[2], words[3]); !error.empty()) return error;
        }
        add(Action::Press).button = *button;
        now_ += CLICK_HOLD_US;
        add(Action::Release).button = *button;
        // The second hold keeps the next command off the release: with the 50 ms of the table's
        // text, a click at 0 is released at 50 ms and the next command comes at 100 ms.
        now_ += CLICK_HOLD_US;
        return "";
      }
      case Verb::Key:
        return key(words[1]);
      case Verb::Snapshot:
        return output_file(Action::Snapshot, "snapshot", words[1]);
      case Verb::Record:
        if (recording_) return "record: a recording is already on (stop it first)";
        // The flag follows the order of the script, not the run, so a second record without a stop
        // between is caught while parsing.
        recording_ = true;
        return output_file(Action::Record, "record", words[1]);
      case Verb::Stop:
        if (!recording_) return "stop: no recording is on";
        recording_ = false;
        add(Action::Stop);
        return "";
    }
    return "";
  }

  // The end is the clock's last value, which may lie after the last command: "key a", then "wait
  // 100" gives a command at 0 and an end at 100000 µs. A recording still on is accepted.
  void finish() { script_->end_us = now_; }

 private:
  // now_ does not go back, so appending keeps the commands sorted by time, with those of one
  // moment in script order. The reference returned holds only until the next add().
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
    // The character has to fill the whole word: f1 starts with a decodable f, but its length 1 is
    // not the word's 2, so it goes on to the key names.
    if (length != 0 && length == token.size()) {
      if (const auto c = cp437::from_unicode(code_point)) {
        add(Action::Key).code = *c;
        return "";
      }
    }
    if (const auto named = key_by_name(token)) {
      if (named->has_character) {
        add(Action::Key).code = named->character;
      } else {
        add(Action::ScanKey).code = named->scan_code;
      }
      return "";
    }
    return "key: unknown key '" + std::string(token) + "' (a character, or " + key_name_list() + ")";
  }

  // A file the run writes: relative to the starting folder, in a folder that exists.
  std::string output_file(Action action, const std::string& verb, std::string_view token) {
    // The system would see the name only up to the NUL: another file.
    if (token.find('\0') != std::string_view::npos) return verb + ": the file name holds a NUL byte";
    std::filesystem::path path(token);
    if (path.is_relative()) path = base_dir_ / path;
    // Works on the text alone, without looking at the disk: a/../run.png becomes run.png, so
    // folder a need not exist. The folder test below sees the cleaned path.
    path = path.lexically_normal();
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    // A bare name with an empty base folder has no parent, so the current folder is tested
    // instead. With the error_code, a failed lookup counts as no folder rather than throwing.
    if (!std::filesystem::is_directory(folder.empty() ? std::filesystem::path(".") : folder, error)) {
      return verb + ": folder '" + folder.string() + "' does not exist";
    }
    // Catches a name ending in a slash: shots/ passes the folder test when that folder exists, yet
    // has no file part.
    if (!path.has_filename()) return verb + ": '" + std::string(token) + "' names no file";
    add(action).path = path.string();
    return "";
  }

  Script* script_;
  std::filesystem::path base_dir_;
  uint64_t now_ = 0;  // virtual time of the line being read
  int line_ = 0;
  bool recording_ = false;  // a record with no stop after it yet
};

// The words of a line before its comment.
std::vector<std::string_view> split_words(std::string_view line) {
  // The comment is cut off before the words are split, so a # cannot be part of a word: "key #"
  // leaves only "key" and fails the argument count.
  const size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Spaces at the end of a line give no empty word, and the carriage return of a CRLF line drops
    // out the same way. The words are views, so the script text has to outlive them.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Words of text in lines of at most width columns, each after indent spaces
// (the first line goes on after first_used columns already written).
std::string wrapped(std::string_view text, size_t indent, size_t first_used, size_t width) {
  std::string out;
  size_t used = first_used;
  size_t i = 0;
  bool line_empty = true;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i == start) break;
    const std::string_view word = text.substr(start, i - start);
    // The 1 is the space before the word: at width 80 with 75 used, a word of 4 fits exactly and
    // one of 5 wraps. A word wider than the line is written whole, because an empty line is not
    // broken again.
    if (!line_empty && used + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      used = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++used;
    }
    out += word;
    used += word.size();
    line_empty = false;
  }
  return out;
}

}  // namespace

std::span<const ScriptVerb> script_commands() { return COMMANDS; }

std::string effect_text(const ScriptVerb& command) { return effect_with(command, ""); }

std::string effect_markdown(const ScriptVerb& command) { return effect_with(command, "`"); }

std::string script_commands_help(int width) {
  constexpr size_t LEFT = 2, COLUMN = 22;  // usage from column 2, the effect from 22
  std::string out;
  for (const ScriptVerb& command : COMMANDS) {
    std::string line = std::string(LEFT, ' ') + std::string(command.usage);
    // Asks for at least one space before the effect: a usage of 19 characters makes a line of 21
    // and is padded to 22, while one of 20 sends the effect to the next line.
    if (line.size() + 1 > COLUMN) {
      line += "\n" + std::string(COLUMN, ' ');
    } else {
      line.resize(COLUMN, ' ');
    }
    out += line + wrapped(effect_text(command), COLUMN, COLUMN, static_cast<size_t>(width)) + "\n";
  }
  return out;
}

std::string script_commands_markdown() {
  std::string out = "| command | effect |\n|---|---|\n";
  for (const ScriptVerb& command : COMMANDS) {
    // Usage and effect go in unescaped, so a | in either would split the cell.
    out += "| `" + std::string(command.usage) + "` | " + effect_markdown(command) + " |\n";
  }
  return out;
}

bool parse_script(std::string_view text, const std::string& name, const std::filesystem::path& base_dir, Script* script,
                  std::string* error) {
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
    ++number;
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) continue;
    if (std::string reason = builder.line(number, words); !reason.empty()) {
      if (error != nullptr) *error = name + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  // Has to come before the move below, since the builder writes the end time into parsed.
  builder.finish();
  *script = std::move(parsed);
  return true;
}

bool load_script(const std::filesystem::path& file, const std::string& name, const std::filesystem::path& base_dir,
                 Script* script, std::string* error) {
  // A regular file only: a FIFO or a terminal named as the script is
  // refused, never waited on.
  // The stream is closed on every way out, a failed allocation of the
  // growing text among them.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(pc::open_file(file.c_str()), &std::fclose);
  if (in == nullptr) {
    if (error != nullptr) *error = name + ": cannot open the script: " + pc::open_failure(file.c_str(), errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) text.append(chunk, got);
  // A read error ends the loop just as the end of the file does; without this test the part read
  // so far would be parsed as the whole script.
  if (std::ferror(in.get()) != 0) {
    if (error != nullptr) *error = name + ": cannot read the script";
    return false;
  }
  return parse_script(text, name, base_dir, script, error);
}

}  // namespace dosgfx::host
