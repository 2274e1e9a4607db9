// guide_pictures.h - which of the guide's data files a file name is, and the
// palette the guide shows a picture with: for the tools that link the app
// (gfx-convert, gfx-view), from the app's own table (app/data_files.h).
//
// The guide finds its files without regard to case, so the names here are
// matched that way too.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <dosgfx/app/data_files.h>

namespace tools {

struct GuidePicture {
  const char* picture;  // the guide's name for it, "SCREEN.TSC"
  const char* palette;  // the palette file it is shown with, "STD.TPA"
  int number;           // 0..4 in paging order, -1 for the title
};

inline std::string upper_name(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

// The guide's picture whose name path's last part is, or nullopt.
inline std::optional<GuidePicture> guide_picture_named(const std::string& path) {
  const std::string name = upper_name(std::filesystem::path(path).filename().string());
  if (name == dosgfx::TITLE_PICTURE_FILE)
    return GuidePicture{dosgfx::TITLE_PICTURE_FILE, dosgfx::TITLE_PALETTE_FILE, -1};
  for (int i = 0; i < dosgfx::PICTURE_COUNT; ++i) {
    if (name == dosgfx::PICTURE_FILES[i]) {
      return GuidePicture{dosgfx::PICTURE_FILES[i], dosgfx::PICTURE_PALETTE_FILES[i], i};
    }
  }
  return std::nullopt;
}

// The entry of folder named name without regard to case, as the guide
// would open it, in *found ("" when there is none, or no such folder).
// False with *error when the folder cannot be read: not knowing is no
// answer. (POSIX's directory calls: std::filesystem's iterator ends the
// program when an allocation fails inside it.)
inline bool entry_in_folder(const std::filesystem::path& folder, const std::string& name, std::string* found,
                            std::string* error) {
  const std::string where = folder.empty() ? std::string(".") : folder.string();
  found->clear();
  DIR* dir = ::opendir(where.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT) return true;
    *error = where + ": cannot read the folder: " + std::strerror(errno);
    return false;
  }
  struct Closer {
    DIR* dir;
    ~Closer() { ::closedir(dir); }
  } closer{dir};
  std::string match;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string candidate = entry->d_name;
    if (upper_name(candidate) == name && (match.empty() || candidate < match)) match = candidate;
  }
  if (errno != 0) {
    *error = where + ": cannot read the folder: " + std::strerror(errno);
    return false;
  }
  if (!match.empty()) *found = (std::filesystem::path(where) / match).string();
  return true;
}

// Whether name is one of the guide's twelve data files.
inline bool is_guide_data_file(const std::string& path) {
  const std::string name = upper_name(std::filesystem::path(path).filename().string());
  return std::any_of(std::begin(dosgfx::DATA_FILES), std::end(dosgfx::DATA_FILES),
                     [&](const char* file) { return upper_name(file) == name; });
}

}  // namespace tools
