/*
 * Converts angles and turns coordinates in place; fatan2 feeds one polynomial with arguments up to
 * about 0.71 in size and unfolds the result into the right quadrant.
 */
#include "common/angles.h"

#include <cmath>
#include <numbers>

namespace kv {

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }
double deg(double radians) { return 180.0 * radians / std::numbers::pi; }

float fatan2(float s, float c) {
  constexpr float pi = 3.1415927f;
  constexpr float pi2 = 1.5707964f;
  auto asin_poly = [](float u) {
    const float z = u * u;
    return u * (1.0f + z * (0.16673891f + z * (0.0731229f + z * (0.060171183f + z * (-0.023076426f + z * 0.09569833f)))));
  };
  // The smaller of sine and cosine is used, as the arc sine steepens near 1; s = 0, c = -1 gives
  // pi - 0 = pi.
  if (s * s < 0.5f) {
    const float a = asin_poly(s);
    if (c > 0.0f) return a;
    return s >= 0.0f ? pi - a : -a - pi;
  }
  const float b = asin_poly(c);
  return s > 0.0f ? pi2 - b : b - pi2;
}

void roty(double angle, double& x, double&, double& z) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Copies are needed because z still uses the old x after x is overwritten.
  const double x0 = x, z0 = z;
  x = c * x0 - s * z0;
  z = s * x0 + c * z0;
}

void rotz(double angle, double& x, double& y, double&) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x0 = x, y0 = y;
  x = c * x0 + s * y0;
  y = c * y0 - s * x0;
}

}  // namespace kv
