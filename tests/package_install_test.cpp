// package_install_test.cpp - the installed package as another project sees
// it: `cmake --install` of this build into a scratch prefix, then the
// example project of examples/rectangle configured, built and run against
// that prefix through find_package(dosgfx), and built again from
// pkg-config's flags alone; a program of globals named as the library's
// own; and the rule that the libraries define nothing outside dosgfx. The
// Debian package's layout (its components, the libraries in the multiarch
// folder) is installed and built against the same way.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/host/indexed_png.h>

#include "rectangle/rectangle.h"
#include "support/headless_run.h"

using namespace dosgfx;

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE_DIR = GUIDE_SOURCE_DIR;
const fs::path BINARY_DIR = GUIDE_BINARY_DIR;
const fs::path EXAMPLE_DIR = SOURCE_DIR / "examples" / "rectangle";
constexpr int BUILD_TIMEOUT_SECONDS = 300;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramRun run_tool(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_dir = "") {
  RunOptions options;
  options.working_dir = working_dir;
  options.timeout_seconds = BUILD_TIMEOUT_SECONDS;
  return run_binary(program, arguments, options);
}

// Where an install puts things: a plain `cmake --install` (every component
// but the package's own), or the Debian package's components alone, as
// cpack installs them (cmake/Package.cmake).
struct InstallLayout {
  const char* name;
  std::vector<std::string> components;  // empty: a plain install
  fs::path lib_dir;                     // under the prefix
  friend void PrintTo(const InstallLayout& layout, std::ostream* out) { *out << layout.name; }
};

std::vector<std::string> package_components() {
  std::vector<std::string> components;
  std::istringstream list(GUIDE_PACKAGE_COMPONENTS);
  for (std::string component; std::getline(list, component, ',');) components.push_back(component);
  return components;
}

const InstallLayout PLAIN_LAYOUT{"Plain", {}, GUIDE_INSTALL_LIBDIR};
const InstallLayout kLayouts[] = {PLAIN_LAYOUT, {"DebianPackage", package_components(), GUIDE_PACKAGE_LIBDIR}};

// A fresh prefix outside the build tree, with this build installed into it
// as layout() says. Left in place (and named) when the test fails, removed
// otherwise.
class PackageInstall : public ::testing::Test {
 protected:
  virtual const InstallLayout& layout() const { return PLAIN_LAYOUT; }

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dosgfx-package-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a scratch folder";
    root_ = pattern;
    prefix_ = root_ / "prefix";
    const std::vector<std::string> install = {"--install", BINARY_DIR.string(), "--prefix", prefix_.string()};
    if (layout().components.empty()) {
      const ProgramRun run = run_tool(GUIDE_CMAKE_COMMAND, install);
      ASSERT_EQ(run.status, 0) << describe(run);
    }
    for (const std::string& component : layout().components) {
      std::vector<std::string> arguments = install;
      arguments.insert(arguments.end(), {"--component", component});
      const ProgramRun run = run_tool(GUIDE_CMAKE_COMMAND, arguments);
      ASSERT_EQ(run.status, 0) << describe(run);
    }
  }

  void TearDown() override {
    if (HasFailure()) {
      std::cerr << "the scratch prefix is left in " << root_ << "\n";
    } else {
      std::error_code ignored;
      fs::remove_all(root_, ignored);
    }
  }

  fs::path include_root() const { return prefix_ / "include"; }  // -I for #include <dosgfx/...>
  fs::path include_dir() const { return include_root() / "dosgfx"; }
  fs::path lib_dir() const { return prefix_ / layout().lib_dir; }

  fs::path root_;
  fs::path prefix_;
};

// The tests whose files lie where the layout puts the libraries: run for each.
class InstalledLayout : public PackageInstall, public ::testing::WithParamInterface<InstallLayout> {
 protected:
  const InstallLayout& layout() const override { return GetParam(); }
};

bool is_header(const fs::path& path) { return path.extension() == ".h"; }

