// dosfile.cpp - DOS-style name matching, the buffered open and the
// unbuffered open/length/close the loaders use.

#include <dirent.h>
#include <dosgfx/platform/dosfile.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

namespace pc {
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
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return "";
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (!same_name(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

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

std::FILE* dos_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return std::fopen(dos_path(path).c_str(), mode);
}

int32_t file_length(const char* path) {
  if (!path) return -1;
  const int fd = ::open(dos_path(path).c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT32_MAX;
  ::close(fd);
  return ok ? static_cast<int32_t>(info.st_size) : -1;
}

}  // namespace pc
