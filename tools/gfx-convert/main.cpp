// gfx-convert [--palette FILE.TPA] IN OUT - converts between our data files
// (the five picture formats, ".tf8" fonts) and 8-bit indexed PNG pictures,
// and from Linux console fonts to ".tf8", the conversion chosen by the two
// file names' extensions.
//
// Each conversion is one entry of CONVERSIONS: the input extensions it
// takes, the output extension it makes, and a function from the input path
// to the output (bytes, or a PNG picture). The output is written beside OUT
// and renamed over it only once complete (pc::NewFile), so a failed
// conversion leaves nothing behind and never a half-written OUT.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/machine.h>

#include "common/guarded_main.h"
#include "common/picture_formats.h"
#include "common/png_colours.h"
#include "common/psf.h"
#include "common/tf8_font.h"

using namespace dosgfx;

namespace {

constexpr int EXIT_BAD_INPUT = 1;  // the input could not be read or converted, or OUT not written
constexpr int EXIT_USAGE = 2;

// What a conversion makes: the bytes of OUT, or a picture written as a PNG.
struct Output {
  std::vector<uint8_t> bytes;
  bool is_png = false;
  host::IndexedImage image;
};

// What a conversion is given besides the paths.
struct Request {
  std::string in;
  std::string out;
  std::optional<tools::Palette6> palette;  // --palette, already read and checked
};

using Converter = bool (*)(const Request& request, Output& output, std::string& error);

struct Conversion {
  std::initializer_list<const char*> in_extensions;  // lower case, the dot included
  const char* out_extension;
  const char* description;  // for --help
  Converter convert;
  bool takes_palette;  // whether --palette means anything to it
};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string extension_of(const std::string& path) { return lower(std::filesystem::path(path).extension().string()); }

// The format of a path whose extension a conversion has already matched.
tools::PictureFormat picture_format_of(const std::string& path) {
  tools::PictureFormat format = tools::PictureFormat::TSC;
  tools::picture_format_for_extension(extension_of(path), &format);
  return format;
}

// Reads the whole file at path, refusing anything longer than limit bytes
// without reading past it.
bool read_input(const std::string& path, size_t limit, const char* what, std::vector<uint8_t>& bytes,
                std::string& error) {
  std::vector<uint8_t> read(limit + 1);           // before the file is open: a failed allocation leaves nothing open
  std::FILE* file = pc::open_file(path.c_str());  // a regular file only: a FIFO or device is refused
  if (file == nullptr) {
    error = path + ": cannot open: " + pc::open_failure(path.c_str(), errno);
    return false;
  }
  const size_t got = std::fread(read.data(), 1, read.size(), file);
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    error = path + ": cannot read: " + std::strerror(read_errno);
    return false;
  }
  if (got > limit) {
    error = path + ": is more than " + std::to_string(limit) + " bytes, longer than any " + what + " can be";
    return false;
  }
  read.resize(got);
  bytes = std::move(read);
  return true;
}

