// hostile_data_test.cpp - the guide on broken data: every one of its twelve
// data files in turn missing, empty, cut short, doubled, random, all 0xFF,
// or with a header that lies (a scroll of 256 x 256 or taller than the
// screen, a font of 255 x 255, 0 x 0 or of more than 255 bytes a glyph);
// and every one of them, and every tool's input, replaced by something that
// is not a file: a FIFO, a folder, a character device, a socket, a dangling
// or looping link, or a file the user may not read.
//
// A file the user may not read is one root can read all the same: run as
// root, those cases run the programs as the user nobody, on a program, data
// and output in a shared temporary folder (support/headless_run.h), so they
// hold wherever the build lies.
//
// Each case runs `screen-guide --headless SCRIPT --data DIR` on a copy of the
// demo data with that one file broken. The script pages through all five
// pictures, opens and closes the popup on each, and quits with Escape. The
// guide must still be showing a picture just before the Escape and end with
// status 0. In the sanitizer build a report aborts the guide (or ends it
// with status 1), so the status, and a report's text on standard error,
// fail the case.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/data_files.h>
#include <dosgfx/host/indexed_png.h>

#include "support/headless_run.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;

// A broken version of a file's demo bytes, made from them and a seed.
using Breaker = std::function<std::string(const std::string& original, uint32_t seed)>;

// What can stand at a file's name without being a file.
enum class Special { NONE, FIFO, FOLDER, DEV_ZERO, DEV_TTY, SOCKET, DANGLING_LINK, LOOPING_LINK, UNREADABLE };

struct Variant {
  const char* name;
  bool missing;                     // the file is not there at all
  Breaker breaker;                  // otherwise the file's new bytes
  Special special = Special::NONE;  // or this stands at its name instead
};

// Puts the special thing at path, replacing what is there; an UNREADABLE
// path keeps its bytes (or gets a few) and loses every permission. False
// with a reason when the thing cannot be made here.
bool make_special(const std::string& path, Special kind, std::string* why) {
  auto failed = [why](const std::string& what) {
    *why = what + ": " + std::strerror(errno);
    return false;
  };
  if (kind == Special::UNREADABLE) {
    if (!fs::exists(path) && !write_file(path, "bytes")) return failed("cannot write " + path);
    return ::chmod(path.c_str(), 0) == 0 || failed("chmod " + path);
  }
  std::error_code ignored;
  fs::remove_all(path, ignored);
  switch (kind) {
    case Special::FIFO:
      return ::mkfifo(path.c_str(), 0644) == 0 || failed("mkfifo " + path);
    case Special::FOLDER:
      return ::mkdir(path.c_str(), 0755) == 0 || failed("mkdir " + path);
    case Special::DEV_ZERO:
      return ::symlink("/dev/zero", path.c_str()) == 0 || failed("symlink " + path);
    case Special::DEV_TTY:
      return ::symlink("/dev/tty", path.c_str()) == 0 || failed("symlink " + path);
    case Special::DANGLING_LINK:
      return ::symlink((path + ".nowhere").c_str(), path.c_str()) == 0 || failed("symlink " + path);
    case Special::LOOPING_LINK:
      return ::symlink(path.c_str(), path.c_str()) == 0 || failed("symlink " + path);
    case Special::SOCKET: {
      // A socket's name is at most 107 bytes, and the test folder's path may
      // be longer: it is bound through the folder's descriptor, whose name
      // (/proc/self/fd/N/NAME) is short, in place, on the folder's own
      // file system.
      const fs::path where(path);
      const int folder = ::open(where.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (folder < 0) return failed("open " + where.parent_path().string());
      const std::string short_name = "/proc/self/fd/" + std::to_string(folder) + "/" + where.filename().string();
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const bool fits = short_name.size() < sizeof address.sun_path;
      if (fits) std::memcpy(address.sun_path, short_name.c_str(), short_name.size() + 1);
      const bool bound =
          fd >= 0 && fits && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);
      ::close(folder);
      return bound || failed("a socket at " + path);
    }
    default:
      return false;
  }
}

// Runs as the user nobody where a permission must hold (root reads anything);
// no open may ever wait: a hang is cut short, and fails the case.
RunOptions options_for(Special kind) {
  RunOptions options;
  options.timeout_seconds = 30;
  options.unprivileged = kind == Special::UNREADABLE;
  return options;
}

const Variant SPECIAL_VARIANTS[] = {
    {"Fifo", false, nullptr, Special::FIFO},
    {"Folder", false, nullptr, Special::FOLDER},
    {"LinkToDevZero", false, nullptr, Special::DEV_ZERO},
    {"LinkToDevTty", false, nullptr, Special::DEV_TTY},
    {"Socket", false, nullptr, Special::SOCKET},
    {"DanglingLink", false, nullptr, Special::DANGLING_LINK},
    {"LoopingLink", false, nullptr, Special::LOOPING_LINK},
    {"Unreadable", false, nullptr, Special::UNREADABLE},
};

