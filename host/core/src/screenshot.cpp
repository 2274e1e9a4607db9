// screenshot.cpp - the pictures folder, the names, and the files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/screenshot.h>
#include <dosgfx/platform/dosfile.h>

namespace dosgfx::host {
namespace {

constexpr int SCREENSHOT_DIGITS = 4;            // screen-guide-0001.png
constexpr int MAX_SCREENSHOT_NUMBER = 999'999;  // after this many files in one folder, give up looking
constexpr std::string_view PICTURES_KEY = "XDG_PICTURES_DIR";

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line
// XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path"; empty when none.
std::filesystem::path pictures_entry(const std::filesystem::path& file, const std::filesystem::path& home) {
  std::ifstream in(file);
  std::string line;
  std::filesystem::path found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    if (rest.substr(0, PICTURES_KEY.size()) != PICTURES_KEY) continue;
    rest.remove_prefix(PICTURES_KEY.size());
    if (rest.size() < 3 || rest[0] != '=' || rest[1] != '"') continue;
    rest.remove_prefix(2);
    const size_t end = rest.find('"');
    if (end == std::string_view::npos) continue;
    std::string value(rest.substr(0, end));
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      value = home.string() + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') found = value;  // the last line wins, as the shell would have it
  }
  return found;
}

const char* non_empty(const char* value) { return value != nullptr && *value != '\0' ? value : nullptr; }

// PROGRAM-NNNN.png in folder.
std::filesystem::path numbered_path(const std::filesystem::path& folder, const std::string& program, int number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "-%0*d.png", SCREENSHOT_DIGITS, number);
  return folder / (program + digits);
}

// Whether anything stands at path; symlink_status: a dangling link still holds the name.
bool taken(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// A writer's message without the provisional name it begins with.
std::string without_path(const std::string& message, const std::string& path) {
  const std::string prefix = path + ": ";
  return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

// Both files, written and finished, placed under the first number at which
// neither name is taken (the copy's too, when there is one). Each is placed
// only where its name is free, so a file that appears meanwhile is never
// replaced: the number is passed over, and a screenshot placed alone is
// taken back. The copy that could not be written is left out.
bool place_screenshot(const std::filesystem::path& folder, const std::string& program, pc::NewFile& shot,
                      pc::NewFile* copy, const Box& copy_size, SavedScreenshot* saved, std::string* error) {
  for (int number = 1; number <= MAX_SCREENSHOT_NUMBER; ++number) {
    const std::filesystem::path path = numbered_path(folder, program, number);
    const std::filesystem::path copy_name = copy_path(path, copy_size.w, copy_size.h);
    if (taken(path) || (copy != nullptr && taken(copy_name))) continue;
    if (!shot.place(path.string(), pc::Existing::Keep)) {
      if (shot.failure_errno() == EEXIST) continue;
      *error = path.string() + ": " + shot.failure();
      return false;
    }
    if (copy != nullptr && !copy->place(copy_name.string(), pc::Existing::Keep)) {
      if (copy->failure_errno() == EEXIST && shot.unplace()) continue;
      saved->path = path;
      *error = copy_name.string() + ": " + copy->failure();
      return false;
    }
    saved->path = path;
    if (copy != nullptr) saved->copy = copy_name;
    return true;
  }
  *error = "no free file name in '" + folder.string() + "'";
  return false;
}

}  // namespace

std::filesystem::path pictures_folder(const std::function<const char*(const char*)>& getenv) {
  const char* home = non_empty(getenv("HOME"));
  if (home == nullptr) return {};
  const std::filesystem::path home_path(home);
  const char* config_home = non_empty(getenv("XDG_CONFIG_HOME"));
  const std::filesystem::path config =
      config_home != nullptr && config_home[0] == '/' ? std::filesystem::path(config_home) : home_path / ".config";
  if (std::filesystem::path entry = pictures_entry(config / "user-dirs.dirs", home_path); !entry.empty()) {
    return entry.lexically_normal();
  }
  if (const char* variable = non_empty(getenv(std::string(PICTURES_KEY).c_str())); variable && variable[0] == '/') {
    return std::filesystem::path(variable).lexically_normal();
  }
  return home_path / "Pictures";
}

std::filesystem::path next_screenshot_path(const std::filesystem::path& folder, const std::string& program) {
  for (int number = 1; number <= MAX_SCREENSHOT_NUMBER; ++number) {
    const std::filesystem::path path = numbered_path(folder, program, number);
    if (!taken(path)) return path;
  }
  return {};
}

std::filesystem::path copy_path(const std::filesystem::path& path, int width, int height) {
  std::filesystem::path copy = path;
  copy.replace_filename(path.stem().string() + "-" + std::to_string(width) + "x" + std::to_string(height) +
                        path.extension().string());
  return copy;
}

bool save_screenshot(const std::filesystem::path& folder, const std::string& program, const pc::Picture& picture,
                     const ScreenshotOptions& options, SavedScreenshot* saved, std::string* error) {
  saved->path.clear();
  saved->copy.clear();
  if (picture.width <= 0 || picture.height <= 0) {
    *error = "no graphics picture on screen";
    return false;
  }
  std::error_code fs_error;
  std::filesystem::create_directories(folder, fs_error);
  if (fs_error || !std::filesystem::is_directory(folder, fs_error)) {
    *error = "cannot make the folder '" + folder.string() + "'" + (fs_error ? ": " + fs_error.message() : "");
    return false;
  }
  // Both written before either is named, so that they take one number.
  const PixelShape shape = pixel_shape(picture.width, picture.height, options.aspect);
  const PixelAspect aspect{static_cast<uint32_t>(shape.tall), static_cast<uint32_t>(shape.wide)};
  const std::filesystem::path first = numbered_path(folder, program, 1);
  pc::NewFile shot;
  if (!shot.create_beside(first.string())) {
    *error = folder.string() + ": " + shot.failure();
    return false;
  }
  if (!write_picture_png(shot, picture, error, aspect)) {
    *error = folder.string() + ": " + without_path(*error, shot.path());
    return false;
  }
  if (options.copy_scale <= 0) return place_screenshot(folder, program, shot, nullptr, {}, saved, error);

  const Box size = display_size(picture.width, picture.height, options.aspect);
  const int scale = std::min(options.copy_scale, MAX_SCREENSHOT_SCALE);
  const pc::Picture big = upscaled(picture, size.w * scale, size.h * scale);
  const Box copy_size{0, 0, big.width, big.height};
  pc::NewFile copy;
  std::string copy_error;
  bool copy_written = copy.create_beside(copy_path(first, big.width, big.height).string());
  if (copy_written) {
    copy_written = write_picture_png(copy, big, &copy_error, PixelAspect{1, 1});
  } else {
    copy_error = copy.path() + ": " + copy.failure();
  }
  if (!place_screenshot(folder, program, shot, copy_written ? &copy : nullptr, copy_size, saved, error)) return false;
  if (copy_written) return true;
  // The screenshot saved alone: the reason under the name the copy would have had.
  *error = copy_path(saved->path, big.width, big.height).string() + ": " + without_path(copy_error, copy.path());
  return false;
}

}  // namespace dosgfx::host
