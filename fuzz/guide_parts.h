// guide_parts.h - how one fuzz input carries the guide's twelve data files
// and what the user does once the guide has started.
//
//   bytes 0-1  missing mask, little-endian: bit i set = file i is absent
//   byte 2     four actions, two bits each, low bits first:
//              0 none, 1 help popup at the point below, 2 page forward, 3 page back
//   bytes 3-4  the popup's point: x = byte 3 * 319 / 255, y = byte 4 * 199 / 255
//   byte 5     how a popup is dismissed: bit 0 set = a key without a
//              character (0, then a scan code), clear = a plain key
//   then       the files in start-up order, separated by PART_SEPARATOR;
//              a file for which the input has no part is absent
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <dosgfx/app/data_files.h>

namespace fuzz {

inline constexpr const auto& GUIDE_FILES = dosgfx::DATA_FILES;  // in the order the guide reads them
inline constexpr size_t GUIDE_FILE_COUNT = std::size(GUIDE_FILES);
inline constexpr std::string_view PART_SEPARATOR = "\nPART\n";
inline constexpr size_t GUIDE_HEADER_BYTES = 6;

struct GuideInput {
  uint16_t missing = 0;                 // bit i: file i absent
  uint8_t actions = 0;                  // four two-bit actions
  int popup_x = 0, popup_y = 0;         // screen pixels
  bool scan_key = false;                // popups dismissed by a key without a character
  std::vector<std::string_view> parts;  // at most GUIDE_FILE_COUNT
};

// Splits an input as described above; a short header reads as zeros.
inline GuideInput split_guide_input(const uint8_t* data, size_t size) {
  GuideInput input;
  uint8_t header[GUIDE_HEADER_BYTES] = {};
  const size_t header_bytes = size < GUIDE_HEADER_BYTES ? size : GUIDE_HEADER_BYTES;
  for (size_t i = 0; i < header_bytes; ++i) header[i] = data[i];
  input.missing = static_cast<uint16_t>(header[0] | header[1] << 8);
  input.actions = header[2];
  input.popup_x = header[3] * 319 / 255;
  input.popup_y = header[4] * 199 / 255;
  input.scan_key = (header[5] & 1) != 0;
  if (size <= GUIDE_HEADER_BYTES) return input;
  std::string_view rest(reinterpret_cast<const char*>(data) + GUIDE_HEADER_BYTES, size - GUIDE_HEADER_BYTES);
  while (input.parts.size() < GUIDE_FILE_COUNT) {
    const size_t end = rest.find(PART_SEPARATOR);
    input.parts.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + PART_SEPARATOR.size());
  }
  return input;
}

}  // namespace fuzz
