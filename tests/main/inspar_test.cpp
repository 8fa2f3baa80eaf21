/*
 * Drives inspar() with settings written straight into beamsrc and reads the primary back from slot
 * 2 of the particle store. Some tests predict the result by reading the random numbers ahead or by
 * counting them; others run many histories and compare moments and extreme values. Generator, beam
 * settings and store are global, so the fixture resets them before each test, and a further
 * inspar() in the same test comes after a new clear() and establ().
 */
#include "main/inspar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/beamdat.h"
#include "random/ranshi.h"
#include "support/kvtest.h"
#include "transport/partree.h"

namespace kv {
namespace {

struct Inspar : ::testing::Test {
  void SetUp() override {
    // The defaults come first so that they cannot undo the energy set after them. The fixed seed
    // makes the statistical tests repeat exactly.
    set_run_defaults();
    beamsrc.TMAX0 = 100.f;
    init_ran(88824798);
    clear();
    establ();
    treectl.NTREE = 1;
  }
  // The next n numbers of the generator, which is left where it was.
  static std::vector<float> peek(int n) {
    // The state is saved before the draws and put back after them, so an inspar() that follows
    // directly receives the very numbers returned here.
    RanSave s;
    ranout(s);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = grn(ixseed);
    ranin(s);
    return v;
  }
  // Numbers drawn by f, counted by replaying the generator from where f
  // started until it stands where f left it.
  template <class F>
  static int draws(F&& f) {
    // f runs for real, and what it stores stays. The replay ends with the generator where f left
    // it, so counting does not shift later draws. States are compared before drawing, so an f that
    // draws nothing gives 0.
    RanSave s;
    ranout(s);
    f();
    RanSave after;
    ranout(after);
    ranin(s);
    int n = 0;
    RanSave now;
    for (;;) {
      ranout(now);
      if (now == after) return n;
      (void)grn(ixseed);
      // Ends the replay if the final state is never met, for example when f reseeds the generator;
      // 1000 is the largest count that can be returned.
      if (++n > 1000) return -1;
    }
  }
  static void primary() {
    clear();
    establ();
    inspar();
  }
};

TEST_F(Inspar, PencilBeamDrawsOnlyTheSpotPair) {
  beamsrc.x = 1;
  beamsrc.y = 2;
  beamsrc.z = -3;
  // A zero spot is a point, yet its normal pair is drawn (the polar method
  // draws two numbers per try).
  const int n = draws([] { inspar(); });
  EXPECT_GE(n, 2);
  EXPECT_EQ(n % 2, 0);
  EXPECT_EQ(tree(1, 2), 1.f);
  EXPECT_EQ(tree(2, 2), 2.f);
  EXPECT_EQ(tree(3, 2), -3.f);
  // Entries 4 to 6 are the cosine of the polar angle and the sine and cosine of the azimuth, so 1,
  // 0, 1 is a beam along +z.
  EXPECT_EQ(tree(4, 2), 1.f);
  EXPECT_EQ(tree(5, 2), 0.f);
  EXPECT_EQ(tree(6, 2), 1.f);
  EXPECT_EQ(tree(7, 2), 100.f);
  EXPECT_EQ(tree(8, 2), 1.f);
  EXPECT_EQ(itree(1, 2), 2);
  EXPECT_EQ(itree(2, 2), 1);
  EXPECT_EQ(itree(6, 2), -1);
  EXPECT_EQ(itree(7, 2), -1);
}

TEST_F(Inspar, GaussianSpotFromOnePolarPair) {
  beamsrc.sigmax = 0.5f;
  beamsrc.sigmay = 2.f;
  // The polar method with the scripted numbers.
  const auto u = peek(20);
  std::size_t k = 0;
  float v, w, s;
  // k moves on over rejected pairs just as the generator does; the 20 numbers read ahead cover ten
  // tries.
  do {
    v = 2.f * u[k++] - 1.f;
    w = 2.f * u[k++] - 1.f;
    s = v * v + w * w;
  } while (s >= 1.f);
  // One common factor turns the accepted pair into two independent unit normals, which are then
  // scaled by sigmax and sigmay.
  const float f = std::sqrt(-2.f * std::log(s) / s);
  inspar();
  EXPECT_FLOAT_EQ(tree(1, 2), v * f * 0.5f);
  EXPECT_FLOAT_EQ(tree(2, 2), w * f * 2.f);

  // Flat divergence: after the spot pair, one number for x, then one for y.
  beamsrc.divx = -0.1f;
  beamsrc.divy = -0.2f;
  clear();
  establ();
  const auto u2 = peek(20);
  k = 0;
  do {
    v = 2.f * u2[k++] - 1.f;
    w = 2.f * u2[k++] - 1.f;
    s = v * v + w * w;
  } while (s >= 1.f);
  // k now stands just past the accepted pair, so these are the next two numbers. A first number of
  // 0.75 gives a = (1.5 - 1) * 0.1 = 0.05.
  const float a = (2.f * u2[k] - 1.f) * 0.1f, c = (2.f * u2[k + 1] - 1.f) * 0.2f;
  inspar();
  // The two angles combine into one polar angle and an azimuth: a = 0.03 and c = 0.04 give a polar
  // angle of 0.05.
  const double thd = std::sqrt(double(a) * a + double(c) * c);
  const double phd = std::atan2(double(c), double(a));
  EXPECT_FLOAT_EQ(tree(4, 2), static_cast<float>(std::cos(thd)));
  EXPECT_FLOAT_EQ(tree(5, 2), static_cast<float>(std::sin(phd)));
  EXPECT_FLOAT_EQ(tree(6, 2), static_cast<float>(std::cos(phd)));
}

TEST_F(Inspar, BeamletDrawOrderAndSelection) {
  // Three beamlets with counts 1, 0, 3: the middle one can never be drawn.
  BeamSrc& b = beamsrc;
  b.nbeam = 3;
  b.bformat = 2;
  const float counts[3] = {1, 0, 3};
  // bweight is a running sum that starts at zero, here 0, 1, 1, 4. Beamlet m owns the stretch from
  // entry m to entry m + 1, which is empty for beamlet 2.
  b.bweight(1) = 0;
  for (int m = 1; m <= 3; ++m) {
    b.beam(m, 1) = 10.f * m;
    b.beam(m, 2) = static_cast<float>(m);
    b.beam(m, 6) = counts[m - 1];
    b.beam(m, 7) = 0;
    b.bweight(m + 1) = b.bweight(m) + counts[m - 1];
  }
  // The first number drawn picks the beamlet: 0.2 * 4 = 0.8 lies below 1 and gives beamlet 1,
  // while 0.25 * 4 = 1 already gives beamlet 3.
  const float u = peek(1)[0];
  inspar();
  const int expect = u * 4.f < 1.f ? 1 : 3;
  EXPECT_EQ(tree(7, 2), 10.f * expect);
  EXPECT_EQ(tree(1, 2), static_cast<float>(expect));
  int seen[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4000; ++i) {
    primary();
    ++seen[static_cast<int>(tree(1, 2))];
  }
  EXPECT_EQ(seen[2], 0);
  // One count in four belongs to beamlet 1. The standard deviation over 4000 draws is about 0.007,
  // so the tolerance is more than four of them.
  EXPECT_NEAR(seen[1] / 4000.0, 0.25, 0.03);
  // A beamlet with positive FWHM replaces the spot; format 2 the spread.
  b.beam(3, 4) = 2.35482f;
  b.beam(3, 5) = 2.f * 2.35482f;
  b.beam(3, 7) = 0.002f;
  b.beam(1, 4) = 2.35482f;
  b.beam(1, 5) = 2.f * 2.35482f;
  b.beam(1, 7) = 0.002f;
  primary();
  EXPECT_FLOAT_EQ(b.sigmax, 1.f);
  EXPECT_FLOAT_EQ(b.sigmay, 2.f);
  EXPECT_FLOAT_EQ(b.sigmaT, 2.f);
}

TEST_F(Inspar, SpotShapesAndDivergenceStatistics) {
  const int n = 100000;
  struct Case {
    float sx, sy, dx, dy;
  };
  // Gaussian spot.
  {
    beamsrc.sigmax = 0.3f;
    beamsrc.sigmay = 0.7f;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
      primary();
      sx += tree(1, 2) * tree(1, 2);
      sy += tree(2, 2) * tree(2, 2);
    }
    EXPECT_NEAR(std::sqrt(sx / n), 0.3, 0.005);
    EXPECT_NEAR(std::sqrt(sy / n), 0.7, 0.01);
  }
  // Rectangle of half-widths 1 and 2; disc of radius 2 for opposite signs.
  for (const Case c : {Case{-1, -2, 0, 0}, Case{1, -2, 0, 0}, Case{-1, 2, 0, 0}}) {
    // The signs choose the shape. In both mixed cases the disc has radius 2, which is the size of
    // sigmay and also the larger of the two.
    beamsrc.sigmax = c.sx;
    beamsrc.sigmay = c.sy;
    double mx = 0, r2 = 0, maxx = 0, maxy = 0;
    for (int i = 0; i < n; ++i) {
      primary();
      const double x = tree(1, 2), y = tree(2, 2);
      mx = std::max(mx, std::fabs(x));
      maxx = std::max(maxx, std::fabs(x));
      maxy = std::max(maxy, std::fabs(y));
      r2 = std::max(r2, x * x + y * y);
    }
    // The lower bounds matter too, since a shape drawn too small would pass the upper ones alone.
    // Among 100000 points some fall this close to the edge.
    if (c.sx < 0 && c.sy < 0) {
      EXPECT_LE(maxx, 1.0);
      EXPECT_GT(maxx, 0.99);
      EXPECT_LE(maxy, 2.0);
      EXPECT_GT(maxy, 1.99);
    } else {
      EXPECT_LE(r2, 4.0 + 1e-5);
      EXPECT_GT(r2, 3.99);
    }
  }
  // Gaussian and flat divergence about +z.
  beamsrc.sigmax = beamsrc.sigmay = 0;
  for (const Case c : {Case{0, 0, 0.01f, 0.01f}, Case{0, 0, -0.02f, -0.02f}}) {
    beamsrc.divx = c.dx;
    beamsrc.divy = c.dy;
    double s2 = 0, amax = 0;
    for (int i = 0; i < n; ++i) {
      primary();
      // The max keeps the square root real if rounding leaves the cosine just above 1. Times the
      // cosine of the azimuth this is the direction's x component, nearly equal to the angle in x
      // when angles are this small.
      const double st = std::sqrt(std::max(0.0, 1.0 - double(tree(4, 2)) * tree(4, 2)));
      const double ax = st * tree(6, 2);
      s2 += ax * ax;
      amax = std::max(amax, std::fabs(ax));
    }
    if (c.dx > 0) EXPECT_NEAR(std::sqrt(s2 / n), 0.01, 0.0005);
    else {
      EXPECT_NEAR(std::sqrt(s2 / n), 0.02 / std::sqrt(3.0), 0.0005);  // uniform within +-0.02
      EXPECT_LE(amax, 0.0201);
    }
  }
}

TEST_F(Inspar, IsotropicSourceAndEnergySpread) {
  const int n = 100000;
  beamsrc.divx = 4.f;  // above pi
  beamsrc.focus = 5.f;
  double mct = 0, mct2 = 0;
  for (int i = 0; i < n; ++i) {
    primary();
    const double r = std::sqrt(double(tree(1, 2)) * tree(1, 2) + double(tree(2, 2)) * tree(2, 2) +
                               double(tree(3, 2)) * tree(3, 2));
    ASSERT_NEAR(r, 5.0, 1e-4);
    mct += tree(4, 2);
    mct2 += double(tree(4, 2)) * tree(4, 2);
  }
  // For an isotropic direction the cosine is uniform from -1 to 1, so its mean is 0 and its mean
  // square 1/3.
  EXPECT_NEAR(mct / n, 0.0, 0.01);
  EXPECT_NEAR(mct2 / n, 1.0 / 3.0, 0.01);

  beamsrc.divx = 0;
  beamsrc.focus = 0;
  beamsrc.sigmaT = 2.f;
  double m = 0, v = 0;
  for (int i = 0; i < n; ++i) {
    primary();
    m += tree(7, 2);
    // The spread is taken about the nominal 100 and not about the sample mean, so a shifted energy
    // would widen it as well.
    v += (tree(7, 2) - 100.0) * (tree(7, 2) - 100.0);
  }
  EXPECT_NEAR(m / n, 100.0, 0.03);
  EXPECT_NEAR(std::sqrt(v / n), 2.0, 0.03);
}

TEST_F(Inspar, MomentumGivenAsNegativeEnergy) {
  beamsrc.TMAX0 = -500.f;  // p = 500 MeV/c of a hydrogen atom
  inspar();
  // The kinetic energy is sqrt(p * p + M * M) - M. With M about 938.78 MeV, 500 MeV/c gives about
  // 124.85 MeV.
  const double M = 1.00782503223 * 931.49410242;
  EXPECT_NEAR(tree(7, 2), std::sqrt(500.0 * 500.0 + M * M) - M, 1e-3);
}

TEST_F(Inspar, SlowPrimaryNeutronGoesToTheNeutronStore) {
  beamsrc.JPART0 = 1;
  beamsrc.TMAX0 = 10.f;
  inspar();
  // Slot 2 of tree is left with index 0 and no energy, while the same slot of sourn holds the
  // neutron with its 10 MeV.
  EXPECT_EQ(itree(1, 2), 0);
  EXPECT_EQ(tree(7, 2), 0.f);
  EXPECT_EQ(sourn(7, 2), 10.f);
  EXPECT_EQ(isourn(1, 2), 1);
  EXPECT_EQ(treectl.NNEUTR, 3);
  int st = 0;
  takpar(st);
  EXPECT_EQ(st, 1);
}

}  // namespace
}  // namespace kv
