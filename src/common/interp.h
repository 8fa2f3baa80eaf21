// Interpolation in tables: linear, three-point quadratic and a four-point
// cubic blend.
#pragma once

namespace kv {

// Linear interpolation; mode outside the table: 0 gives 0, 1 the end value,
// 255 ends the run (status 70), any other extrapolates. xs ascending, n >= 2.
double kv_interpolate(float x, const float* xs, const float* ys, int n, int mode);
double kv_interpolate_d(double x, const double* xs, const double* ys, int n, int mode);

// Quadratic through three points of the table (rx ascending, n >= 3) around
// x, evaluated at x; extrapolates outside the table.
double fquint(const double& x, const double* rx, const double* ry, const int& n);

// The x at which fquint(x, rx, ry, n) reaches y, for ry ascending: inside the
// table the quadratic of rx over ry around y; above the table's last value
// the root of the quadratic that fquint extrapolates with there, so that the
// two agree beyond the table, where the swapped quadratic drifts far off.
double fquint_inverse(const double& y, const double* rx, const double* ry, const int& n);

// Four-point cubic blend between (x1, y1) and (x2, y2).
float cspline(float x, float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3);

}  // namespace kv
