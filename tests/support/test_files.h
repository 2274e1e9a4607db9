// test_files.h - each test's own output folder, scratch folders in it, and
// whole-file reads and writes.
#pragma once

#include <string>

// The running test's own folder, GUIDE_BINARY_DIR/test-output/<Suite>.<Test>/
// (parameter and type suffixes kept, '/' made '_'). Emptied on first use in a
// process, so nothing from an earlier run can pass for this run's output.
std::string test_output_dir();
// A file in it.
std::string output_path(const std::string& file_name);

// A fresh empty folder under the test's output folder.
std::string make_temp_dir(const std::string& label = "tmp");

// Writes bytes to a file (creating or replacing it); false on failure.
bool write_file(const std::string& path, const std::string& bytes);
// The whole file, or "" when it cannot be read.
std::string read_file(const std::string& path);

// A number unique within this process, for file names.
int next_serial();
