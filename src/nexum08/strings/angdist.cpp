/*
 * Draws scattering angles of two-body collisions in two separate ways. ang samples the momentum
 * transfer from an exponential law and needs tbkin_pair first, the squared final masses in tbkin
 * and a slope in BSLOPE. elzple goes by energy and particle codes instead: marle picks a class,
 * cosam a law for it, and cosp and cmjn evaluate fitted polynomials. slope also reads tbkin, while
 * widtle is an independent draw of a bounded random shift.
 */
#include "nexum08/strings/angdist.h"

#include <algorithm>
#include <cmath>

#include "nexum08/ankj.h"
#include "nexum08/genserv.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

// Parameters of slope: the two diffraction slopes, the slope a0 (GeV^-2),
// the exponent of the mass factors and the selected form.
constexpr double kA1 = 7.9, kA2 = 7.9, kA0 = 4.0, kExp = 2.0;
constexpr int kCope = 2;

double clamp1(double c) { return std::clamp(c, -1.0, 1.0); }

// cos theta = 1 + 2 ln((e^-c - 1) r + 1) / c: the density exp(c cos theta / 2).
double forward_exp(double c) { return 1 + 2 * std::log((std::exp(-c) - 1) * rndmd() + 1) / c; }

// The parabola through (x1, y1), (x2, y2), (x3, y3) at x.
double parabola(double x, double x1, double y1, double x2, double y2, double x3, double y3) {
  return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) +
         y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
         y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
}

// cos theta of set n at the fraction x, not limited.
double cmj(double t, int n, double x) {
  double a[4];
  for (int k = 1; k <= 4; ++k) {
    a[k - 1] = 0;
    double tp = 1;
    for (int j = 1; j <= 4; ++j) {
      a[k - 1] += ankj(k, j, n) * tp;
      tp *= t;
    }
  }
  // The x^4 term gets what the four coefficients leave of 1, so at any t the fraction 0 gives -1
  // and the fraction 1 gives +1, up to rounding.
  double sum = 0, xp = 1, rest = 1;
  for (int k = 0; k < 4; ++k) {
    sum += a[k] * xp;
    rest -= a[k];
    xp *= x;
  }
  return 2 * std::sqrt(x) * (sum + rest * xp) - 1;
}

}  // namespace

void tbkin_pair(const double& s, const double& m1, const double& m2) {
  TbKin& k = tbkin;
  k.AMSQ1 = m1 * m1;
  k.AMSQ2 = m2 * m2;
  k.ECMT = std::sqrt(s);
  k.ECM1 = (k.AMSQ1 + s - k.AMSQ2) / (2 * k.ECMT);
  k.ECM2 = (k.AMSQ2 + s - k.AMSQ1) / (2 * k.ECMT);
  const double x = s - k.AMSQ1 - k.AMSQ2;
  // At threshold the rounding of s must not make the momentum imaginary.
  k.PSTAR = std::sqrt(std::max(x * x - 4 * k.AMSQ1 * k.AMSQ2, 0.0)) / (2 * k.ECMT);
}

void ang(double& t0, double& t1, double& t, double& cost, double& phi) {
  const TbKin& k = tbkin;
  const double s = k.ECMT * k.ECMT;
  const double e3 = (s + k.AMFSQ1 - k.AMFSQ2) / (2 * k.ECMT);
  const double p3 = std::sqrt(std::max(e3 * e3 - k.AMFSQ1, 0.0));
  // t0 is the forward limit, cos theta = 1, and t1 the backward one, so t1 <= t0.
  t0 = k.AMSQ1 + k.AMFSQ1 - 2 * (k.ECM1 * e3 - k.PSTAR * p3);
  t1 = k.AMSQ1 + k.AMFSQ1 - 2 * (k.ECM1 * e3 + k.PSTAR * p3);
  const double b = BSLOPE;
  const double bt = b * (t1 - t0);
  const double r = rndmd();
  // An infinite slope, as slope and slopeb give for zero momentum, times an empty range is NaN and
  // is caught here too.
  if (bt == 0 || !std::isfinite(bt)) {
    // No range of t (a pair at rest), or no slope: the limit of a flat law.
    t = t0 + r * (t1 - t0);
    cost = 1 - 2 * r;
  } else {
    const double e = bt > -30 ? std::exp(bt) : 0.0;
    // r = 1 gives t0 and r = 0 gives t1. With t0 = 0, t1 = -2, b = 1 and r = 0.5, y is about -0.57
    // and cost about 0.43.
    const double y = std::log((1 - r) * e + r);
    t = t0 + y / b;
    cost = clamp1(1 - 2 * (y / b) / (t1 - t0));
  }
  phi = 2 * qgcons.PI * rndmd();
}