TEST_P(InstalledLayout, PutsEveryPartInItsPlace) {
  const std::vector<fs::path> expected = {
      "include/dosgfx/platform/machine.h", "include/dosgfx/platform/scanout.h", "include/dosgfx/platform/vga_regs.h",
      "include/dosgfx/raster/linear.h",    "include/dosgfx/raster/pixel.h",     "include/dosgfx/raster/pixel_line.inl",
      "include/dosgfx/gfx/display.h",      "include/dosgfx/gfx/sprite.h",       "include/dosgfx/text/font.h",
      "include/dosgfx/mouse/mouse.h",      "include/dosgfx/host/runner.h",      "include/dosgfx/dosgfx.h",
  };
  for (const fs::path& file : expected) EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file << " missing";
  for (const char* library : {"libdosgfx.a", "libdosgfx_platform.a", "libdosgfx_raster.a", "libdosgfx_gfx.a",
                              "libdosgfx_mouse.a", "libdosgfx_text.a", "libdosgfx_host.a", "libdosgfx_host_core.a"})
    EXPECT_TRUE(fs::is_regular_file(lib_dir() / library)) << library << " missing";
  for (const char* file : {"cmake/dosgfx/dosgfxConfig.cmake", "cmake/dosgfx/dosgfxConfigVersion.cmake",
                           "cmake/dosgfx/dosgfxTargets.cmake", "pkgconfig/dosgfx.pc"})
    EXPECT_TRUE(fs::is_regular_file(lib_dir() / file)) << file << " missing";

  // Headers that are one folder's own business stay behind.
  for (const char* internal : {"platform/adapter.h", "text/font_internal.h", "host/window_host_testing.h"})
    EXPECT_FALSE(fs::exists(include_dir() / internal)) << internal << " is internal but installed";

  // The package must work wherever the prefix is: it may name the prefix,
  // never the tree it was built in.
  for (const auto& entry : fs::recursive_directory_iterator(lib_dir())) {
    const fs::path& path = entry.path();
    if (path.extension() != ".cmake" && path.extension() != ".pc") continue;
    const std::string text = slurp(path);
    EXPECT_EQ(text.find(SOURCE_DIR.string()), std::string::npos) << path << " names the source tree";
    EXPECT_EQ(text.find(BINARY_DIR.string()), std::string::npos) << path << " names the build tree";
  }

  // The programs: the two of the guide always, each tool that this build has.
  std::vector<std::string> programs = {"screen-guide", "make-demo-data"};
  for (const char* tool : {"gfx-convert", "gfx-view", "gfx-demo"}) {
    const bool built = fs::exists(fs::path(GUIDE_BIN_DIR) / tool);
    EXPECT_EQ(fs::exists(prefix_ / "bin" / tool), built) << tool;
    if (built) programs.push_back(tool);
  }
  for (const std::string& program : programs) {
    const ProgramRun help = run_tool((prefix_ / "bin" / program).string(), {"--help"});
    EXPECT_EQ(help.status, 0) << describe(help);
    EXPECT_NE(help.out.find("usage"), std::string::npos) << describe(help);
  }
}

// Each installed header compiles on its own with nothing but the prefix on
// the include path: none leans on a header that stayed behind or on what
// another header happened to include before it.
TEST_F(PackageInstall, EveryHeaderCompilesOnItsOwn) {
  const fs::path sources = root_ / "header-checks";
  fs::create_directories(sources);
  std::vector<std::string> arguments = {"-std=c++20", "-fsyntax-only", "-Wall",
                                        "-Wextra",    "-Werror",       "-I" + include_root().string()};
  int headers = 0;
  for (const auto& entry : fs::recursive_directory_iterator(include_dir())) {
    if (!is_header(entry.path())) continue;
    const fs::path relative = fs::relative(entry.path(), include_root());
    std::string name = relative.string();
    for (char& c : name)
      if (c == '/' || c == '.') c = '_';
    const fs::path source = sources / (name + ".cpp");
    ASSERT_TRUE(write_file(source.string(), "#include <" + relative.string() + ">\n"));
    arguments.push_back(source.string());
    ++headers;
  }
  ASSERT_GT(headers, 0) << "no headers under " << include_dir();
  const ProgramRun compile = run_tool(GUIDE_CXX_COMPILER, arguments);
  EXPECT_EQ(compile.status, 0) << describe(compile);
}

