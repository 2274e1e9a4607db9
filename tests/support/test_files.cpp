// test_files.cpp - each test's own output folder and small file helpers.
#include "support/test_files.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Works byte by byte, so a '/' in a parameterised test's name cannot open a subfolder ("Suite/0"
// becomes "Suite_0"), and a two-byte UTF-8 character becomes two underscores.
std::string sanitized(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return out.empty() ? std::string("_") : out;
}

std::string current_test_name() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // GoogleTest has no current test outside a test's run, for example in code run before the tests
  // start.
  if (info == nullptr) return "outside-any-test";
  return sanitized(std::string(info->test_suite_name()) + "." + info->name());
}

}  // namespace

int next_serial() {
  static int serial = 0;
  return ++serial;
}

std::string test_output_dir() {
  static std::set<std::string> prepared;  // folders emptied by this process
  const std::string name = current_test_name();
  const fs::path dir = fs::path(GUIDE_BINARY_DIR) / "test-output" / name;
  // True only for the first call under this name. output_path comes through here for each file, so
  // emptying the folder every time would delete what the test has just written.
  if (prepared.insert(name).second) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::create_directories(dir);
  return dir.string();
}

std::string output_path(const std::string& file_name) { return (fs::path(test_output_dir()) / file_name).string(); }

std::string make_temp_dir(const std::string& label) {
  // The serial number keeps two folders with the same label apart.
  const fs::path dir = fs::path(test_output_dir()) / (sanitized(label) + "-" + std::to_string(next_serial()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir.string();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // After a failed open this writes nothing and the stream stays failed, so the return value
  // covers both steps.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
