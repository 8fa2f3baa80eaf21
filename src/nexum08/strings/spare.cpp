/*
 * Draws masses, momentum fractions and transverse momenta for the string model, and evaluates a
 * few closed cross sections and series. The samplers invert a law where that is simple and
 * otherwise reject draws under a bound, with pass_limit ending most of the loops; when the passes
 * run out, the last draw is returned as it is. The fragmentation sampler only picks a law and its
 * range and leaves the drawing to reject. Results depend on the arguments, the random sequence
 * and, for the Delta mass, the current pair in hhpair.
 */
#include "nexum08/strings/spare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/fio.h"
#include "common/messages.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/resmass.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

double sq(double v) { return v * v; }
bool diquark(int c) { return c != 0 && c % 100 == 0; }

// Momentum of either product of mass a decaying into b and c.
double two_body(double a, double b, double c) {
  const double x = (a * a - sq(b + c)) * (a * a - sq(b - c));
  return x > 0 ? std::sqrt(x) / (2 * a) : 0.0;
}

// z on [lo, hi] by rejection under the largest of f over a grid of the
// range (the laws are smooth and have one maximum).
template <class F>
double reject(F f, double lo, double hi) {
  constexpr int kGrid = 64;
  double top = 0;
  for (int k = 0; k <= kGrid; ++k) {
    const double v = f(lo + (hi - lo) * k / kGrid);
    // A law may diverge at an end of the range; a point that is not finite is left out of the
    // bound, which would otherwise be infinite and reject every finite value.
    if (std::isfinite(v)) top = std::max(top, v);
  }
  // The 5 per cent covers a maximum that falls between two of the 65 grid points.
  top *= 1.05;
  double z = lo;
  const int limit = pass_limit();
  for (int n = 1; n <= limit; ++n) {
    z = lo + (hi - lo) * rndmd();
    if (rndmd() * top <= f(z)) break;
  }
  return z;
}

}  // namespace

void mdelt1(double& amd, double& gamma) {
  const HhPair& hp = hhpair;
  const bool one_baryon = (ib(hp.IDA) != 0) != (ib(hp.IDB) != 0);
  const double m = one_baryon ? 0.14 : 0.94;
  const double w = std::sqrt(hp.SCM + 0.03);
  const double hi = std::min(w - m, 1.7), lo = 1.081;
  // Both outputs are set before the range is tested, so an empty range still returns a mass with
  // its matching width.
  amd = lo;
  gamma = gdm(lo);
  if (hi <= lo) return;
  const double m02 = 1.5178239835510254;  // 1.232^2
  // The momentum falls as the Delta mass grows, so its value at the lower end bounds the
  // phase-space ratio by 1.
  const double pmax = two_body(w, lo, m);
  int rejected = 0;
  const int limit = pass_limit();
  for (int n = 1; n <= limit; ++n) {
    amd = lo + (hi - lo) * rndmd();
    gamma = gdm(amd);
    // Breit-Wigner in the squared mass with the running width, scaled by
    // 1.25 so that it stays below 1 on the range.
    const double g2 = m02 * gamma * gamma;
    // At the pole the fraction is 1 and bw is 1 / 1.25 = 0.8.
    const double bw = g2 / (sq(amd * amd - m02) + g2) / 1.25;
    if (rndmd() > bw) continue;
    // Phase space: 0.4 + 0.6 of the product momentum over its largest.
    const double ps = pmax > 0 ? 0.4 + 0.6 * two_body(w, amd, m) / pmax : 1.0;
    if (rndmd() <= ps) return;
    ++rejected;
    // Only phase-space rejections are counted. The message of the 50th goes into logmsg, and those
    // after it are printed.
    if (rejected == 50)
      fmt_into(logmsg, "(' MDELT1 Diagnostic: L,S=',I12,E12.5)", {rejected, hp.SCM});
    else if (rejected > 50)
      qgsprint(fmt("(' MDELT1 Diagnostic: L,S=',I12,E12.5)", {rejected, hp.SCM}));
  }
}

