// script_fuzz - one input as a headless-host script through
// host::parse_script. A script it accepts must keep its commands in order
// of time and end no earlier than its last command; one it refuses must
// say which line is wrong.
#include <cstdint>
#include <string>
#include <string_view>

#include <dosgfx/host/headless_host.h>

#include "fuzz_support.h"

using namespace dosgfx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Script script;
  std::string error;
  if (!host::parse_script(text, "fuzz.script", fuzz::scratch_dir(), &script, &error)) {
    fuzz::require(error.rfind("fuzz.script:", 0) == 0, "a refused script without the name and line");
    return 0;
  }
  uint64_t previous = 0;
  for (const host::ScriptCommand& command : script.commands) {
    fuzz::require(command.at_us >= previous, "script commands out of time order");
    fuzz::require(command.at_us <= script.end_us, "a script command after the script's end");
    previous = command.at_us;
  }
  return 0;
}
