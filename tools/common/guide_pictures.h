// guide_pictures.h - which of the guide's data files a file name is, and the
// palette the guide shows a picture with: for the tools that link the app
// (gfx-convert, gfx-view), from the app's own table (app/data_files.h).
//
// The guide finds its files without regard to case, so the names here are
// matched that way too.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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
// would open it, in *found ("" when there is none). False with *error when
// the folder cannot be read: not knowing is no answer.
inline bool entry_in_folder(const std::filesystem::path& folder, const std::string& name, std::string* found,
                            std::string* error) {
  std::error_code failure;
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
  std::string match;
  std::filesystem::directory_iterator it(where, failure);
  for (const std::filesystem::directory_iterator end; !failure && it != end; it.increment(failure)) {
    const std::string entry = it->path().filename().string();
    if (upper_name(entry) == name && (match.empty() || entry < match)) match = entry;
  }
  if (failure) {
    *error = where.string() + ": cannot read the folder: " + failure.message();
    return false;
  }
  *found = match.empty() ? "" : (where / match).string();
  return true;
}

// Whether name is one of the guide's twelve data files.
inline bool is_guide_data_file(const std::string& path) {
  const std::string name = upper_name(std::filesystem::path(path).filename().string());
  return std::any_of(std::begin(dosgfx::DATA_FILES), std::end(dosgfx::DATA_FILES),
                     [&](const char* file) { return upper_name(file) == name; });
}

}  // namespace tools