void ptdist(double& px, double& py, const double& pt0) {
  // pt^2 follows an exponential law of mean pt0^2: a draw of 1/e gives pt = pt0.
  const double pt = pt0 * std::sqrt(-std::log(rndmd()));
  const double phi = 2 * qgcons.PI * rndmd();
  px = pt * std::cos(phi);
  py = pt * std::sin(phi);
}

void comp(const double& p, const double& ct, const double& phi, double& px, double& py,
          double& pz) {
  // The fmax absorbs a cosine that rounding has pushed slightly past 1.
  const double st = std::sqrt(std::fmax(0.0, 1 - ct * ct));
  px = p * st * std::cos(phi);
  py = p * st * std::sin(phi);
  pz = p * ct;
}

void xdisp2(const double& xmin, double& x1, double& x2) {
  const int limit = pass_limit();
  for (int n = 1; n <= limit; ++n) {
    // The sine of a uniform angle gives the density 1 / (pi sqrt(x (1 - x))), which piles up at
    // both ends. xmin must be below 0.5, or no draw can pass.
    x1 = 0.5 + 0.5 * std::sin((rndmd() - 0.5) * qgcons.PI);
    if (x1 > xmin && x1 <= 1 - xmin) break;
  }
  x2 = 1 - x1;
}

double xdistp(const double& xmin, const int& ifl1, const int& isea, const int& ifl2) {
  // The powers handed to sbeta: p stays 0.5 and q follows the partons. A first flavour of size 1
  // is tested before isea, so the sea flag does not matter for it. In the last case half of the
  // draws are reflected, which makes the law symmetric about 0.5.
  double p = 0.5, q;
  bool mirror = false;
  if (std::abs(ifl1) == 1)
    q = std::abs(ifl2) >= 2 ? 3.5 : 2.5;
  else if (isea != 0)
    q = 1;
  else
    q = 2.5, mirror = true;
  double x = 0.5;
  const int limit = pass_limit();
  for (int n = 1; n <= limit; ++n) {
    sbeta(x, p, q);
    if (mirror && rndmd() < 0.5) x = 1 - x;
    if (x > xmin && x <= 1 - xmin) break;
  }
  return x;
}

void xdist3(double& x1, double& x2, double& x3) {
  x1 = sq(rndmd());
  // The second fraction is a share of what the first leaves, so the three add up to 1. Draws of
  // 0.5 and 0.5 give x1 = 0.25, x2 = 0.5 * 0.75 = 0.375 and x3 = 0.375.
  x2 = sq(std::sin(qgcons.PI * rndmd() / 2)) * (1 - x1);
  x3 = 1 - x1 - x2;
}

double crnndn(const double& s) {
  const double w = std::sqrt(s);
  if (w <= 2.015) return 0;
  const double x = w - 2.015;
  // Rises from zero at 2.015 GeV and levels off at 20 mb; half of that is reached at x =
  // sqrt(0.015) = 0.122 GeV.
  return 20 * x * x / (x * x + 0.015);
}

