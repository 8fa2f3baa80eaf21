#include "common/interp.h"

#include <cmath>

#include "common/array.h"
#include "common/bisect.h"
#include "common/messages.h"

namespace kv {

namespace {

template <class T>
T interpolate(T x, const T* xs, const T* ys, int n, int mode) {
  if (n < 2) kv_printf_err(70, "kv_interpolate: bad binary_search. This should not happen.\n");
  if (x < xs[0]) {
    switch (mode) {
      case 0: return T(0);
      case 1: return ys[0];
      case 255: kv_printf_err(70, "kv_interpolate: lower bound exceeded.\n");
      default: return ys[0] + (ys[1] - ys[0]) * (x - xs[0]) / (xs[1] - xs[0]);
    }
  }
  if (x > xs[n - 1]) {
    switch (mode) {
      case 0: return T(0);
      case 1: return ys[n - 1];
      case 255: kv_printf_err(70, "kv_interpolate: upper bound exceeded.\n");
      default:
        return ys[n - 2] + (ys[n - 1] - ys[n - 2]) * (x - xs[n - 2]) / (xs[n - 1] - xs[n - 2]);
    }
  }
  int lo = 0, hi = n - 1;
  bisect(lo, hi, [&](int m) { return !(x > xs[m]); });
  return ys[lo] + (ys[lo + 1] - ys[lo]) * (x - xs[lo]) / (xs[lo + 1] - xs[lo]);
}

}  // namespace

double kv_interpolate(float x, const float* xs, const float* ys, int n, int mode) {
  return static_cast<double>(interpolate<float>(x, xs, ys, n, mode));
}
double kv_interpolate_d(double x, const double* xs, const double* ys, int n, int mode) {
  return interpolate<double>(x, xs, ys, n, mode);
}

double fquint(const double& x, const double* rx, const double* ry, const int& n) {
  if (n < 3) array_bound_error("rx", 1, 3, 1, n);
  int i;
  if (x <= rx[0]) {
    i = 1;
  } else if (x >= rx[n - 2] || x != x) {
    // Not a number brackets like the top of the table, whose last three
    // points the quadratic then takes.
    i = n - 2;
  } else {
    int ihi;
    bracket(x, rx, n, i, ihi);
  }
  const double x1 = rx[i - 1], x2 = rx[i], x3 = rx[i + 1];
  const double y1 = ry[i - 1], y2 = ry[i], y3 = ry[i + 1];
  return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) +
         y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
         y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
}

double fquint_inverse(const double& y, const double* rx, const double* ry, const int& n) {
  if (!(n >= 3 && y > ry[n - 1])) return fquint(y, ry, rx, n);
  // The quadratic through the last three points, about its last point:
  // ry[n-1] + g s + b s^2 with s = x - rx[n-1], g its slope there.
  const double x1 = rx[n - 3], x2 = rx[n - 2], x3 = rx[n - 1];
  const double c0 = (ry[n - 2] - ry[n - 3]) / (x2 - x1), c1 = (ry[n - 1] - ry[n - 2]) / (x3 - x2);
  const double b = (c1 - c0) / (x3 - x1);
  const double g = c1 + b * (x3 - x2);
  const double w = y - ry[n - 1];
  // The root on the rising side; past the top of a quadratic that turns
  // down, the top itself; a table that does not rise at its end, its end.
  if (!(g > 0.0)) return x3;
  const double disc = g * g + 4.0 * b * w;
  if (disc < 0.0) return x3 - g / (2.0 * b);
  return x3 + 2.0 * w / (g + std::sqrt(disc));
}

float cspline(float x, float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3) {
  const float t = (x - x1) / (x2 - x1);
  const float m1 = ((y1 - y0) / (x1 - x0) + (y2 - y1) / (x2 - x1)) / 2.0f;
  const float m2 = ((y2 - y1) / (x2 - x1) + (y3 - y2) / (x3 - x2)) / 2.0f;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + (t3 - 2.0f * t2 + t) * m1 + (3.0f * t2 - 2.0f * t3) * y2 +
         (t3 - t2) * m2;
}

}  // namespace kv
