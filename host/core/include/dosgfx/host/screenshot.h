// screenshot.h - the window host's screenshots without the window: where they
// go, what they are called, and the files written. Plain files, no window
// system, so that all of it can be tried without a display.
//
// A screenshot is the snapshot PNG the headless host writes (file-formats.md)
// with a pHYs chunk that gives its pixels the shape they show in: 6 x 5
// pixels a unit (each 1.2 times as tall as wide) for 320x200 and 640x400 with
// the 4:3 look, 1 x 1 otherwise. An upscaled copy, when asked for, has square
// pixels: the picture at a whole multiple of its display size (320x200 with
// the 4:3 look times 4: 1280x960), every picture pixel a block of output
// pixels; where the factor down is not whole (4.8 there) the blocks' heights
// differ by one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <dosgfx/host/letterbox.h>
#include <dosgfx/platform/scanout.h>

namespace dosgfx::host {

inline constexpr int MAX_SCREENSHOT_SCALE = 8;  // of the upscaled copy

// The folder screenshots go to unless told otherwise: the user's pictures
// folder, as XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config) names it, else that variable in the environment, else
// $HOME/Pictures. Empty without a HOME. The folder may not exist yet.
std::filesystem::path pictures_folder(const std::function<const char*(const char*)>& getenv = std::getenv);

// The first PROGRAM-NNNN.png (four digits, more past 9999) not in folder (a
// dangling link holds its name too); empty when all up to 999999 are taken.
std::filesystem::path next_screenshot_path(const std::filesystem::path& folder, const std::string& program);

// The name of the upscaled copy beside path: PROGRAM-NNNN-WxH.png.
std::filesystem::path copy_path(const std::filesystem::path& path, int width, int height);

// The picture blown up to width x height by repeating pixels (nearest).
pc::Picture upscaled(const pc::Picture& picture, int width, int height);

struct ScreenshotOptions {
  Aspect aspect = Aspect::Vga;  // the shape the pixels show in
  int copy_scale = 0;           // 1..MAX_SCREENSHOT_SCALE: also the upscaled copy; 0: none
};

struct SavedScreenshot {
  std::filesystem::path path;  // the screenshot
  std::filesystem::path copy;  // the upscaled copy; empty without one
};

// Saves the picture, and the upscaled copy when asked, in folder (made if
// missing) under the first number free for both: PROGRAM-NNNN.png and its
// PROGRAM-NNNN-WxH.png are reserved together, and neither ever replaces a
// file (one that appears meanwhile makes it take the next number). Both are
// written whole (pc::NewFile) before either is named. False with a reason
// (fit to show the user) when something was not saved: saved->path empty
// when nothing was, set when the screenshot was saved without its copy.
bool save_screenshot(const std::filesystem::path& folder, const std::string& program, const pc::Picture& picture,
                     const ScreenshotOptions& options, SavedScreenshot* saved, std::string* error);

}  // namespace dosgfx::host
