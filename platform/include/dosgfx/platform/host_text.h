// host_text.h - text a program hands to its host beside the picture: what
// the picture shows, and lines that have just come onto it. A host that can
// give text to a reader (the web page: the picture's accessible name and a
// polite live region that a screen reader reads out) uses it; the window
// and headless hosts show only the picture and pass it over.
//
// The text is UTF-8 and the host's own copy once handed over; handing
// over is no poll point and never waits.
#pragma once

#include <cstdint>
#include <string_view>

namespace dosgfx::pc {

enum class HostText : uint8_t {
  PictureName = 1,   // what the picture shows now, until the next name ("" for none)
  Announcement = 2,  // lines that just came onto the picture, read out once; "" when they went again
};

// Hands text of that kind to the attached host (Host::text, machine.h).
void hand_text_to_host(HostText kind, std::string_view utf8);

}  // namespace dosgfx::pc
