// case_names.h - parameterised test cases printed by their names.
//
// GoogleTest prints a parameter it has no printer for as its raw bytes
// ("16-byte object <00-0B 16-08 ...>"), pointers and all, so the names ctest
// lists would read as noise and change from build to build. A test file
// says `using test_support::PrintTo;` in the namespace of its case records,
// and every record with a `name` prints as that name; a record without one
// gets a PrintTo of its own beside it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace test_support {

template <typename Case>
requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A program's name as a test name: "gfx-convert" -> "GfxConvert".
inline std::string camel_case_name(std::string_view program) {
  std::string name;
  bool upper = true;
  for (const char c : program) {
    if (c == '-') {
      upper = true;
      continue;
    }
    name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return name;
}

}  // namespace test_support
