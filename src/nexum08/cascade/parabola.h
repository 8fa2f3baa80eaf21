// The parabola through three points, the cascade's three-point interpolation.
#pragma once

namespace kv {

// The parabola through (x1, y1), (x2, y2), (x3, y3), at x.
inline double parabola(double x, double x1, double y1, double x2, double y2, double x3, double y3) {
  return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) +
         y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
         y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
}

}  // namespace kv
