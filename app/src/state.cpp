// state.cpp - the one instance of the guide's state.
#include <cstdlib>

#include <dosgfx/app/state.h>

namespace dosgfx {

AppState app_state;

// The blocks the start-up allocated are released, even where a test has
// pointed the buffers at storage of its own (tests run the guide more than
// once in one process).
void reset_app() {
  for (uint8_t* block : app_state.owned_blocks) std::free(block);
  app_state = AppState{};
}

}  // namespace dosgfx
