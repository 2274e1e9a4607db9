// library.cpp - the reset of the whole library.
#include <dosgfx/dosgfx.h>

namespace dosgfx {

void reset_library() {
  pc::reset_machine();
  reset_raster();
  reset_gfx();
  reset_text();
}

}  // namespace dosgfx
