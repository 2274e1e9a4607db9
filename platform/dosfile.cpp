// dosfile.cpp - the unbuffered open/length/close the loaders use.

#include <dosgfx/platform/dosfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace pc {

int32_t file_length(const char* path) {
  if (!path) return -1;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT32_MAX;
  ::close(fd);
  return ok ? static_cast<int32_t>(info.st_size) : -1;
}

}  // namespace pc
