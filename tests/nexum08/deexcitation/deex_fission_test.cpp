/*
 * Checks fission in the order in which a split is built up: afis samples the mass of one fragment,
 * zfis its charge, fiskin the kinetic energy, and fision combines them into records in sptu. The
 * sampling steps are judged by ranges and averages over many draws from a fixed seed. The complete
 * split is judged by the nucleons, charge and momentum it returns. Values also pass through
 * globals: afis leaves its mode parameters in fismode, and the tests put the barrier into
 * evastep.bf before calling fision.
 */
#include "nexum08/deexcitation/deex_fission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_evap.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"
#include "nexum08/deexcitation/sptu_tally.h"
#include "support/kvtest.h"

namespace kv {
namespace {

class Fission : public testing::Test {
 protected:
  void SetUp() override {
    deexpar = DeexPar{};
    init_ran(8191);
  }
};

// delam returns three values through its arguments; only the barrier is kept here.
float barrier(float A, float Z) {
  float dm = 0, dw = 0, bf = 0;
  delam(A, Z, dm, dw, bf);
  return bf;
}

// In MeV. For U-236 it gives 146.7 + 22.2 = 168.9, so the 1 % allowed below is about 1.7 MeV.
float mean_tke(float A, float Z) { return 0.1071f * (Z * Z) / std::pow(A, 0.33333f) + 22.2f; }

TEST_F(Fission, BelowLeadOnlySymmetric) {
  // Called for its side effect: the checks below read the fismode values that it sets for this
  // nucleus.
  afis(40, 200, 80, barrier(200, 80));
  EXPECT_EQ(fismode.F, 1001.f);
  // The yield at mass 141 has to be the bare Gaussian around A/2 = 100, with 141 - 100 = 41 in the
  // exponent and nothing added by humps near 134 or 141.
  EXPECT_EQ(yieldf(200, 141, fismode.F, 100, 134, 141, fismode.ss, fismode.sa / 2, fismode.sa),
            std::exp(-(41.f * 41.f) / (2.f * (fismode.ss * fismode.ss))));
  double sum = 0;
  for (int k = 0; k < 20000; ++k) sum += afis(40, 200, 80, barrier(200, 80));
  EXPECT_NEAR(sum / 20000, 100.0, 0.5);
}

TEST_F(Fission, MassWindowStartsAt30) {
  // A wide symmetric peak on a light nucleus: sampled in [30, A - 30].
  float lo = 1000, hi = 0;
  for (int k = 0; k < 20000; ++k) {
    const float a1 = afis(200, 110, 45, barrier(110, 45));
    EXPECT_EQ(a1, std::floor(a1));
    lo = std::min(lo, a1);
    hi = std::max(hi, a1);
  }
  // Exact ends, not just bounds: the draws must reach both 30 and 110 - 30 = 80.
  EXPECT_EQ(lo, 30.f);
  EXPECT_EQ(hi, 80.f);
}

TEST_F(Fission, LowEnergyUraniumHasTwoHumps) {
  int h[237] = {};
  for (int k = 0; k < 100000; ++k) ++h[static_cast<int>(afis(6, 236, 92, barrier(236, 92)))];
  // Five neighbouring masses are summed to damp the statistical noise of single bins. The search
  // runs up to 200, so the highest index used is 202 of 236.
  auto around = [&](int a) { return h[a - 2] + h[a - 1] + h[a] + h[a + 1] + h[a + 2]; };
  int peak = 118;
  // Only the heavy half is searched; a peak at 140 has its light partner at 96.
  for (int a = 118; a <= 200; ++a)
    if (around(a) > around(peak)) peak = a;
  EXPECT_GE(peak, 134);
  EXPECT_LE(peak, 141);
  EXPECT_LT(around(118), 0.02 * around(peak));       // the symmetric valley
  EXPECT_GT(around(236 - peak), 0.8 * around(peak));  // the light hump mirrors it
}

TEST_F(Fission, FragmentCharges) {
  struct Case {
    float A, Z, A1;
  };
  for (const Case& c : {Case{236, 92, 30}, Case{236, 92, 118}, Case{236, 92, 140}, Case{236, 92, 206},
                        Case{110, 45, 30}, Case{101, 85, 71}}) {
    for (int k = 0; k < 2000; ++k) {
      const float z1 = zfis(c.A, c.Z, c.A1);
      ASSERT_EQ(z1, std::floor(z1));
      // With z1 between 1 and Z - 1 both fragments keep some charge, and a fragment cannot hold
      // more protons than nucleons.
      ASSERT_GE(z1, 1.f);
      ASSERT_LE(z1, c.Z - 1.f);
      ASSERT_LE(z1, c.A1);
    }
  }
  // Charge division with the polarisation shift.
  double sum = 0;
  for (int k = 0; k < 20000; ++k) sum += zfis(236, 92, 140);
  // Equal charge density would give 140 · 92 / 236 = 54.58; the heavy fragment gets 0.45 less,
  // 54.13.
  EXPECT_NEAR(sum / 20000, 140 * 92 / 236.0 - 0.45, 0.05);
}

TEST_F(Fission, MeanKineticEnergyFollowsTheFormula) {
  struct Case {
    float U, A, Z;
  };
  for (const Case& c : {Case{6, 236, 92}, Case{30, 236, 92}, Case{40, 200, 80}, Case{20, 210, 84}}) {
    const float bf = barrier(c.A, c.Z);
    double sum = 0;
    for (int k = 0; k < 20000; ++k) {
      // The energy depends on the mass split, so the average is taken over masses sampled for the
      // same nucleus and energy.
      const float a1 = afis(c.U, c.A, c.Z, bf);
      sum += fiskin(c.U, c.A, c.Z, a1, c.A - a1);
    }
    EXPECT_NEAR(sum / 20000, mean_tke(c.A, c.Z), 0.01 * mean_tke(c.A, c.Z)) << c.A << " at " << c.U;
  }
}

// Fission of a moving nucleus: all nucleons and the momentum come back.
TEST_F(Fission, SplitConservesNucleonsAndMomentum) {
  const float P[3] = {200.f, -500.f, 1500.f};
  for (int k = 0; k < 20; ++k) {
    sptu.fill(0.f);
    deexcall = DeexCall{};
    // fision has no argument for the barrier, so it is set here beforehand.
    evastep.bf = barrier(236, 92);
    int kst = 1;
    fision(30, 236, 92, P[0], P[1], P[2], kst);
    ASSERT_TRUE(deexcall.fission);
    double sum[3] = {}, scale = 0;
    for (int r = 1; r < kst; ++r) {
      // Records are in GeV while P is in MeV, hence the factors of 1000. The momentum follows from
      // q^2 = T (T + 2m).
      const double m = 1000.0 * sptu(9, r), t = 1000.0 * sptu(7, r), ct = sptu(4, r);
      const double q = std::sqrt((2 * m + t) * t), st = std::sqrt(std::max(1 - ct * ct, 0.0));
      sum[0] += q * st * sptu(6, r);
      sum[1] += q * st * sptu(5, r);
      sum[2] += q * ct;
      scale += q;
    }
    const auto t = kvtest::sptu_tally(kst);
    EXPECT_EQ(t.residues, 2);
    EXPECT_EQ(t.a, 236.f);
    EXPECT_EQ(t.z, 92.f);
    // The fragment records' kinetic energies are small differences of large
    // masses: their momenta carry about 1e-3 of their size.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], P[i], 2e-3 * scale) << i;
  }
}

TEST_F(Fission, NoBalanceEvaporatesTheWholeNucleus) {
  sptu.fill(0.f);
  deexcall = DeexCall{};
  evastep.bf = barrier(110, 45);
  int kst = 1;
  // The energy balance cannot be met for this nucleus. A message goes to standard output, the
  // fission flag stays off and one flagged residue remains, with all 110 nucleons and 45 charges
  // still accounted for.
  const auto out = kvtest::capture_stdout([&] { fision(20, 110, 45, 0, 0, 300, kst); });
  const auto lines = kvtest::lines(out.out);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 22), "  ERROR IN FISION: ET=");
  EXPECT_NE(lines[0].find(" JJ= 101 UT,AT,ZT=  20.0 110.0  45.0"), std::string::npos) << lines[0];
  EXPECT_FALSE(deexcall.fission);
  const auto t = kvtest::sptu_tally(kst);
  EXPECT_EQ(t.residues, 1);
  EXPECT_EQ(t.flagged, 1);
  EXPECT_EQ(t.a, 110.f);
  EXPECT_EQ(t.z, 45.f);
}

TEST(Eefis, EnergyFactor) {
  EXPECT_EQ(eefis(236, 117, 1), 0.f);  // below A/2
  EXPECT_EQ(eefis(236, 118, 1), 1.f);
  EXPECT_EQ(eefis(236, 134, 0), 1.f);
  // Ten mass units above 134: 1 - 23.5 · (10/236)^2 = 0.958.
  EXPECT_FLOAT_EQ(eefis(236, 144, 0), 1.f - 23.5f * (10.f / 236) * (10.f / 236));
  EXPECT_LT(eefis(236, 150, 0), eefis(236, 144, 0));  // linear beyond x_f
}

}  // namespace
}  // namespace kv
