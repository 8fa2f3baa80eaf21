#include "nexum08/cascade/kinema.h"

#include <cmath>

#include "fixture.h"
#include "nexum08/cascade/cascrec.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::carbon_on_carbon;
using cascade_test::proton_on_carbon;

struct Boosted {
  double p[3], ct, st, cf, sf, t;
};

template <class F>
Boosted run(F f, const double (&p)[3], const double (&v)[3], double m) {
  Boosted b{};
  f(p, v, b.p, b.ct, b.st, b.cf, b.sf, b.t, m);
  return b;
}

// The same boost by the Lorentz transformation written out: the momentum
// along v and across it.
void by_hand(const double (&p)[3], const double (&v)[3], double m, double (&out)[3], double& t) {
  const double b2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], b = std::sqrt(b2), g = 1 / std::sqrt(1 - b2);
  const double e = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m);
  const double n[3] = {v[0] / b, v[1] / b, v[2] / b};
  const double pl = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
  const double pl2 = g * (pl + b * e);
  for (int i = 0; i < 3; ++i) out[i] = p[i] - pl * n[i] + pl2 * n[i];
  t = g * (e + b * pl) - m;
}

TEST(Boosts, KinemaAndCinemaMatchTheLorentzTransformation) {
  const double p[3] = {0.3, -0.2, 0.5}, v[3] = {0.1, 0.4, -0.6};
  double want[3], t;
  by_hand(p, v, 0.94, want, t);
  for (const Boosted& b : {run(kinema, p, v, 0.94), run(cinema, p, v, 0.94)}) {
    const double pa = std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.p[i], want[i], 1e-14);
    EXPECT_NEAR(b.t, t, 1e-14);
    EXPECT_NEAR(b.ct, want[2] / pa, 1e-14);
    EXPECT_NEAR(b.st * b.cf * pa, want[0], 1e-14);
    EXPECT_NEAR(b.st * b.sf * pa, want[1], 1e-14);
  }
}

TEST(Boosts, DirectionsAlongTheAxis) {
  const double v0[3] = {0, 0, 0};
  const double down[3] = {0, 0, -0.7}, null[3] = {0, 0, 0};
  struct Case {
    const char* what;
    Boosted b;
    double ct;
  } cases[] = {
      {"kinema -z", run(kinema, down, v0, 0.14), -1},
      {"kinema null", run(kinema, null, v0, 0.14), 1},
      {"cinema -z", run(cinema, down, v0, 0.14), -1},
      {"cinema null", run(cinema, null, v0, 0.14), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.b.ct, c.ct) << c.what;
    EXPECT_EQ(c.b.st, 0.0) << c.what;
    EXPECT_EQ(c.b.cf, 1.0) << c.what;
    EXPECT_EQ(c.b.sf, 0.0) << c.what;
  }
  // cinema takes 1e-30 as null; its kinetic energy comes from p' itself.
  const double tiny[3] = {0, 0, 1e-31};
  EXPECT_EQ(run(cinema, tiny, v0, 0.14).ct, 1.0);
  EXPECT_NEAR(run(cinema, down, v0, 0.14).t, std::sqrt(0.49 + 0.0196) - 0.14, 1e-15);
}

TEST(Rotor, FrameOfAxisAndReference) {
  const double z[3] = {0, 0, 1}, q[3] = {0.2, -0.5, 0.7};
  double r[3];
  rotor(z, z, q, r);  // no perpendicular part: unchanged
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], q[i]);
  const double null[3] = {0, 0, 0}, h[3] = {1, 1, 0.3};
  rotor(null, h, q, r);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], q[i]);
  // a along z (any length), h in the x-y diagonal: e1 = (1, 1, 0)/sqrt 2,
  // e2 = (-1, 1, 0)/sqrt 2.
  const double a[3] = {0, 0, 2};
  rotor(a, h, q, r);
  const double s = std::sqrt(0.5);
  EXPECT_NEAR(r[0], 0.2 * s + 0.5 * s, 1e-15);
  EXPECT_NEAR(r[1], 0.2 * s - 0.5 * s, 1e-15);
  EXPECT_NEAR(r[2], 0.7, 1e-15);
}

