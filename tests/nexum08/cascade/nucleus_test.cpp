/*
 * Checks the nuclear model of the cascade against closed formulas worked out again in the tests.
 * ghelp turns a radius parameter into the size and central Fermi energy of a nucleus; tfermi,
 * poten and potbar evaluate the resulting profile at a point, and partn draws a bound nucleon from
 * it. Further tests cover the rotation of a nucleus, the starting velocities and the impact point.
 * The routines share global records for the nuclei and the residues, so each test sets up its
 * collision before changing single values. Scripted random numbers make drawn results exact and
 * show how many draws a routine takes.
 */
#include "nexum08/cascade/nucleus.h"

#include <cmath>
#include <numbers>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/genserv.h"
#include "fixture.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::carbon_on_carbon;
using cascade_test::proton_on_carbon;
using cascade_test::set_nucleus;

// The Fermi energy goes as the density to the power 2/3, so profiles and depletion factors enter
// with this exponent.
constexpr double kTwoThirds = 2.0 / 3.0;

// Central density from the Fermi energy ghelp gives.
double rho0_of(double tf) { return 2.0 * std::pow(tf / 0.1985f, 1.5); }

TEST(Ghelp, RadiiOfHeliumAndCarbon) {
  // R is where the profile has dropped to about 0.05. For helium, a Gaussian, 2.157 * sqrt(-ln
  // 0.05) = 3.7334; for carbon c = 1.097 * cbrt(12) = 2.5115 and R = c + 0.545 * ln(19) = 4.1162.
  struct Case {
    double r0, a, c, r;
  } cases[] = {{2.157f, 4, 2.157, 3.7334}, {1.097f, 12, 2.5115, 4.1162}};
  for (const Case& k : cases) {
    double c, tf, r;
    ghelp(k.r0, k.a, c, 0.545f, 0.05f, tf, r);
    EXPECT_NEAR(c, k.c, 5e-5) << k.a;
    EXPECT_NEAR(r, k.r, 5e-5) << k.a;
  }
}

