#include "nexum08/cascade/angles.h"

#include <cmath>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using kvtest::ScriptedRndmd;

TEST(Angles, CoefficientTableOfTwentyNineSets) {
  EXPECT_EQ(ankjc(1, 1, 1), 2.7404f);
  EXPECT_EQ(ankjc(1, 2, 1), -7.5137f);  // x^0 T^1
  EXPECT_EQ(ankjc(2, 1, 1), -9.6998f);  // x^1 T^0
  EXPECT_EQ(ankjc(4, 4, 13), 32058.f);
  EXPECT_EQ(ankjc(1, 1, 14), 0.085591f);
  EXPECT_EQ(ankjc(1, 4, 14), 0.0074514f);
  EXPECT_EQ(ankjc(4, 4, 19), -3.5277f);
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(ankjc(n, k, 16), ankjc(n, k, 14));  // stand-in copies
      EXPECT_EQ(ankjc(n, k, 21), ankjc(n, k, 19));
    }
  EXPECT_EQ(ankjc(2, 1, 29), 1.9254f);
  EXPECT_EQ(ankjc(2, 2, 29), 0.0);
  // Every distribution runs from -1 to 1.
  for (int j = 1; j <= 29; ++j)
    for (double t : {0.05, 0.5, 2.0}) {
      EXPECT_EQ(costa1(j, t, 0.0), -1.0);
      EXPECT_NEAR(costa1(j, t, 1.0), 1.0, 1e-9);
    }
  EXPECT_EXIT_STATUS(ankjc(1, 1, 30), 70);
  EXPECT_EXIT_STATUS(ankjc(1, 1, 0), 70);
}

TEST(Angles, ForwardSlope) {
  struct Case {
    double t, m, b;
  } cases[] = {{0.1, 0.94, 9.036}, {1, 0.94, 9.246}, {10, 0.94, 10.039},
               {5, 0.14, 7.5},     {10, 0.14, 11},    {0.1, 0.14, 7.5}};
  for (const Case& c : cases) EXPECT_NEAR(bhn(c.t, c.m), c.b, 5e-4) << c.t << " " << c.m;
}

TEST(Angles, ForwardExponentialFollowsItsLaw) {
  const int n = 100000;
  for (double j : {3.0, 20.0}) {
    SCOPED_TRACE(j);
    std::vector<double> c(n);
    for (double& x : c) x = fwdexp(j);
    for (double at : {-0.5, 0.0, 0.5, 0.8, 0.95}) {
      const double want = (std::exp(-j * (1 - at) / 2) - std::exp(-j)) / (1 - std::exp(-j));
      double got = 0;
      for (double x : c) got += x <= at;
      got /= n;
      EXPECT_NEAR(got, want, 4 * std::sqrt(want * (1 - want) / n) + 1e-4) << at;
    }
    for (double x : c) ASSERT_TRUE(x >= -1 && x <= 1);
  }
}

TEST(Angles, CostaIsotropicBelowOneMeVAndRedrawsOutsideTheRange) {
  {
    ScriptedRndmd u{0.25f, 0.5f};
    EXPECT_EQ(costa(14, 0.0009), 0.5);
    EXPECT_EQ(u.used(), 1);
  }
  {
    ScriptedRndmd u{0.25f};
    EXPECT_EQ(costa(14, 0.5), costa1(14, 0.5, 0.25f));
  }
  // Set 19 passes 1 at 2 GeV: such a draw is replaced by an isotropic one.
  float x = 0.5f;
  while (costa1(19, 2.0, x) < 1.0) x += 0.01f;
  ScriptedRndmd u{x, 0.25f};
  EXPECT_EQ(costa(19, 2.0), 0.5);
  EXPECT_EQ(u.used(), 2);
}

// costan at a scripted draw r.
double costan_at(float r, int j, double t) {
  ScriptedRndmd u{r};
  return costan(j, t);
}

TEST(Angles, CostanEndParabolasAndLimits) {
  const int j = 14;
  const double t = 0.6;
  const double c2 = costa1(j, t, 0.2f), c4 = costa1(j, t, 0.4f);
  const double c9 = costa1(j, t, 0.9f), c95 = costa1(j, t, 0.95f);
  auto lagr = [](double x, double x1, double y1, double x2, double y2, double x3, double y3) {
    return y1 * (x - x2) * (x - x3) / ((x1 - x2) * (x1 - x3)) + y2 * (x - x1) * (x - x3) / ((x2 - x1) * (x2 - x3)) +
           y3 * (x - x1) * (x - x2) / ((x3 - x1) * (x3 - x2));
  };
  EXPECT_NEAR(costan_at(0.1f, j, t), lagr(0.1f, 0, -1, 0.2f, c2, 0.4f, c4), 1e-12);
  EXPECT_EQ(costan_at(0.2f, j, t), c2);  // the parametrisation itself at 0.2
  EXPECT_NEAR(costan_at(std::nextafter(0.2f, 0.f), j, t), c2, 1e-5);  // the parabola, continuous
  EXPECT_NEAR(costan_at(0.97f, j, t), lagr(0.97f, 0.9f, c9, 0.95f, c95, 1, 1), 1e-12);
  EXPECT_EQ(costan_at(0.95f, j, t), c95);
  EXPECT_NEAR(costan_at(1.0f, j, t), 1.0, 1e-15);
  EXPECT_NEAR(costan_at(1e-10f, j, t), -1.0, 1e-8);
  // Values of the parametrisation beyond +-1 are limited, from one draw (a
  // second would run past the script); no isotropic branch at low energy.
  for (int set = 1; set <= 29; ++set)
    for (double e : {0.0005, 0.05, 0.3, 1.0, 3.0})
      for (int i = 0; i < 50; ++i) {
        const double c = costan_at((i + 0.5f) / 50, set, e);
        ASSERT_TRUE(c >= -1 && c <= 1) << set << " " << e;
      }
  EXPECT_EQ(costan_at(0.5f, 12, 0.0005), costa1(12, 0.0005, 0.5f));
}