TEST_P(InstalledLayout, FindPackageExampleBuildsAndRuns) {
  const fs::path build = root_ / "example-build";
  const ProgramRun configure =
      run_tool(GUIDE_CMAKE_COMMAND,
               {"-S", EXAMPLE_DIR.string(), "-B", build.string(), "-G", GUIDE_CMAKE_GENERATOR,
                std::string("-DCMAKE_MAKE_PROGRAM=") + GUIDE_MAKE_PROGRAM,
                std::string("-DCMAKE_CXX_COMPILER=") + GUIDE_CXX_COMPILER, "-DCMAKE_PREFIX_PATH=" + prefix_.string()});
  ASSERT_EQ(configure.status, 0) << describe(configure);
  // The package came from the scratch prefix, not from an install elsewhere.
  EXPECT_NE(slurp(build / "CMakeCache.txt").find("dosgfx_DIR:PATH=" + (lib_dir() / "cmake/dosgfx").string()),
            std::string::npos);
  const ProgramRun compile = run_tool(GUIDE_CMAKE_COMMAND, {"--build", build.string()});
  ASSERT_EQ(compile.status, 0) << describe(compile);

  const ProgramRun drawn = run_tool((build / "draw-rectangle").string(), {});
  EXPECT_EQ(drawn.status, 0) << describe(drawn);

  // The host library from outside: a headless run whose snapshot shows the rectangle.
  ASSERT_TRUE(write_file((root_ / "script.txt").string(), "wait 100\nsnapshot shot.png\nkey esc\nwait 100\n"));
  const ProgramRun hosted =
      run_tool((build / "hosted-rectangle").string(), {"--headless", "script.txt"}, root_.string());
  ASSERT_EQ(hosted.status, 0) << describe(hosted);
  host::IndexedImage shot;
  std::string error;
  ASSERT_TRUE(host::read_indexed_png((root_ / "shot.png").string(), &shot, &error)) << error;
  pc::Picture picture;  // what the snapshot holds, as the example's own check reads it
  picture.width = shot.width;
  picture.height = shot.height;
  picture.pixels = shot.indices;
  EXPECT_TRUE(example::shows_rectangle(picture)) << "the snapshot does not show the rectangle (see stderr)";
}

