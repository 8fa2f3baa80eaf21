// Neutrons in water with only the reference rows of hydrogen and oxygen
// (groups -1 and 26): the first-collision distances of the fastest group,
// and the random walk of thermal neutrons to their capture, against the
// exact values of this one-speed model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ln_fixture.h"
#include "loent28/rangln.h"
#include "scoring/score_recorder.h"

namespace {

using namespace kv;

struct Water : ::testing::Test {
  void SetUp() override {
    beamopts = BeamOpts{};
    clerln();
    init_ran(88824798);
    score_recorder_stop();
    lntest::reference_water();
    lntest::load_media(lntest::kWater);
  }
  void TearDown() override { lntest::no_data(); }
};

// Group -1: the distance to the first collision is exponential with mean
// 1/Sigma_tot(-1) = 10.05 cm (Kolmogorov distance below its 1 % point), and
// a slab of 10 cm lets exp(-10 Sigma) = 0.370 through uncollided.
TEST_F(Water, FirstCollisionsOfTheFastestGroup) {
  const double sigma = simaln(-1, 1, 1);
  EXPECT_NEAR(1 / sigma, 10.05, 0.01);
  lntest::load_sphere(1e4);
  const int n = 100000;
  std::vector<double> s(n);
  for (int i = 0; i < n; ++i) {
    lntest::current({.e = 14.2f, .zone = 1});
    lnhist.group = -1;
    int rc = -1;
    rangln(rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(lnflight.LNSTAT, kLnCollision);
    s[i] = lnhist.neut(kLnZ);
  }
  double mean = 0;
  for (double v : s) mean += v;
  mean /= n;
  EXPECT_NEAR(mean, 1 / sigma, 4 / sigma / std::sqrt(n));
  std::sort(s.begin(), s.end());
  double d = 0;
  for (int i = 0; i < n; ++i) {
    const double f = 1 - std::exp(-sigma * s[i]);
    d = std::max({d, std::fabs(f - double(i) / n), std::fabs(f - double(i + 1) / n)});
  }
  EXPECT_LT(d, 1.63 / std::sqrt(n));

  lntest::load_slabs({{0, 10, 1}});
  int through = 0;
  for (int i = 0; i < n; ++i) {
    lntest::current({.e = 14.2f, .zone = 1});
    lnhist.group = -1;
    int rc = -1;
    rangln(rc);
    through += lnflight.LNSTAT == kLnLeft;
  }
  const double p = std::exp(-10 * sigma);
  EXPECT_NEAR(p, 0.370, 0.001);
  EXPECT_NEAR(double(through) / n, p, 4 * std::sqrt(p * (1 - p) / n));
}

// Thermal neutrons from the centre of a sphere far larger than the
// diffusion length (about 6 cm) collide Sigma_tot / Sigma_a = 131.7 times
// and are captured at a mean square distance 2 / (Sigma_a Sigma_tr) = 209.7
// cm^2, Sigma_tr with the mean cosines of the laws, 2/3 for hydrogen and
// 0.0421 for oxygen: the exact values of a one-speed walk.
TEST_F(Water, ThermalNeutronsDiffuseToTheirCapture) {
  lntest::load_sphere(1000);
  const auto& e = medcom.elmix;
  const double nh = e(kElConc, 1, 1), no = e(kElConc, 2, 1);
  const double tot = simaln(26, 1, 1), sa = 1000 * nh * 0.206;
  const double str = tot - 1000 * (nh * 25.053 * 2.0 / 3 + no * 3.76 * 0.0421);
  EXPECT_NEAR(tot / sa, 131.7, 0.1);
  EXPECT_NEAR(2 / (sa * str), 209.7, 0.5);
  const int n = 40000;
  double r2 = 0;
  for (int i = 0; i < n; ++i) {
    // Isotropic starts: the mean square distance does not depend on them.
    lntest::store({{.ct = 1 - 2 * float(i % 101) / 100, .e = 2.5e-8f, .zone = 1}});
    neutlo();
    const auto& a = lnhist.after;
    ASSERT_EQ(lnflight.type, kLnCapture);
    r2 += double(a(kLnX)) * a(kLnX) + double(a(kLnY)) * a(kLnY) + double(a(kLnZ)) * a(kLnZ);
  }
  const double collisions = (lntally.estim(6, 1) + lntally.estim(12, 1)) / n;
  EXPECT_EQ(lntally.estim(6, 1), float(n));
  EXPECT_EQ(lntally.spleak(kSpecWeight), 0.f);
  EXPECT_NEAR(collisions / (tot / sa), 1, 0.03);
  EXPECT_NEAR(r2 / n / (2 / (sa * str)), 1, 0.03);
}

}  // namespace