double pipics(const int& id1, const int& id2, const double& s, const int& mode) {
  const double q = std::sqrt(std::fmax(s / 4 - 0.019321, 0.0));
  if (q <= 0) return 0;
  // The angle jumps by pi where the denominator changes sign, but only its squared sine is used,
  // so the cross section stays continuous there.
  const double d0 = std::atan(1.03 * q / (0.8062 - s));
  const double f = (q / 0.139) / (1 + sq(q / 0.77));
  const double d1 = std::atan(0.095 * q * f * f / (2 * (0.77 - s)));
  const double d2 = 0.12 * q / 0.139;
  const double b = 9.8160946478597 / (q * q);
  const double s0 = sq(std::sin(d0)), s1 = sq(std::sin(d1)), s2 = sq(std::sin(d2));
  const bool pm = (id1 == 120 && id2 == -120) || (id1 == -120 && id2 == 120);
  const bool zz = id1 == 110 && id2 == 110;
  const bool same = (id1 == 120 && id2 == 120) || (id1 == -120 && id2 == -120);
  const bool charged_neutral = (std::abs(id1) == 120 && id2 == 110) || (id1 == 110 && std::abs(id2) == 120);
  switch (mode) {
    case -1:
      // The isospin average: the weights 1/9, 9/9 and 5/9 are (2I + 1)(2l + 1) / 9, with l = 1 for
      // isospin 1 and l = 0 for the others. This mode and mode 3 do not look at the codes.
      return b * (s1 + s0 / 9 + 5 * s2 / 9);
    case 3:
      return 1.5 * b * s1;
    case 2:
      return pm || zz ? b * (s0 + s2) / 3 : 0.0;
    case 0:
    case 1:
      if (same) return b * s2;
      if (charged_neutral) return b * (s2 + 3 * s1) / 2;
      if (pm) return b * (s2 / 6 + 1.5 * s1 + s0 / 3);
      if (zz) return b * (2 * s2 + s0) / 3;
      return 0;
    default:
      return 0;
  }
}

double rnfac(const int& n) {
  float f = 1;
  // The single-precision products are exact up to 13!, which covers the 12! needed by funit; from
  // n = 35 the result overflows to infinity.
  for (int i = 2; i <= n; ++i) f *= static_cast<float>(i);
  return f;
}

double funit(const double& x) {
  double s = 1;
  // The integer power keeps the alternating sign for positive x. The sum suits small x: at x = 1
  // it starts 1 - 0.25 + 0.0556 - 0.0104, while for large x the missing terms take over.
  for (int i = 2; i <= 12; ++i) s += std::pow(-x, i - 1) / (i * rnfac(i));
  return s;
}

double zfrag0(const int& ifl1, const int& ifl2, const int& ilead, const double& pt,
              const double& zmin, const double& zmax) {
  const double lo = zmin, hi = zmax;
  if (hi <= lo) return lo;
  const bool s2 = std::abs(ifl2) == 3;
  // The order of the tests matters: a diquark at the first end wins over the leading flag, and the
  // flag wins over the flavour of the second end.
  if (diquark(ifl1)) {
    if (s2) return reject([](double z) { return z * z * std::sqrt(1 - z); }, lo, hi);
    return reject([](double z) { return std::pow(z, 1.5); }, lo, hi);
  }
  if (ilead != 0) return lo + (hi - lo) * rndmd();
  if (diquark(ifl2)) return reject([](double z) { return sq(1 - z); }, lo, hi);
  if (s2) {
    const double a = std::min(1.6 * pt - 0.45, 2.5);
    // For pt below 0.28 the power is negative and the law grows without limit at z = 1, so the
    // range stops just short of it.
    return reject([a](double z) { return std::pow(1 - z, a); }, lo, std::min(hi, 1 - 1e-6));
  }
  if (std::abs(ifl1) > 3 || std::abs(ifl2) > 3)
    return reject([pt](double z) { return std::exp(-1.5 * pt / z) / z; }, std::max(lo, 1e-6), hi);
  // (1 - z)^a drawn through w = sqrt(1 - z): w^(2a + 1) on the range of w.
  const double a = std::min(1.6 * pt, 2.5) - 0.5;
  const double wlo = std::sqrt(std::fmax(1 - hi, 0.0)), whi = std::sqrt(1 - lo);
  // Since dz is proportional to w dw, the power gains 1. With pt = 0, a = -0.5 and w is uniform,
  // so the divergence at z = 1 has gone from the sampled law.
  const double w = reject([a](double v) { return std::pow(v, 2 * a + 1); }, std::max(wlo, 1e-6), whi);
  return 1 - w * w;
}

}  // namespace kv