// Two little-endian 16-bit header words, then the original's body cut or
// padded (with bytes of 1) to body_bytes.
std::string with_header(const std::string& original, uint16_t first, uint16_t second, size_t body_bytes) {
  std::string bytes;
  for (uint16_t word : {first, second}) {
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
  }
  std::string body = original.size() > 4 ? original.substr(4) : std::string();
  body.resize(body_bytes, '\x01');
  return bytes + body;
}

const Variant GENERIC_VARIANTS[] = {
    {"Missing", true, nullptr},
    {"Empty", false, [](const std::string&, uint32_t) { return std::string(); }},
    {"OneByte", false, [](const std::string& original, uint32_t) { return original.substr(0, 1); }},
    {"OneByteShort", false,
     [](const std::string& original, uint32_t) { return original.substr(0, original.size() - 1); }},
    {"TwiceAsLong", false, [](const std::string& original, uint32_t) { return original + original; }},
    {"RandomBytes", false,
     [](const std::string& original, uint32_t seed) {
       std::mt19937 random(seed);
       std::string bytes(original.size(), '\0');
       for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
       return bytes;
     }},
    {"AllFF", false, [](const std::string& original, uint32_t) { return std::string(original.size(), '\xFF'); }},
};

// Headers that lie, for the files whose header the guide reads: the scroll
// (width - 1, height - 1) and the font (W, H).
const Variant SCROLL_VARIANTS[] = {
    // The popup reads only the low bytes: 256 x 256 would cover more than the
    // screen is high and more than scroll_sprite holds.
    {"Claims256x256", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 255, o.size() - 4); }},
    // The widest the low byte allows and as high as the screen: 51204 bytes, past scroll_sprite's 32000.
    {"Claims256x200", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 199, o.size() - 4); }},
    // A height word of 299: only its low byte counts, a scroll of 100 x 44.
    {"Claims100x300", false, [](const std::string& o, uint32_t) { return with_header(o, 99, 299, o.size() - 4); }},
    // Taller than the screen by its low byte.
    {"Claims100x220", false, [](const std::string& o, uint32_t) { return with_header(o, 99, 219, o.size() - 4); }},
};
const Variant FONT_VARIANTS[] = {
    {"Claims255x255", false, [](const std::string& o, uint32_t) { return with_header(o, 255, 255, o.size() - 4); }},
    {"Claims0x0", false, [](const std::string& o, uint32_t) { return with_header(o, 0, 0, o.size() - 4); }},
    {"Claims8x0", false, [](const std::string& o, uint32_t) { return with_header(o, 8, 0, o.size() - 4); }},
    // 16 x 16 = 256 bytes a glyph, with every byte of its 64 KiB table present.
    {"Cell16x16", false, [](const std::string& o, uint32_t) { return with_header(o, 16, 16, 256 * 256); }},
    // 1 x 256: a cell just over the limit, made of a narrow glyph.
    {"Cell1x256", false, [](const std::string& o, uint32_t) { return with_header(o, 1, 256, 256 * 256); }},
    // A sound 15 x 17 header (255 bytes a glyph) over a file far too short for it.
    {"Cell15x17Short", false, [](const std::string& o, uint32_t) { return with_header(o, 15, 17, 100); }},
};

struct HostileCase {
  std::string name;  // for the test's name: file and variant, CamelCase
  std::string file;
  Variant variant;
  uint32_t seed;
};

// Shown by GoogleTest in place of the record's bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.file << " " << c.variant.name; }

// SCROLL_FILE -> "RolleTim", FONT_FILE -> "TtTf8".
std::string camel_case(const std::string& file) {
  std::string out;
  bool word_start = true;
  for (char c : file) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      word_start = true;
      continue;
    }
    out += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                      : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    word_start = false;
  }
  return out;
}

std::vector<HostileCase> all_cases() {
  std::vector<HostileCase> cases;
  uint32_t seed = 1;
  auto add = [&](const std::string& file, const Variant& variant) {
    cases.push_back({camel_case(file) + variant.name, file, variant, seed++});
  };
  for (const char* file : DATA_FILES) {
    for (const Variant& variant : GENERIC_VARIANTS) add(file, variant);
  }
  for (const Variant& variant : SCROLL_VARIANTS) add(SCROLL_FILE, variant);
  for (const Variant& variant : FONT_VARIANTS) add(FONT_FILE, variant);
  for (const char* file : DATA_FILES) {
    for (const Variant& variant : SPECIAL_VARIANTS) add(file, variant);
  }
  return cases;
}

