// letterbox.h - where the picture lies in a window of any size, and which
// picture pixel a point of the window is over. Plain arithmetic, no window
// system: the window host uses it to draw and to map the pointer.
//
// The picture keeps its look whatever the window's size: as large as fits,
// centred, black bars filling the rest. With the 4:3 look a VGA monitor
// gives, the 16:10 pictures (320x200, 640x400) show each pixel 1.2 times as
// tall as it is wide, since the monitor spreads their lines over the same
// 4:3 tube as the 480 lines of 640x480, whose pixels are square.
#pragma once

namespace dosgfx::host {

enum class Aspect {
  Vga,     // the 4:3 look of a VGA monitor (the default)
  Square,  // every picture pixel square
};

// A rectangle of output pixels.
struct Box {
  int x = 0, y = 0;  // top left corner
  int w = 0, h = 0;  // size
  bool operator==(const Box&) const = default;
};

// How a picture pixel shows: height : width as the fraction tall / wide
// (6/5 for 16:10 pictures with the 4:3 look, 1/1 otherwise).
struct PixelShape {
  int tall = 1;
  int wide = 1;
};
PixelShape pixel_shape(int picture_w, int picture_h, Aspect aspect);

// The picture's size in square display units (320x200 with the 4:3 look:
// 320x240), rounded to whole units. Zero sizes give zero.
Box display_size(int picture_w, int picture_h, Aspect aspect);

// The largest box of the picture's display shape that fits an output of
// output_w x output_h, centred (an odd pixel left over goes to the right or
// bottom bar). An empty box for empty sizes.
Box letterbox(int output_w, int output_h, int picture_w, int picture_h, Aspect aspect);

// The picture pixel under output pixel (out_x, out_y) of a picture shown in
// box: a point outside the picture gives the nearest edge pixel. Returns
// whether the point lies on the picture itself (not on a bar or beyond).
// With an empty box or picture: (0, 0) and false.
bool picture_pixel_at(const Box& box, int picture_w, int picture_h, int out_x, int out_y, int* x, int* y);

}  // namespace dosgfx::host