void slope(double& b, double& c) {
  const TbKin& k = tbkin;
  const double s = k.ECMT * k.ECMT;
  const double w1 = k.AMSQ1 / s, w2 = k.AMSQ2 / s;
  // Equals 4 PSTAR^2 / s: 0 at threshold, nearing 1 at high energy.
  const double lam = (1 - w1 - w2) * (1 - w1 - w2) - 4 * w1 * w2;
  const double f1 = std::pow(std::sqrt(k.AMSQ1) / k.AMF1, kExp);
  const double f2 = std::pow(std::sqrt(k.AMSQ2) / k.AMF2, kExp);
  const double cope[3] = {0.5 * lam * (kA1 * f1 + kA2 * f2), 0.5 * lam * (kA1 + kA2),
                          0.5 * lam * ((kA1 - kA0) * f1 + (kA2 - kA0) * f2 + 2 * kA0)};
  double b0 = cope[kCope - 1];
  if (k.ICLAS == 0 || k.ICLAS == 2) b0 *= 0.8;
  // Comes after the factor 0.8 because it replaces the reduced value: class 2 with a kinetic
  // energy of particle 1 below 2.4 starts from 2 whatever lam is.
  if (k.ICLAS == 2 && std::sqrt(k.AMSQ1 + k.PSTAR * k.PSTAR) - std::sqrt(k.AMSQ1) < 2.4) b0 = 2;
  b = b0 + 0.7 * std::log(k.PSTAR);
  c = 0;
}

void slopeb(const int&, const int&, const double& p, double& b) { b = 3 + 0.7 * std::log(p); }

double widtle(const double& gamma) {
  const int limit = pass_limit();
  double x;
  for (int pass = 1;; ++pass) {
    double r1;
    do r1 = rndmd();
    while (r1 < 1e-10);
    // A normal deviate of standard deviation gamma / sqrt(2), redrawn while beyond gamma. gamma
    // must not be negative, or no draw would be accepted.
    x = std::sqrt(-std::log(r1)) * gamma * std::cos(2 * qgcons.PI * rndmd());
    if (std::fabs(x) <= gamma) break;
    if (pass >= limit) {
      x = std::clamp(x, -gamma, gamma);
      break;
    }
  }
  return x;
}

void marle(const int& k1, const int& k2, int& icl) {
  const int c1 = iqle(k1);
  // Every k2 but 38 adds one. For a k1 that fails ible, c1 = -1 with such a k2 gives q = 0 and
  // class 2, while c1 = 0 with k2 = 38 gives q = 0 and class 3.
  const int q = c1 + (k2 == 38 ? 0 : 1);
  if (ible(k1)) {
    icl = q == 1 ? 2 : 1;
  } else if (q == 2 || q == -1) {
    icl = 1;
  } else if (q == 0) {
    icl = c1 == -1 ? 2 : 3;
  } else {
    icl = c1 == 1 ? 2 : 3;
  }
}

double cmj1(const double& t, const int& n, const double& x) { return clamp1(cmj(t, n, x)); }

double cmjn(const double& t, const int& n) {
  const double xi = rndmd();
  double c;
  // Near the ends a parabola through the fixed end point and two fitted points replaces the fit.
  // It meets the fit at 0.2 and 0.95, but can overshoot between its points, hence the final clamp.
  if (xi < 0.2)
    c = parabola(xi, 0.0, -1.0, 0.2, cmj1(t, n, 0.2), 0.4, cmj1(t, n, 0.4));
  else if (xi > 0.95)
    c = parabola(xi, 1.0, 1.0, 0.95, cmj1(t, n, 0.95), 0.9, cmj1(t, n, 0.9));
  else
    c = cmj(t, n, xi);
  return clamp1(c);
}

double cosp(const double& t, const int& n) {
  // The set advances with t: n = 4 uses 4 to 7 and n = 8 uses 8 to 11, while n = 12 uses 12 and
  // 13, then shares 10 and 11.
  int set;
  if (t <= 0.08f)
    set = n;
  else if (t <= 0.3f)
    set = n + 1;
  else if (t <= 1)
    set = n == 12 ? 10 : n + 2;
  else
    set = n == 12 ? 11 : n + 3;
  return cmjn(t, set);
}

double cosam(const int& ib, const double& t, const int& icl) {
  if (ib == 1) {
    if (icl == 1 && t <= 0.46) return 1 - 2 * rndmd();
    if (icl != 1 && t <= 0.97) return cmjn(t, 3);
    // Squeezes [-1, 1] into the forward half [0, 1]; the next range squeezes it further, into
    // [0.5, 1].
    if (t <= 2.8) return (cmjn(t, 1) + 1) / 2;
    if (t <= 10) return (cmjn(t, 2) + 3) / 4;
    return forward_exp(2 * 0.94 * t * 8.7);
  }
  if (t <= 2.4) {
    if (icl <= 1) return cosp(t, 4);
    if (icl == 2) return cosp(t, 8);
    return cosp(t, rndmd() <= 0.5 ? 4 : 8);
  }
  // t is above 2.4 here, so the argument stays above about 2, clear of the 0 that forward_exp
  // would divide by.
  return forward_exp(7.5 * (0.28 * t) * 0.28 * (t + 0.28) / (0.28 * t + 1.1664));
}

void elzple(const int& k1, const int& k2, const double& t, double& cost, double& phi,
            const int& icx) {
  phi = 2 * qgcons.PI * rndmd();
  if (icx != 0) {
    cost = cosp(t, 12);
    return;
  }
  int icl;
  marle(k1, k2, icl);
  cost = cosam(k1 > 36 ? 1 : 0, t, icl);
}

}  // namespace kv
