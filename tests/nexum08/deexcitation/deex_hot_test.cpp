/*
 * Drives the hot-evaporation stage evahot and its channel table against hand-built nuclei. Each
 * test passes U, A, Z and momentum by reference, so after a run the arguments hold the remaining
 * nucleus, while smpe lists the ejectiles first and that same nucleus last. hot_channels is also
 * called directly, leaving energies, barriers and widths in hotstep. The last test goes through
 * zvezd1 instead and checks the records in sptu. All of this is shared global state, which is why
 * the fixture resets parameters and seed before each test.
 */
#include "nexum08/deexcitation/deex_hot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/parlev.h"
#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "nexum08/deexcitation/sptu_tally.h"
#include "random/ranshi.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// A nucleus as the stage takes it: U in GeV, momentum in GeV/c.
struct Nucleus {
  float U, A, Z, px = 0, py = 0, pz = 0;
};

class Evahot : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    deexpar = DeexPar{};
    init_ran(1789);
  }
  void TearDown() override { inlevr(); }
  // Overwrites n with the remaining nucleus and returns the number of filled smpe entries, so 1
  // means nothing was emitted.
  int run(Nucleus& n) {
    int k = 0;
    evahot(n.U, n.A, n.Z, n.px, n.py, n.pz, k);
    return k;
  }
};

float mass_excess(float A, float Z) {
  float dm = 0, dw = 0, bf = 0;
  delam(A, Z, dm, dw, bf);
  return dm;
}

// The second case sits exactly on the limit: 170 MeV over 100 nucleons is 1.7. The third is hot,
// 6.25 MeV per nucleon, but too light to be treated.
TEST_F(Evahot, CoolNucleiAndLightNucleiStayAsTheyAre) {
  const Nucleus cases[] = {{0.1f, 100, 44, 0.1f, 0, 0.3f}, {0.17f, 100, 44}, {0.1f, 16, 8, 0, 0.2f, 0}};
  for (const Nucleus& c : cases) {
    init_ran(5);
    Nucleus n = c;
    ASSERT_EQ(run(n), 1) << c.A;
    // A bytewise comparison works because Nucleus is seven floats without padding.
    EXPECT_EQ(std::memcmp(&n, &c, sizeof n), 0);
    EXPECT_EQ(smpe.A(1), c.A);
    EXPECT_EQ(smpe.Z(1), c.Z);
    EXPECT_EQ(smpe.U(1), c.U);
    EXPECT_EQ(smpe.px(1), c.px);
    EXPECT_EQ(smpe.pz(1), c.pz);
    EXPECT_EQ(smpe.A(2), 0.f);
    // The next number equals the first one after reseeding only if the run consumed none.
    const float next = grn(ixseed);
    init_ran(5);
    EXPECT_EQ(grn(ixseed), next) << "no draw";
  }
}

TEST_F(Evahot, HeavyEjectilesCarryTheirShareOfTheEnergy) {
  const float U = 400, A = 120, Z = 50;
  hot_channels(U, A, Z);
  const float dm = mass_excess(A, Z);
  int heavy_open = 0;
  for (int j = 1; j <= kHotChannels; ++j) {
    const HotChannel& c = kHotChannel[j];
    const float ar = A - c.aj, zr = Z - c.zj;
    EXPECT_EQ(hotstep.qj(j), mass_excess(ar, zr) + mass_excess(c.aj, c.zj) - dm) << j;
    // Energy left after the Q value and the barrier. An open channel above 6 splits it by mass:
    // with aj = 12 and A = 120, t = 300 gives ex = 30 and ej = 270. A closed one keeps its
    // negative t in ej.
    const float t = U - hotstep.qj(j) - hotstep.vj(j);
    if (j <= 6 || t <= 0.f) {
      EXPECT_EQ(hotstep.ex(j), 0.f) << j;
      EXPECT_EQ(hotstep.ej(j), t) << j;
      continue;
    }
    ++heavy_open;
    EXPECT_EQ(hotstep.ex(j), c.aj * t / A) << j;
    EXPECT_EQ(hotstep.ej(j), t - hotstep.ex(j)) << j;
  }
  EXPECT_GT(heavy_open, 50);
  // The barrier, with r0 = 1.5, and none for the neutron.
  EXPECT_EQ(hotstep.vj(1), 0.f);
  // Channel 6 is the alpha, leaving A = 116 and Z = 48; the barrier comes to about 14.26 MeV.
  EXPECT_NEAR(hotstep.vj(6), 1.44 * 2 * 48 / (1.5 * (std::cbrt(4.0) + std::cbrt(116.0))), 1e-3);

  // Light ejectiles leave with no excitation, heavier ones mostly with some.
  int excited = 0, heavy = 0;
  for (int k = 0; k < 200; ++k) {
    Nucleus n{0.6f, 120, 50};
    const int m = run(n);
    for (int i = 1; i < m; ++i) {
      if (smpe.A(i) <= 4.f) {
        EXPECT_EQ(smpe.U(i), 0.f);
      } else {
        ++heavy;
        EXPECT_GE(smpe.U(i), 0.f);
        excited += smpe.U(i) > 0.f;
      }
    }
  }
  EXPECT_GT(heavy, 20);
  EXPECT_EQ(excited, heavy);
}