// The forward exponential at the draw r.
double fwdexp_law(double r, double j) { return 1 + 2 * std::log(1 + r * (std::exp(-j) - 1)) / j; }

TEST(Angles, ElasticSelectors) {
  // A photon or lepton code below 0.45 GeV: exactly 90 degrees, no draw.
  {
    ScriptedRndmd u{0.25f};
    EXPECT_EQ(cosel(1, 1, 1, 0.4, 0.14), 0.0);
    EXPECT_EQ(u.used(), 0);
  }
  // Like and unlike nucleons below their limits: isotropic and set 3.
  {
    ScriptedRndmd u{0.25f, 0.5f};
    EXPECT_EQ(cosel(0, 2, 1, 0.3, 0.94), 0.5);
    EXPECT_EQ(cosel(0, 2, 2, 0.9, 0.94), costa1(3, 0.9, 0.5f));
  }
  // Nucleon-nucleon elastic above the limits and up to 10 GeV is never backward.
  struct Range {
    int ich;
    double lo;
  } ranges[] = {{1, 0.47}, {3, 0.47}, {6, 0.47}, {2, 0.98}, {4, 0.98}};
  for (const Range& r : ranges)
    for (double t = r.lo; t <= 10.0; t += 0.0373)
      for (int i = 0; i < 20; ++i) {
        const double c = cosel(0, 2, r.ich, t, 0.94);
        ASSERT_GE(c, t > 2.8f ? 0.5 : 0.0) << r.ich << " " << t;
        ASSERT_LE(c, 1.0);
      }
  // Above 10 GeV (and pion-nucleon above 2.4, whatever the channel) the
  // forward exponential with J = 8.7 * 2T * m, from one draw.
  for (auto [b, t, ich] : {std::tuple{2, 12.0, 1}, std::tuple{1, 3.0, 1}, std::tuple{1, 3.0, 3}}) {
    ScriptedRndmd u{0.25f};
    EXPECT_NEAR(cosel(0, b, ich, t, 0.94), fwdexp_law(0.25, 8.7 * 2 * t * 0.94), 1e-12);
  }
  // A neutral pion chooses one of the two meson-nucleon sets by a draw.
  ScriptedRndmd u{0.75f, 0.5f};
  EXPECT_EQ(cosel(0, 1, 3, 0.5, 0.14), costa1(10, 0.5, 0.5f));
}

TEST(Angles, ChargeExchangeAboveTheTables) {
  // 4 p^2 B with p the c.m. momentum on a nucleon of 0.939 GeV, B = 7.5.
  const double t = 3.0, m = 0.14, mn = 0.939;
  const double s = (m + mn) * (m + mn) + 2 * mn * t;
  const double p2 = mn * mn * (t * t + 2 * m * t) / s;
  ScriptedRndmd u{0.25f, 0.5f, 0.5f};
  EXPECT_NEAR(cosex(0, t, m), fwdexp_law(0.25, 4 * p2 * 7.5), 1e-12);
  EXPECT_EQ(cosex(0, 0.2, m), costa1(13, 0.2, 0.5f));
  EXPECT_EQ(cosex(1, 0.7, m), costa1(25, 0.7, 0.5f));
}

// Mean cos theta of density exp(-b theta) sin theta on [0, pi].
double mean_cos(double b) {
  const int n = 20000;
  double num = 0, den = 0;
  for (int i = 0; i < n; ++i) {
    const double th = (i + 0.5) * 3.141592653589793 / n, w = std::exp(-b * th) * std::sin(th);
    num += w * std::cos(th);
    den += w;
  }
  return num / den;
}

TEST(Angles, ClusterNucleonElastic) {
  // The forward and backward components and their weights, against the mean
  // of the two densities.
  for (double t : {0.02, 0.1, 0.5}) {
    const double a1 = t <= 0.147 ? 25.2 * std::pow(t, -0.843) : 130 * std::pow(t, 0.0145);
    const double b1 = 11.3 * std::pow(t, 0.432);
    const double a2 = t <= 0.055 ? 0.22 * std::pow(t, -1.35) : 4.3e-5 * std::pow(t, -4.32);
    const double b2 = 130 * std::pow(t, 1.33);
    const double pi = 3.141592;
    const double w1 = a1 * (1 + std::exp(-pi * b1)) / (b1 * b1 + 1);
    const double w2 = a2 * (1 + std::exp(-pi * b2)) / (b2 * b2 + 1);
    const double back = w2 / (w1 + w2);
    const double want = (1 - back) * mean_cos(b1) - back * mean_cos(b2);
    const int n = 40000;
    double mean = 0, sq = 0;
    for (int i = 0; i < n; ++i) {
      const double c = cosal(t);
      ASSERT_TRUE(c >= -1 && c <= 1);
      mean += c / n;
      sq += c * c / n;
    }
    EXPECT_NEAR(mean, want, 4 * std::sqrt((sq - mean * mean) / n)) << t;
  }
}

}  // namespace
