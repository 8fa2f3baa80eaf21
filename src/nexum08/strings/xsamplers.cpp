/*
 * Draws momentum fractions and transverse momenta by rejection or by inverting an integral, and
 * returns them through reference arguments. sbeta is the base of xdist and of the first fraction
 * of x3dist, which shares out the rest with x2dist. The rejection loops stop at pass_limit and
 * keep their last draw.
 */
#include "nexum08/strings/xsamplers.h"

#include <cmath>
#include <cstdlib>

#include "nexum08/genserv.h"
#include "nexum08/strings/qgcons.h"

namespace kv {

namespace {
// The shape words of xdist, and the base of x2dist and x3dist.
constexpr double kAlpha = 0.5, kBeta = 2.5;
}  // namespace

void sbeta(double& x, const double& p, const double& q) {
  const int limit = pass_limit();
  double a, b;
  for (int pass = 1;; ++pass) {
    a = std::pow(rndmd(), 1 / p);
    b = std::pow(rndmd(), 1 / q);
    // With p 0.5, q 2.5 and draws 0.5 and 0.4, a is 0.25 and b about 0.69, so the pair is accepted
    // and x is about 0.27.
    if (a + b < 1 || pass >= limit) break;
  }
  x = a / (a + b);
}

double xdist(const double& xmin, const int& ib, const int& is, const int& ifl) {
  const int limit = pass_limit();
  const bool baryon = std::abs(ib) == 1;
  double x;
  for (int pass = 1;; ++pass) {
    if (baryon)
      sbeta(x, kAlpha, std::abs(ifl) <= 1 ? kBeta : kBeta + 1);
    else if (is != 0)
      sbeta(x, kAlpha, 1.0);
    else
      sbeta(x, kAlpha, kBeta);
    if (x > xmin || pass >= limit) break;
  }
  if (!baryon && is == 0 && rndmd() >= 0.5) x = 1 - x;
  return x;
}

void xdist2(double& x1, double& x2) {
  // Inverts the integral of the density: a draw of 0 gives 0, 0.5 gives 0.5 and 1 gives 1.
  x1 = 0.5 + 0.5 * std::sin(qgcons.PI * (rndmd() - 0.5));
  x2 = 1 - x1;
}

void x2dist(double& x1, double& x2, const int& ifl1, const int& ifl2) {
  const double b1 = std::abs(ifl1) <= 1 ? kBeta - 1 : kBeta + 1;
  const double b2 = std::abs(ifl2) <= 1 ? kBeta - 1 : kBeta + 1;
  const double e1 = b2 - 0.5, e2 = b1 - 0.5;
  // The density peaks at xs, so its value fs there bounds the rejection test. For two u quarks
  // both exponents are 1, xs is 0.5 and fs 0.25.
  const double xs = e1 / (b1 + b2 - 1);
  const double fs = std::pow(xs, e1) * std::pow(1 - xs, e2);
  const int limit = pass_limit();
  for (int pass = 1;; ++pass) {
    x1 = rndmd();
    if (rndmd() * fs <= std::pow(x1, e1) * std::pow(1 - x1, e2) || pass >= limit) break;
  }
  x2 = 1 - x1;
}

void x3dist(double& x1, double& x2, double& x3, const int& ifl1, const int& ifl2,
            const int& ifl3) {
  sbeta(x1, kAlpha, std::abs(ifl1) <= 1 ? kBeta : kBeta + 1);
  double y2, y3;
  x2dist(y2, y3, ifl2, ifl3);
  // Scaling by 1 - x1 keeps the sum at 1: x1 0.2 and y2 0.25 give 0.2 and 0.6.
  x2 = y2 * (1 - x1);
  x3 = y3 * (1 - x1);
}

void xsdis(double& x, const double& xmin, double& xmax) {
  const double betq = BETQ;
  BETQ = 3;
  double c;
  if (xmax > 1) {
    xmax = 1;
    c = 0;
  } else {
    c = std::pow(1 - xmax, 4) / 4;
  }
  // w3 and w1 are the integrals of (1 - x)^3 and 1/x over the range; xmin must be above 0 for the
  // logarithm.
  const double w3 = std::pow(1 - xmin, 4) / 4 - c;
  const double w1 = std::log(xmax / xmin);
  const double r = rndmd();
  // Picks one of the two terms in proportion to its integral, then inverts that term alone with r.
  if (rndmd() > w3 / (w1 + w3))
    x = xmin * std::pow(xmax / xmin, r);
  else
    x = 1 - std::pow((1 - r) * std::pow(1 - xmin, 4) + r * std::pow(1 - xmax, 4), 0.25);
  BETQ = betq;
}

double gauspt(double& pt, const double& sigma) {
  pt = sigma * std::sqrt(-std::log(rndmd()));
  return pt;
}

}  // namespace kv
