// gif_frames.h - an animated GIF decoded by giflib as a viewer shows it:
// frame by frame, each composed over the ones before it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
  std::vector<uint8_t> indices;                  // the whole picture after this frame, width * height colour indices
  std::vector<uint8_t> rgb;                      // ... as red, green, blue, each pixel in the table it was drawn with
  std::array<uint8_t, 768> colours{};            // this frame's colour table (its own, else the global one), 8-bit
  bool own_colours = false;                      // the frame carries a colour table of its own
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle it draws
  int delay_cs = 0;                              // its delay in hundredths of a second
};

struct GifMovie {
  int width = 0, height = 0;
  bool loops = false;  // a NETSCAPE2.0 extension is there
  std::vector<GifFrame> frames;
  int total_cs() const;
};

// Decodes a file; false with a reason in *error when giflib refuses it.
bool decode_gif(const std::string& path, GifMovie* movie, std::string* error);
