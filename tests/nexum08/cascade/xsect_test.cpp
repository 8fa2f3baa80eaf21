#include "nexum08/cascade/xsect.h"

#include <cmath>

#include "support/kvtest.h"

namespace {

using namespace kv;

double lagrange(double x, const double (&xs)[3], const double (&ys)[3]) {
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    double w = ys[i];
    for (int j = 0; j < 3; ++j)
      if (j != i) w *= (x - xs[j]) / (xs[i] - xs[j]);
    s += w;
  }
  return s;
}

TEST(Qintg, GridPointsInterpolationAndBothEnds) {
  struct Hit {
    int col;
    double e, mb;
  } hits[] = {{1, 0, 17613},  {1, 0.2, 22.4},    {1, 30, 38.5},  {8, 0.175, 195}, {8, 0.15, 163},
              {3, 0.04, 200},  {33, 0.0185, 450}, {13, 1, 7.197}, {14, 1, 2.366},  {17, 4, 0.3},
              {19, 4, 1.9},    {5, 0.175, 68.5},  {20, 30, 0}};
  for (const Hit& h : hits) EXPECT_EQ(qintg(h.e, h.col), h.mb) << h.col << " " << h.e;
  // Below the first point: 0, except grid 4, whose parabola runs to 300 mb at 5 MeV.
  EXPECT_EQ(qintg(-0.01, 1), 0.0);
  EXPECT_EQ(qintg(0.19, 11), 0.0);
  EXPECT_EQ(qintg(0.018, 33), 0.0);
  EXPECT_NEAR(qintg(0.005f, 20), 300.0, 1e-9);
  EXPECT_NEAR(qintg(0.03, 21), 300.0 * (0.03 - 0.05) * (0.03 - 0.06) / ((0.005f - 0.05) * (0.005f - 0.06)),
              1e-9);
  // Inside: the parabola about the point above; the last interval through 28-30.
  EXPECT_NEAR(qintg(0.17, 8), lagrange(0.17, {0.15, 0.175, 0.2}, {163, 195, 185}), 1e-9);
  EXPECT_NEAR(qintg(25, 1), lagrange(25, {16, 22, 30}, {39, 39, 38.5}), 1e-9);
  // Above the last point: the logarithmic rise.
  EXPECT_NEAR(qintg(60, 1), 40.370, 5e-4);
  EXPECT_NEAR(qintg(100, 1), 41.96, 5e-3);
  EXPECT_EXIT_STATUS(qintg(1, 38), 70);
}

TEST(Qintg, AbsorptionStandIn) {
  const double grid[30] = {0,    0.01, 0.02, 0.03, 0.04, 0.05, 0.075, 0.1, 0.15, 0.175, 0.2, 0.225, 0.25, 0.35, 0.45,
                           0.5,  0.6,  0.7,  0.8,  0.85, 0.9,  1,     1.2, 1.3,  1.4,   1.6, 3,     4,    10,   20};
  const double mb[30] = {20.000, 21.568, 23.282, 25.147, 27.163, 29.323, 35.203, 41.088, 46.500, 43.521,
                         37.664, 30.892, 24.631, 9.863,  4.575,  3.279,  1.808,  1.060,  0.640,  0.499,
                         0.388,  0.228,  0.050,  0,      0,      0,      0,      0,      0,      0};
  for (int i = 0; i < 30; ++i) EXPECT_EQ(qintg(grid[i], 10), mb[i]) << grid[i];
}

TEST(Sigmag, KeysSelectColumnsAndCombinations) {
  struct Case {
    int l, s, b, ich, kind;
    double e, mb;
  } cases[] = {
      {0, 0, 2, 1, 0, 0.2, 22.4},           // pp total: column 1
      {0, 0, 1, 1, 0, 0.175, 195},          // pi+ p total: column 8
      {0, 0, 1, 1, 2, 0.5, 0},              // pi+ p charge exchange (112)
      {0, 0, 2, 2, 2, 0.5, 0},              // np charge exchange (222)
      {0, 0, 2, 2, 4, 1, 7.197},             // np single pion, channel 4 (224)
      {0, 0, 2, 2, 5, 1, 2.366},             // channel 5 (225)
      {0, 0, 2, 2, 6, 1, 2.366},             // channel 6 (226) = 225
      {0, 0, 2, 2, 7, 1, 7.197 + 2 * 2.366}, // summed (227)
      {0, 0, 2, 1, 7, 1, 3.9 + 17.6},          // pp summed (217)
      {0, 0, 1, 3, 0, 0.175, (68.5 + 195) / 2},  // pi0 N total (130)
      {0, 0, 1, 2, 3, 0.15, 46.5},          // pion absorption (123)
      {0, 0, 1, 3, 3, 0.15, 46.5 / 2},      // a neutral pion's half (133)
      {0, 1, 1, 1, 0, 0.5, 0},              // 1110: an empty strange column
      {0, 0, 1, 4, 0, 0.5, 0},              // no such key
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sigmag(c.l, c.s, c.b, c.ich, c.kind, c.e), c.mb, 1e-9)
        << c.l << c.s << c.b << c.ich << c.kind << " " << c.e;
  EXPECT_EQ(sigmag(0, -1, 1, 2, 0, 0.0185), 450.0);  // key -1120: column 33
}

TEST(Croseg, ColliderPairsAndTheUnreachedBranches) {
  // pi- p elastic (131) from its three columns, negative at 0, raised to 0.
  EXPECT_NEAR(sigmag(0, 0, 1, 3, 1, 0), (2 + 1.9 - 4) / 2, 1e-12);
  EXPECT_EQ(croseg(0, 0, 1, 3, 1, 0, 0.14f, 0), 0.0);
  EXPECT_EQ(croseg(0, 0, 2, 1, 0, 0.2, 0.94f, 0), sigmag(0, 0, 2, 1, 0, 0.2));
  // A non-strange meson resonance: kinds above 2 give 0; the others are read
  // at the pion-nucleon energy of the same excess.
  const double t = 0.6, m = 0.77;
  const double w = std::sqrt((m + 0.94f) * (m + 0.94f) + 1.88f * t), c = w - m + 0.14f;
  EXPECT_EQ(croseg(0, 0, 1, 1, 3, t, m, 50), 0.0);
  EXPECT_NEAR(croseg(0, 0, 1, 1, 0, t, m, 50), qintg((c * c - 1.1664f) / 1.88f, 8), 1e-12);
  // A Lambda on a nucleon: quark counting, here with empty strange columns.
  const double ml = 1.116;
  const double wl = std::sqrt((ml + 0.94f) * (ml + 0.94f) + 1.88f * t);
  const double a = wl - ml + 0.94f, p = wl - ml + 0.14f;
  const double want = qintg((a * a - 3.5344f) / 1.88f, 3) - qintg((p * p - 1.1664f) / 1.88f, 5);
  EXPECT_NEAR(croseg(0, -1, 2, 3, 0, t, ml, 0), std::max(want, 0.0), 1e-12);
  EXPECT_EQ(croseg(0, -1, 2, 3, 4, t, ml, 0), 0.0);
}

}  // namespace
