// fuzz_support.h - what the fuzz targets share: a scratch folder of their
// own, writing an input there as a named file, a fresh stand-in PC, and a
// check that aborts (a finding) when a reader breaks its own promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// This process's scratch folder, made on first use and removed at exit.
// The current folder stays where it is: libFuzzer reads its corpus and
// writes its findings relative to it.
const std::string& scratch_dir();

// Writes size bytes of data to scratch_dir()/name and returns that path;
// aborts if it cannot.
std::string write_input(const std::string& name, const uint8_t* data, size_t size);

// Removes scratch_dir()/name if it is there.
void remove_input(const std::string& name);

// The path of name in the scratch folder.
std::string scratch_path(const std::string& name);

// Power-on PC, all module state reset, mode 0x13, screen target set.
void fresh_machine();

// Aborts with what when condition is false: a reader broke its contract.
void require(bool condition, const char* what);

}  // namespace fuzz
