// fuzz_support.cpp - scratch folder, input files and a fresh PC for the
// fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <dosgfx/app/state.h>
#include <dosgfx/dosgfx.h>

using namespace dosgfx;

namespace fuzz {

namespace {

// Runs from atexit, so it uses the error_code overload: a folder that can't be deleted is ignored
// instead of throwing out of an exit handler, which would terminate the process.
void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir(), ignored);
}

}  // namespace

const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "guide-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so afterwards pattern
    // holds the finished path.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: cannot make a scratch folder");
      std::abort();
    }
    return pattern;
  }();
  // Registered only after dir is constructed: exit work runs in reverse order, so remove_scratch
  // still finds a live string.
  static const bool cleanup_registered = std::atexit(remove_scratch) == 0;
  (void)cleanup_registered;
  return dir;
}

std::string write_input(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratch_dir() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  require(file != nullptr, "cannot create an input file in the scratch folder");
  // An empty input may come with a null data pointer, so fwrite is skipped.
  const size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, file);
  // fclose comes first in the test so the file is closed even after a short write, and because
  // buffered bytes may fail only when flushed there.
  require(std::fclose(file) == 0 && written == size, "cannot write an input file");
  return path;
}

void remove_input(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(scratch_dir() + "/" + name, ignored);
}

std::string scratch_path(const std::string& name) { return scratch_dir() + "/" + name; }

void fresh_machine() {
  reset_app();
  reset_library();
  set_video_mode(pc::MODE_256_COLOUR);
  init_screen_target();
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: contract broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
