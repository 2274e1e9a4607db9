// runner.cpp - the command line every program with a screen shares, and the
// choice of host.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <dosgfx/host/headless_host.h>
#include <dosgfx/host/key_mouse.h>
#include <dosgfx/host/keys.h>
#include <dosgfx/host/recording.h>
#include <dosgfx/host/runner.h>
#include <dosgfx/host/screenshot.h>
#include <dosgfx/host/script.h>
#include <dosgfx/host/window_options.h>
#ifdef GUIDE_HAVE_WINDOW
#include <dosgfx/host/window_host.h>
#endif
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/machine.h>

namespace dosgfx::host {
namespace {

// Turns a command line into one run of a program on a headless or window host and gives back the
// exit status. The options are read into a CommandLine first; help, version, the argument count
// and the program's own alternative work are settled next, and each can end the run. Then the data
// folder is chosen, the script is read, path arguments are pinned to the starting folder and the
// current folder is changed. Only after that come the program's check, the message about missing
// files and the host. The order matters, because changing the folder changes what a relative path
// means.
constexpr const char* VERSION = GUIDE_VERSION;  // the project version, given by the build
// Also the status for a missing --data or --screenshots folder, a script that fails to load and a
// build without a window, not just for a malformed command line.
constexpr int USAGE_STATUS = 2;
constexpr int MIN_SCALE = 1;
// Both limits are used by the parser and by the help text, so a change here reaches both.
constexpr int MAX_SCALE = 16;

// What parse_command_line gathers. An empty optional means that the option was not given, which
// later code treats differently from a value. Paths are kept as typed; run_program_unguarded
// resolves them against the starting folder and tests that the folders exist. When an option is
// repeated, the last value stays.
struct CommandLine {
  std::optional<std::string> script;       // --headless SCRIPT
  std::optional<std::string> data;         // --data DIR
  std::optional<std::string> screenshots;  // --screenshots DIR
  WindowOptions window;
  bool help = false;
  bool version = false;
  std::vector<std::string> arguments;  // positional
};

// The demo data installed for program: <folder of the executable>/GUIDE_DATA_FROM_BIN/PROGRAM/demo-data.
std::filesystem::path demo_data_dir(const ProgramInfo& program) {
  // The link names the running executable however it was started, so neither argv[0] nor the
  // current folder matters. Where it cannot be read, the empty path returned here makes
  // demo_data_absence say that nothing is installed.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // lexically_normal folds the ".." away for display: with GUIDE_DATA_FROM_BIN as "../share", an
  // executable in /opt/x/bin gives /opt/x/share/PROGRAM/demo-data.
  return (executable.parent_path() / GUIDE_DATA_FROM_BIN / program.name / "demo-data").lexically_normal();
}

// Why the demo data folder is not one to read from ("no demo data
// installed", or what kept it from being looked at), or "" when it is one.
std::string demo_data_absence(const std::filesystem::path& demo) {
  if (demo.empty()) return "no demo data installed";
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(demo, error);
  // status follows symbolic links, so a link to a folder counts as one.
  if (std::filesystem::is_directory(status)) return "";
  // A missing path can come with the error code set as well, so the type is asked first. No error
  // at this point means that something other than a folder has the name, which counts as not
  // installed. What is left is a failed look, such as a refused permission, and its reason is
  // passed on.
  if (status.type() == std::filesystem::file_type::not_found || !error) return "no demo data installed";
  return "cannot be looked at: " + error.message();
}

// Shared by the help text and usage_error. The program's own options follow the common ones, a
// flag without a value, and the positional arguments come last if there are any; a null arguments
// string is accepted like an empty one.
std::string usage_line(const ProgramInfo& program) {
  std::string line = std::string("usage: ") + program.name +
                     " [--headless SCRIPT] [--data DIR] [--scale N] [--aspect 4:3|square] [--fullscreen]"
                     " [--screenshots DIR] [--screenshot-scale N] [--help] [--version]";
  for (const ProgramOption& option : program.options)
    line += std::string(" [") + option.name + (option.flag ? "" : std::string(" ") + option.value) + "]";
  if (program.arguments != nullptr && program.arguments[0] != '\0') line += std::string(" ") + program.arguments;
  return line;
}

// The program's own options in the layout of the common ones.
std::string program_options_help(const ProgramInfo& program) {
  std::string text;
  for (const ProgramOption& option : program.options) {
    // Two spaces, the name and, unless it is a flag, its value: "  --language de|en" has 18
    // characters.
    std::string head = std::string("  ") + option.name + (option.flag ? "" : std::string(" ") + option.value);
    // Help text starts after 21 columns, as in the common options. A head of 18 characters gets 3
    // spaces; one of 21 or more leaves no gap, so its help starts on the next line, indented by
    // 21.
    head += head.size() < 21 ? std::string(21 - head.size(), ' ') : "\n" + std::string(21, ' ');
    std::string help = option.help;
    // Indents each further line of the help. The search goes on behind the newline just handled,
    // so it is not found twice, and a newline at the very end gets no indent, which would leave
    // trailing spaces.
    for (size_t at = help.find('\n'); at != std::string::npos && at + 1 < help.size(); at = help.find('\n', at + 1)) {
      help.insert(at + 1, std::string(21, ' '));
    }
    // Each option ends with exactly one added newline unless its help already brings one, so the
    // next option starts on a line of its own.
    text += head + help + (help.empty() || help.back() != '\n' ? "\n" : "");
  }
  return text;
}

// Where a program with data files finds them, and what is said when some are missing.
std::string data_files_help(const ProgramInfo& program) {
  if (program.data_files.empty()) return "";
  std::ostringstream out;
  out << "\nData files, read from the current folder, names matched in any case:\n ";
  // The one space already written after the newline counts as column 1; each name brings another
  // space of its own, so names start two columns in.
  size_t column = 1;
  for (size_t i = 0; i < program.data_files.size(); ++i) {
    const std::string name = std::string(" ") + program.data_files[i] + (i + 1 < program.data_files.size() ? "," : ".");
    // The name is measured with its leading space and its comma or full stop. At column 70 a piece
    // of 8 characters still fits, since 78 is not over the limit, while one of 9 starts a new
    // line.
    if (column + name.size() > 78) {
      out << "\n ";
      column = 1;
    }
    out << name;
    column += name.size();
  }
  out << "\nWithout --data the program stays in the folder it was started in if that\n"
      << "holds any of them";
  if (program.demo_data) {
    const std::filesystem::path demo = demo_data_dir(program);
    const std::string absence = demo_data_absence(demo);
    // The comparison picks the wording by the exact text that demo_data_absence returns, so the
    // two have to be changed together. Any other reason is shown as it is, after "which".
    out << "; otherwise it reads the demo data installed with it,\n  " << demo.string() << "\n"
        << (absence.empty()                       ? ""
            : absence == "no demo data installed" ? "(not there in this installation)\n"
                                                  : "(which " + absence + ")\n");
  } else {
    out << ".\n";
  }
  out << "Before the program starts, the files that its folder lacks are named on\n"
      << "standard error, in one line; the program runs without them as it can.\n";
  return out.str();
}

// The key names for the help: indented lines of at most 79 columns.
std::string wrapped_keys() {
  constexpr size_t WIDTH = 79, INDENT = 2;
  std::string out, line(INDENT, ' ');
  std::istringstream words(key_name_list());
  for (std::string word; words >> word;) {
    // The test for a line longer than its indent keeps a word wider than the whole line from
    // producing an empty line first; such a word gets a line to itself. The 1 stands for the space
    // between words.
    if (line.size() > INDENT && line.size() + 1 + word.size() > WIDTH) {
      out += line + "\n";
      line.assign(INDENT, ' ');
    }
    line += (line.size() > INDENT ? " " : "") + word;
  }
  // The last line is still unfinished when the words run out, so it is added here.
  return out + line + "\n";
}

// For a program that asks for keys as the mouse: which keys, in the window
// and the web page.
std::string keys_as_mouse_help(const ProgramInfo& program) {
  if (!program.keys_as_mouse) return "";
  return "\nIn the window (and the web page) these keys are the mouse, and the program\n"
         "never reads them; every other key is typed as before:\n" +
         key_mouse_help();
}

// Puts the whole --help text together. Limits and grace times come from the constants the code
// uses, with microseconds and bytes divided down to ms, s and MiB; integer division drops any
// remainder, so a constant that is no whole multiple shows too small. The default scale of 3 and
// the lower limit of 1 for --screenshot-scale are typed in by hand and must follow changes
// elsewhere.
std::string help_text(const ProgramInfo& program) {
  std::ostringstream out;
  out << usage_line(program) << "\n\n"
      << program.name << ": " << program.summary << ".\n\n"
      << "Options:\n"
      << "  --headless SCRIPT  run without a display, on a virtual clock, taking the\n"
      << "                     inputs from SCRIPT (below); no real time passes\n"
      << "  --data DIR         make DIR the current folder before the program starts,\n"
      << "                     so that it finds its data files there; relative paths\n"
      << "                     on the command line and in the script still count from\n"
      << "                     the folder the program was started in\n"
      << "  --scale N          the window's first size, N from " << MIN_SCALE << " to " << MAX_SCALE
      << " (default 3): N times\n"
      << "                     320 wide and N times 240 high for a 320x200 picture with\n"
      << "                     the 4:3 look (N times 200 with square pixels), less where\n"
      << "                     the screen is smaller; the window can be resized at will,\n"
      << "                     the picture keeps its shape\n"
      << "  --aspect 4:3|square\n"
      << "                     the shape of the picture: 4:3 (the default) as a VGA\n"
      << "                     monitor shows it, 320x200 and 640x400 pixels 1.2 times as\n"
      << "                     tall as wide, 640x480 square; square: every pixel square\n"
      << "  --fullscreen       start filling the screen\n"
      << "  --screenshots DIR  the folder Ctrl+F5 saves pictures in, which must exist\n"
      << "                     (default: your pictures folder, XDG_PICTURES_DIR or\n"
      << "                     ~/Pictures, made if missing)\n"
      << "  --screenshot-scale N\n"
      << "                     save each screenshot also as a copy N times its 4:3 size,\n"
      << "                     N from 1 to " << MAX_SCREENSHOT_SCALE
      << ", with sharp pixels (4: 1280x960 for 320x200),\n"
      << "                     and make recordings at that size (in the window and\n"
      << "                     headless)\n"
      << program_options_help(program) << "  --help             show this text and exit\n"
      << "  --version          show the version and exit\n"
      << data_files_help(program) << "\n"
      << "In the window: the mouse moves the pointer, the left, right and middle\n"
      << "buttons are the mouse's (a click as quick as a tap is seen too); keys are\n"
      << "typed as on the PC, characters as text and these by name:\n"
      << wrapped_keys() << "Closing the window ends the program. The window's own keys, which the\n"
      << "program never sees: Alt+Enter or F11 switch fullscreen on and off; Ctrl+F5\n"
      << "saves the picture as an indexed PNG, as the script's snapshot does, with the\n"
      << "pixel shape it shows in, named " << program.name << "-0001.png (the first unused\n"
      << "number); its path goes to standard output and a notice shows over the picture.\n"
      << "Ctrl+Shift+F5 starts recording the picture as an animated GIF and stops it\n"
      << "again, saved as " << program.name << "-0001.gif (the first unused number) where the\n"
      << "screenshots go, its path on standard output; a notice says that it started,\n"
      << "that it is on and where it was saved. A change of video mode goes on in the\n"
      << "next file; a recording stops by itself at " << MAX_RECORDING_BYTES / (1024 * 1024)
      << " MiB, and the notice says so.\n"
      << "The system's pointer hides over the picture only. The window options are\n"
      << "ignored with --headless, but for --aspect and --screenshot-scale, which shape\n"
      << "a script's recordings.\n"
      << keys_as_mouse_help(program) << "\n"
      << "Script commands, one a line, '#' starts a comment, times in virtual ms:\n"
      << script_commands_help() << "\n"
      << "Commands with no wait between them take effect at the same moment, before\n"
      << "the program runs on at that moment. The mouse driver takes each change of a\n"
      << "button at its moment: press and release at one moment are a tap, seen once\n"
      << "if the program reads the buttons within 100 ms; a longer click while it reads\n"
      << "none goes unseen, as on a PC; presses of two buttons at one moment are held\n"
      << "together. The whole script is read first; a malformed line stops before the\n"
      << "program runs.\n"
      << "\n"
      << "End of the script: once its last command is applied and its last wait has\n"
      << "passed, the program gets " << END_GRACE_US / 1000 << " ms more to act on the last inputs. If after\n"
      << "that it waits for input (polls and finds nothing new), it is still running\n"
      << "and the run ends with status 124; one that never waits for input is judged\n"
      << "so " << STALL_GRACE_US / 1000000 << " s of virtual time after the end.\n"
      << "\n"
      << "Exit status: the program's own; 124 when the script ended while the program\n"
      << "still ran; 1 when a snapshot could not be written; 2 for bad usage, a\n"
      << "malformed script, a missing data folder or no display to open.\n";
  return out.str();
}

// Reads "--name VALUE" or "--name=VALUE"; nullopt (and an error) without a value.
std::optional<std::string> option_value(std::string_view name, std::string_view arg, int* i, int argc, char** argv,
                                        std::string* error) {
  // "--data=" gives an empty string rather than an error, so callers that need a value test for
  // that themselves.
  if (arg.size() > name.size() && arg[name.size()] == '=') return std::string(arg.substr(name.size() + 1));
  if (*i + 1 >= argc) {
    *error = "option " + std::string(name) + " needs a value";
    return std::nullopt;
  }
  // Moves the caller's loop index on, so that the value is not read again as an argument. The next
  // word is taken whatever it looks like: in "--data --fullscreen" the folder is "--fullscreen".
  return std::string(argv[++*i]);
}

// A whole number from lo to hi written in full; nullopt otherwise.
std::optional<int> whole_number(const std::string& text, int lo, int hi) {
  int value = 0;
  size_t used = 0;
  try {
    // stoi throws both for text without a number and for one that does not fit an int; the two end
    // alike as nullopt. It stops at the first character that is no digit, and used tells where.
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // For "3x" used is 1 but the text has 2 characters, so it is refused instead of being read as 3.
  // Both limits are themselves allowed.
  if (used == 0 || used != text.size() || value < lo || value > hi) return std::nullopt;
  return value;
}

// True for the bare name or the name followed by '='. The character after the name has to be
// looked at, or "--scaled" would pass for "--scale"; the size test comes first so that this
// character exists.
bool is_option(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
}

// The pointer returned leads into program.options and is valid as long as that vector is
// unchanged. Of two options with the same name, the first is found.
const ProgramOption* find_option(const ProgramInfo& program, std::string_view arg) {
  for (const ProgramOption& option : program.options) {
    if (is_option(arg, option.name)) return &option;
  }
  return nullptr;
}

// Goes through the words from left to right and stops at the first error, with the reason in
// *error. The program's own options are given to their set functions right away, so those called
// before a later error, or before a --help, have already taken effect.
bool parse_command_line(int argc, char** argv, const ProgramInfo& program, CommandLine* line, std::string* error) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty word and a lone "-" are too short to be options and count as positional. Any other
    // word that starts with '-', such as "-5", is read as an option unless "--" came before it.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      line->arguments.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      // The first "--" is dropped; a second one is passed on as a positional argument, because the
      // test above then takes every word.
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      line->help = true;
    } else if (arg == "--version") {
      line->version = true;
    } else if (arg == "--fullscreen") {
      line->window.fullscreen = true;
    } else if (is_option(arg, "--headless")) {
      auto value = option_value("--headless", arg, &i, argc, argv, error);
      if (!value) return false;
      if (value->empty()) {
        *error = "--headless needs a script file";
        return false;
      }
      line->script = *value;
    } else if (is_option(arg, "--data")) {
      auto value = option_value("--data", arg, &i, argc, argv, error);
      if (!value) return false;
      if (value->empty()) {
        *error = "--data needs a folder";
        return false;
      }
      line->data = *value;
    } else if (is_option(arg, "--screenshots")) {
      auto value = option_value("--screenshots", arg, &i, argc, argv, error);
      if (!value) return false;
      if (value->empty()) {
        *error = "--screenshots needs a folder";
        return false;
      }
      line->screenshots = *value;
    } else if (is_option(arg, "--screenshot-scale")) {
      auto value = option_value("--screenshot-scale", arg, &i, argc, argv, error);
      if (!value) return false;
      // An empty value needs no test of its own here, since whole_number refuses it along with
      // anything outside the range.
      const std::optional<int> scale = whole_number(*value, 1, MAX_SCREENSHOT_SCALE);
      if (!scale) {
        *error = "--screenshot-scale takes a whole number from 1 to " + std::to_string(MAX_SCREENSHOT_SCALE) +
                 ", not '" + *value + "'";
        return false;
      }
      line->window.screenshot_scale = *scale;
    } else if (is_option(arg, "--aspect")) {
      auto value = option_value("--aspect", arg, &i, argc, argv, error);
      if (!value) return false;
      if (*value == "4:3") {
        line->window.aspect = Aspect::Vga;
      } else if (*value == "square") {
        line->window.aspect = Aspect::Square;
      } else {
        *error = "--aspect takes 4:3 or square, not '" + *value + "'";
        return false;
      }
    } else if (is_option(arg, "--scale")) {
      auto value = option_value("--scale", arg, &i, argc, argv, error);
      if (!value) return false;
      const std::optional<int> scale = whole_number(*value, MIN_SCALE, MAX_SCALE);
      if (!scale) {
        *error = "--scale takes a whole number from " + std::to_string(MIN_SCALE) + " to " + std::to_string(MAX_SCALE) +
                 ", not '" + *value + "'";
        return false;
      }
      // "not given" and "given as the default" look the same afterwards, as the number goes
      // straight into the window options.
      line->window.scale = *scale;
    } else if (const ProgramOption* own = find_option(program, arg)) {
      if (own->flag) {
        // find_option also accepts "--name=VALUE", so for a flag any difference from the bare name
        // means that a value was attached.
        if (arg != own->name) {
          *error = std::string("option ") + own->name + " takes no value";
          return false;
        }
        if (!own->set("", error)) return false;
        continue;
      }
      auto value = option_value(own->name, arg, &i, argc, argv, error);
      if (!value) return false;
      // set writes its own reason into *error when it refuses; usage_error then prints that text.
      if (!own->set(*value, error)) return false;
    } else {
      *error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  return true;
}

// With --data the program starts in another folder, so an argument that
// reads as a path (it names something here, holds a '/', or has an
// extension) is pinned to the folder the program was started in.
std::string pinned_argument(const std::string& argument, const std::filesystem::path& start_dir) {
  const std::filesystem::path path(argument);
  // An absolute path means the same in any folder, and an empty argument would turn into the
  // starting folder itself.
  if (argument.empty() || path.is_absolute()) return argument;
  std::error_code error;
  // With the error code given, a path that cannot be looked at counts as not there instead of
  // throwing.
  const bool names_something = std::filesystem::exists(start_dir / path, error);
  const bool looks_like_path = argument.find('/') != std::string::npos || path.has_extension();
  // Without --data, "4" as a level number stays "4" unless something of that name exists here. A
  // name like "new.sav" is pinned even if it does not exist yet, so that a file the program
  // creates lands in the starting folder.
  if (!names_something && !looks_like_path) return argument;
  return (start_dir / path).lexically_normal().string();
}

// The folder a program's data files are read from, and why that one.
struct DataFolder {
  std::filesystem::path path;
  const char* why = "";                  // how the message names it
  bool demo = false;                     // the installed demo data
  std::vector<const char*> missing;      // the files it lacks
  std::filesystem::path demo_looked_at;  // the demo data folder tried and not found, if any
  std::string demo_absence;              // and why it was not taken
};

std::vector<const char*> missing_files(const ProgramInfo& program, const std::filesystem::path& folder) {
  std::vector<const char*> missing;
  for (const char* name : program.data_files) {
    const std::string path = (folder / name).string();
    // A negative length is taken to mean that the file cannot be found. The full path is used
    // because the current folder has not been changed yet.
    if (pc::file_length(path.c_str()) < 0) missing.push_back(name);
  }
  return missing;
}

// --data DIR; else the current folder when it holds any data file; else the
// demo data, if installed; else the current folder all the same.
DataFolder choose_data_folder(const ProgramInfo& program, const std::filesystem::path& start_dir,
                              const std::optional<std::filesystem::path>& data_dir) {
  DataFolder chosen;
  // A folder asked for by name is final: even if it holds none of the files, the demo data is not
  // tried.
  if (data_dir) {
    chosen.path = *data_dir;
    chosen.why = "the --data folder";
    chosen.missing = missing_files(program, chosen.path);
    return chosen;
  }
  chosen.path = start_dir;
  chosen.why = "the current folder";
  chosen.missing = missing_files(program, chosen.path);
  // Fewer files missing than listed means that at least one is here: with 2 of 3 missing, 2 < 3
  // keeps the current folder. This keeps a user's partial set from being swapped for the demo
  // data. With all 3 missing, only a program with demo data goes on.
  if (chosen.missing.size() < program.data_files.size() || !program.demo_data) return chosen;
  const std::filesystem::path demo = demo_data_dir(program);
  chosen.demo_absence = demo_data_absence(demo);
  if (!chosen.demo_absence.empty()) {
    // Kept so that the message can name both places. It is empty when the executable's own folder
    // could not be found, and the message then leaves the second place out.
    chosen.demo_looked_at = demo;
    return chosen;
  }
  chosen.path = demo;
  chosen.why = "the installed demo data";
  chosen.demo = true;
  chosen.missing = missing_files(program, chosen.path);
  return chosen;
}

// One line naming what the chosen folder lacks; nothing when it lacks nothing.
void report_missing_data(const ProgramInfo& program, const DataFolder& data, std::ostream& out) {
  if (data.missing.empty()) return;
  out << program.name << ": ";
  // With everything missing, the message says so and adds the demo folder that was tried;
  // otherwise it names only the chosen folder.
  if (data.missing.size() == program.data_files.size()) {
    out << "none of the data files are in " << data.path.string() << " (" << data.why << ")";
    if (!data.demo_looked_at.empty())
      out << " nor in " << data.demo_looked_at.string() << " (" << data.demo_absence << ")";
    out << "; missing:";
  } else {
    out << "data files missing from " << data.path.string() << " (" << data.why << "):";
  }
  for (size_t i = 0; i < data.missing.size(); ++i) out << (i == 0 ? " " : ", ") << data.missing[i];
  out << "\n";
}

// Prints the reason, the usage line and a pointer to --help on standard error, and returns the
// status so that callers can report and leave in one statement.
int usage_error(const ProgramInfo& program, const std::string& message) {
  std::cerr << program.name << ": " << message << "\n"
            << usage_line(program) << "\n"
            << "Try '" << program.name << " --help' for more.\n";
  return USAGE_STATUS;
}

int run_program_unguarded(int argc, char** argv, const ProgramInfo& program) {
  CommandLine line;
  std::string error;
  // The whole line has to be correct before anything else counts, so "--help" next to an unknown
  // option still ends as a usage error.
  if (!parse_command_line(argc, argv, program, &line, &error)) return usage_error(program, error);
  // Comes before the count of arguments, so --help and --version work without the arguments a
  // program requires.
  if (line.help) {
    std::cout << help_text(program) << (program.details != nullptr ? program.details : "");
    return 0;
  }
  if (line.version) {
    std::cout << program.name << " " << VERSION << "\n" << GUIDE_LICENCE_LINE << "\n";
    return 0;
  }
  const int count = static_cast<int>(line.arguments.size());
  if (count < program.min_arguments || count > program.max_arguments) {
    // With both limits at 0, only a count above 0 leads here, so the first argument exists and can
    // be quoted.
    if (program.max_arguments == 0)
      return usage_error(program, "takes no arguments, but was given '" + line.arguments[0] + "'");
    return usage_error(
        program, "takes " +
                     (program.min_arguments == program.max_arguments
                          ? std::to_string(program.min_arguments)
                          : std::to_string(program.min_arguments) + " to " + std::to_string(program.max_arguments)) +
                     " argument(s), given " + std::to_string(count));
  }

  if (program.instead) {
    // Any status ends the run here, 0 included; only nullopt goes on to the data folder and the
    // host.
    if (const std::optional<int> status = program.instead()) {
      std::cout.flush();
      return *status;
    }
  }

  std::error_code fs_error;
  // Taken once, before any change of folder; the script, the data and screenshots folders and the
  // pinned arguments are all resolved against it.
  const std::filesystem::path start_dir = std::filesystem::current_path(fs_error);
  if (fs_error) {
    std::cerr << program.name << ": cannot tell the current folder: " << fs_error.message() << "\n";
    return 1;
  }
  std::optional<std::filesystem::path> data_dir;
  if (line.data) {
    // Joining with an absolute path replaces the left side, so "--data /games" stays /games, while
    // "--data demo" becomes a folder below the starting one.
    data_dir = (start_dir / *line.data).lexically_normal();
    if (!std::filesystem::is_directory(*data_dir, fs_error)) {
      std::cerr << program.name << ": data folder '" << *line.data << "' does not exist or is not a folder\n";
      return USAGE_STATUS;
    }
  }
  const DataFolder data = choose_data_folder(program, start_dir, data_dir);
  // From here on the demo data is handled like a folder given with --data: arguments are pinned
  // and the current folder changes. When the current folder was chosen, data_dir stays empty and
  // neither happens.
  if (!data_dir && data.demo) data_dir = data.path;
  // Screenshots go to the user's pictures folder (without a home, where the
  // program was started) unless told otherwise; the folder is fixed now,
  // so --data does not move it.
  const std::filesystem::path pictures = pictures_folder();
  line.window.screenshots_dir = (pictures.empty() ? start_dir : pictures).string();
  if (line.screenshots) {
    // Made absolute now, so that the later change of folder cannot move it.
    const std::filesystem::path folder = (start_dir / *line.screenshots).lexically_normal();
    if (!std::filesystem::is_directory(folder, fs_error)) {
      std::cerr << program.name << ": screenshots folder '" << *line.screenshots
                << "' does not exist or is not a folder\n";
      return USAGE_STATUS;
    }
    line.window.screenshots_dir = folder.string();
  }
  line.window.keys_as_mouse = program.keys_as_mouse;

  Script script;
  if (line.script) {
    // The script is read in full before the folder changes and before check runs, so a bad script
    // ends the run early. Its name is passed twice, resolved for opening and as the user typed it.
    if (!load_script(start_dir / *line.script, *line.script, start_dir, &script, &error)) {
      std::cerr << program.name << ": " << error << "\n";
      return USAGE_STATUS;
    }
  }
#ifndef GUIDE_HAVE_WINDOW
  else {
    // This branch belongs to the test for a script above: in a build without a window, a run
    // without --headless ends here and never reaches the host.
    std::cerr << program.name << ": cannot open a display: this build has no window; run it with --headless SCRIPT\n";
    return USAGE_STATUS;
  }
#endif

  std::vector<std::string> arguments = line.arguments;
  if (data_dir) {
    // Works on a copy, with start_dir still naming the old folder; the program and its check see
    // only these pinned arguments.
    for (std::string& argument : arguments) argument = pinned_argument(argument, start_dir);
    std::filesystem::current_path(*data_dir, fs_error);
    if (fs_error) {
      std::cerr << program.name << ": cannot change to the data folder '" << *line.data << "': " << fs_error.message()
                << "\n";
      return USAGE_STATUS;
    }
  }

  if (program.check) {
    // Runs in the folder the program will have, so a relative name means the same to both. A
    // refusal leaves before the message about missing data files.
    const int refused = program.check(arguments);
    if (refused != 0) return refused;
  }
  report_missing_data(program, data, std::cerr);
  // Captures by reference, so the hosts may call it only while this function is still running;
  // arguments and program live until then.
  const std::function<int()> main = [&]() { return program.main(arguments); };
  int status = 0;
  try {
    if (line.script) {
      // The only two window options that a headless run takes over; scale, fullscreen and the
      // screenshots folder are not passed on.
      const RecordingOptions recording{.aspect = line.window.aspect, .scale = line.window.screenshot_scale};
      status = run_headless(script, program.name, main, std::cerr, recording);
    } else {
#ifdef GUIDE_HAVE_WINDOW
      status = run_window(line.window, program.name, main);
#endif
    }
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so its handler has to stand before the general one to
    // get its own message.
    std::cerr << program.name << ": not enough memory\n";
    status = 1;
  } catch (const std::exception& failure) {
    std::cerr << program.name << ": stopped by an internal error: " << failure.what() << "\n";
    status = 1;
  }
  // Reached after a caught failure too, so text the program wrote before it stopped is not held
  // back.
  std::cout.flush();
  return status;
}

}  // namespace

// Whatever escapes the start-up (reading the command line, the script, the
// data folder) or the run ends with a message and status 1, never abort().
int run_program(int argc, char** argv, const ProgramInfo& program) {
  try {
    return run_program_unguarded(argc, argv, program);
  } catch (const std::bad_alloc&) {
    // Writes the plain C strings piece by piece instead of joining them, which would need memory
    // just when there may be none.
    std::fputs(program.name, stderr);
    std::fputs(": not enough memory\n", stderr);
  } catch (const std::exception& failure) {
    std::fputs(program.name, stderr);
    std::fputs(": stopped by an internal error: ", stderr);
    std::fputs(failure.what(), stderr);
    std::fputs("\n", stderr);
  }
  // Both handlers end here; a run that returned normally has already left with its own status.
  return 1;
}

}  // namespace dosgfx::host
