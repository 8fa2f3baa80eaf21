// The Moliere angle: the table, the rational interpolation, the sampled
// distribution at several B, the draws per attempt, and the width of the
// sub-step angle against Highland's formula.
#include <algorithm>
#include <cmath>
#include <vector>

#include "random/ranshi.h"
#include "stragldp/moliere.h"
#include "stragldp/walk_fixture.h"

namespace {

using namespace kv;
using walktest::Water;

// B of the expansion for omega collisions: B - ln B = ln omega.
double bfor(double omega) {
  double b = std::log(omega) + 5;
  for (int i = 0; i < 60; ++i) b = std::log(omega) + std::log(b);
  return b;
}

// Characteristic angle chic for gmolie, through the words moliere leaves.
void set_chic(double chic) {
  molpar.chcfac = chic;
  molpar.z2ds = 1.0;
  molpar.W = 1.0;
}

TEST(Gmol4, InterpolatesRationalFunctions) {
  struct Case {
    const char* what;
    float xs[4], ys[4], u, want, tol;
    int flag;
  } cases[] = {
      // x/(1 + x) is reproduced by three points; the fourth confirms it
      {"x/(1+x)", {0.0f, 0.5f, 1.0f, 2.0f}, {0.0f, 1.0f / 3, 0.5f, 2.0f / 3}, 0.8f, 0.8f / 1.8f, 1e-6f, 0},
      // the inverse of 1 - exp(-t) (the Gaussian part of the table)
      {"-ln(1-x)", {0.3f, 0.4f, 0.5f, 0.6f}, {0.356675f, 0.510826f, 0.693147f, 0.916291f}, 0.45f, 0.597837f, 2e-4f, 1},
      // two points with the same abscissa and ordinate
      {"repeated", {0.1f, 0.1f, 0.3f, 0.4f}, {1.0f, 1.0f, 2.0f, 3.0f}, 0.2f, 1.0f, 0.0f, 2},
  };
  for (const Case& c : cases) {
    float y;
    int flag;
    gmol4(y, c.u, c.ys, c.xs, 1e-7f, flag);
    EXPECT_NEAR(y, c.want, c.tol) << c.what;
    EXPECT_EQ(flag, c.flag) << c.what;
  }
  // Equal ordinates at different abscissae: the later points take over and
  // the estimate stays finite.
  const float xs[4] = {0.0f, 1.0f, 2.0f, 3.0f}, ys[4] = {1.0f, 1.0f, 1.0f, 4.0f};
  float y;
  int flag;
  gmol4(y, 1.5f, ys, xs, 1e-7f, flag);
  EXPECT_TRUE(std::isfinite(y));
  // A loose tolerance stops after two points.
  const float xs2[4] = {0.3f, 0.4f, 0.5f, 0.6f}, ys2[4] = {0.356675f, 0.510826f, 0.693147f, 0.916291f};
  gmol4(y, 0.45f, ys2, xs2, 1.0f, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(y, 0.510826f + 0.5f * (0.693147f - 0.510826f), 0.02f);
}

TEST(Moltab, GridAndGaussianPart) {
  EXPECT_EQ(moltab(1, 0), 0.0f);
  EXPECT_FLOAT_EQ(moltab(1, 20), 2.0f);
  EXPECT_FLOAT_EQ(moltab(1, 30), 4.0f);
  EXPECT_FLOAT_EQ(moltab(1, 39), 13.0f);
  EXPECT_FLOAT_EQ(moltab(2, 10), 1.0f - std::exp(-1.0f));
  EXPECT_FLOAT_EQ(moltab(3, 18), -0.371831f);
  EXPECT_FLOAT_EQ(moltab(4, 39), -0.000272582f);
  for (int k = 1; k <= 39; ++k) EXPECT_GT(moltab(1, k), moltab(1, k - 1));
}

// The sampling searches the cumulative distribution as a rising sequence
// for B in [2, 100]: in single precision, as the sampling forms it, every
// point lies above the one before, with a margin well above its rounding.
TEST(Moltab, CumulativeDistributionRisesForModerateB) {
  for (float bb = 2.0f; bb <= 100.0f; bb *= 1.0001f) {
    const float rb = 1.0f / bb;
    float prev = moltab(2, 0) + moltab(3, 0) * rb + moltab(4, 0) * rb * rb;
    for (int k = 1; k <= 39; ++k) {
      const float f = moltab(2, k) + moltab(3, k) * rb + moltab(4, k) * rb * rb;
      ASSERT_GT(f - prev, 5e-6f) << "B " << bb << " point " << k;
      prev = f;
    }
  }
}

// Too few collisions: no deflection, and no number is drawn.
TEST(Gmolie, FewCollisionsGiveNoDeflection) {
  init_ran(4711);
  set_chic(0.01);
  RanSave s0, s1;
  ranout(s0);
  for (double omega : {0.0, 1.0, 2.9, std::exp(1.0816)}) {
    Arr<"out", double, 3> out;
    gmolie(omega, 1.0, out);
    EXPECT_EQ(out(3), 1.0) << omega;
    EXPECT_EQ(out(1), 0.0);
  }
  ranout(s1);
  EXPECT_EQ(s0, s1);
}

// The reduced angles theta/(chic sqrt B) follow F0 + F1/B + F2/B^2 of the
// table at several B (small chic: the sin theta rejection is negligible).
TEST(Gmolie, AnglesFollowTheTabulatedDistribution) {
  init_ran(88824798);
  const double chic = 1e-3;
  set_chic(chic);
  for (double omega : {30.0, 1e3, 1e5, 1e8}) {
    const double b = bfor(omega);
    const int n = 40000;
    std::vector<double> red(n);
    for (int i = 0; i < n; ++i) {
      Arr<"out", double, 3> out;
      gmolie(omega, 1.0, out);
      ASSERT_NEAR(out(1) * out(1) + out(2) * out(2) + out(3) * out(3), 1.0, 1e-6);
      // sin theta, not the single-precision cosine, resolves small angles
      red[i] = std::asin(std::sqrt(out(1) * out(1) + out(2) * out(2))) / (chic * std::sqrt(b));
    }
    std::sort(red.begin(), red.end());
    for (int k : {3, 5, 8, 10, 13, 16, 20, 25, 30}) {
      const double a = moltab(1, k);
      const double f = moltab(2, k) + moltab(3, k) / b + moltab(4, k) / (b * b);
      const double emp = (std::upper_bound(red.begin(), red.end(), a) - red.begin()) / double(n);
      EXPECT_NEAR(emp, f, 4 * std::sqrt(f * (1 - f) / n) + 2e-3) << "B " << b << " angle " << a;
    }
  }
}

// Every attempt draws three numbers with one call of ran: the state after a
// sampled angle is the state after some whole number of ran(.., 3) calls.
// Large angles make the pi and sin theta rejections frequent.
TEST(Gmolie, ThreeNumbersPerAttempt) {
  init_ran(12345);
  set_chic(0.6);
  int attempts = 0;
  const int calls = 200;
  for (int c = 0; c < calls; ++c) {
    RanSave before, after, probe;
    ranout(before);
    Arr<"out", double, 3> out;
    gmolie(1e4, 1.0, out);
    ranout(after);
    ranin(before);
    int k = 0;
    do {
      float r[3];
      ran(r, 3);
      ++k;
      ranout(probe);
    } while (probe != after && k < 1000);
    ASSERT_EQ(probe, after) << "call " << c;
    attempts += k;
  }
  EXPECT_GT(attempts, calls + calls / 10);  // rejections happened
}

// One sub-step of a proton in water: the median space angle of Moliere's
// distribution is close to that of Highland's Gaussian (per-plane width
// theta0), and the angle shrinks with the path.
TEST_F(Water, MoliereAngleOfOneSubStep) {
  beamopts.MSCAT = 2;
  const double e = 150;
  prepstr(2, e, 1);
  EXPECT_EQ(molpar.nel, 2);
  EXPECT_NEAR(molpar.wmat(1) + molpar.wmat(2), 1.0, 1e-12);
  EXPECT_NEAR(molpar.wmat(1), 0.1119, 2e-4);
  EXPECT_EQ(molpar.z2, 1.0);
  const double m = 938.272, pc = std::sqrt(e * (e + 2 * m)), beta = pc / (e + m);
  for (double ds : {0.1, 1.0}) {
    const double x = ds / 36.08;
    const double th0 = 13.6 / (pc * beta) * std::sqrt(x) * (1 + 0.038 * std::log(x));
    const int n = 20001;
    std::vector<double> th(n);
    for (int i = 0; i < n; ++i) {
      double ct;
      moliere(e, ds, ct);
      th[i] = std::acos(ct);
    }
    std::nth_element(th.begin(), th.begin() + n / 2, th.end());
    EXPECT_NEAR(th[n / 2] / (th0 * std::sqrt(2 * std::log(2.0))), 1.0, 0.1) << ds;
  }
}

// The sub-step form from log10(ds/X0) gives the direct form's cos theta and
// leaves the generator where it does: for protons and alphas over a range
// of energies and of paths within their ranges in water (most from the sum
// of logarithms, some from the direct form where the rounding is not
// certain), and after the radiation length changed without a new initmol.
TEST_F(Water, MoliereFromLog10SameAsDirect) {
  beamopts.MSCAT = 2;
  auto same = [](double e, double ds) {
    const double lg10 = std::log10(ds / strpar.X0);
    RanSave before, direct, sub;
    ranout(before);
    double c1, c2;
    moliere(e, ds, c1);
    const double w1 = molpar.W, zd1 = molpar.z2ds;
    ranout(direct);
    ranin(before);
    c2 = moliere_draw(moliere_setup(e, ds, lg10));
    ranout(sub);
    return c1 == c2 && direct == sub && w1 == molpar.W && zd1 == molpar.z2ds;
  };
  for (int jpart : {2, 24}) {
    prepstr(jpart, 150, 1);
    for (double e = 0.1; e < 1500; e *= 1.07)
      for (double ds : {1e-5, 3e-4, 0.01, 0.2, 1.0, 5.0})
        if (ds < 0.5 * table_range(jpart, e)) {
          EXPECT_TRUE(same(e, ds)) << jpart << " " << e << " " << ds;
        }
    strpar.X0 *= 2;
    EXPECT_TRUE(same(100, 0.1));
  }
}

}  // namespace
