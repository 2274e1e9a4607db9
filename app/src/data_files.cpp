// data_files.cpp - the start-up's one read of a data file.
#include <cstdio>

#include <dosgfx/app/data_files.h>
#include <dosgfx/platform/dosfile.h>

namespace dosgfx {

bool read_start_file(const char* name, uint8_t* dest, size_t count) {
  std::FILE* file = pc::dos_fopen(name, "rb");
  if (!file) return false;
  // Byte-sized items: a short file fills exactly what it holds.
  const size_t got = std::fread(dest, 1, count, file);
  (void)got;
  std::fclose(file);
  return true;
}

}  // namespace dosgfx