// Into the browser loop (the title and the fade-in of picture 0 take about
// 7.8 s), then on each picture: the popup at a point inside one of its help
// regions (the last at the corner, where the popup is pushed back onto the
// screen), closed by a key; a right click in the upper half pages forward.
// A snapshot just before the Escape shows that the guide still runs.
std::string script(const std::string& last_picture_png) {
  const int popup_points[5][2] = {{239, 63}, {160, 80}, {200, 95}, {100, 30}, {319, 199}};
  std::string text = "wait 8500\n";
  for (const auto& point : popup_points) {
    text += "click left " + std::to_string(point[0]) + " " + std::to_string(point[1]) + "\n";
    text += "wait 300\nkey space\nwait 300\n";
    text += "click right 160 20\nwait 1000\n";
  }
  text += "snapshot " + last_picture_png + "\n";
  text += "key esc\nwait 500\n";
  return text;
}

// What the sanitizers write when they find something.
bool has_sanitizer_report(const std::string& err) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
    if (err.find(mark) != std::string::npos) return true;
  }
  return false;
}

class HostileData : public testing::TestWithParam<HostileCase> {};

// The guide's run on a data set, with the picture just before the Escape.
struct GuideRun {
  ProgramRun run;
  std::string last_png;
};

// The snapshot, in the test's output folder (written where the program may
// write, and copied there).
GuideRun run_guide(const std::string& dir, const std::string& label, const RunOptions& options = {}) {
  const std::string png = label + "-before-escape.png";
  if (!runs_unprivileged(options)) {
    return {run_headless("screen-guide", script(output_path(png)), {"--data", dir}, options), output_path(png)};
  }
  const std::string written = make_shared_temp_dir("snapshot", true) + "/" + png;
  const ProgramRun run = run_headless("screen-guide", script(written), {"--data", dir}, options);
  return {run, copy_out_of_shared(written, png)};
}

