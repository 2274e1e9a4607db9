// letterbox.cpp - fitting the picture into the window and mapping points
// back to picture pixels, in 64-bit integers so that no window size can
// overflow and the same point always lands on the same pixel.
#include <algorithm>
#include <cstdint>

#include <dosgfx/host/letterbox.h>

namespace dosgfx::host {
namespace {

// A 16:10 picture fills a 4:3 tube with pixels 6/5 as tall as wide.
constexpr PixelShape VGA_16_BY_10 = {6, 5};

bool is_16_by_10(int w, int h) { return int64_t{w} * 10 == int64_t{h} * 16; }

int64_t rounded_ratio(int64_t numerator, int64_t denominator) { return (numerator + denominator / 2) / denominator; }

}  // namespace

PixelShape pixel_shape(int picture_w, int picture_h, Aspect aspect) {
  if (aspect == Aspect::Vga && picture_w > 0 && picture_h > 0 && is_16_by_10(picture_w, picture_h)) return VGA_16_BY_10;
  return PixelShape{};
}

Box display_size(int picture_w, int picture_h, Aspect aspect) {
  if (picture_w <= 0 || picture_h <= 0) return Box{};
  const PixelShape shape = pixel_shape(picture_w, picture_h, aspect);
  return Box{0, 0, picture_w, static_cast<int>(rounded_ratio(int64_t{picture_h} * shape.tall, shape.wide))};
}

Box letterbox(int output_w, int output_h, int picture_w, int picture_h, Aspect aspect) {
  if (output_w <= 0 || output_h <= 0 || picture_w <= 0 || picture_h <= 0) return Box{};
  // The display shape as an exact fraction: picture_w * wide across,
  // picture_h * tall down.
  const PixelShape shape = pixel_shape(picture_w, picture_h, aspect);
  const int64_t across = int64_t{picture_w} * shape.wide;
  const int64_t down = int64_t{picture_h} * shape.tall;
  int64_t w = output_w, h = output_h;
  if (int64_t{output_w} * down <= int64_t{output_h} * across) {
    h = std::clamp<int64_t>(rounded_ratio(int64_t{output_w} * down, across), 1, output_h);  // bars above and below
  } else {
    w = std::clamp<int64_t>(rounded_ratio(int64_t{output_h} * across, down), 1, output_w);  // bars left and right
  }
  return Box{static_cast<int>((output_w - w) / 2), static_cast<int>((output_h - h) / 2), static_cast<int>(w),
             static_cast<int>(h)};
}

bool picture_pixel_at(const Box& box, int picture_w, int picture_h, int out_x, int out_y, int* x, int* y) {
  *x = 0;
  *y = 0;
  if (box.w <= 0 || box.h <= 0 || picture_w <= 0 || picture_h <= 0) return false;
  const int64_t dx = int64_t{out_x} - box.x, dy = int64_t{out_y} - box.y;
  const bool inside = dx >= 0 && dx < box.w && dy >= 0 && dy < box.h;
  // Clamp first: a point beyond the picture maps to the edge, and the
  // products below stay small.
  const int64_t cx = std::clamp<int64_t>(dx, 0, box.w - 1), cy = std::clamp<int64_t>(dy, 0, box.h - 1);
  *x = static_cast<int>(cx * picture_w / box.w);
  *y = static_cast<int>(cy * picture_h / box.h);
  return inside;
}

}  // namespace dosgfx::host