TEST(Rpts, PointInTheNucleusFrame) {
  nucmot.vnuc.fill(0);
  nucmot.xnuc.fill(0);
  nucmot.xnuc(3, 2) = 1.5;
  double x, y, z;
  rpts(1, 2, 3, x, y, z, 2);  // at rest: the plain difference
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 1.5);
  nucmot.vnuc(3, 1) = 0.6;  // gamma 1.25: the contracted length grows back
  nucmot.xnuc(1, 1) = -1;
  for (int k : {1, 0}) {
    rpts(1, 2, 3, x, y, z, k);
    EXPECT_NEAR(x, 2.0, 1e-15);
    EXPECT_NEAR(y, 2.0, 1e-15);
    EXPECT_NEAR(z, 3.75, 1e-15);
  }
}

TEST(Recul, MomentumAndAngularMomentumOfTheResidue) {
  resnuc = Resnuc{};
  recul(0, 0.1, 0.2, 0.3, 1, 2, 3);
  recul(1, 0.1, 0, 0, 0, 1, 0);
  recul(7, 0, 0, 0.5, 2, 0, 0);
  EXPECT_NEAR(resnuc.P(1, 1), 0.2, 1e-15);
  EXPECT_NEAR(resnuc.P(3, 1), 0.3, 1e-15);
  // p x r: (0.2*3 - 0.3*2, 0.3*1 - 0.1*3, 0.1*2 - 0.2*1) + (0, 0, 0.1*1).
  EXPECT_NEAR(resnuc.L(1, 1), 0.0, 1e-15);
  EXPECT_NEAR(resnuc.L(2, 1), 0.0, 1e-15);
  EXPECT_NEAR(resnuc.L(3, 1), 0.1, 1e-15);
  EXPECT_EQ(resnuc.P(3, 2), 0.5);
  EXPECT_EQ(resnuc.L(2, 2), 1.0);
}

TEST(Potnu, CoulombEnergyOfTheTwoResidues) {
  carbon_on_carbon();
  // Separate spheres: the point-charge value.
  const double k = 0.00144f;
  EXPECT_NEAR(potnu(10.0), k * 36 / 10.0, 1e-15);  // 5.184 MeV
  // Coinciding equal spheres: 6/5 k Z1 Z2 / R.
  const double r = 1.097f * std::cbrt(12.0);
  const double x = 3.14159265358979 * double(0.545f) / r;
  const double rs = r * std::cbrt(1 + x * x);
  EXPECT_NEAR(potnu(0.0), 1.2 * k * 36 / rs, 1e-9);
  // The smaller sphere inside the larger one at the centre: the uniform
  // sphere's potential averaged over the smaller, k Z1 Z2 (3/(2b) - 0.3 c^2/b^3).
  resnuc.A(2) = 200;
  resnuc.Z(2) = 80;
  const double rb0 = 1.097f * std::cbrt(200.0), xb = 3.14159265358979 * double(0.545f) / rb0;
  const double b = rb0 * std::cbrt(1 + xb * xb);
  const double e0 = k * 6 * 80 * (1.5 / b - 0.3 * rs * rs / (b * b * b));
  EXPECT_NEAR(potnu(0.0), e0, 1e-9);
  // Partial overlap: continuous with both neighbours.
  const double f = b / rs, inner = (f - 1) / (f + 1) * (b + rs), outer = b + rs;
  EXPECT_NEAR(potnu(inner * (1 + 1e-9)), potnu(inner), 1e-6 * potnu(inner));
  EXPECT_NEAR(potnu(outer * (1 - 1e-9)), potnu(outer), 1e-6 * potnu(outer));
  EXPECT_GT(potnu(0.5 * (inner + outer)), potnu(outer));
  // One residue gone.
  resnuc.A(1) = 0;
  EXPECT_EQ(potnu(3.0), 0.0);
}

