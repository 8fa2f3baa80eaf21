// Walks of 150 MeV protons in water with Vavilov/Landau straggling and
// Moliere scattering (STRAGG 2, MSCAT 2, the defaults of beam.dat).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

#include "stragldp/libvav/vavinv.h"
#include "stragldp/scat.h"
#include "stragldp/walk_fixture.h"

namespace {

using namespace kv;
using walktest::Water;

struct Spread {
  double mean, sd, lateral;
};

Spread walk_to_rest(int n) {
  double s1 = 0, s2 = 0, l2 = 0;
  for (int k = 0; k < n; ++k) {
    prepstr(2, 150, 1);
    stragl(0.025, 100.0, 0);
    EXPECT_EQ(strout.MSTATE, 4);
    s1 += strout.zp;
    s2 += strout.zp * strout.zp;
    l2 += strout.xp * strout.xp + strout.yp * strout.yp;
  }
  const double mean = s1 / n;
  return {mean, std::sqrt(s2 / n - mean * mean), std::sqrt(l2 / (2 * n))};
}

// The stopping depths spread by about 1.1 % of the range, as with Gaussian
// straggling; the lateral spread at the end of range (per plane) is about
// 2.2 % of the range, wider than Highland's formula applied per sub-step.
TEST_F(Water, VavilovStragglingAndMoliereScatteringToRest) {
  const int n = 2000;
  beamopts.STRAGG = 2;
  beamopts.MSCAT = 2;
  const Spread vm = walk_to_rest(n);
  beamopts.STRAGG = 1;
  beamopts.MSCAT = 1;
  const Spread gh = walk_to_rest(n);
  const double r0 = table_range(2, 150);
  std::printf("STRAGG 2, MSCAT 2: depth %.4f cm, straggling %.3f %% of the range, lateral %.4f cm\n",
              vm.mean, 100 * vm.sd / r0, vm.lateral);
  std::printf("STRAGG 1, MSCAT 1: depth %.4f cm, straggling %.3f %% of the range, lateral %.4f cm\n",
              gh.mean, 100 * gh.sd / r0, gh.lateral);
  RecordProperty("lateral_spread_cm", std::to_string(vm.lateral));
  EXPECT_GT(vm.sd / r0, 0.009);
  EXPECT_LT(vm.sd / r0, 0.013);
  // scattering shortens the depth reached along the beam a little
  EXPECT_LT(vm.mean, r0);
  EXPECT_GT(vm.mean, 0.99 * r0);
  EXPECT_NEAR(vm.lateral / r0, 0.022, 0.003);
  EXPECT_GT(vm.lateral, gh.lateral);
}

// Thin sub-steps with small kappa use the Landau branch; the loss stays in
// (0, E) and its median lies near the most probable loss.
TEST_F(Water, LandauAndVavilovLossesOfOneSubStep) {
  beamopts.STRAGG = 2;
  prepstr(2, 150, 1);
  struct Case {
    double ds;  // cm
  } cases[] = {{1e-4}, {0.05}, {2.0}};
  for (const Case& c : cases) {
    const double m = 938.272, tau = 150 / m, h = 0.511006 / m;
    const double beta2 = tau * (tau + 2) / ((tau + 1) * (tau + 1));
    const double tmax = 2 * h * tau * (tau + 2) * m / ((1 + h) * (1 + h) + 2 * h * tau);
    const double xi = 0.1536 * (strpar.Zbar / strpar.Abar) * c.ds / beta2;
    const double kappa = xi / tmax;
    const double shift = 1 + beta2 - 0.577216 + std::log(kappa);
    const double de = xi * (10 + std::fabs(shift));  // no loss below 0 is drawn
    const int n = 20000;
    std::vector<double> loss(n);
    for (int k = 0; k < n; ++k) {
      double ep, dx, dy, ct, sp, cp;
      scat(150, c.ds, de, ep, dx, dy, ct, sp, cp);
      ASSERT_GT(ep, 0);
      ASSERT_LT(ep, 150);
      loss[k] = 150 - ep;
    }
    std::nth_element(loss.begin(), loss.begin() + n / 2, loss.end());
    // median of lambda: that of Landau (1.3558) or of Vavilov at this kappa
    const double med = (loss[n / 2] - de) / xi - shift;
    const double want = kappa <= 0.01 ? 1.3558 : vavinv(kappa, std::sqrt(beta2), 0.5);
    EXPECT_NEAR(med, want, 0.1) << c.ds;
  }
}

}  // namespace