TEST(Ghelp, CentralDensityAndFermiEnergy) {
  // Fermi profile: A nucleons inside R, against Simpson's rule.
  for (double a : {11.0, 12.0, 56.0, 208.0}) {
    double c, tf, r;
    const double dif = 0.545f;
    ghelp(1.097f, a, c, dif, 0.05f, tf, r);
    // Simpson's rule needs an even number of intervals; the weights below run 1, 4, 2, ..., 4, 1.
    const int n = 20000;
    double s = 0;
    for (int i = 0; i <= n; ++i) {
      const double x = r * i / n;
      // Scaled to 1 at the centre, so the central density can be multiplied on afterwards.
      const double f = x * x * (1 + std::exp(-c / dif)) / (1 + std::exp((x - c) / dif));
      s += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    const double inside = 4 * std::numbers::pi * rho0_of(tf) * s * r / n / 3;
    EXPECT_NEAR(inside / a, 1.0, 1e-3) << a;
    EXPECT_NEAR(c, 1.097f * std::cbrt(a), 1e-12) << a;
  }
  // Gaussian profile: normalised over all space.
  for (double a : {4.0, 10.0}) {
    double c, tf, r;
    ghelp(2.0, a, c, 0.545f, 0.05f, tf, r);
    EXPECT_EQ(c, 2.0);
    EXPECT_NEAR(r, 2.0 * std::sqrt(-std::log(double(0.05f))), 1e-12);
    // The Gaussian exp(-r²/c²) integrates to (sqrt(pi) c)³ over space, hence the central density a
    // / w³. Here the first argument of ghelp is c itself and is not scaled with a.
    const double w = std::sqrt(std::numbers::pi) * 2.0;
    EXPECT_NEAR(tf, 0.1985f * std::pow(a / (w * w * w) / 2, kTwoThirds), 1e-15) << a;
  }
}

// The local Fermi energy of nucleus k at r as the profile of its branch gives it.
double expected_fermi(int k, double r, bool gaussian) {
  const double c = nucagt.C(k), a = nucagt.a(k);
  const double s = gaussian ? std::exp(-kTwoThirds * r * r / (c * c))
                            : std::pow((1 + std::exp(-c / a)) / (1 + std::exp((r - c) / a)), kTwoThirds);
  // Nucleons already knocked out thin the density: a residue of 8 out of 10 lowers the Fermi
  // energy by 0.8^(2/3) = 0.862.
  return nucagt.TF(k) * s * std::pow(resnuc.A(k) / nucagt.A(k), kTwoThirds);
}

TEST(NucleusModel, TenNucleonsAreGaussianElevenFermi) {
  for (double a : {10.0, 11.0}) {
    SCOPED_TRACE(a);
    const bool gaussian = a == 10;
    proton_on_carbon();
    // The parameter means c itself on the Gaussian side, but is multiplied by the cube root of a
    // on the Fermi side.
    set_nucleus(2, a, 5, gaussian ? 3.16f : 1.097f);
    resnuc.A(2) = a - 2;
    EXPECT_EQ(nucagt.C(2), gaussian ? double(3.16f) : 1.097f * std::cbrt(a));
    // The same distance is laid along the x, y and z axes in the calls below, so the results may
    // depend on r alone.
    const double r = 1.3, tf = expected_fermi(2, r, gaussian);
    EXPECT_NEAR(tfermi(r, 0, 0, 2), tf, 1e-15);
    PmeRec rec;
    ImeRec irec;
    rec(1) = 0;
    rec(2) = r;
    rec(3) = 0;
    irec(4) = 1;
    EXPECT_NEAR(poten(rec, irec, 2), tf + nucagt.EPS(2), 1e-15);
    const double c = nucagt.C(2), dif = nucagt.a(2);
    const double prof =
        gaussian ? std::exp(-r * r / (c * c)) : (1 + std::exp(-c / dif)) / (1 + std::exp((r - c) / dif));
    // potbar follows the density itself, not its 2/3 power, and takes no depletion from the
    // residue of a - 2.
    EXPECT_NEAR(potbar(2, 0, 0, r), 0.2f * prof, 1e-15);
    // partn: T = TF(r) u^(2/3).
    xc(2, 3, 1) = 0;
    xc(2, 3, 2) = 0;
    xc(2, 3, 3) = r;
    kvtest::ScriptedRndmd u{0.125f, 0.5f, 0.5f};
    partn(2, 3, rec, irec);
    EXPECT_NEAR(rec(8), tf * 0.25, 1e-15);
  }
}

TEST(NucleusModel, CutsAtOneAndAHalfOuterRadii) {
  proton_on_carbon();
  nucagt.R(2) = 4.0;  // 1.5 R = 6 exactly
  PmeRec rec;
  ImeRec irec;
  irec(4) = 1;
  // Exactly on the edge the routines differ: tfermi still gives a value here, while poten is
  // already zero.
  rec(1) = 6.0;
  EXPECT_GT(tfermi(6.0, 0, 0, 2), 0.0);  // r/R > 1.5 cuts: not at 1.5
  EXPECT_EQ(tfermi(6.000001, 0, 0, 2), 0.0);
  EXPECT_EQ(poten(rec, irec, 2), 0.0);  // r/R >= 1.5 cuts
  rec(1) = 5.999999;
  EXPECT_GT(poten(rec, irec, 2), nucagt.EPS(2));
  EXPECT_GT(potbar(2, 6.0, 0, 0), 0.0);
  EXPECT_EQ(potbar(2, 6.000001, 0, 0), 0.0);
  // A hadron projectile has no Fermi sea; any other index takes the target.
  EXPECT_EQ(tfermi(0, 0, 0, 1), 0.0);
  EXPECT_EQ(tfermi(1, 0, 0, 3), tfermi(1, 0, 0, 2));
}

TEST(NucleusModel, PotentialByParticleKind) {
  carbon_on_carbon();
  resnuc.A(1) = 8;  // projectile residue depleted, target whole
  PmeRec rec;
  ImeRec irec;
  rec(1) = 1.0;
  irec(4) = 1;
  // Each nucleus takes its own residue's depletion, also for identical nuclei.
  EXPECT_NEAR(poten(rec, irec, 2) - nucagt.EPS(2), tfermi(1.0, 0, 0, 2), 1e-15);
  EXPECT_NEAR(poten(rec, irec, 1) - nucagt.EPS(1), std::pow(8.0 / 12, kTwoThirds) * tfermi(1.0, 0, 0, 2),
              1e-15);
  irec(4) = -1;  // an antibaryon takes the nucleon potential
  EXPECT_NEAR(poten(rec, irec, 2) - nucagt.EPS(2), tfermi(1.0, 0, 0, 2), 1e-15);
  irec(4) = 0;  // a meson: VPI everywhere
  rec(1) = 100.0;
  EXPECT_EQ(poten(rec, irec, 2), nucagt.VPI);
  irec(3) = -1;  // strange
  EXPECT_EQ(poten(rec, irec, 2), 0.0);
  irec(3) = 0;
  irec(5) = 7;  // unstable
  // Back to a baryon at the centre, where the potential would be deepest, so only the life code
  // can make it zero.
  rec(1) = 0;
  irec(4) = 1;
  EXPECT_EQ(poten(rec, irec, 2), 0.0);
  EXPECT_EQ(rpoten(0.0372), 0.0372);
}

TEST(Partn, NucleonAsAPartnerFromThreeDraws) {
  proton_on_carbon();
  xc(2, 7, 1) = 0.3;
  xc(2, 7, 2) = -0.4;
  xc(2, 7, 3) = 1.2;
  iz(2, 7) = 1;
  // In order of use: 0.125^(2/3) = 0.25 of the local Fermi energy, cos(theta) = 1 - 2 * 0.75 =
  // -0.5, and a quarter turn in azimuth. The fourth number must stay unused.
  kvtest::ScriptedRndmd u{0.125f, 0.75f, 0.25f, 0.5f};
  PmeRec rec;
  ImeRec irec;
  const double v = partn(2, 7, rec, irec);
  EXPECT_EQ(u.used(), 3);
  const double r = std::sqrt(0.09 + 0.16 + 1.44);
  const double t = tfermi(0.3, -0.4, 1.2, 2) * 0.25;
  const double p = std::sqrt((1.88f + t) * t);
  const double ct = -0.5, st = std::sqrt(0.75), phi = kTwoPiF * 0.25f;
  EXPECT_EQ(rec(1), 0.3);
  EXPECT_EQ(rec(3), 1.2);
  EXPECT_NEAR(rec(4), p * st * std::cos(phi), 1e-15);
  EXPECT_NEAR(rec(5), p * st * std::sin(phi), 1e-15);
  EXPECT_NEAR(rec(6), p * ct, 1e-15);
  EXPECT_EQ(rec(7), 0.0);
  EXPECT_NEAR(rec(8), t, 1e-15);
  EXPECT_NEAR(v, tfermi(0.3, -0.4, 1.2, 2) + nucagt.EPS(2), 1e-15);
  // The effective mass is lowered by the potential and raised by the kinetic energy, here a
  // quarter of the Fermi energy.
  EXPECT_NEAR(rec(9), 0.94f - v + t, 1e-15);
  const int want[5] = {1, 0, 0, 1, 0};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(irec(i), want[i - 1]);
  // Beyond the cut the potential would vanish and the comparisons above would prove little; here r
  // = 1.3.
  EXPECT_LT(r, 1.5 * nucagt.R(2));
}

TEST(Rotnuc, TurnsTheNucleusAsARigidBody) {
  proton_on_carbon();
  // The first two points lie on the z and x axes and show where the axes go; the third is a
  // general one for the length check.
  const double pts[3][3] = {{0, 0, 2}, {1.5, 0, 0}, {0.3, -0.7, 0.2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) xc(2, i, j) = pts[i - 1][j - 1];
  // A deuteron or a hadron is left alone, without drawing.
  {
    kvtest::ScriptedRndmd u{0.5f};
    rotnuc(2, 2.0);
    EXPECT_EQ(xc(2, 1, 3), 2.0);
    EXPECT_EQ(u.used(), 0);
  }

  // These draws give cos(theta) = -0.5 and an azimuth of 90 degrees, so the new z axis is about
  // (0, 0.866, -0.5).
  kvtest::ScriptedRndmd u{0.75f, 0.25f};
  rotnuc(2, 3.0);
  const double ct = -0.5, st = std::sqrt(0.75), phi = kTwoPiF * 0.25f;
  const double n[3] = {st * std::cos(phi), st * std::sin(phi), ct};
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(xc(2, 1, j), 2 * n[j - 1], 1e-14);  // z onto n
  // x onto the unit part of z perpendicular to n.
  double e1[3] = {-ct * n[0], -ct * n[1], 1 - ct * n[2]};
  const double l = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(xc(2, 2, j), 1.5 * e1[j - 1] / l, 1e-14);
  double len = 0;
  for (int j = 1; j <= 3; ++j) len += xc(2, 3, j) * xc(2, 3, j);
  EXPECT_NEAR(len, 0.09 + 0.49 + 0.04, 1e-14);
}

TEST(Vinit, VelocitiesByFrame) {
  const double t0 = 0.29;
  const double p = std::sqrt(t0 * (t0 + 1.88f));
  struct Case {
    int frame;
    // With t0 = 0.29, p is 0.793. Frame 1 gives 0.793 / 1.23 = 0.645 with a target almost at rest,
    // frame 2 gives ±0.366, and frame 3 weights by the mass numbers: 0.525 and -0.182.
    double a1, v1, v2;
  } cases[] = {
      {1, 12, p / (t0 + 0.94f), 1e-6f},
      {2, 12, p / (t0 + 1.88f), -p / (t0 + 1.88f)},
      {3, 12, p / (t0 + 0.94f * (1 + 12.0 / 40)), -p / (t0 + 0.94f * (1 + 40.0 / 12))},
      {2, 1, p / (t0 + 0.94f), 1e-6f},  // a hadron projectile: target frame
  };
  for (const Case& c : cases) {
    agtmod.kframe = c.frame;
    // Filled with 9 so that a component left unwritten would show.
    double v1[3] = {9, 9, 9}, v2[3] = {9, 9, 9};
    vinit(v1, v2, c.a1, 40, t0);
    EXPECT_EQ(v1[0], 0.0);
    EXPECT_EQ(v2[1], 0.0);
    EXPECT_NEAR(v1[2], c.v1, 1e-15) << c.frame;
    EXPECT_NEAR(v2[2], c.v2, 1e-15) << c.frame;
  }
  agtmod = Agtmod{};
}

TEST(Rxyz, ImpactPointOnTheDiscInFrontOfTheTarget) {
  carbon_on_carbon(0.29);
  double v1[3], v2[3];
  vinit(v1, v2, 12, 12, 0.29);
  const double z = -(nucagt.R(1) * std::sqrt(1 - v1[2] * v1[2]) + nucagt.R(2) * std::sqrt(1 - v2[2] * v2[2]));
  double x, y, zz;
  {
    // The first draw gives the distance 6 * sqrt(0.25) = 3, uniform over the disc's area, and the
    // second half a turn, so x is about -3.
    kvtest::ScriptedRndmd u{0.25f, 0.5f};
    rxyz(6.0, x, y, zz);
  }
  EXPECT_NEAR(x, 3.0 * std::cos(kTwoPiF * 0.5f), 1e-14);
  EXPECT_NEAR(y, 3.0 * std::sin(kTwoPiF * 0.5f), 1e-14);
  EXPECT_NEAR(zz, z, 1e-14);
  EXPECT_GT(zz, -(nucagt.R(1) + nucagt.R(2)));  // the projectile contracted
  EXPECT_LT(zz, -nucagt.R(2));
  // With krimp 0 the impact parameter is fixed at 0.5 * 6 = 3 along x, and no number is drawn.
  agtmod.krimp = 0;
  agtmod.bscale = 0.5;
  kvtest::ScriptedRndmd u{0.5f};
  rxyz(6.0, x, y, zz);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(u.used(), 0);
  agtmod = Agtmod{};
}

}  // namespace
