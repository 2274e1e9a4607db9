// info.cpp - gfx-view --info: a file's format, size and palette, and what
// the library and the guide make of it, told from its bytes alone.
#include "info.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <dosgfx/app/data_files.h>
#include <dosgfx/app/state.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/raster/sprite_header.h>

#include "common/guide_pictures.h"
#include "common/image_import.h"
#include "common/picture_formats.h"
#include "common/tf8_font.h"
#include "file_check.h"

using namespace dosgfx;

namespace {

// The one byte over the limit is what shows excess: a file of exactly PICTURE_FILE_MAX bytes fills
// all but the last place, and a longer one fills that too, however long it is.
constexpr size_t READ_AT_MOST = PICTURE_FILE_MAX + 1;  // enough to tell any picture file or font is too long
constexpr size_t SCROLL_HEIGHT_MAX = 200;              // the tallest scroll the guide draws (it fits the screen)

std::string size_text(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
  // letter outside ASCII can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// At most READ_AT_MOST bytes of path; nullopt with *error when it cannot be read.
std::optional<std::vector<uint8_t>> read_start(const std::string& path, std::string* error) {
  std::FILE* file = pc::open_file(path.c_str());
  // errno is read straight after the failed open, before another call can overwrite it.
  if (file == nullptr) {
    *error = "cannot open: " + pc::open_failure(path.c_str(), errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(READ_AT_MOST);
  // A short count alone does not tell the end of the file from a read error, so ferror decides,
  // and it must be asked before fclose ends the stream.
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    *error = "cannot read";
    return std::nullopt;
  }
  // Trims the buffer to what was read. An empty file therefore gives an empty vector, not nullopt,
  // and still gets a report.
  bytes.resize(got);
  return bytes;
}

// One file's answers, filled by report_on and printed in this order by print_file_info. The format
// and library lines are judged separately and may differ in strictness.
struct Report {
  std::string format;   // what the file is
  std::string palette;  // its colours
  std::string library;  // what show_picture_file does with it
  std::string guide;    // what the guide does with it
};

// The guide's verdict on a sound or unsound file named as one of its twelve.
std::string guide_verdict(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Only the file name counts, in capitals, so the folder and the case the user typed make no
  // difference. The scroll and palette names below are compared as they stand and match only if
  // they are in capitals themselves.
  const std::string name = tools::upper_name(std::filesystem::path(path).filename().string());
  std::string why;
  if (name == tools::upper_name(FONT_FILE)) {
    tools::Tf8Font font;
    if (!tools::parse_tf8(bytes.data(), bytes.size(), &font, &why)) return "refuses it as its font: " + why;
    return "takes it as its font (" + size_text(font.width, font.height) + " glyphs)";
  }
  if (name == SCROLL_FILE) {
    tools::PictureFile sprite;
    if (!tools::parse_picture(tools::PictureFormat::TIM, bytes.data(), bytes.size(), &sprite, &why)) {
      return "draws no scroll, the lines go on the bare picture: " + why;
    }
    const size_t pixels = static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height);
    // The limits are tested in turn and the first one broken gives the reason: 300x100 stops here,
    // while 100x220 passes here and stops at the height test below.
    if (sprite.width > 256 || sprite.height > 256) {
      return "draws no scroll of it: the guide reads a scroll's sides from one byte each (at most 256x256)";
    }
    if (static_cast<size_t>(sprite.height) > SCROLL_HEIGHT_MAX) {
      return "draws no scroll, the lines go on the bare picture: it is taller than the screen's 200 rows";
    }
    // The header counts towards the limit as well as the pixels; a scroll that comes to exactly
    // SCROLL_FILE_BYTES is still taken.
    if (SPRITE_HEADER_SIZE + pixels > SCROLL_FILE_BYTES) {
      return "draws no scroll whole: it reads the first " + std::to_string(SCROLL_FILE_BYTES) +
             " bytes of the scroll, " + std::to_string(SCROLL_FILE_BYTES - SPRITE_HEADER_SIZE) +
             " pixels, and this one has " + std::to_string(pixels);
    }
    return "takes it as the parchment scroll (" + size_text(sprite.width, sprite.height) + ")";
  }
  for (const char* palette : {TITLE_PALETTE_FILE, STD_PALETTE_FILE, HLDPAL_PALETTE_FILE, NEWGAME_PALETTE_FILE}) {
    if (name != palette) continue;
    tools::PictureFile file;
    if (!tools::parse_picture(tools::PictureFormat::TPA, bytes.data(), bytes.size(), &file, &why)) {
      return "refuses it as a palette: " + why;
    }
    return "takes it as a palette";
  }
  // Reached only when the name is not the font, the scroll or a palette. The bytes are then parsed
  // as a TSC, whatever format report_on found.
  if (const std::optional<tools::GuidePicture> picture = tools::guide_picture_named(path)) {
    tools::PictureFile file;
    if (!tools::parse_picture(tools::PictureFormat::TSC, bytes.data(), bytes.size(), &file, &why)) {
      return "refuses it as a picture: " + why;
    }
    // A negative number marks the title picture, which has no picture number to print.
    return picture->number < 0 ? std::string("takes it as the title picture")
                               : "takes it as picture " + std::to_string(picture->number);
  }
  // Empty means that no name matched; report_on puts the list of data files in its place.
  return "";
}

// A palette inside the file comes first, then the one the guide pairs with a picture of this name,
// and last the general answer.
std::string palette_line(const std::string& path, tools::PictureFormat format) {
  if (tools::picture_format_has_palette(format)) return "its own";
  if (const std::optional<tools::GuidePicture> picture = tools::guide_picture_named(path)) {
    std::string found, error;
    // This has three outcomes: the search failed (error says why), it worked but found stayed
    // empty, or found holds the entry's name. An empty found means "not in its folder" only when
    // looked is true.
    const bool looked =
        tools::entry_in_folder(std::filesystem::path(path).parent_path(), picture->palette, &found, &error);
    return std::string("none of its own; the guide shows it with ") + picture->palette +
           (!looked         ? " (" + error + ")"
            : found.empty() ? " (not in its folder)"
                            : " (" + found + ")");
  }
  return "none of its own; shown in the colours mode 0x13 starts with, or in those of --palette FILE.TPA";
}

Report report_on(const std::string& path, const std::vector<uint8_t>& bytes) {
  Report report;
  // extension() keeps the dot, so PIC.TSC gives ".tsc", and the font test below needs its dot too.
  const std::string extension = lower(std::filesystem::path(path).extension().string());
  tools::PictureFormat format{};
  if (tools::picture_format_for_extension(extension, &format)) {
    tools::PictureFile file;
    std::string why;
    const char* name = tools::picture_format_name(format);
    // A failed parse changes only the format line. The palette and library lines are still worked
    // out, because show_picture_file can show part of a file that is too short.
    if (tools::parse_picture(format, bytes.data(), bytes.size(), &file, &why)) {
      report.format = std::string(name) +
                      (format == tools::PictureFormat::TPA                                          ? " palette"
                       : format == tools::PictureFormat::TIM || format == tools::PictureFormat::TPI ? " sprite"
                                                                                                    : " picture") +
                      (tools::picture_format_has_pixels(format) ? ", " + size_text(file.width, file.height) : "");
    } else {
      report.format = std::string(name) + " by its name, but " + why;
    }
    report.palette = palette_line(path, format);
    // This goes back to the file by its path, because bytes stops at READ_AT_MOST and would give a
    // wrong length for a longer file.
    const FileCheck check = check_picture_file(path);
    // A message with refused at 0 is only a remark. A TSC of one byte gives "shows it, but is 1
    // byte, ...: only what it holds is shown".
    report.library = check.refused != 0      ? "shows nothing of it: " + check.message
                     : check.message.empty() ? "shows it"
                                             : "shows it, but " + check.message;
  } else if (extension == ".tf8") {
    tools::Tf8Font font;
    std::string why;
    report.format = tools::parse_tf8(bytes.data(), bytes.size(), &font, &why)
                        ? ".tf8 font, glyphs " + size_text(font.width, font.height)
                        : ".tf8 font by its name, but " + why;
    report.palette = "none (a font's pixels are ink values)";
    report.library = "loads it with load_font, not show_picture_file";
  } else {
    tools::ImageHeader header;
    std::string why;
    // With no known ending, the file is tried as an image, from its path and not from the bytes
    // already read.
    if (tools::read_image_header(path, &header, &why)) {
      report.format = std::string(tools::image_kind_name(header.kind)) + " image, " +
                      size_text(header.width, header.height) + (header.indexed ? ", indexed" : "");
      report.library = "shows nothing of it: it is no picture file; make one with gfx-convert " +
                       std::filesystem::path(path).filename().string() + " SCREEN.TSC";
    } else {
      report.format =
          "not a picture file, font or image read here (" + std::string(tools::readable_image_kinds()) + ")";
      report.library = "shows nothing of it: only TSC, TPA, TIM, TPI and TPS files";
    }
    report.palette = "-";
  }
  // Asked after all three branches, since the guide goes by the file's name and not by the format
  // found above.
  report.guide = guide_verdict(path, bytes);
  if (report.guide.empty()) {
    std::string names;
    // The space goes in only once names holds something, so the list does not start with one.
    for (const char* file : DATA_FILES) names += (names.empty() ? "" : " ") + std::string(file);
    report.guide = "not one of its twelve data files (" + names + ")";
  }
  return report;
}

}  // namespace

int print_file_info(const std::vector<std::string>& paths) {
  int status = 0;
  for (const std::string& path : paths) {
    std::cout << path << "\n";
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = read_start(path, &error);
    // This tests whether the read worked, not whether bytes were found. A failure is told on both
    // streams, so the listing on standard output has an entry for the path too; the loop then goes
    // on, and status stays 1 even if later files are read.
    if (!bytes) {
      std::cout << "  " << error << "\n";
      std::cerr << "gfx-view: " << path << ": " << error << "\n";
      status = 1;
      continue;
    }
    const Report report = report_on(path, *bytes);
    std::cout << "  format:  " << report.format << "\n"
              << "  palette: " << report.palette << "\n"
              << "  library: " << report.library << "\n"
              << "  guide:   " << report.guide << "\n";
  }
  return status;
}
