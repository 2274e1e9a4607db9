// gfx-convert [--palette FILE.TPA] [--fit MODE] [--dither MODE] IN OUT -
// converts between our data files (the five picture formats, ".tf8" fonts)
// and 8-bit indexed PNG pictures, from any PNG, JPEG, GIF, BMP, WebP or TIFF
// image to a picture file, and from Linux console fonts to ".tf8", the
// conversion chosen by the two file names' extensions.
//
// An image becomes a picture file in three steps: fitted to the screen's
// 320x200 (image_import.h), given a palette (--palette, else the one the
// guide shows a picture of that name with when it lies in OUT's folder,
// else one made for the picture), and dithered into it (dither.h).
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

#include "common/dither.h"
#include "common/guarded_main.h"
#include "common/guide_pictures.h"
#include "common/image_import.h"
#include "common/picture_formats.h"
#include "common/png_colours.h"
#include "common/psf.h"
#include "common/tf8_font.h"

using namespace dosgfx;

namespace {

constexpr int EXIT_BAD_INPUT = 1;  // the input could not be read or converted, or OUT not written
constexpr int EXIT_USAGE = 2;

// What a conversion makes: the bytes of OUT, or a picture written as a PNG;
// and, for a TSC or TIM given a palette made for it, that palette's file.
struct Output {
  std::vector<uint8_t> bytes;
  bool is_png = false;
  host::IndexedImage image;
  std::string palette_path;  // "" when there is none to write
  std::vector<uint8_t> palette_bytes;
};

// What a conversion is given besides the paths.
struct Request {
  std::string in;
  std::string out;
  std::optional<tools::Palette6> palette;                 // --palette, already read and checked
  tools::Fit fit = tools::Fit::CONTAIN;                   // --fit
  tools::Dither dither = tools::Dither::FLOYD_STEINBERG;  // --dither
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

// A colour image, or any PNG with --palette, as an indexed picture of its
// own size: mapped to the palette, or given its own colours when there are
// few enough, else a palette made for it (the picture then dithered).
bool colours_to_indexed(const Request& request, host::IndexedImage& image, std::string& error) {
  tools::RgbaPicture picture;
  if (!tools::read_image_rgba(request.in, &picture, &error)) return false;
  tools::Palette6 palette{};
  if (request.palette) {
    palette = *request.palette;
    image.indices = tools::dither_to_palette(picture, palette, request.dither);
  } else {
    size_t colours = 0;
    if (!tools::own_colours(picture, &image.indices, &palette, &colours)) {
      std::string why;
      if (!tools::make_palette(picture, &palette, &why)) {
        error = request.in + ": " + why;
        return false;
      }
      image.indices = tools::dither_to_palette(picture, palette, request.dither);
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

// ---- Images of any size and colours to picture files -------------------------

std::string size_of(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Why an image of the header's size cannot become format under request's
// --fit, told before a pixel of it is decoded; "" when it can.
std::string image_size_problem(const Request& request, tools::PictureFormat format, const tools::ImageHeader& header) {
  const char* name = tools::picture_format_name(format);
  if (format == tools::PictureFormat::TSC || format == tools::PictureFormat::TPS) {
    if (request.fit != tools::Fit::NONE || (header.width == SCREEN_WIDTH && header.height == SCREEN_HEIGHT)) return "";
    return "is " + size_of(header.width, header.height) + "; a " + name +
           " is exactly 320x200, and --fit none keeps the size: leave out --fit none, or give --fit contain, "
           "cover or stretch, to fit it to the screen";
  }
  const std::string problem =
      tools::sprite_size_problem(format, static_cast<size_t>(header.width), static_cast<size_t>(header.height));
  if (problem.empty()) return "";
  return problem + " (a " + name + " keeps the picture's size: make it smaller first)";
}

// The palette the guide shows a picture named like OUT with, when OUT's
// folder holds it: its path in *path, or "". False with *error when the
// folder cannot be read.
bool guide_palette_for(const std::string& out, std::string* path, std::string* error) {
  path->clear();
  const std::optional<tools::GuidePicture> picture = tools::guide_picture_named(out);
  if (!picture) return true;
  return tools::entry_in_folder(std::filesystem::path(out).parent_path(), picture->palette, path, error);
}

// Where the palette made for a TSC or TIM goes: beside it, named like it,
// with ".TPA" in the case of OUT's own extension.
std::string beside_palette_path(const std::string& out) {
  std::filesystem::path path(out);
  const std::string extension = path.extension().string();
  const bool upper = !extension.empty() && std::isupper(static_cast<unsigned char>(extension.back()));
  return path.replace_extension(upper ? ".TPA" : ".tpa").string();
}

// The palette picture is mapped to, and whether it was made for it (rather
// than given): --palette, else the guide's one for OUT's name in OUT's
// folder (said on standard error), else the picture's own colours when
// there are few enough, else a palette made by median cut. own_indices are
// the indices of the own colours, which need no dithering.
bool choose_palette(const Request& request, const tools::RgbaPicture& picture, tools::Palette6& palette, bool& made,
                    std::vector<uint8_t>& own_indices, std::string& error) {
  made = false;
  if (request.palette) {
    palette = *request.palette;
    return true;
  }
  std::string guide_palette;
  if (!guide_palette_for(request.out, &guide_palette, &error)) return false;
  if (!guide_palette.empty()) {
    tools::PictureFile file;
    if (!read_picture_file(guide_palette, tools::PictureFormat::TPA, file, error)) return false;
    palette = file.palette;
    std::fprintf(stderr, "gfx-convert: %s: the guide shows this picture with %s: mapped to its colours\n",
                 request.out.c_str(), guide_palette.c_str());
    return true;
  }
  made = true;
  size_t colours = 0;
  if (tools::own_colours(picture, &own_indices, &palette, &colours)) return true;
  own_indices.clear();
  std::string why;
  if (!tools::make_palette(picture, &palette, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  return true;
}

bool image_to_picture(const Request& request, Output& output, std::string& error) {
  const tools::PictureFormat format = picture_format_of(request.out);
  tools::ImageHeader header;
  if (!tools::read_image_header(request.in, &header, &error)) return false;
  if (const std::string problem = image_size_problem(request, format, header); !problem.empty()) {
    error = request.in + ": " + problem;
    return false;
  }
  const bool screen = format == tools::PictureFormat::TSC || format == tools::PictureFormat::TPS;
  const bool fits_as_it_is = !screen || (header.width == SCREEN_WIDTH && header.height == SCREEN_HEIGHT);
  if (header.kind == tools::ImageKind::PNG && header.indexed && !request.palette && fits_as_it_is) {
    return png_to_picture(request, output, error);  // its indices, exactly
  }
  tools::RgbaPicture picture;
  if (!tools::read_image_rgba(request.in, &picture, &error)) return false;
  if (!fits_as_it_is) {
    tools::RgbaPicture fitted;
    std::string why;
    if (!tools::fit_to_screen(picture, tools::plan_fit(request.fit, picture.width, picture.height), &fitted, &why)) {
      error = request.in + ": " + why;
      return false;
    }
    picture = std::move(fitted);
  }
  tools::Palette6 palette{};
  bool made = false;
  host::IndexedImage image;
  if (!choose_palette(request, picture, palette, made, image.indices, error)) return false;
  if (image.indices.empty()) image.indices = tools::dither_to_palette(picture, palette, request.dither);
  image.width = picture.width;
  image.height = picture.height;
  image.palette = tools::widen_palette(palette);
  tools::PictureFile file;
  std::string why;
  if (!tools::picture_from_png_image(format, image, &file, &why) ||
      !tools::build_picture(format, file, &output.bytes, &why)) {
    error = request.in + ": " + why;
    return false;
  }
  if (made && !tools::picture_format_has_palette(format)) {
    tools::PictureFile palette_file;
    palette_file.has_palette = true;
    palette_file.palette = palette;
    output.palette_path = beside_palette_path(request.out);
    if (!tools::build_picture(tools::PictureFormat::TPA, palette_file, &output.palette_bytes, &why)) {
      error = request.in + ": " + why;
      return false;
    }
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

// The images other than PNG that become picture files (image_import.h).
constexpr std::initializer_list<const char*> IMAGE_EXTENSIONS = {".jpg",  ".jpeg", ".gif", ".bmp",
                                                                 ".webp", ".tif",  ".tiff"};

const Conversion CONVERSIONS[] = {
    {{".psf", ".psf.gz", ".psfu", ".psfu.gz"},
     ".tf8",
     "Linux console font (PSF 1 or 2) to a .tf8 font",
     psf_to_tf8,
     false},
    {{".tsc", ".tim"}, ".png", "picture without a palette to a PNG (see --palette)", picture_to_png, true},
    {{".tps", ".tpi"}, ".png", "picture to a PNG with the file's palette", picture_to_png, false},
    {{".tpa"}, ".png", "palette file to a 16x16 swatch PNG", picture_to_png, false},
    {{".png"}, ".tsc", "PNG to a screen picture, fitted to 320x200 (see --fit)", image_to_picture, true},
    {{".png"}, ".tps", "PNG to a screen picture with its palette, fitted", image_to_picture, true},
    {{".png"}, ".tim", "PNG to a Sprite (its palette dropped)", image_to_picture, true},
    {{".png"}, ".tpi", "PNG to a Sprite with its palette", image_to_picture, true},
    {IMAGE_EXTENSIONS, ".tsc", "image to a screen picture, fitted to 320x200", image_to_picture, true},
    {IMAGE_EXTENSIONS, ".tps", "image to a screen picture with a palette", image_to_picture, true},
    {IMAGE_EXTENSIONS, ".tim", "image to a Sprite of its size", image_to_picture, true},
    {IMAGE_EXTENSIONS, ".tpi", "image to a Sprite of its size with a palette", image_to_picture, true},
    {{".png"}, ".tpa", "a PNG's palette to a palette file (its pixels ignored)", png_to_picture, false},
    {IMAGE_EXTENSIONS, ".tpa", "a palette made for an image's colours", png_to_picture, false},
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
    "  Grey and RGB PNGs, with or without alpha, are taken too, and so are\n"
    "  JPEG, GIF, BMP, WebP and TIFF images (read with Leptonica), the format\n"
    "  told by the file's first bytes. Alpha below half (under 128, also from\n"
    "  an indexed PNG's tRNS) becomes colour 0, the colour keyed drawing\n"
    "  leaves out; opaque pixels of such a picture never take colour 0.\n"
    "\n"
    "Images to picture files:\n"
    "  1. The size. A TSC or TPS is 320x200, shown on a 4:3 screen: each pixel\n"
    "     is 1.2 times taller than wide. An image of another size is taken as\n"
    "     one of square pixels and fitted (--fit, resampled by Leptonica), so\n"
    "     that a 4:3 photo fills the screen. An image of exactly 320x200 is\n"
    "     taken as it is, in the screen's own pixels. A TIM or TPI keeps the\n"
    "     image's size.\n"
    "  2. The palette. With --palette FILE.TPA, that one. Without it, when OUT\n"
    "     is named as one of the guide's pictures (case ignored) and OUT's\n"
    "     folder holds the palette the guide shows it with (the table below),\n"
    "     that palette, said on standard error. Otherwise the image's own\n"
    "     colours when it has at most 256 (255 beside transparency), numbered\n"
    "     from 1 in the order they first appear; else a palette made for it\n"
    "     (median cut). A TPS or TPI carries the palette; for a TSC or TIM a\n"
    "     palette made for it is written beside it as a .TPA of its name.\n"
    "  3. The colours. Each pixel becomes a colour of that palette, as the\n"
    "     monitor shows it, with the error spread to its neighbours (--dither);\n"
    "     an indexed PNG that fits as it is, without --palette, keeps its\n"
    "     indices exactly.\n"
    "\n"
    "Picture files:\n"
    "  TSC, TPS  320x200.\n"
    "  TIM, TPI  any width and height of 1 or more whose file, 4 + width x height\n"
    "            bytes (+ 768 for TPI), stays within 65535 bytes, the most the\n"
    "            loaders read; PNG sides are at most 16384.\n"
    "  TPA       to PNG a 16x16 swatch (pixel y*16+x shows colour y*16+x); from\n"
    "            PNG only the palette is taken.\n"
    "  TSC and TIM carry no palette: their PNG gets the colour table the video\n"
    "  BIOS sets for mode 0x13, or the palette of --palette FILE.TPA. Going to\n"
    "  TSC or TIM, an indexed PNG's palette is dropped.\n"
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
    "                      the colours an image is mapped to for TSC, TPS, TIM,\n"
    "                      TPI (TPS and TPI then carry FILE.TPA's palette)\n"
    "  --fit MODE          how an image of another size becomes 320x200:\n"
    "                        contain  all of it, as large as fits at 4:3, centred\n"
    "                                 on black (the default: nothing is lost)\n"
    "                        cover    the whole screen at 4:3, the overhang cut\n"
    "                                 off evenly\n"
    "                        stretch  to 320x200 whatever its shape\n"
    "                        none     not at all: another size is refused\n"
    "  --dither MODE       how colours between the palette's are made:\n"
    "                        floyd-steinberg  error diffusion (the default)\n"
    "                        atkinson         less spread, flat areas stay flat\n"
    "                        none             each pixel its nearest colour\n"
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
               "       gfx-convert [--fit MODE] [--dither MODE] [--palette FILE.TPA] IMAGE PICTURE\n"
               "Converts IN into OUT, the conversion chosen by the file names' extensions\n"
               "(case ignored). OUT is replaced only when the conversion succeeds.\n\n"
               "Conversions:\n");
  for (const Conversion& conversion : CONVERSIONS) {
    std::string ins;
    for (const char* extension : conversion.in_extensions) ins += (ins.empty() ? "" : " ") + std::string(extension);
    std::fprintf(stream, "  %-27s -> %-5s %s\n", ins.c_str(), conversion.out_extension, conversion.description);
  }
  std::fputs(HELP_DETAILS, stream);
  std::fprintf(stream, "\nThe guide's pictures and the palettes it shows them with:\n");
  std::fprintf(stream, "  %-13s %s (the title)\n", TITLE_PICTURE_FILE, TITLE_PALETTE_FILE);
  for (int i = 0; i < PICTURE_COUNT; ++i) {
    std::fprintf(stream, "  %-13s %s (picture %d)\n", PICTURE_FILES[i], PICTURE_PALETTE_FILES[i], i);
  }
  std::fprintf(stream,
               "\n"
               "Input limits:\n"
               "  A PNG's and a console font's sizes are taken from their headers and\n"
               "  checked before anything else of them is decoded. A PNG read by its\n"
               "  indices has at most %llu pixels (64 Mi, as 8192x8192) and sides of\n"
               "  at most %d; an image read by its colours (grey, RGB, JPEG and the\n"
               "  others, or any with --palette) at most %zu pixels (64 Mi) in a file of\n"
               "  at most %zu MiB. A console font takes at most %zu MiB once unpacked,\n"
               "  picture files and .tf8 fonts at most %zu bytes.\n",
               static_cast<unsigned long long>(host::MAX_PNG_PIXELS), host::MAX_PNG_SIDE, tools::IMAGE_MAX_PIXELS,
               tools::IMAGE_FILE_MAX >> 20, tools::PSF_MAX_BYTES >> 20, PICTURE_FILE_MAX);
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
  // The palette made for OUT first, and taken away again (if it was not
  // there before) when OUT cannot be written.
  std::error_code ignored;
  const bool palette_was_there = !output.palette_path.empty() && std::filesystem::exists(output.palette_path, ignored);
  if (!output.palette_path.empty() &&
      !pc::write_whole_file(output.palette_path, output.palette_bytes.data(), output.palette_bytes.size(), &failure)) {
    error = output.palette_path + ": " + failure;
    return false;
  }
  if (pc::write_whole_file(out, output.bytes.data(), output.bytes.size(), &failure)) {
    if (!output.palette_path.empty()) {
      std::fprintf(stderr, "gfx-convert: %s has no palette of its own: the one made for it is in %s\n", out.c_str(),
                   output.palette_path.c_str());
    }
    return true;
  }
  if (!output.palette_path.empty() && !palette_was_there) std::filesystem::remove(output.palette_path, ignored);
  error = out + ": " + failure;
  return false;
}

int usage_error(const std::string& message) {
  std::fprintf(stderr,
               "gfx-convert: %s\nusage: gfx-convert [--palette FILE.TPA] [--fit MODE] [--dither MODE] IN OUT (see "
               "--help)\n",
               message.c_str());
  return EXIT_USAGE;
}

}  // namespace

static int run_convert(int argc, char** argv) {
  std::vector<std::string> paths;
  std::optional<std::string> palette_path;
  std::optional<std::string> fit_name;
  std::optional<std::string> dither_name;
  Request request;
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
    } else if (!options_done && (argument == "--fit" || argument.rfind("--fit=", 0) == 0)) {
      if (fit_name) return usage_error("--fit given twice");
      if (argument == "--fit" && i + 1 >= argc) return usage_error("--fit needs contain, cover, stretch or none");
      fit_name = argument == "--fit" ? std::string(argv[++i]) : argument.substr(std::strlen("--fit="));
      if (!tools::parse_fit(*fit_name, &request.fit)) {
        return usage_error("--fit takes contain, cover, stretch or none, not '" + *fit_name + "'");
      }
    } else if (!options_done && (argument == "--dither" || argument.rfind("--dither=", 0) == 0)) {
      if (dither_name) return usage_error("--dither given twice");
      if (argument == "--dither" && i + 1 >= argc) {
        return usage_error("--dither needs floyd-steinberg, atkinson or none");
      }
      dither_name = argument == "--dither" ? std::string(argv[++i]) : argument.substr(std::strlen("--dither="));
      if (!tools::parse_dither(*dither_name, &request.dither)) {
        return usage_error("--dither takes floyd-steinberg, atkinson or none, not '" + *dither_name + "'");
      }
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
  request.in = paths[0];
  request.out = paths[1];
  // A folder is told as such before its name is read for a conversion.
  std::error_code ignored;
  if (std::filesystem::is_directory(request.in, ignored)) {
    std::fprintf(stderr, "gfx-convert: %s: cannot open: is a folder, not a regular file (IN is the file to convert)\n",
                 request.in.c_str());
    return EXIT_BAD_INPUT;
  }
  if (std::filesystem::is_directory(request.out, ignored)) {
    std::fprintf(stderr, "gfx-convert: %s: is a folder, not a regular file: OUT is the file to write, for example %s\n",
                 request.out.c_str(), (std::filesystem::path(request.out) / "SCREEN.TSC").c_str());
    return EXIT_BAD_INPUT;
  }
  const Conversion* conversion = find_conversion(request.in, request.out);
  if (conversion == nullptr) {
    tools::PictureFormat out_format{};
    const std::string in_extension = extension_of(request.in);
    if (tools::picture_format_for_extension(extension_of(request.out), &out_format) &&
        !tools::picture_format_for_extension(in_extension, &out_format) && !tools::is_image_extension(in_extension) &&
        in_extension != ".tf8" && !has_extension(request.in, ".psf") && !has_extension(request.in, ".psf.gz")) {
      std::fprintf(stderr,
                   "gfx-convert: %s: %s is not an image format gfx-convert reads; it reads %s (by the extensions "
                   ".png .jpg .jpeg .gif .bmp .webp .tif .tiff)\n",
                   request.in.c_str(), in_extension.empty() ? "a name without an extension" : in_extension.c_str(),
                   tools::readable_image_kinds());
      return EXIT_USAGE;
    }
    std::fprintf(stderr, "gfx-convert: no conversion from %s to %s (see --help)\n", request.in.c_str(),
                 request.out.c_str());
    return EXIT_USAGE;
  }
  if ((fit_name || dither_name) && conversion->convert != image_to_picture) {
    return usage_error(std::string(fit_name ? "--fit" : "--dither") + " means nothing for " + request.in + " -> " +
                       request.out + " (only for an image to TSC, TPS, TIM or TPI)");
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
