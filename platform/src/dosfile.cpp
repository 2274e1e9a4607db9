// dosfile.cpp - DOS-style name matching, the buffered open and the
// unbuffered open/length/close the loaders use, and the guarded opens of
// regular files only (dosfile.h).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include <dosgfx/platform/dosfile.h>

#include "adapter.h"
#include "file_kind.h"

namespace dosgfx::pc {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The entry of folder that matches name without regard to case, the first
// in byte order; "" if there is none (or the folder cannot be read).
std::string matching_entry(const std::string& folder, std::string_view name) {
  // Closed on every way out: keeping a long name may fail to allocate.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
  if (dir == nullptr) return "";
  std::string best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (!same_name(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

int refuse(mode_t mode) {
  errno = S_ISDIR(mode) ? EISDIR : ENXIO;
  return -1;
}

// Checks an open descriptor (the name may have changed since it was looked
// at) and puts it back into blocking mode for plain reads and writes.
int accept_regular(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(info.st_mode);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// A stream for reading on a regular file's descriptor; null (errno kept) if none.
std::FILE* stream_for(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

const char* special_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (!S_ISREG(mode)) return "not a file";
  return nullptr;
}

std::string dos_path(const char* path) {
  if (path == nullptr) return "";
  const std::string whole(path);
  if (whole.empty() || exists(whole)) return whole;

  // Part by part: a part that exists as written is kept, one that does not
  // is looked up in the folder so far.
  std::string resolved = whole[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string_view part = std::string_view(whole).substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const std::string folder = resolved;
    std::string next = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (part == "." || part == ".." || exists(next + std::string(part))) {
      resolved = next + std::string(part);
      continue;
    }
    const std::string match = matching_entry(folder, part);
    if (match.empty()) return whole;
    resolved = next + match;
  }
  return resolved;
}

// The program's own file calls (dos_fopen, file_length) are activity for
// the empty-poll rule (machine.h); the hosts' and tools' opens are not.
std::FILE* dos_fopen(const char* path, const char* mode) {
  detail::note_program_activity();
  if (path == nullptr || mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return stream_for(open_regular_file(dos_path(path).c_str()), mode);
}

int32_t file_length(const char* path) {
  detail::note_program_activity();
  if (path == nullptr) return -1;
  const int fd = open_regular_file(dos_path(path).c_str());
  if (fd < 0) return -1;
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0 && info.st_size <= INT32_MAX;
  ::close(fd);
  return ok ? static_cast<int32_t>(info.st_size) : -1;
}

int open_regular_file(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  // Looked at before the open, so that no device is opened at all.
  struct stat info {};
  if (::stat(path, &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) return refuse(info.st_mode);
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return fd < 0 ? -1 : accept_regular(fd);
}

std::FILE* open_file(const char* path) { return stream_for(open_regular_file(path), "rb"); }

int create_regular_file(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  struct stat info {};
  if (::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) return refuse(info.st_mode);
  // O_NONBLOCK: a FIFO put there meanwhile fails at once instead of waiting for a reader.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  return fd < 0 ? -1 : accept_regular(fd);
}

std::string open_failure(const char* path, int error) {
  struct stat info {};
  if (path != nullptr && ::stat(path, &info) == 0) {
    if (const char* kind = special_kind(info.st_mode)) return std::string("is ") + kind + ", not a regular file";
  }
  return std::strerror(error);
}

}  // namespace dosgfx::pc
