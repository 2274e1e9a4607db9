// pixel_line.inl - the line walk shared by draw_line and draw_line_unchained.
#pragma once

namespace dosgfx {

template <typename Plot>
void walk_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Plot&& plot) {
  // Set-up once: directions, major axis and the two error increments.
  const int16_t sx = x2 >= x1 ? 1 : -1;
  const int16_t sy = y2 >= y1 ? 1 : -1;
  const int adx = x2 >= x1 ? x2 - x1 : x1 - x2;
  const int ady = y2 >= y1 ? y2 - y1 : y1 - y2;
  const bool x_major = adx >= ady;
  const int major = x_major ? adx : ady;
  const int minor = x_major ? ady : adx;
  const int straight = 2 * minor;
  const int diagonal = 2 * minor - 2 * major;
  // The major step moves one coordinate; the minor step the other.
  const int16_t major_dx = x_major ? sx : 0, major_dy = x_major ? 0 : sy;
  const int16_t minor_dx = x_major ? 0 : sx, minor_dy = x_major ? sy : 0;
  int e = 2 * minor - major;
  int16_t x = x1, y = y1;
  for (int n = major + 1; n > 0; --n) {
    plot(x, y);
    x = static_cast<int16_t>(x + major_dx);
    y = static_cast<int16_t>(y + major_dy);
    if (e >= 0) {
      x = static_cast<int16_t>(x + minor_dx);
      y = static_cast<int16_t>(y + minor_dy);
      e += diagonal;
    } else {
      e += straight;
    }
  }
}

}  // namespace dosgfx