TEST_F(Evahot, WidthsOfHeavyEjectilesAreCapped) {
  int capped = 0;
  for (const float U : {150.f, 500.f, 1500.f}) {
    hot_channels(U, 150, 62);
    for (int j = 3; j <= kHotChannels; ++j) {
      const float aj = kHotChannel[j].aj;
      const float cap = 197.4f / (10.f * aj * aj);
      EXPECT_LE(hotstep.gj(j), cap) << j;
      // Exact equality finds the capped channels only while cap is computed with the same float
      // arithmetic as the width. For aj = 4 it is 197.4 / 160, about 1.23.
      capped += hotstep.gj(j) == cap;
    }
    EXPECT_GT(hotstep.gj(1), 0.f);
  }
  EXPECT_GT(capped, 0);
}

TEST_F(Evahot, EmissionStopsAtOnePointSevenMeVPerNucleon) {
  for (int k = 0; k < 300; ++k) {
    Nucleus n{0.175f, 100, 44};
    ASSERT_EQ(run(n), 2) << "one emission brings 1.75 MeV per nucleon below 1.7";
  }
  for (int k = 0; k < 100; ++k) {
    Nucleus n{0.001f * 6.f * 80, 80, 35, 0, 0, 1.f};
    const int m = run(n);
    ASSERT_GT(m, 2);
    ASSERT_LT(m, 100);
    EXPECT_LE(1000.f * n.U / n.A, 1.7f);
    // Still above the mass limit, so cooling ended the chain, not lightness; m below 100 rules out
    // a full list.
    EXPECT_GT(n.A, parlev(30));
    // The arguments and the last entry are the remaining nucleus.
    EXPECT_EQ(smpe.A(m), n.A);
    EXPECT_EQ(smpe.U(m), n.U);
    EXPECT_EQ(smpe.pz(m), n.pz);
    float a = 0, z = 0, pz = 0;
    for (int i = 1; i <= m; ++i) {
      a += smpe.A(i);
      z += smpe.Z(i);
      pz += smpe.pz(i);
    }
    // Whole numbers this small add exactly in float; momentum needs a tolerance.
    EXPECT_EQ(a, 80.f);
    EXPECT_EQ(z, 35.f);
    EXPECT_NEAR(pz, 1.f, 0.02f);
  }
}

TEST_F(Evahot, FullListKeepsTheRemainingNucleus) {
  // U-238 at 12 GeV mostly evaporates more than 99 particles before it is
  // cool or light.
  Nucleus n;
  int m = 0;
  std::string out;
  // Retries continue the same random sequence, so each attempt differs.
  for (int k = 0; k < 20 && m != 100; ++k) {
    n = Nucleus{12.f, 238, 92};
    out = kvtest::capture_stdout([&] { m = run(n); }).out;
    if (m != 100) {
      EXPECT_TRUE(out.empty());
    }
  }
  ASSERT_EQ(m, 100);
  const auto lines = kvtest::lines(out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(35, ' ') + "MASSIVS SMP EXCEEDED AFTER EVAHOT    ");
  EXPECT_EQ(lines[1].substr(0, 42), std::string(40, ' ') + "U=");
  // Still hot, so the full list ended the emission: 99 ejectiles plus the remaining nucleus in
  // entry 100.
  EXPECT_GT(1000.f * n.U / n.A, 1.7f);
  EXPECT_EQ(smpe.A(100), n.A);
  EXPECT_EQ(smpe.Z(100), n.Z);
  EXPECT_EQ(smpe.U(100), n.U);
  float a = 0, z = 0;
  for (int i = 1; i <= 100; ++i) {
    a += smpe.A(i);
    z += smpe.Z(i);
  }
  EXPECT_EQ(a, 238.f);
  EXPECT_EQ(z, 92.f);
}

TEST_F(Evahot, ChainThroughEvaporationAndBreakUpKeepsNucleonsAndCharge) {
  // The evaporation branch of the dispatch: hot nuclei of A 20 to 200.
  deexpar.mfflag = 0;
  int broken = 0;
  for (int k = 0; k < 400; ++k) {
    // 37 and 181 share no factor, so 181 successive k visit each mass from 20 to 200 once. For k =
    // 1: a = 57, z = 27, eps = 3.
    const float a = 20.f + static_cast<float>((k * 37) % 181);
    const float z = std::round(a * (a < 60 ? 0.48f : 0.42f));
    const float eps = 2.f + static_cast<float>(k % 7);
    sptu.fill(0.f);
    deexcall = DeexCall{};
    int kst = 1;
    const std::string out = kvtest::capture_stdout([&] { zvezd1(0.001f * eps * a, a, z, 0.1f, 0.f, 0.5f, kst); }).out;
    ASSERT_TRUE(out.empty()) << out;
    ASSERT_FALSE(deexcall.overflow);
    const kvtest::SptuTally t = kvtest::sptu_tally(kst);
    ASSERT_EQ(t.a, a) << a << " " << eps;
    ASSERT_EQ(t.z, z) << a << " " << eps;
    for (int r = 1; r < kst; ++r)
      for (int w = 4; w <= 9; ++w) ASSERT_TRUE(std::isfinite(sptu(w, r)));
    // Records of Fermi break-up carry no residual mark and no channel.
    for (int r = 1; r < kst; ++r) broken += sptu(1, r) == 0.f && sptu(2, r) == 0.f;
  }
  // Without a broken-up nucleus the sums above would not cover that path.
  EXPECT_GT(broken, 0);
}

}  // namespace
}  // namespace kv
