/*
 * Finds a root by running a small state machine over a bracket [xa, xb] whose ends differ in sign.
 * Halving supplies a midpoint, evaluate shrinks the bracket with it, and interpolate puts a
 * parabola through the last three points; a parabola that gives no usable root inside the bracket
 * sends control back to halving. Once the steps are small, confirm probes just beside the estimate
 * before it is accepted. The sign of r tells the caller whether x0 is a root.
 */
#include "nexum08/strings/rzero.h"

#include <algorithm>
#include <cmath>

namespace kv {

void rzero(const double& a, const double& b, double& x0, double& r, const double& eps,
           const int& mxf, RzeroFn f) {
  constexpr double big = 1e30;
  const double e = std::max(eps, 1e-6);
  double xa = std::min(a, b), xb = std::max(a, b);
  double fa = f(xa), fb = f(xb);
  // Only a strictly positive product is refused. An end that is itself a root gives zero and the
  // search goes on, since the update in evaluate treats a zero product as a change of sign.
  if (fa * fb > 0) {
    x0 = 0;
    r = -2 * (xb - xa);
    return;
  }
  int calls = 2;
  // The interpolation points (x1, f1), (x2, f2) and (x0, fx); (xp, fp) the
  // point evaluated before the current x0 (at first the upper end).
  double x1 = 0, f1 = 0, x2 = 0, f2 = 0, fx = 0, xp = xb, fp = fb, xn = 0;
  enum Step { halve, evaluate, interpolate, confirm, too_many, done } step = halve;
  for (;;) {
    switch (step) {
      case halve:
        x0 = (xa + xb) / 2;
        r = x0 - xa;
        if (r <= e * (1 + std::fabs(x0))) {
          step = confirm;
          break;
        }
        x1 = xa;
        f1 = fa;
        x2 = xb;
        f2 = fb;
        step = evaluate;
        break;

      case evaluate:
        if (++calls > mxf) {
          step = too_many;
          break;
        }
        fx = f(x0);
        xp = x0;
        fp = fx;
        if (fx * fa > 0) {
          xa = x0;
          fa = fx;
        } else {
          xb = x0;
          fb = fx;
        }
        step = interpolate;
        break;

      case interpolate: {
        step = halve;
        // Written as products so that coinciding points cause no division by zero: with x1 = x2
        // the right side is 0, the test holds and the step falls back to halving.
        if (std::fabs(f1 - f2) >= big * std::fabs(x1 - x2) ||
            std::fabs(f2 - fx) >= big * std::fabs(x2 - x0))
          break;
        // The parabola ca x^2 + cb x + cc through the three points, scaled by x1 - x0. For f = x^2
        // - 2 on [0, 2] the points 0, 2, 1 give u1 = 2, u2 = 3, ca = -1, cb = 0, cc = 2, hence xn
        // = 1.414.
        const double u1 = (f1 - f2) / (x1 - x2), u2 = (f2 - fx) / (x2 - x0);
        const double ca = u1 - u2;
        const double cb = (x1 + x2) * u2 - (x2 + x0) * u1;
        const double cc = (x1 - x0) * f1 - x1 * (ca * x1 + cb);
        if (std::fabs(cb) >= big * std::fabs(ca)) {
          if (std::fabs(cc) >= big * std::fabs(cb)) break;
          xn = -cc / cb;
        } else {
          if (std::fabs(cc) >= big * std::fabs(ca)) break;
          const double u3 = cb / (2 * ca), u4 = u3 * u3 - cc / ca;
          if (u4 < 0) break;
          // Of the two roots, the one on the same side of the vertex -u3 as x0.
          xn = x0 + u3 >= 0 ? -u3 + std::sqrt(u4) : -u3 - std::sqrt(u4);
        }
        if (xn < xa || xn > xb) break;
        r = std::min(std::fabs(xn - x0), std::fabs(xn - x2));
        if (r > e * (1 + std::fabs(xn))) {
          x1 = x2;
          f1 = f2;
          x2 = x0;
          f2 = fx;
          x0 = xn;
          step = evaluate;
          break;
        }
        xp = x0;
        fp = fx;
        x0 = xn;
        step = confirm;
        break;
      }

      case confirm: {
        if (calls >= mxf) {
          step = too_many;
          break;
        }
        fx = f(x0);
        step = done;
        if (fx == 0) break;
        // A step of the wanted accuracy towards the side where the sign must change. A probe that
        // leaves the bracket, or one that finds the other sign, proves the root lies within ee of
        // x0.
        const double ee = e * (1 + std::fabs(x0));
        double xx, ff;
        if (fx * fa < 0) {
          xx = x0 - ee;
          if (xx <= xa) break;
          calls += 2;
          ff = f(xx);
          xb = xx;
          fb = ff;
        } else {
          xx = x0 + ee;
          if (xx >= xb) break;
          calls += 2;
          if (calls > mxf) {
            step = too_many;
            break;
          }
          ff = f(xx);
          xa = xx;
          fa = ff;
        }
        if (ff * fx > 0) {
          // Not bracketed yet: interpolate on through the new point.
          x1 = xp;
          f1 = fp;
          x2 = x0;
          f2 = fx;
          x0 = xx;
          fx = ff;
          step = interpolate;
        }
        break;
      }

      case too_many:
        r = -std::fabs(xb - xa) / 2;
        return;

      case done:
        r = e * (1 + std::fabs(x0));
        // The value is dropped, but this makes x0 the last point f was called with, so whatever f
        // leaves behind belongs to the root.
        f(x0);
        return;
    }
  }
}

}  // namespace kv
