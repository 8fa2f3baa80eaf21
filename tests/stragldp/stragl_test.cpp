#include <cmath>
#include <vector>

#include "control/log.h"
#include "stragldp/scat.h"
#include "walk_fixture.h"

namespace {

using namespace kv;
using walktest::Water;

// Sums of the scored steps: energy (a1 a2) and path (a4).
struct Scored {
  double e = 0, path = 0;
  int n = 0;
};
Scored scored() {
  Scored s;
  for (int k = 1; k <= score_recorder.nkept; ++k) {
    s.e += score_recorder.steps(1, k) * score_recorder.steps(2, k);
    s.path += score_recorder.steps(4, k);
  }
  s.n = score_recorder.nkept;
  return s;
}

TEST_F(Water, NoWalkBelowTheCutOffOrWithoutAdvance) {
  struct Case {
    double t, tcut, s;
    int mstate;
  } cases[] = {{10, 10, 1, 4}, {5, 10, 1, 4}, {10, 0.025, 0, 3}, {10, 0.025, -1, 3}};
  for (const Case& c : cases) {
    prepstr(2, c.t, 1);
    strout.xp = strout.yp = strout.zp = 7;
    stragl(c.tcut, c.s, 1);
    EXPECT_EQ(strout.MSTATE, c.mstate) << c.t << " " << c.s;
    EXPECT_EQ(strout.TOUT, c.t);
    EXPECT_EQ(strout.xp, 0.0);
    EXPECT_EQ(strout.yp, 0.0);
    EXPECT_EQ(strout.zp, 0.0);
    EXPECT_EQ(strout.ct, 1.0);
    EXPECT_EQ(strout.sp, 0.0);
    EXPECT_EQ(strout.cp, 1.0);
  }
  EXPECT_EQ(score_recorder.nstep, 0);
}

// Without straggling and scattering the walk follows the range table: the
// advance S leaves the table energy of the residual range R(T) - S, every
// scored energy adds up to T - TOUT and every scored path to S.
TEST_F(Water, ContinuousSlowingDownFollowsTheRangeTable) {
  struct Case {
    int jpart;
    double t, tcut, s_frac;  // advance as a fraction of the range to the cut-off
  } cases[] = {
      {2, 150, 0.025, 0.5},  // ends in a partial sub-step
      {2, 150, 0.025, 0.9999},
      {2, 20, 1.0, 0.9995},  // ends within the residual range of the last sub-step
      {24, 100, 0.025, 0.3},
      {2, 10000, 0.025, 0.005},  // far above the tables' top
  };
  for (const Case& c : cases) {
    APROJ = c.jpart == 24 ? 4 : 1;
    score_recorder_reset(true);
    prepstr(c.jpart, c.t, 1);
    const double r0 = table_range(c.jpart, c.t);
    const double s = c.s_frac * (r0 - table_range(c.jpart, c.tcut));
    stragl(c.tcut, s, 1);
    const double want = std::max(c.tcut, table_energy(c.jpart, r0 - s));
    EXPECT_EQ(strout.MSTATE, 3);
    EXPECT_NEAR(strout.TOUT, want, 1e-9 * c.t) << c.jpart << " " << c.s_frac;
    EXPECT_DOUBLE_EQ(strout.zp, s);
    EXPECT_EQ(strout.xp, 0.0);
    EXPECT_EQ(strout.yp, 0.0);
    EXPECT_EQ(strout.ct, 1.0);
    const Scored sc = scored();
    const double a = c.jpart == 24 ? 4 : 1;
    EXPECT_EQ(score_recorder.steps(1, 1), a);
    EXPECT_NEAR(sc.e, a * (c.t - strout.TOUT), 1e-9 * c.t);
    EXPECT_NEAR(sc.path, s, 1e-9 * s);
    // Advance and displacement words: a5 = a8 = z', rising to S.
    for (int k = 1; k <= sc.n; ++k) {
      ASSERT_EQ(score_recorder.steps(5, k), score_recorder.steps(8, k));
      if (k > 1) { ASSERT_GT(score_recorder.steps(5, k), score_recorder.steps(5, k - 1)); }
    }
    EXPECT_DOUBLE_EQ(score_recorder.steps(5, sc.n), s);
  }
  APROJ = 1;
}

// Above the tables the quadratic that extrapolates the range can turn over
// (far above them in some media; here a bent last point makes it turn at
// 2025 MeV). A walk that starts where the range falls with the energy goes
// its residual range straight, and says so.
TEST_F(Water, WalkWhereTheExtrapolatedRangeFallsEnds) {
  const double t = 2100;
  const std::string dir = kvtest::temp_dir("fall");
  kv_log_open(dir.c_str(), 0, -1);
  prepstr(2, t, 1);
  auto& r = strpar.ranstr;
  r(kNTr) = r(kNTr - 1) + 0.5 * (r(kNTr - 1) - r(kNTr - 2));
  stragl(0.025, 10.0, 1);
  kv_log_close();
  EXPECT_EQ(strout.MSTATE, 3);
  EXPECT_LT(strout.TOUT, t);
  EXPECT_DOUBLE_EQ(strout.zp, 10.0);
  EXPECT_NEAR(scored().e, t - strout.TOUT, 1e-9 * t);
  const std::string log = kvtest::read_file(dir + "kalvento.log");
  EXPECT_NE(log.find(" STRAGL Diagnostic: Range does not rise with the energy, NUMTRE="), std::string::npos) << log;
}

TEST_F(Water, StoppingDepositsTheWholeEnergyOverTheRange) {
  prepstr(2, 150, 1);
  const double r0 = table_range(2, 150);
  stragl(0.025, 100.0, 1);
  EXPECT_EQ(strout.MSTATE, 4);
  EXPECT_EQ(strout.TOUT, 0.025);
  EXPECT_NEAR(strout.zp, r0, 1e-9 * r0);
  const Scored sc = scored();
  EXPECT_NEAR(sc.e, 150.0, 1e-9);
  EXPECT_NEAR(sc.path, r0, 1e-9 * r0);
  // Sub-steps lose 3 % of the energy, at least DEMIN: a few hundred of them.
  EXPECT_GT(sc.n, 150);
  EXPECT_LT(sc.n, 400);
}

TEST_F(Water, LocalDensityScalesRangeAndRadiationLength) {
  msdir.rho = 0.5f;
  prepstr(2, 100, 1);
  EXPECT_EQ(strpar.rho, 0.5);
  EXPECT_NEAR(strpar.X0, 2 * 36.08, 1e-4);
  EXPECT_EQ(strpar.Zbar, static_cast<double>(10.f / 3.f));
  EXPECT_EQ(strpar.M, 938.272);
  EXPECT_EQ(strpar.z, 1.0);
  for (int i : {1, 100, 432}) {
    EXPECT_EQ(strpar.er(i), stptab.tr(i));
    EXPECT_EQ(strpar.ranstr(i), 2 * stptab.ranmac(i, 1, 1));
  }
  stragl(0.025, 100.0, 0);
  EXPECT_NEAR(strout.zp, 2 * table_range(2, 100), 1e-8);
}

// With straggling the stopping depth spreads by about 1.1 % of the range for
// protons of 150 MeV in water (MSCAT 0: the depth is the path).
TEST_F(Water, GaussianStragglingSpreadsTheRange) {
  beamopts.STRAGG = 1;
  score_recorder_reset(false);
  const int n = 3000;
  double s1 = 0, s2 = 0;
  for (int k = 0; k < n; ++k) {
    prepstr(2, 150, 1);
    stragl(0.025, 100.0, 1);
    ASSERT_EQ(strout.MSTATE, 4);
    s1 += strout.zp;
    s2 += strout.zp * strout.zp;
  }
  const double mean = s1 / n, sd = std::sqrt(s2 / n - mean * mean);
  const double r0 = table_range(2, 150);
  EXPECT_NEAR(mean, r0, 0.002 * r0);
  EXPECT_GT(sd / r0, 0.009);
  EXPECT_LT(sd / r0, 0.013);
  // Every history deposits its energy.
  EXPECT_NEAR(score_recorder.edep, 150.0 * n, 1e-6 * n);
}

// One sub-step's Gaussian straggling: mean loss dE and the width of the
// formula (MeV for the whole particle).
TEST_F(Water, GaussianStragglingOfOneSubStep) {
  beamopts.STRAGG = 1;
  struct Case {
    int jpart;
    double a, e, ds, de;
  } cases[] = {{2, 1, 100, 0.5, 2.0}, {24, 4, 50, 0.1, 3.0}};
  for (const Case& c : cases) {
    APROJ = static_cast<float>(c.a);
    prepstr(c.jpart, c.e, 1);
    const double m = rmass(c.jpart), z = rcharge(c.jpart);
    const double tau = c.a * c.e / m, h = 0.511006 / m, g2 = (tau + 1) * (tau + 1);
    const double sigma = std::sqrt(0.3 * 1.0 * (strpar.Zbar / strpar.Abar) * z * z * h * h * (g2 + 1) * m * m * c.ds);
    const int n = 20000;
    double s1 = 0, s2 = 0;
    for (int k = 0; k < n; ++k) {
      double ep, dx, dy, ct, sp, cp;
      scat(c.e, c.ds, c.de, ep, dx, dy, ct, sp, cp);
      ASSERT_GT(ep, 0.0);
      ASSERT_LT(ep, c.e);
      EXPECT_EQ(dx, 0.0);
      EXPECT_EQ(ct, 1.0);
      const double loss = c.a * (c.e - ep);
      s1 += loss;
      s2 += loss * loss;
    }
    const double mean = s1 / n, sd = std::sqrt(s2 / n - mean * mean);
    EXPECT_NEAR(mean, c.a * c.de, 4 * sigma / std::sqrt(n)) << c.jpart;
    EXPECT_NEAR(sd / sigma, 1.0, 0.03) << c.jpart;
  }
  APROJ = 1;
}

// One sub-step's scattering: the space angle has the mean square theta0^2 of
// Highland's formula, each lateral displacement the variance ds^2 theta0^2/6,
// and the azimuth of the deflection is uniform.
TEST_F(Water, GaussianScatteringOfOneSubStep) {
  beamopts.MSCAT = 1;
  const double e = 100, ds = 0.4;
  prepstr(2, e, 1);
  const double m = 938.272, tau = e / m;
  const double x = ds / 36.08f;
  const double f = 20 / m * (tau + 1) / (tau * (tau + 2)) * (1 + std::log10(x) / 9);
  const double theta02 = f * f * x;
  const int n = 40000;
  double th2 = 0, dx2 = 0, dy2 = 0, dxy = 0, sp1 = 0, cp1 = 0, azi2 = 0;
  for (int k = 0; k < n; ++k) {
    double ep, dx, dy, ct, sp, cp;
    scat(e, ds, 1.0, ep, dx, dy, ct, sp, cp);
    ASSERT_EQ(ep, 99.0);
    const double th = std::acos(ct);
    th2 += th * th;
    dx2 += dx * dx;
    dy2 += dy * dy;
    dxy += dx * dy;
    sp1 += sp;
    cp1 += cp;
    azi2 += sp * sp + cp * cp;
  }
  EXPECT_NEAR(th2 / n / theta02, 1.0, 0.03);
  EXPECT_NEAR(dx2 / n / (ds * ds * theta02 / 6), 1.0, 0.04);
  EXPECT_NEAR(dy2 / n / (ds * ds * theta02 / 6), 1.0, 0.04);
  EXPECT_NEAR(dxy / n / (ds * ds * theta02 / 6), 0.0, 0.04);
  EXPECT_NEAR(sp1 / n, 0.0, 0.02);
  EXPECT_NEAR(cp1 / n, 0.0, 0.02);
  EXPECT_NEAR(azi2 / n, 1.0, 1e-12);

  double ep, dx, dy, ct, sp, cp;
  scat(e, 0.0, 1.0, ep, dx, dy, ct, sp, cp);  // no path: nothing happens
  EXPECT_EQ(ep, e);
  EXPECT_EQ(dx, 0.0);
  EXPECT_EQ(ct, 1.0);
  EXPECT_EQ(cp, 1.0);
}

// In a medium so thin that the straggling of a sub-step is below the
// resolution of the energy, no draw can fall below the start energy: the
// mean loss is taken after a bounded number of draws instead of drawing for
// ever.
TEST_F(Water, LossBelowTheResolutionOfTheEnergyTakesTheMean) {
  msdir.rho = 1e-30f;
  prepstr(2, 150.0, 1);
  for (int straggling : {1, 2}) {
    beamopts.STRAGG = straggling;
    double ep, dx, dy, ct, sp, cp;
    scat(150.0, 30.0, 0.0, ep, dx, dy, ct, sp, cp);
    EXPECT_EQ(ep, 150.0) << straggling;
    // A loss the energy resolves is drawn as before.
    scat(150.0, 30.0, 1e-12, ep, dx, dy, ct, sp, cp);
    EXPECT_LT(ep, 150.0) << straggling;
    EXPECT_GT(ep, 150.0 - 1e-9) << straggling;
  }
}

TEST_F(Water, NormalAndAzimuthDeviates) {
  const int n = 50000;
  double m1 = 0, m2 = 0, v1 = 0, v2 = 0, c12 = 0, s = 0, c = 0;
  for (int k = 0; k < n; ++k) {
    double g1, g2, as, ac;
    norgen(g1, g2);
    m1 += g1;
    m2 += g2;
    v1 += g1 * g1;
    v2 += g2 * g2;
    c12 += g1 * g2;
    azigen(as, ac);
    ASSERT_NEAR(as * as + ac * ac, 1.0, 1e-12);
    s += as;
    c += ac;
  }
  EXPECT_NEAR(m1 / n, 0, 0.02);
  EXPECT_NEAR(m2 / n, 0, 0.02);
  EXPECT_NEAR(v1 / n, 1, 0.02);
  EXPECT_NEAR(v2 / n, 1, 0.02);
  EXPECT_NEAR(c12 / n, 0, 0.02);
  EXPECT_NEAR(s / n, 0, 0.01);
  EXPECT_NEAR(c / n, 0, 0.01);
}

// The trial and the real run of a step draw the same numbers from the same
// generator state, so a replayed walk ends where the first one did.
TEST_F(Water, ReplayedWalkEndsWhereTheFirstDid) {
  beamopts.STRAGG = 1;
  beamopts.MSCAT = 1;
  prepstr(2, 150, 1);
  RanSave st;
  ranout(st);
  stragl(0.025, 6.0, 0);
  const StrOut first = strout;
  ranin(st);
  stragl(0.025, 6.0, 1);
  EXPECT_EQ(strout.TOUT, first.TOUT);
  EXPECT_EQ(strout.xp, first.xp);
  EXPECT_EQ(strout.yp, first.yp);
  EXPECT_EQ(strout.zp, 6.0);
  EXPECT_EQ(strout.ct, first.ct);
  EXPECT_NE(strout.xp, 0.0);
  EXPECT_LT(strout.ct, 1.0);
}

// muldi1 turns the walk's displacement, muldi2 its final direction, from the
// flight frame into laboratory directions.
TEST_F(Water, ChordAndNewDirectionInTheLaboratory) {
  const double u[3] = {0.6, 0.0, 0.8};
  for (int i = 0; i < 3; ++i) msdir.dir(i + 1) = u[i];
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  struct Case {
    double xp, yp, zp;
  } cases[] = {{0, 0, 5}, {0, 0, 0}, {0.3, -0.4, 1.2}, {1, 0, 0}};
  for (const Case& c : cases) {
    strout.xp = c.xp;
    strout.yp = c.yp;
    strout.zp = c.zp;
    muldi1();
    const double ch[3] = {msdir.dir(4), msdir.dir(5), msdir.dir(6)};
    const double len = std::sqrt(c.xp * c.xp + c.yp * c.yp + c.zp * c.zp);
    EXPECT_NEAR(dot(ch, ch), 1.0, 1e-14);
    EXPECT_NEAR(dot(ch, u), len > 0 ? c.zp / len : 1.0, 1e-14) << c.xp << c.yp << c.zp;
  }
  // (1, 0, 0) of the flight frame lies in the plane of u and z, below u.
  EXPECT_NEAR(msdir.dir(5), 0.0, 1e-14);
  EXPECT_NEAR(msdir.dir(4), 0.8, 1e-14);
  EXPECT_NEAR(msdir.dir(6), -0.6, 1e-14);

  strout.ct = 1;
  strout.sp = 0;
  strout.cp = 1;
  muldi2();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(msdir.dir(7 + i), u[i], 1e-14);
  strout.ct = 0.5;
  strout.sp = 1;
  strout.cp = 0;
  muldi2();
  const double nd[3] = {msdir.dir(7), msdir.dir(8), msdir.dir(9)};
  EXPECT_NEAR(dot(nd, u), 0.5, 1e-14);
}

}  // namespace
