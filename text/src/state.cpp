// state.cpp - the one instance of the text floor's state.
#include <cstdlib>

#include <dosgfx/text/state.h>

namespace dosgfx {

TextState text_state;

void reset_text() {
  std::free(text_state.owned_table);
  text_state = TextState{};
}

}  // namespace dosgfx