TEST(ResidueMotion, FoldsMomentumAndRefreshesTheRelativeFactor) {
  carbon_on_carbon();
  nucmot.vnuc.fill(0);
  nucmot.vnuc(3, 1) = 0.6;
  nucmot.vnuc(3, 2) = -0.6;
  resnuc.P(1, 2) = 0.5;
  dissip(-1, 6.0);  // first step: only the factor
  EXPECT_NEAR(nucmot.gamrel, 1.5625 * 1.36, 1e-12);
  EXPECT_EQ(nucmot.vnuc(1, 2), 0.0);
  resnuc.A(1) = 0.4;  // a residue below half a nucleon keeps its velocity
  dissip(1, 6.0);
  EXPECT_EQ(resnuc.P(1, 2), 0.0);
  EXPECT_EQ(nucmot.vnuc(3, 1), 0.6);
  // Target: momentum 0.5 across, in the frame of a residue of 0.94*12 that
  // moves at -0.6.
  const double m = double(0.94f) * 12, g = 1.25, e = std::sqrt(0.25 + m * m);
  EXPECT_NEAR(nucmot.vnuc(1, 2), 0.5 / (g * e), 1e-12);
  EXPECT_NEAR(nucmot.vnuc(3, 2), -0.6, 1e-12);
}

// Radial momentum of residue 1 in the two residues' c.m. frame (motion
// along z).
double radial_cm(double h) {
  const double m1 = 0.94f * kv::resnuc.A(1), v = kv::nucmot.vnuc(3, 1);
  const double p[3] = {0, 0, m1 * v / std::sqrt(1 - v * v)}, mh[3] = {0, 0, -h};
  double out[3], t;
  by_hand(p, mh, m1, out, t);
  return out[2];
}

TEST(ResidueMotion, CoulombRepulsionOverOneStep) {
  carbon_on_carbon(0.001);
  const double mu = double(0.94f) * 6;
  struct Case {
    double v1;  // approach speed of residue 1 from 8 fm
    bool stops;
  } cases[] = {{1e-4, true}, {0.2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v1);
    nucmot.vnuc.fill(0);
    nucmot.xnuc.fill(0);
    nucmot.xnuc(3, 1) = -8;
    nucmot.vnuc(3, 1) = c.v1;
    tstep = 1.0;
    const double g1 = 1 / std::sqrt(1 - c.v1 * c.v1), g2 = 1.0;
    const double h = (12 * g1 * c.v1) / (12 * g1 + 12 * g2);
    const double pr = radial_cm(h);
    cotran();
    const double k = pr * pr - 2 * mu * (potnu(8.0) - potnu(8.0 + c.v1));
    if (c.stops) {
      EXPECT_LT(k, 0.0);
      EXPECT_NEAR(nucmot.vnuc(3, 1) - nucmot.vnuc(3, 2), 0.0, 1e-15);  // approach stopped
    } else {
      EXPECT_NEAR(radial_cm(h), std::sqrt(k), 1e-12);
    }
  }
  // At 5 GeV per nucleon, or for a hadron projectile, no Coulomb motion.
  nucmot.vnuc(3, 1) = 0.01;
  nucmot.vnuc(3, 2) = 0;
  dissip(0, 5.0);
  EXPECT_EQ(nucmot.vnuc(3, 1), 0.01);
  resnuc.A(1) = 0;
  dissip(0, 0.1);
  EXPECT_EQ(nucmot.vnuc(3, 1), 0.01);
}

TEST(Wtap10, EndsTheRun) {
  const auto c = kvtest::capture_stdout([] { wtap10(); });
  EXPECT_EQ(c.status, 70);
  EXPECT_EQ(c.out, "Error: WTAP10 called. Shoudn't happen.\n");
}

}  // namespace
