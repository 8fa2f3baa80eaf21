#include "nexum08/deexcitation/deex_grand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nexum08/deexcitation/deex_mfstate.h"
#include "nexum08/deexcitation/deex_micro.h"

namespace kv {
namespace {

struct Gc {
  float T = 0, mu = 0, nu = 0, M = 0, kgc = 1;
};
Gc run(float A, float Z, float eps, float eps0 = 16) {
  Gc g;
  fragte(A, Z, eps, g.kgc, 2, eps0, g.T, g.mu, g.nu, g.M);
  return g;
}

TEST(Fragte, BreakUpVolume) {
  // For A = 100 the volume is the same below 3.93 MeV per nucleon.
  const float k0 = std::pow(0.37428585f / (1.17f * std::pow(100.f, 0.333333f)) + 1.f, 3.f) - 1.f;
  EXPECT_NEAR(k0, 0.2213f, 1e-4f);
  for (const float eps : {2.f, 3.f, 3.9f}) EXPECT_NEAR(breakup_volume(100, eps), k0, 1e-6f) << eps;
  EXPECT_GT(breakup_volume(100, 3.95f), k0);
  EXPECT_GT(breakup_volume(100, 8.f), breakup_volume(100, 5.f));
  // fragte replaces what the caller passed.
  const Gc g = run(100, 45, 3);
  EXPECT_EQ(g.kgc, breakup_volume(100, 3));
}

TEST(Fragte, MeanMassAndChargeOfTheNucleus) {
  struct Case {
    float A, Z, eps;
  };
  for (const Case c : {Case{40, 20, 3}, Case{100, 45, 5}, Case{197, 79, 5}, Case{197, 79, 8}, Case{60, 28, 2.5f}}) {
    const Gc g = run(c.A, c.Z, c.eps);
    const MfState& s = mfstate;
    ASSERT_EQ(s.err.ERRMA, 0.f) << c.A << " " << c.eps;
    double a = 0, z = 0, m = 0;
    for (int k = 1; k <= static_cast<int>(c.A + 0.5f); ++k) {
      a += k * s.srw(k);
      z += k * s.xz(k) * s.srw(k);
      m += s.srw(k);
    }
    EXPECT_NEAR(a / c.A, 1.0, 0.001) << c.A;
    EXPECT_NEAR(z / c.Z, 1.0, 0.002) << c.A;
    EXPECT_NEAR(m, g.M, 1e-3 * m);
    EXPECT_NEAR(s.srw(1), s.Yn + s.Yp, 1e-6f * s.srw(1));
    EXPECT_FLOAT_EQ(s.xz(1), s.Yp / (s.Yn + s.Yp));
    // The excitation of the fragment system matches the nucleus.
    float EA = 0, M = 0, mu = g.mu, nu = g.nu;
    frag(c.A, c.Z, g.T, g.kgc, 2, 16, mu, nu, EA, M);
    EXPECT_LT(std::fabs((c.eps - EA) / c.eps), 0.003f) << c.A;
  }
  // Hotter: lighter fragments, more of them.
  EXPECT_GT(run(197, 79, 8).M, run(197, 79, 5).M);
}

TEST(Fragte, LightNucleiHaveOnlyLightYields) {
  MfState& s = mfstate;
  for (int k = 5; k <= 10; ++k) s.srw(k) = -7.f;
  const Gc g = run(4, 2, 5);
  EXPECT_EQ(s.IA, 4);
  for (int k = 5; k <= 10; ++k) EXPECT_EQ(s.srw(k), -7.f) << k;
  EXPECT_FLOAT_EQ(s.srw(4), s.Y4);
  EXPECT_GT(s.Y4, 0.f);
  double a = 0;
  for (int k = 1; k <= 4; ++k) a += k * s.srw(k);
  EXPECT_NEAR(a, 4.0, 0.004);
  EXPECT_TRUE(std::isfinite(g.T));
}

TEST(Multia, LargeExponentsGiveTheCap) {
  run(100, 45, 5);
  MfState& s = mfstate;
  // A baryon potential far above the binding: every mass from 5 on is 999,
  // without an overflow.
  multia(5, 0.25f, 40.f, 0.f);
  for (int k = 5; k <= 100; ++k) ASSERT_EQ(s.srw(k), 999.f) << k;
  // Far below: the heavy yields vanish rather than underflow to denormals.
  multia(1, 0.25f, -200.f, 0.f);
  for (int k = 5; k <= 100; ++k) ASSERT_EQ(s.srw(k), 0.f) << k;
  EXPECT_GE(s.Yn, 0.f);
}

TEST(Energa, ConstantSurfaceAboveEpsil0Of9999) {
  const Gc g = run(100, 45, 5, 1e5f);
  const MfState& s = mfstate;
  EXPECT_EQ(s.beta, 18.f);
  EXPECT_EQ(s.dbeta, 0.f);
  EXPECT_EQ(s.err.ERRMA, 0.f);
  // The fragment energy is the ground state plus 1.5 T (no excitation to
  // speak of: T^2/e11 is below 1e-3 MeV per nucleon).
  for (const int k : {5, 20, 60}) {
    const float x = s.xz(k), y = 1.f - 2.f * x;
    const float ground = (25.f * y * y - 16.f) * k + 18.f * std::pow(float(k), 2.f / 3.f) +
                         s.cC * x * x * std::pow(float(k), 5.f / 3.f);
    EXPECT_NEAR(s.ek(k), ground + 1.5f * g.T, 1e-3f * k + 1e-3f) << k;
  }
}

}  // namespace
}  // namespace kv
