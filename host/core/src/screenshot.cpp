// screenshot.cpp - the pictures folder, the names, and the files.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/host/screenshot.h>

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
    char digits[24];
    std::snprintf(digits, sizeof digits, "-%0*d.png", SCREENSHOT_DIGITS, number);
    const std::filesystem::path path = folder / (program + digits);
    std::error_code error;
    // symlink_status: a dangling link still holds the name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return path;
  }
  return {};
}

std::filesystem::path copy_path(const std::filesystem::path& path, int width, int height) {
  std::filesystem::path copy = path;
  copy.replace_filename(path.stem().string() + "-" + std::to_string(width) + "x" + std::to_string(height) +
                        path.extension().string());
  return copy;
}

pc::Picture upscaled(const pc::Picture& picture, int width, int height) {
  pc::Picture out;
  out.dac = picture.dac;
  if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const size_t from_row =
        static_cast<size_t>(int64_t{y} * picture.height / height) * static_cast<size_t>(picture.width);
    uint8_t* row = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x)
      row[x] = picture.pixels[from_row + static_cast<size_t>(int64_t{x} * picture.width / width)];
  }
  return out;
}

bool save_screenshot(const std::filesystem::path& folder, const std::string& program, const pc::Picture& picture,
                     const ScreenshotOptions& options, SavedScreenshot* saved, std::string* error) {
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
  const std::filesystem::path path = next_screenshot_path(folder, program);
  if (path.empty()) {
    *error = "no free file name in '" + folder.string() + "'";
    return false;
  }
  const PixelShape shape = pixel_shape(picture.width, picture.height, options.aspect);
  const PixelAspect aspect{static_cast<uint32_t>(shape.tall), static_cast<uint32_t>(shape.wide)};
  if (!write_picture_png(path.string(), picture, error, aspect)) return false;
  saved->path = path;
  saved->copy.clear();
  if (options.copy_scale > 0) {
    const Box size = display_size(picture.width, picture.height, options.aspect);
    const int scale = std::min(options.copy_scale, MAX_SCREENSHOT_SCALE);
    const pc::Picture big = upscaled(picture, size.w * scale, size.h * scale);
    const std::filesystem::path copy = copy_path(path, big.width, big.height);
    if (!write_picture_png(copy.string(), big, error, PixelAspect{1, 1})) return false;
    saved->copy = copy;
  }
  return true;
}

}  // namespace dosgfx::host
