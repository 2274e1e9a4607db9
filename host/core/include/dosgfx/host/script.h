// script.h - the headless host's script: its commands (one table that the
// parser, --help and the docs all take), and the parser.
//
// Script: one command a line, '#' starts a comment (anywhere on a line),
// blank lines allowed, words separated by spaces, times in virtual
// milliseconds; the commands are those of script_commands(). Commands with
// no wait between them take effect at the same moment, and commands due at
// a moment are applied before the program runs on at it (a snapshot at
// 10 ms shows what the program left before its own step at 10).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dosgfx::host {

inline constexpr uint64_t CLICK_HOLD_US = 50'000;    // click: press to release, release to the next command
inline constexpr uint64_t MAX_WAIT_MS = 86'400'000;  // one wait: one virtual day at most

// The script's commands.
enum class Verb { Wait, Move, Press, Release, Click, Key, Snapshot, Record, Stop };

struct ScriptVerb {
  Verb verb;
  std::string_view name;   // the word that starts the line
  std::string_view usage;  // "click B [X Y]"
  unsigned word_counts;    // bit n set: n words may follow the name
  std::string_view takes;  // for a wrong count: "click takes " + this
  // What it does, for --help and the docs. `Quoted` words are literal;
  // {keys} stands for the key names (keys.h).
  std::string_view effect;
};

// Every command, in the order --help and the docs list them.
std::span<const ScriptVerb> script_commands();

// A command's effect as plain text (--help: no quotes, "x" for "×") or as
// Markdown (the docs: `quoted` words stay code).
std::string effect_text(const ScriptVerb& command);
std::string effect_markdown(const ScriptVerb& command);

// The command table as --help shows it: each usage, then its effect wrapped
// to width columns.
std::string script_commands_help(int width = 79);

// The command table as the README and docs/file-formats.md hold it, between
// the marker lines SCRIPT_TABLE_BEGIN and SCRIPT_TABLE_END (a test checks
// that their copies are this text).
std::string script_commands_markdown();
inline constexpr std::string_view SCRIPT_TABLE_BEGIN =
    "<!-- script commands: made from host/core/src/script.cpp (script_commands_markdown); a test checks this copy -->";
inline constexpr std::string_view SCRIPT_TABLE_END = "<!-- end of script commands -->";

enum class Action {
  Move,      // pointer to (x, y) in driver units
  Press,     // buttons |= button
  Release,   // buttons &= ~button
  Key,       // a character code
  ScanKey,   // a key without one: 0, then code
  Snapshot,  // write the picture to path
  Record,    // start recording to path
  Stop,      // end the recording
};

// One input at its moment.
struct ScriptCommand {
  uint64_t at_us = 0;  // virtual time it takes effect
  Action action = Action::Move;
  int x = 0, y = 0;     // Move: driver units
  uint16_t button = 0;  // Press, Release: bit 0 left, 1 right, 2 middle
  uint8_t code = 0;     // Key: character; ScanKey: scan code
  std::string path;     // Snapshot, Record: absolute path
  int line = 0;         // script line it came from
};

struct Script {
  std::string name;                     // the file, for messages
  std::vector<ScriptCommand> commands;  // in order of time, then of the script
  uint64_t end_us = 0;                  // virtual time the last wait ends
};

// Parses a whole script. Relative snapshot paths are made absolute against
// base_dir, and the folder each snapshot goes to must exist. On a malformed
// line returns false with "NAME:LINE: reason" in *error.
bool parse_script(std::string_view text, const std::string& name, const std::filesystem::path& base_dir, Script* script,
                  std::string* error);

// Reads and parses a script file (see parse_script); name is how messages
// call it (as the user wrote it).
bool load_script(const std::filesystem::path& file, const std::string& name, const std::filesystem::path& base_dir,
                 Script* script, std::string* error);

}  // namespace dosgfx::host
