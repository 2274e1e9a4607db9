// show_picture_file_fuzz - one input as a file under every name whose last
// three characters choose a format (upper and lower case, with and without
// a dot), through show_picture_file, with a sprite_load_buffer of 65535
// bytes and then with one too small for most Sprites. The buffers are
// allocated to size, so a read past either is an AddressSanitizer report.
#include <cstdint>
#include <string>
#include <vector>

#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/platform/machine.h>

#include "fuzz_support.h"

using namespace dosgfx;

namespace {

constexpr const char* NAMES[] = {"F.TSC", "F.tps", "F.TPA", "F.tim", "F.TPI", "FTPS", "F.TXT"};
constexpr size_t SMALL_BUFFER = 1000;  // a Sprite of 996 pixels at most

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_machine();
  for (const char* name : NAMES) fuzz::write_input(name, data, size);
  for (size_t buffer_size : {PICTURE_FILE_MAX, SMALL_BUFFER}) {
    std::vector<uint8_t> buffer(buffer_size);
    set_sprite_load_buffer(buffer.data(), buffer.size());
    for (const char* name : NAMES) {
      try {
        show_picture_file(fuzz::scratch_path(name).c_str());
      } catch (const pc::ProgramExit&) {
        fuzz::require(false, "show_picture_file ended the program for a file that is there");
      }
    }
    set_sprite_load_buffer(nullptr, 0);
  }
  return 0;
}