bool read_picture_file(const std::string& path, tools::PictureFormat format, tools::PictureFile& picture,
                       std::string& error) {
  std::vector<uint8_t> bytes;
  const std::string what = std::string(tools::picture_format_name(format)) + " file";
  if (!read_input(path, PICTURE_FILE_MAX, what.c_str(), bytes, error)) return false;
  std::string why;
  if (!tools::parse_picture(format, bytes.data(), bytes.size(), &picture, &why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

// The colour table the video BIOS loads for mode 0x13: what a picture
// without a palette of its own shows in until a program sets one.
tools::Palette6 mode_13_palette() {
  pc::reset_machine();
  set_video_mode(pc::MODE_256_COLOUR);
  tools::Palette6 palette{};
  get_palette(palette.data());
  return palette;
}

// The --palette colours, or else the mode 0x13 table.
tools::Palette6 palette_for(const Request& request) { return request.palette ? *request.palette : mode_13_palette(); }

bool read_png(const std::string& path, host::IndexedImage& image, std::string& error) {
  return host::read_indexed_png(path, &image, &error);
}

// ---- The conversions ---------------------------------------------------------

bool psf_to_tf8(const Request& request, Output& output, std::string& error) {
  return tools::psf_to_tf8(request.in, output.bytes, error);
}

bool picture_to_png(const Request& request, Output& output, std::string& error) {
  const tools::PictureFormat format = picture_format_of(request.in);
  tools::PictureFile picture;
  if (!read_picture_file(request.in, format, picture, error)) return false;
  const tools::Palette6 fallback = picture.has_palette ? tools::Palette6{} : palette_for(request);
  std::string why;
  if (!tools::picture_to_png_image(format, picture, fallback, &output.image, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  output.is_png = true;
  return true;
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Where the command that prepares a PNG puts its result: IN-256.png beside IN.
std::string prepared_name(const std::string& in) {
  std::filesystem::path path(in);
  return (path.parent_path() / (path.stem().string() + "-256.png")).string();
}

// A grey or RGB(A) PNG, or any PNG with --palette, as an indexed picture:
// mapped to the palette's nearest colours, or given its own colours when
// there are few enough.
bool colours_to_indexed(const Request& request, host::IndexedImage& image, std::string& error) {
  tools::RgbaPicture picture;
  if (!tools::read_png_rgba(request.in, PICTURE_FILE_MAX, &picture, &error)) return false;
  tools::Palette6 palette{};
  if (request.palette) {
    palette = *request.palette;
    image.indices = tools::map_to_palette(picture, palette);
  } else {
    size_t colours = 0;
    if (!tools::own_colours(picture, &image.indices, &palette, &colours)) {
      const std::string prepared = prepared_name(request.in);
      error = request.in + ": has " + std::to_string(colours) + " colours, more than a picture file can hold (" +
              (tools::has_transparent_pixels(picture) ? "255 beside the transparent colour 0" : "256") +
              ").\nReduce it to 256 colours first, for example with pngquant (Debian package pngquant):\n"
              "  pngquant --force --output " +
              shell_quoted(prepared) + " 256 -- " + shell_quoted(request.in) + "\n  gfx-convert " +
              shell_quoted(prepared) + " " + shell_quoted(request.out) +
              "\nor map it to the colours of a palette file:\n"
              "  gfx-convert --palette FILE.TPA " +
              shell_quoted(request.in) + " " + shell_quoted(request.out);
      return false;
    }
  }
  image.width = picture.width;
  image.height = picture.height;
  image.palette = tools::widen_palette(palette);
  return true;
}

bool png_to_picture(const Request& request, Output& output, std::string& error) {
  const tools::PictureFormat format = picture_format_of(request.out);
  host::IndexedImage image;
  // A file that cannot be read now goes to the palette PNG reader, which
  // says why; taking the colour reader would renumber a palette PNG's colours.
  if (request.palette || !tools::png_is_indexed(request.in).value_or(true)) {
    if (!colours_to_indexed(request, image, error)) return false;
  } else {
    if (!read_png(request.in, image, error)) return false;
    // Pixels of the palette's see-through entries become the keyed colour 0.
    for (uint8_t& index : image.indices) {
      if (image.alpha[index] < tools::OPAQUE_FROM) index = tools::TRANSPARENT_INDEX;
    }
  }
  tools::PictureFile picture;
  std::string why;
  if (!tools::picture_from_png_image(format, image, &picture, &why) ||
      !tools::build_picture(format, picture, &output.bytes, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  return true;
}

bool tf8_to_png(const Request& request, Output& output, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!read_input(request.in, PICTURE_FILE_MAX, ".tf8 font", bytes, error)) return false;
  tools::Tf8Font font;
  std::string why;
  if (!tools::parse_tf8(bytes.data(), bytes.size(), &font, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  output.image = tools::font_to_glyph_sheet(font, palette_for(request));
  output.is_png = true;
  return true;
}

bool png_to_tf8(const Request& request, Output& output, std::string& error) {
  host::IndexedImage sheet;
  if (!read_png(request.in, sheet, error)) return false;
  tools::Tf8Font font;
  std::string why;
  if (!tools::font_from_glyph_sheet(sheet, &font, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  output.bytes = tools::build_tf8(font);
  return true;
}

const Conversion CONVERSIONS[] = {
    {{".psf", ".psf.gz", ".psfu", ".psfu.gz"},
     ".tf8",
     "Linux console font (PSF 1 or 2) to a .tf8 font",
     psf_to_tf8,
     false},
    {{".tsc", ".tim"}, ".png", "picture without a palette to a PNG (see --palette)", picture_to_png, true},
    {{".tps", ".tpi"}, ".png", "picture to a PNG with the file's palette", picture_to_png, false},
    {{".tpa"}, ".png", "palette file to a 16x16 swatch PNG", picture_to_png, false},
    {{".png"}, ".tsc", "320x200 PNG to a screen picture (its palette dropped)", png_to_picture, true},
    {{".png"}, ".tps", "320x200 PNG to a screen picture with its palette", png_to_picture, true},
    {{".png"}, ".tim", "PNG to a Sprite (its palette dropped)", png_to_picture, true},
    {{".png"}, ".tpi", "PNG to a Sprite with its palette", png_to_picture, true},
    {{".png"}, ".tpa", "a PNG's palette to a palette file (its pixels ignored)", png_to_picture, false},
    {{".tf8"}, ".png", "font to a glyph sheet", tf8_to_png, true},
    {{".png"}, ".tf8", "glyph sheet to a font", png_to_tf8, false},
};

constexpr const char* HELP_DETAILS =
    "\n"
    "Pictures and PNG:\n"
    "  A picture file becomes an 8-bit indexed (palette) PNG. From an indexed\n"
    "  PNG every pixel's index is kept exactly. A PNG palette component c\n"
    "  becomes the 6-bit c >> 2, and a 6-bit v becomes (v << 2) | (v >> 4): a\n"
    "  file made into a PNG and back is unchanged. Missing PNG palette entries\n"
    "  count as black.\n"
    "  Grey and RGB PNGs, with or without alpha, are taken too. With --palette\n"
    "  FILE.TPA each pixel becomes the nearest colour of that palette (any PNG,\n"
    "  indexed ones by their colours); without it the picture keeps its own\n"
    "  colours, numbered from 1 in the order they first appear, when it has at\n"
    "  most 255 of them (256 without transparency); one with more is refused\n"
    "  with the command that reduces it to 256 colours (pngquant). Alpha below\n"
    "  half (under 128, also from an indexed PNG's tRNS) becomes colour 0, the\n"
    "  colour keyed drawing leaves out; opaque pixels of such a picture never\n"
    "  take colour 0.\n"
    "  TSC, TPS  exactly 320x200.\n"
    "  TIM, TPI  any width and height of 1 or more whose file, 4 + width x height\n"
    "            bytes (+ 768 for TPI), stays within 65535 bytes, the most the\n"
    "            loaders read; PNG sides are at most 16384.\n"
    "  TPA       to PNG a 16x16 swatch (pixel y*16+x shows colour y*16+x); from\n"
    "            PNG only the palette is taken.\n"
    "  TSC and TIM carry no palette: their PNG gets the colour table the video\n"
    "  BIOS sets for mode 0x13, or the palette of --palette FILE.TPA. Going to\n"
    "  TSC or TIM, the PNG's palette is dropped.\n"
    "  Every input file must be exactly as long as its format (and header)\n"
    "  says, and palette components above 63 are refused: nothing is dropped\n"
    "  or changed without saying so.\n"
    "\n"
    "Fonts and glyph sheets:\n"
    "  A glyph sheet is a PNG of 16x16 cells of WxH pixels, glyph k in column\n"
    "  k % 16 and row k / 16. Each pixel's index is the glyph byte itself\n"
    "  (0 background, 1 the usual ink, other values kept as they are), so a\n"
    "  font made into a sheet and back is unchanged. The sheet's palette has\n"
    "  0 black and 1 white, the other entries from the mode 0x13 table (or\n"
    "  --palette). From a sheet, W = width / 16 and H = height / 16: both\n"
    "  sides must be multiples of 16 and W x H at most 255.\n"
    "\n"
    "Options:\n"
    "  --palette FILE.TPA  the colours for a TSC, TIM or .tf8 made into a PNG, or\n"
    "                      the colours a PNG is mapped to for TSC, TPS, TIM, TPI\n"
    "                      (TPS and TPI then carry FILE.TPA's palette)\n"
    "  -h, --help          this text\n"
    "  --version           the version\n";

bool has_extension(const std::string& path, const char* extension) {
  const std::string name = lower(std::filesystem::path(path).filename().string());
  const size_t length = std::strlen(extension);
  return name.size() > length && name.compare(name.size() - length, length, extension) == 0;
}

const Conversion* find_conversion(const std::string& in, const std::string& out) {
  for (const Conversion& conversion : CONVERSIONS) {
    if (!has_extension(out, conversion.out_extension)) continue;
    for (const char* extension : conversion.in_extensions) {
      if (has_extension(in, extension)) return &conversion;
    }
  }
  return nullptr;
}

void print_usage(std::FILE* stream) {
  std::fprintf(stream,
               "usage: gfx-convert IN OUT\n"
               "       gfx-convert --palette FILE.TPA IN OUT\n"
               "Converts IN into OUT, the conversion chosen by the file names' extensions\n"
               "(case ignored). OUT is replaced only when the conversion succeeds.\n\n"
               "Conversions:\n");
  for (const Conversion& conversion : CONVERSIONS) {
    std::string ins;
    for (const char* extension : conversion.in_extensions) ins += (ins.empty() ? "" : " ") + std::string(extension);
    std::fprintf(stream, "  %-27s -> %-5s %s\n", ins.c_str(), conversion.out_extension, conversion.description);
  }
  std::fputs(HELP_DETAILS, stream);
  std::fprintf(stream,
               "\n"
               "Input limits:\n"
               "  A PNG's and a console font's sizes are taken from their headers and\n"
               "  checked before anything else of them is decoded. A PNG read by its\n"
               "  indices has at most %llu pixels (64 Mi, as 8192x8192) and sides of\n"
               "  at most %d; one read by its colours (grey, RGB, or any with --palette)\n"
               "  at most %zu pixels, the most a picture file holds. A console font\n"
               "  takes at most %zu MiB once unpacked, picture files and .tf8 fonts at\n"
               "  most %zu bytes.\n",
               static_cast<unsigned long long>(host::MAX_PNG_PIXELS), host::MAX_PNG_SIDE, PICTURE_FILE_MAX,
               tools::PSF_MAX_BYTES >> 20, PICTURE_FILE_MAX);
  std::fprintf(stream,
               "\nExit status: 0 on success, 1 when an input is bad or OUT cannot be written,\n"
               "2 on bad usage.\n");
}

// Writes OUT whole or not at all (pc::NewFile): a folder, FIFO or device
// there is refused and left as it is, a link replaced, never followed.
bool write_output(const std::string& out, const Output& output, std::string& error) {
  if (output.is_png) {
    return host::write_indexed_png(out, output.image.width, output.image.height, output.image.indices.data(),
                                   output.image.palette, &error);
  }
  std::string failure;
  if (pc::write_whole_file(out, output.bytes.data(), output.bytes.size(), &failure)) return true;
  error = out + ": " + failure;
  return false;
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "gfx-convert: %s\nusage: gfx-convert [--palette FILE.TPA] IN OUT (see --help)\n",
               message.c_str());
  return EXIT_USAGE;
}

}  // namespace

static int run_convert(int argc, char** argv) {
  std::vector<std::string> paths;
  std::optional<std::string> palette_path;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_done && (argument == "--help" || argument == "-h")) {
      print_usage(stdout);
      return 0;
    }
    if (!options_done && argument == "--version") {
      std::printf("gfx-convert %s\n%s\n", GUIDE_VERSION, GUIDE_LICENCE_LINE);
      return 0;
    }
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && (argument == "--palette" || argument.rfind("--palette=", 0) == 0)) {
      if (palette_path) return usage_error("--palette given twice");
      if (argument == "--palette") {
        if (i + 1 >= argc) return usage_error("--palette needs a FILE.TPA");
        palette_path = argv[++i];
      } else {
        palette_path = argument.substr(std::strlen("--palette="));
      }
      if (palette_path->empty()) return usage_error("--palette needs a FILE.TPA");
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      return usage_error("unknown option " + argument);
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 2) {
    return usage_error("expected IN and OUT, got " + std::to_string(paths.size()) + " argument" +
                       (paths.size() == 1 ? "" : "s"));
  }
  Request request;
  request.in = paths[0];
  request.out = paths[1];
  const Conversion* conversion = find_conversion(request.in, request.out);
  if (conversion == nullptr) {
    std::fprintf(stderr, "gfx-convert: no conversion from %s to %s (see --help)\n", request.in.c_str(),
                 request.out.c_str());
    return EXIT_USAGE;
  }
  if (palette_path && !conversion->takes_palette) {
    return usage_error("--palette means nothing for " + request.in + " -> " + request.out +
                       " (only for TSC, TIM and .tf8 to PNG, and PNG to TSC, TPS, TIM or TPI)");
  }
  if (palette_path && !has_extension(*palette_path, ".tpa")) {
    return usage_error("--palette takes a .tpa file, not " + *palette_path);
  }

  std::string error;
  if (palette_path) {
    tools::PictureFile palette;
    if (!read_picture_file(*palette_path, tools::PictureFormat::TPA, palette, error)) {
      std::fprintf(stderr, "gfx-convert: %s\n", error.c_str());
      return EXIT_BAD_INPUT;
    }
    request.palette = palette.palette;
  }
  Output output;
  if (!conversion->convert(request, output, error) || !write_output(request.out, output, error)) {
    std::fprintf(stderr, "gfx-convert: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  return 0;
}

int main(int argc, char** argv) { return tools::guarded_main("gfx-convert", run_convert, argc, argv); }
