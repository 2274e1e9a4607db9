// picture_loaders_fuzz - one input as a file of each of the five picture
// formats, through its loader and both of its show operations.
//
// A loader promises a block its show operation can use whole (TPS at least
// 64768 bytes, TIM and TPI every pixel and palette byte their header
// promises) or null; the blocks are allocated to size, so a show operation
// that reads past what a loader handed out is an AddressSanitizer report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <dosgfx/gfx/picture_file.h>

#include "fuzz_support.h"

using namespace dosgfx;

namespace {

// Where the Sprites are drawn: the corner, and one that wraps the window.
constexpr int16_t SPRITE_X[] = {0, 300};
constexpr int16_t SPRITE_Y[] = {0, 190};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_machine();
  for (const char* name : {"F.TPS", "F.TPI", "F.TIM", "F.TSC", "F.TPA"}) fuzz::write_input(name, data, size);
  const std::string base = fuzz::scratch_path("F");  // the loaders add the extension
  // Draw modes 0..7 (6 and 7 draw nothing for a Sprite), chosen by the input.
  const uint16_t mode = size > 4 ? data[4] % 8 : 0;

  uint8_t* tps = load_tps(base.c_str());
  fuzz::require(tps != nullptr || size == 0 || size > PICTURE_FILE_MAX, "load_tps refused a usable file");
  show_tps(tps);
  show_tps_unchained(tps);
  free_picture(tps);

  uint8_t* tpi = load_tpi(base.c_str());
  uint8_t* tim = load_tim(base.c_str());
  for (size_t i = 0; i < 2; ++i) {
    show_tpi(SPRITE_X[i], SPRITE_Y[i], tpi, mode);
    show_tpi_unchained(SPRITE_X[i], SPRITE_Y[i], tpi, mode);
    show_tim(SPRITE_X[i], SPRITE_Y[i], tim, mode);
    show_tim_unchained(SPRITE_X[i], SPRITE_Y[i], tim, mode);
  }
  free_picture(tpi);
  free_picture(tim);

  uint8_t* tsc = load_tsc(base.c_str());
  fuzz::require(tsc != nullptr, "load_tsc gave no block");
  show_tsc(tsc);
  show_tsc_unchained(tsc);
  free_picture(tsc);

  uint8_t* tpa = load_tpa(base.c_str());
  fuzz::require(tpa != nullptr, "load_tpa gave no block");
  show_tpa(tpa);
  show_tpa_unchained(tpa);
  free_picture(tpa);
  return 0;
}
