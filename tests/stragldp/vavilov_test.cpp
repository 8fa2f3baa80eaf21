// The Landau and Vavilov quantiles against the distributions computed
// numerically (vavilov_ref.h), their bands and their limits.
#include <cmath>
#include <limits>
#include <vector>

#include "stragldp/libvav/laninv.h"
#include "stragldp/libvav/vavfit.h"
#include "stragldp/libvav/vavinv.h"
#include "stragldp/vavilov_ref.h"
#include "support/kvtest.h"

namespace {

using kv::laninv;
using kv::vavinv;

double below(double x) { return std::nextafter(static_cast<float>(x), 0.0f); }

TEST(Laninv, ValuesAtTheBandEdgesFromBothSides) {
  struct Case {
    double u, lambda, tol;
  } cases[] = {{0.05, -1.498, 1e-3}, {0.6, 2.243, 1e-3}, {0.95, 22.45, 0.01}};
  for (const Case& c : cases) {
    EXPECT_NEAR(laninv(c.u), c.lambda, c.tol) << c.u;
    EXPECT_NEAR(laninv(below(c.u)), c.lambda, c.tol) << c.u;
  }
  EXPECT_NEAR(laninv(0.5), 1.3558, 1e-4);
  EXPECT_NEAR(laninv(1e-6), -3.454, 1e-3);
  EXPECT_NEAR(laninv(1e-7), -3.453907, 1e-6);  // below the lowest band
  EXPECT_NEAR(laninv(0.9995), 1006.4895, 1e-3);
}

TEST(Laninv, ReproducesTheLandauDistribution) {
  for (const auto& p : vavref::kLandau) {
    const double u = p[0], lam = p[1], f = p[2];
    // error of the tail probability, relative to it
    EXPECT_LT(std::fabs(laninv(u) - lam) * f / std::min(u, 1 - u), 0.01) << u;
  }
}

int ubandof(double u) { return u < 0.05 ? 0 : u < 0.6 ? 1 : u < 0.9 ? 2 : 3; }

// Each reference point: the quantile to the accuracy the fits state, as an
// error of the tail probability relative to it.
TEST(Vavinv, ReproducesTheNumericalQuantiles) {
  int n = 0;
  for (const auto& p : vavref::kPoints) {
    const double lam = vavinv(p.kappa, std::sqrt(p.beta2), p.u);
    const double rel = std::fabs(lam - p.lambda) * p.pdf / std::min(p.u, 1 - p.u);
    EXPECT_LE(rel, 1.05 * vavref::kRelTail[ubandof(p.u)])
        << "kappa " << p.kappa << " beta2 " << p.beta2 << " u " << p.u << " lambda " << lam
        << " want " << p.lambda;
    ++n;
  }
  EXPECT_GT(n, 300);
}

// Within each deviate band the quantile rises with u; where two bands meet
// it may step back by no more than the fits' error there.
TEST(Vavinv, RisesWithTheDeviate) {
  std::vector<double> us;
  for (double t = 13.8; t > 3.0; t -= 0.05) us.push_back(std::exp(-t));
  for (double u = 0.05; u < 0.9; u += 0.0005) us.push_back(u);
  for (double t = 0.1; t < 1000.0; t *= 1.02) us.push_back(1.0 - 0.01 / t);
  const double edges[3] = {0.05, 0.6, 0.9};
  const double stepback[3] = {1e-4, 7e-4, 0.02};
  for (double e : edges) {
    us.push_back(below(e));
    us.push_back(e);
  }
  std::sort(us.begin(), us.end());
  for (double kappa : {0.01, 0.02, 0.039, 0.04, 0.1, 0.11, 0.29, 0.5, 1.0, 2.0, 3.49, 3.5, 8.0, 10.0}) {
    for (double beta2 : {0.01, 0.1, 0.5, 0.9, 0.999}) {
      const double beta = std::sqrt(beta2);
      double last = -std::numeric_limits<double>::infinity();
      for (double u : us) {
        const double lam = vavinv(kappa, beta, u);
        ASSERT_TRUE(std::isfinite(lam));
        double slack = 0;
        for (int e = 0; e < 3; ++e)
          if (static_cast<float>(u) == static_cast<float>(edges[e])) slack = stepback[e];
        ASSERT_GE(lam, last - slack) << "kappa " << kappa << " beta2 " << beta2 << " u " << u;
        last = lam;
      }
    }
  }
}

// Lower band bounds belong to the band: kappa exactly 0.11, 0.3, 1, 3.5 and
// u exactly 0.05, 0.6, 0.9 use the higher band; kappa above 10 the last.
TEST(Vavinv, BandEdgesTakeTheHigherBand) {
  using F = float (*)(const float&, const float&, const float&);
  struct Case {
    double kappa, u;
    F member;
  } cases[] = {
      {0.11, 0.3, kv::v0560_1130},   {0.3, 0.3, kv::v0560_3010},  {1.0, 0.3, kv::v0560_1035},
      {3.5, 0.3, kv::v0560_3510},    {0.1, 0.05, kv::v0560_0111}, {0.1, 0.6, kv::v6090_0111},
      {0.1, 0.9, kv::v90995_0411},   {0.04, 0.95, kv::v90995_0411}, {0.039, 0.95, kv::v9099_0104},
      {0.5, 0.9, kv::v90995_3010},   {2.0, 0.01, kv::v05_1035},   {20.0, 0.5, kv::v0560_3510},
      {0.05, 1e-8, kv::v05_0111},    {5.0, 0.999999, kv::v90995_3510},
  };
  const float beta = 0.6f;
  for (const Case& c : cases) {
    const float k = static_cast<float>(c.kappa), u = static_cast<float>(c.u);
    EXPECT_EQ(vavinv(c.kappa, beta, c.u), c.member(k, beta, u)) << c.kappa << " " << c.u;
  }
  // u below 1e-6 counts as 1e-6.
  EXPECT_EQ(vavinv(0.5, beta, 1e-9), vavinv(0.5, beta, 1e-6));
}

// At kappa 0.01 the Vavilov quantiles lie within the Vavilov-Landau distance
// (about 0.02 in probability) of the Landau branch; at kappa 10 within the
// Vavilov-Gauss distance (about 0.011) of the Gaussian that takes over above.
TEST(Vavinv, JoinsTheLandauAndGaussianLimits) {
  for (double beta2 : {0.1, 0.5, 0.9}) {
    for (const auto& p : vavref::kLandau) {
      if (p[0] < 0.01 || p[0] > 0.8) continue;
      const double d = std::fabs(vavinv(0.01, std::sqrt(beta2), p[0]) - p[1]) * p[2];
      EXPECT_LT(d, 0.03) << beta2 << " " << p[0];
    }
    const double kappa = 10.0;
    const double mean = 0.577216 - 1.0 - beta2 - std::log(kappa);
    const double sd = std::sqrt((1.0 - beta2 / 2) / kappa);
    for (double u = 0.01; u < 0.995; u += 0.01) {
      const double z = (vavinv(kappa, std::sqrt(beta2), u) - mean) / sd;
      EXPECT_NEAR(0.5 * std::erfc(-z / std::sqrt(2.0)), u, 0.015) << beta2 << " " << u;
    }
  }
}

}  // namespace
