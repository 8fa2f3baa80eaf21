/*
 * Draws the cosine of the scattering angle for two-body final states. cosex and cosel pick a
 * distribution by channel and energy; costan or fwdexp then turns a uniform random number into a
 * cosine through an inverse cumulative function, while cosal works by rejection. The tabulated
 * curves are evaluated in cj, whose polynomial can leave [-1, 1]: costa then redraws, costa1 and
 * costan clamp.
 */
#include "nexum08/cascade/angles.h"

#include <algorithm>
#include <cmath>

#include "common/array.h"
#include "nexum08/ankj.h"
#include "nexum08/cascade/coefdata.h"
#include "nexum08/cascade/parabola.h"
#include "nexum08/genserv.h"

namespace kv {

namespace {

// The distribution's inverse cumulative function at x.
double cj(int j, double t, double x) {
  const double t2 = t * t, t3 = t2 * t;
  double a[4];
  for (int n = 1; n <= 4; ++n)
    a[n - 1] = ankjc(n, 1, j) + ankjc(n, 2, j) * t + ankjc(n, 3, j) * t2 + ankjc(n, 4, j) * t3;
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x;
  // Makes the five coefficients sum to 1, so that x = 1 gives a cosine of 1 whatever the table
  // holds, just as x = 0 gives -1.
  const double rest = 1.0 - a[0] - a[1] - a[2] - a[3];
  return 2.0 * std::sqrt(x) * (a[0] + a[1] * x + a[2] * x2 + a[3] * x3 + rest * x4) - 1.0;
}

double clamp1(double c) { return std::clamp(c, -1.0, 1.0); }

// One of four distributions by the energy steps 0.08, 0.3, 1 and 2.4 GeV;
// above them the forward exponential with slope argument j.
double by_steps(const int (&set)[4], double t, double j) {
  if (t <= 0.08f) return costan(set[0], t);
  if (t <= 0.3f) return costan(set[1], t);
  if (t <= 1.f) return costan(set[2], t);
  if (t <= 2.4f) return costan(set[3], t);
  return fwdexp(j);
}

}  // namespace

double ankjc(const int& n, const int& k, const int& j) {
  if (j < 1 || j > 29) [[unlikely]]
    array_bound_error("ankj", 3, j, 1, 29);
  return j <= 13 ? ankj(n, k, j) : ankjpi(n, k, j);
}

double bhn(const double& t, const double& m) {
  if (m > 0.9f) return 0.56f * std::log(1.88f * (t + 1.88f)) + 8.3f;
  return t < 10.f ? 7.5f : 11.f;
}

double fwdexp(const double& j) {
  // r = 0 gives 1 and r = 1 gives -1; for j = 2 and r = 0.5 the logarithm is ln 0.568 = -0.566 and
  // the cosine 0.434.
  const double r = rndmd(0);
  // Exactly r = 1 with exp(-j) underflowing would give -infinity.
  return std::max(1.0 + 2.0 * std::log(1.0 + r * (std::exp(-j) - 1.0)) / j, -1.0);
}

double costa(const int& j, const double& t) {
  if (t < 0.001f) return 1.0 - 2.0 * rndmd(0);
  const double c = cj(j, t, rndmd(0));
  if (std::fabs(c) <= 1.0) return c;
  return 1.0 - 2.0 * rndmd(0);
}

double costa1(const int& j, const double& t, const double& x) { return clamp1(cj(j, t, x)); }

double costan(const int& j, const double& t) {
  // One draw both picks the branch and is the argument, so the three pieces form a single inverse
  // cumulative function.
  const double r = rndmd(0);
  double c;
  if (r < 0.2f) {
    c = parabola(r, 0.0, -1.0, 0.2f, costa1(j, t, 0.2f), 0.4f, costa1(j, t, 0.4f));
  } else if (r > 0.95f) {
    c = parabola(r, 0.9f, costa1(j, t, 0.9f), 0.95f, costa1(j, t, 0.95f), 1.0, 1.0);
  } else {
    c = cj(j, t, r);
  }
  return clamp1(c);
}

double cosex(const int& l, const double& t, const double& m) {
  if (l != 0) {
    if (t <= 0.51f) return costan(24, t);
    if (t <= 1.f) return costan(25, t);
    return costan(26, t);
  }
  // 4 p^2 B: p the c.m. momentum on a nucleon of 0.939 GeV, B = 7.5 GeV^-2.
  const double j = 7.5 * 1.878 * (1.878 * t) * (t + 2.0 * m) / ((0.939 + m) * (0.939 + m) + 1.878 * t);
  return by_steps({12, 13, 10, 11}, t, j);
}

double cosel(const int& l, const int& b, const int& ich, const double& t, const double& m) {
  if (b >= 3) return cosal(t);
  const double j = 8.7 * 2.0 * t * m;
  if (b == 2) {
    const bool like = ich == 1 || ich == 3 || ich == 6;
    if (like && t <= 0.46f) return 1.0 - 2.0 * rndmd(0);
    if (!like && t <= 0.97f) return costan(3, t);
    // Maps [-1, 1] onto [0, 1], the next energy step onto [0.5, 1]: a drawn -1 becomes 0 here and
    // 0.5 there.
    if (t <= 2.8f) return (costan(1, t) + 1.0) / 2.0;
    if (t <= 10.f) return (costan(2, t) + 3.0) / 4.0;
    return fwdexp(j);
  }
  if (l != 0) return t <= 0.45f ? 0.0 : costan(23, t);
  if (t > 2.4f) return fwdexp(j);
  bool first = ich != 2;
  if (ich >= 3) first = rndmd(0) <= 0.5f;
  return first ? by_steps({4, 5, 6, 7}, t, j) : by_steps({8, 9, 10, 11}, t, j);
}

double cosal(const double& t) {
  constexpr double pi = 3.141592f;
  const double a1 = t <= 0.147f ? 25.2f * std::pow(t, -0.843f) : 130.f * std::pow(t, 0.0145f);
  const double b1 = 11.3f * std::pow(t, 0.432f);
  const double a2 = t <= 0.055f ? 0.22f * std::pow(t, -1.35f) : 4.3e-5f * std::pow(t, -4.32f);
  const double b2 = 130.f * std::pow(t, 1.33f);
  const double h1 = 1.0 - std::exp(-pi * b1), h2 = 1.0 - std::exp(-pi * b2);
  // Integral of a1 exp(-b1 th) sin(th) from 0 to pi, since 2 - h1 = 1 + exp(-pi b1); w2 is the
  // same for the backward peak.
  const double w1 = a1 * (2.0 - h1) / (b1 * b1 + 1.0);
  const double w2 = a2 * (2.0 - h2) / (b2 * b2 + 1.0);
  const bool backward = rndmd(0) <= w2 / (w1 + w2);
  const double h = backward ? h2 : h1, b = backward ? b2 : b1;
  double th;
  // An exponential angle cut off at pi, kept with probability sin(th) for the solid angle.
  do th = -std::log(1.0 - rndmd(0) * h) / b;
  while (rndmd(0) > std::sin(th));
  return backward ? -std::cos(th) : std::cos(th);
}

}  // namespace kv