TEST_P(HostileData, GuidePagesPopsUpAndQuitsCleanly) {
  const HostileCase& c = GetParam();
  const Special special = c.variant.special;
  const RunOptions options = options_for(special);
  const std::string dir =
      copy_demo_data({c.file}, runs_unprivileged(options) ? make_shared_temp_dir("data") : std::string());
  if (special != Special::NONE) {
    if (special == Special::UNREADABLE) {
      ASSERT_TRUE(fs::copy_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + c.file, dir + "/" + c.file));
    }
    std::string why;
    ASSERT_TRUE(make_special(dir + "/" + c.file, special, &why)) << why;
  } else if (!c.variant.missing) {
    const std::string original = read_file(std::string(GUIDE_DEMO_DATA_DIR) + "/" + c.file);
    ASSERT_FALSE(original.empty()) << "no demo file " << c.file << " in " << GUIDE_DEMO_DATA_DIR;
    ASSERT_TRUE(write_file(dir + "/" + c.file, c.variant.breaker(original, c.seed)));
  }
  ASSERT_EQ(fs::exists(fs::symlink_status(dir + "/" + c.file)), !c.variant.missing);

  const GuideRun guide = run_guide(dir, "hostile", options);
  const ProgramRun& run = guide.run;
  EXPECT_FALSE(has_sanitizer_report(run.err)) << describe(run);
  ASSERT_EQ(run.status, 0) << describe(run);

  // Still in the browser loop (graphics mode) when the Escape came.
  host::IndexedImage picture;
  std::string why;
  ASSERT_TRUE(host::read_indexed_png(guide.last_png, &picture, &why)) << why << "\n" << describe(run);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);

  if (special != Special::NONE) {
    // What is not a file is a file that cannot be opened: the guide ends
    // exactly as it does with the file missing (and never waits on it:
    // options_for's guard, and the test's TIMEOUT in tests/CMakeLists.txt).
    const GuideRun missing = run_guide(copy_demo_data({c.file}), "missing");
    ASSERT_EQ(missing.run.status, 0) << describe(missing.run);
    EXPECT_EQ(read_file(guide.last_png), read_file(missing.last_png)) << "differs from the run without " << c.file;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, HostileData, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// ---- Every tool's input, and make-demo-data's output, not a file -------------
// A tool refuses what it cannot read or write, at once; at an output's name
// a link (to a device, dangling, looping) is replaced as a link instead.

struct ToolCase {
  const char* name;
  const char* path;  // in the case's folder: what is made special
  // Runs the tool on it; dir is the case's folder.
  std::function<ProgramRun(const std::string& dir, const std::string& path, const RunOptions& options)> run;
  int status;                          // the tool refuses with this status
  const char* message;                 // and says this
  std::vector<Special> harmless = {};  // kinds that are what the tool wants here
  // Kinds at an output's name that the tool replaces as they stand (a link
  // as a link, never followed): it succeeds, and a file of its own is there.
  std::vector<Special> replaced = {};
};

const std::string kViewAndEnd = "wait 100\nkey esc\nwait 100\n";

const ToolCase TOOL_CASES[] = {
    {"GfxViewFile", "picture.TSC",
     [](const std::string&, const std::string& path, const RunOptions& options) {
       return run_headless("gfx-view", kViewAndEnd, {path}, options);
     },
     1, "cannot be opened"},
    {"GfxConvertPicture", "picture.TSC",
     [](const std::string& dir, const std::string& path, const RunOptions& options) {
       return run_binary("gfx-convert", {path, dir + "/out.png"}, options);
     },
     1, "cannot open"},
    {"GfxConvertPng", "picture.png",
     [](const std::string& dir, const std::string& path, const RunOptions& options) {
       return run_binary("gfx-convert", {path, dir + "/out.TSC"}, options);
     },
     1, "cannot open"},
    {"GfxConvertConsoleFont", "font.psf.gz",
     [](const std::string& dir, const std::string& path, const RunOptions& options) {
       return run_binary("gfx-convert", {path, dir + "/out.tf8"}, options);
     },
     1, "cannot open"},
    {"HeadlessScript", "script.txt",
     [](const std::string&, const std::string& path, const RunOptions& options) {
       // As nobody, on data it can reach.
       const std::string data =
           runs_unprivileged(options) ? copy_demo_data({}, make_shared_temp_dir("data")) : GUIDE_DEMO_DATA_DIR;
       return run_binary("screen-guide", {"--headless", path, "--data", data}, options);
     },
     2, "cannot open the script"},
    {"MakeDemoDataFolder",
     "data",
     [](const std::string&, const std::string& path, const RunOptions& options) {
       return run_binary("make-demo-data", {path}, options);
     },
     1,
     "cannot create",
     {Special::FOLDER}},
    {"MakeDemoDataFileInTheFolder",
     "data/SCREEN.TSC",
     [](const std::string& dir, const std::string&, const RunOptions& options) {
       return run_binary("make-demo-data", {"--force", dir + "/data"}, options);  // replacing what is there
     },
     1,
     "cannot create",
     {},
     {Special::DEV_ZERO, Special::DEV_TTY, Special::DANGLING_LINK, Special::LOOPING_LINK}},
};

struct SpecialToolCase {
  std::string name;
  ToolCase tool;
  Special kind;
};

void PrintTo(const SpecialToolCase& c, std::ostream* out) { *out << c.name; }

std::vector<SpecialToolCase> special_tool_cases() {
  std::vector<SpecialToolCase> cases;
  for (const ToolCase& tool : TOOL_CASES) {
    for (const Variant& variant : SPECIAL_VARIANTS) {
      if (std::find(tool.harmless.begin(), tool.harmless.end(), variant.special) != tool.harmless.end()) continue;
      cases.push_back({std::string(tool.name) + variant.name, tool, variant.special});
    }
  }
  return cases;
}

class SpecialInput : public testing::TestWithParam<SpecialToolCase> {};

TEST_P(SpecialInput, ToolRefusesItWithAMessageAtOnce) {
  const SpecialToolCase& c = GetParam();
  const RunOptions options = options_for(c.kind);
  const std::string dir = runs_unprivileged(options) ? make_shared_temp_dir("case") : make_temp_dir("case");
  const std::string path = dir + "/" + c.tool.path;
  fs::create_directories(fs::path(path).parent_path());
  if (c.kind == Special::UNREADABLE) {
    // As the user nobody: the folder is open to it (a shared one), the thing itself not.
    if (std::string(c.tool.path) == "data") {
      ASSERT_TRUE(fs::create_directory(path));
    }
  }
  std::string why;
  ASSERT_TRUE(make_special(path, c.kind, &why)) << why;

  const ProgramRun run = c.tool.run(dir, path, options);
  EXPECT_FALSE(has_sanitizer_report(run.err)) << describe(run);
  if (std::find(c.tool.replaced.begin(), c.tool.replaced.end(), c.kind) != c.tool.replaced.end()) {
    EXPECT_EQ(run.status, 0) << describe(run);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path << " was not replaced\n" << describe(run);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".nowhere"))) << "written through the link\n" << describe(run);
    return;
  }
  EXPECT_EQ(run.status, c.tool.status) << describe(run);
  EXPECT_NE(run.err.find(c.tool.message), std::string::npos) << describe(run);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, SpecialInput, testing::ValuesIn(special_tool_cases()),
                         [](const testing::TestParamInfo<SpecialToolCase>& info) { return info.param.name; });

}  // namespace
