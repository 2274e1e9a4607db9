// gfx-convert IN OUT - converts a file into one of our data formats, the
// conversion chosen by the two file names' extensions.
//
// Each conversion is one entry of CONVERSIONS: the input extensions it
// takes, the output extension it makes, and a function from the input path
// to the output bytes. The output is written to a temporary file beside OUT
// and renamed over it only once complete, so a failed conversion leaves
// nothing behind and never a half-written OUT.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/common/psf.h"

namespace {

constexpr int EXIT_BAD_INPUT = 1;  // the input could not be read or converted, or OUT not written
constexpr int EXIT_USAGE = 2;

using Converter = bool (*)(const std::string& in, std::vector<uint8_t>& out, std::string& error);

struct Conversion {
  std::initializer_list<const char*> in_extensions;  // lower case, the dot included
  const char* out_extension;
  const char* description;  // for --help
  Converter convert;
};

const Conversion CONVERSIONS[] = {
    {{".psf", ".psf.gz", ".psfu", ".psfu.gz"},
     ".tf8",
     "Linux console font (PSF 1 or 2) to a .tf8 font",
     tools::psf_to_tf8},
};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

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
               "Converts IN into OUT, the conversion chosen by the file names' extensions.\n"
               "OUT is replaced only when the conversion succeeds.\n\n"
               "Conversions:\n");
  for (const Conversion& conversion : CONVERSIONS) {
    std::string ins;
    for (const char* extension : conversion.in_extensions) ins += (ins.empty() ? "" : " ") + std::string(extension);
    std::fprintf(stream, "  %s -> %s   %s\n", ins.c_str(), conversion.out_extension, conversion.description);
  }
  std::fprintf(stream,
               "\nExit status: 0 on success, 1 when the input is bad or OUT cannot be written,\n"
               "2 on bad usage.\n");
}

// Writes bytes to a new temporary file beside out, then renames it to out.
bool write_atomically(const std::string& out, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::filesystem::path target(out);
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  std::string temp = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = out + ": cannot create a temporary file in " + directory.string() + ": " + std::strerror(errno);
    return false;
  }
  temp = name.data();
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = out + ": cannot write: " + std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; a data file is as readable as any other.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  if (close(fd) != 0) {
    error = out + ": cannot write: " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), out.c_str()) != 0) {
    error = out + ": cannot replace: " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!options_done && (argument == "--help" || argument == "-h")) {
      print_usage(stdout);
      return 0;
    }
    if (!options_done && argument == "--") {
      options_done = true;
    } else if (!options_done && argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "gfx-convert: unknown option %s\n", argument.c_str());
      print_usage(stderr);
      return EXIT_USAGE;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "gfx-convert: expected IN and OUT, got %zu argument%s\n", paths.size(),
                 paths.size() == 1 ? "" : "s");
    print_usage(stderr);
    return EXIT_USAGE;
  }
  const std::string& in = paths[0];
  const std::string& out = paths[1];
  const Conversion* conversion = find_conversion(in, out);
  if (conversion == nullptr) {
    std::fprintf(stderr, "gfx-convert: no conversion from %s to %s (see --help)\n", in.c_str(), out.c_str());
    return EXIT_USAGE;
  }

  std::vector<uint8_t> bytes;
  std::string error;
  if (!conversion->convert(in, bytes, error) || !write_atomically(out, bytes, error)) {
    std::fprintf(stderr, "gfx-convert: %s\n", error.c_str());
    return EXIT_BAD_INPUT;
  }
  return 0;
}