// pkg-config's flags for PACKAGES (--static: the libraries are static), as words.
std::vector<std::string> pkg_config_flags(const fs::path& lib_dir, const std::vector<std::string>& packages) {
  std::vector<std::string> arguments = {"PKG_CONFIG_PATH=" + (lib_dir / "pkgconfig").string(), GUIDE_PKG_CONFIG,
                                        "--cflags", "--libs", "--static"};
  arguments.insert(arguments.end(), packages.begin(), packages.end());
  const ProgramRun flags = run_tool("/usr/bin/env", arguments);
  EXPECT_EQ(flags.status, 0) << describe(flags);
  std::vector<std::string> words;
  std::istringstream in(flags.out);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Compiles SOURCE into PROGRAM with the flags of PACKAGES after it (the
// linker takes libraries in order).
ProgramRun build_with_pkg_config(const fs::path& lib_dir, const std::vector<std::string>& packages,
                                 const fs::path& source, const fs::path& program) {
  std::vector<std::string> arguments = {"-std=c++20",    "-Wall",   "-Wextra",
                                        "-Wshadow",      "-Werror", "-I" + EXAMPLE_DIR.string(),
                                        source.string(), "-o",      program.string()};
  for (const std::string& word : pkg_config_flags(lib_dir, packages)) arguments.push_back(word);
  return run_tool(GUIDE_CXX_COMPILER, arguments);
}

TEST_P(InstalledLayout, PkgConfigFlagsBuildTheExample) {
  const std::vector<std::string> flags = pkg_config_flags(lib_dir(), {"dosgfx"});
  EXPECT_NE(std::find(flags.begin(), flags.end(), "-I" + include_root().string()), flags.end());

  const ProgramRun compile =
      build_with_pkg_config(lib_dir(), {"dosgfx"}, EXAMPLE_DIR / "main.cpp", root_ / "draw-rectangle");
  ASSERT_EQ(compile.status, 0) << describe(compile);
  const ProgramRun drawn = run_tool((root_ / "draw-rectangle").string(), {});
  EXPECT_EQ(drawn.status, 0) << describe(drawn);

  // The hosts from dosgfx-host.pc: a headless run of the hosted example.
  const ProgramRun hosted_build =
      build_with_pkg_config(lib_dir(), {"dosgfx-host"}, EXAMPLE_DIR / "hosted.cpp", root_ / "hosted-rectangle");
  ASSERT_EQ(hosted_build.status, 0) << describe(hosted_build);
  ASSERT_TRUE(write_file((root_ / "script.txt").string(), "wait 100\nkey esc\nwait 100\n"));
  const ProgramRun hosted =
      run_tool((root_ / "hosted-rectangle").string(), {"--headless", "script.txt"}, root_.string());
  EXPECT_EQ(hosted.status, 0) << describe(hosted);
}

// A program whose own globals are named as the library's operations and
// variables (draw_mode, mouse_x, set_palette(int) ...) builds against the
// whole library and keeps its names apart from the library's.
TEST_F(PackageInstall, ProgramWithGlobalsNamedAsTheLibrarysBuildsAndRuns) {
  const ProgramRun compile =
      build_with_pkg_config(lib_dir(), {"dosgfx"}, SOURCE_DIR / "tests/package/own_globals.cpp", root_ / "own-globals");
  ASSERT_EQ(compile.status, 0) << describe(compile);
  const ProgramRun run = run_tool((root_ / "own-globals").string(), {});
  EXPECT_EQ(run.status, 0) << describe(run);
}

// What a strong symbol of an installed library may be called: a name in
// namespace dosgfx, or what the compiler makes for one.
bool in_the_namespace(const std::string& name) {
  for (const char* prefix : {"dosgfx::", "typeinfo for dosgfx::", "typeinfo name for dosgfx::", "vtable for dosgfx::",
                             "VTT for dosgfx::", "guard variable for dosgfx::", "construction vtable for dosgfx::",
                             "TLS init function for dosgfx::", "thread-local wrapper routine for dosgfx::"})
    if (name.starts_with(prefix)) return true;
  // Instrumentation a sanitized build adds beside every global.
  for (const char* prefix : {"__odr_asan", "__asan_", "__ubsan_", "__sancov_"})
    if (name.starts_with(prefix)) return true;
  return false;
}

// Every symbol the installed libraries define with outside linkage lies in
// namespace dosgfx. Weak ones (W, V: inline functions and the standard
// library's template instances, each program keeps one of them) do not count.
TEST_F(PackageInstall, EveryLibraryDefinesItsNamesInsideTheNamespace) {
  int libraries = 0;
  for (const auto& entry : fs::directory_iterator(lib_dir())) {
    const std::string file = entry.path().filename().string();
    if (!file.starts_with("libdosgfx") || entry.path().extension() != ".a") continue;
    ++libraries;
    const ProgramRun symbols = run_tool("/usr/bin/env", {"nm", "-C", "--defined-only", entry.path().string()});
    ASSERT_EQ(symbols.status, 0) << describe(symbols);
    std::istringstream lines(symbols.out);
    for (std::string line; std::getline(lines, line);) {
      // "0000000000000000 T dosgfx::reset_library()"; "member.o:" names an object file.
      const size_t type_at = line.find(' ');
      if (type_at == std::string::npos || type_at + 2 >= line.size()) continue;
      const char type = line[type_at + 1];
      if (!(type >= 'A' && type <= 'Z') || type == 'W' || type == 'V' || type == 'U') continue;
      const std::string name = line.substr(type_at + 3);
      EXPECT_TRUE(in_the_namespace(name)) << file << " defines " << name << " (" << type << ") outside dosgfx";
    }
  }
  EXPECT_GE(libraries, 7) << "too few libraries under " << lib_dir();
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
