/*
 * Builds the density and Fermi model of both nuclei and samples nucleons and impact points from
 * it. ghelp turns radius parameters into the shape, the outer radius and the central Fermi energy;
 * profile and fermi_at evaluate these at a point, and partn, tfermi, poten and potbar add the cuts
 * for distance and particle kind. The shape follows the initial nucleus in nucagt, while the Fermi
 * energy also shrinks with the nucleons left in resnuc. The order of random draws is part of the
 * result for a given random sequence.
 */
#include "nexum08/cascade/nucleus.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/genserv.h"

namespace kv {

namespace {

// The 8-point Gauss-Legendre rule on [-1, 1], single precision.
constexpr float kNode[8] = {-0.96028985649753623f, -0.79666647741362674f, -0.52553240991632899f,
                            -0.18343464249564980f, 0.18343464249564980f,  0.52553240991632899f,
                            0.79666647741362674f,  0.96028985649753623f};
constexpr float kWeight[8] = {0.10122853629037626f, 0.22238103445337447f, 0.31370664587788729f,
                              0.36268378337836198f, 0.36268378337836198f, 0.31370664587788729f,
                              0.22238103445337447f, 0.10122853629037626f};

constexpr double kTwoThirds = 2.0 / 3.0;

// Tests the initial mass number, so the shape does not switch as the residue shrinks. The bound
// must match the one in ghelp, which gives C its meaning.
bool gaussian(int k) { return nucagt.A(k) <= 10.0; }

// Density of nucleus k at r relative to its centre.
double profile(int k, double r) {
  const double c = nucagt.C(k);
  if (gaussian(k)) return std::exp(-r * r / (c * c));
  const double a = nucagt.a(k);
  // The numerator scales the density to exactly 1 at the centre.
  return (1.0 + std::exp(-c / a)) / (1.0 + std::exp((r - c) / a));
}

// (A of the residue / A of nucleus k)^(2/3); it changes only when the
// residue loses a nucleon, so the last value of each is kept with the bits
// of its ratio.
double depletion(int k) {
  struct Last {
    std::uint64_t x = 0;
    double f = 0;
    bool set = false;
  };
  static Last last[2];
  const double x = resnuc.A(k) / nucagt.A(k);
  const std::uint64_t bx = std::bit_cast<std::uint64_t>(x);
  Last& m = last[k - 1];
  // The set flag is needed because a ratio of 0 has the same bits as the initial x.
  if (!m.set || m.x != bx) m = {bx, std::pow(x, kTwoThirds), true};
  return m.f;
}

// Local Fermi energy of nucleus k at r: the central value times the density
// to the power 2/3 and the depletion of the residue.
double fermi_at(int k, double r) {
  double s;
  if (gaussian(k)) {
    const double c = nucagt.C(k);
    s = std::exp(-kTwoThirds * r * r / (c * c));
  } else {
    s = std::pow(profile(k, r), kTwoThirds);
  }
  // The 2/3 powers follow from Fermi momentum growing as the cube root of density and kinetic
  // energy as its square. A residue with half its nucleons keeps 0.63 of the Fermi energy.
  return nucagt.TF(k) * s * depletion(k);
}

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

void ghelp(const double& r0, const double& a, double& c, const double& dif, const double& d,
           double& tf, double& r) {
  double rho0;
  if (a <= 10.0) {
    c = r0;
    r = r0 * std::sqrt(-std::log(d));
    const double w = std::sqrt(std::numbers::pi) * r0;
    rho0 = a / (w * w * w);
  } else {
    c = r0 * std::cbrt(a);
    // Solves 1 / (1 + exp((r - c) / dif)) = d; for d = 0.1 the radius is c + 2.197 dif.
    r = c + dif * std::log((1.0 - d) / d);
    // Integrates density times radius squared from 0 to r with radius r x1 / 2, which yields the
    // factor r^3 / 8. Numerator and denominator are both multiplied by exp(c / dif), so rho0
    // normalizes the profile to a nucleons inside r.
    double s = 0.0;
    for (int j = 0; j < 8; ++j) {
      const double x1 = kNode[j] + 1.0;
      s += kWeight[j] * x1 * x1 / (std::exp(c / dif) + std::exp(r * x1 / (2.0 * dif)));
    }
    rho0 = a / (4.0 * std::numbers::pi * (1.0 + std::exp(c / dif)) * (r * r * r) / 8.0 * s);
  }
  // Half the density stands for one nucleon species; rho0 = 0.17 per cubic fm gives about 0.038
  // GeV.
  tf = 0.1985f * std::pow(rho0 / 2.0, kTwoThirds);
}

void rotnuc(const int& k, const double& a) {
  if (a < 2.1f) return;
  const double ct = 1.0 - 2.0 * rndmd(0);
  const double phi = kTwoPiF * rndmd(0);
  const double st = std::sqrt(1.0 - ct * ct);
  const double n[3] = {st * std::cos(phi), st * std::sin(phi), ct};
  const double z[3] = {0.0, 0.0, 1.0};
  // The added 0.1 protects the truncation from a count stored just below a whole number.
  const int na = static_cast<int>(a + 0.1f);
  const RotorFrame turn(n, z);
  for (int i = 1; i <= na; ++i) {
    double q[3] = {xc(k, i, 1), xc(k, i, 2), xc(k, i, 3)};
    turn.turn(q, q);
    for (int j = 1; j <= 3; ++j) xc(k, i, j) = q[j - 1];
  }
}

void rxyz(const double& bmax, double& x, double& y, double& z) {
  if (agtmod.krimp != 0) {
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half of bmax
    // before scaling.
    const double b = bmax * std::sqrt(rndmd(0)) * agtmod.bscale;
    const double phi = kTwoPiF * rndmd(0);
    x = b * std::cos(phi);
    y = b * std::sin(phi);
  } else {
    x = agtmod.bscale * bmax;
    y = 0.0;
  }
  double v1[3], v2[3];
  vinit(v1, v2, nucagt.A(1), nucagt.A(2), nucagt.T0);
  z = -(nucagt.R(1) * std::sqrt(1.0 - v1[2] * v1[2]) + nucagt.R(2) * std::sqrt(1.0 - v2[2] * v2[2]));
}

void vinit(double* v1, double* v2, const double& a1, const double& a2, const double& t0) {
  v1[0] = v1[1] = v2[0] = v2[1] = 0.0;
  const double p = std::sqrt(t0 * (t0 + 1.88f));
  if (agtmod.kframe == 2 && a1 >= 2.1f) {
    // Equal and opposite velocities, the centre-of-mass frame of two single nucleons; the next
    // branch weights by a1 and a2 for that of the whole nuclei.
    v1[2] = p / (t0 + 1.88f);
    v2[2] = -v1[2];
  } else if (agtmod.kframe == 3 && a1 >= 2.1f) {
    v1[2] = p / (t0 + 0.94f * (1.0 + a1 / a2));
    v2[2] = -p / (t0 + 0.94f * (1.0 + a2 / a1));
  } else {
    v1[2] = p / (t0 + 0.94f);
    v2[2] = 1e-6f;
  }
}

namespace {

// Nucleons of nucleus k farther than 1.5 radii from its centre (or of a
// nucleus without radius) feel no potential.
bool beyond_potential(int k, double r) {
  const double rr = nucagt.R(k);
  return rr <= 0.0 || r / rr >= 1.5f;
}

}  // namespace

double partn(const int& k, const int& i, Rec rec, Irec irec) {
  for (int j = 1; j <= 3; ++j) rec(j) = xc(k, i, j);
  const double r = length(rec(1), rec(2), rec(3));
  const double tf = rpoten(fermi_at(k, r));
  // Fills the momentum sphere evenly, as p grows nearly as the cube root of the draw; a draw of
  // 0.125 gives a quarter of tf.
  const double t = tf * std::pow(rndmd(0), kTwoThirds);
  const double p = std::sqrt((1.88f + t) * t);
  const double ct = 1.0 - 2.0 * rndmd(0);
  const double phi = kTwoPiF * rndmd(0);
  const double st = std::sqrt(1.0 - ct * ct);
  rec(4) = p * st * std::cos(phi);
  rec(5) = p * st * std::sin(phi);
  rec(6) = p * ct;
  rec(7) = 0.0;
  rec(8) = t;
  irec(1) = iz(k, i);
  irec(2) = 0;
  irec(3) = 0;
  irec(4) = 1;
  irec(5) = 0;
  // poten of this nucleon: at the same place, with the Fermi energy above.
  const double v = beyond_potential(k, r) ? 0.0 : tf + nucagt.EPS(k);
  rec(9) = 0.94f - v + t;
  return v;
}

double tfermi(const double& x, const double& y, const double& z, const int& k) {
  if ((k == 1 || k == 2) && nucagt.A(k) < 2.1f) return 0.0;
  const int n = k == 1 ? 1 : 2;
  const double rr = nucagt.R(n);
  const double r = length(x, y, z);
  if (rr <= 0.0 || r / rr > 1.5f) return 0.0;
  return fermi_at(n, r);
}

double poten(CRec rec, CIrec irec, const int& k) {
  // This test comes before the meson test, so an unstable or strange meson gets 0 and not VPI.
  if (irec(5) != 0 || irec(3) != 0) return 0.0;
  if (irec(4) == 0) return nucagt.VPI;
  const double r = length(rec(1), rec(2), rec(3));
  if (beyond_potential(k, r)) return 0.0;
  return rpoten(fermi_at(k, r)) + nucagt.EPS(k);
}

double potbar(const int& k, const double& x, const double& y, const double& z) {
  const double rr = nucagt.R(k);
  const double r = length(x, y, z);
  if (rr <= 0.0 || r > 1.5f * rr) return 0.0;
  return 0.2f * profile(k, r);
}

// Both partn and poten pass through here, so a change of the potential's Fermi part reaches
// sampling and lookup alike.
double rpoten(const double& x) { return x; }

}  // namespace kv
