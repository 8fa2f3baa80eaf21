/*
 * Tests the evaporation chain evanuc, which emits particles from an excited nucleus, may end in
 * fission, and writes its products as records of the shared list sptu. The fixture resets the
 * settings and the generator before each test, and run clears the list and the call flags before
 * each chain. Most tests run chains and examine the records and the arguments, which come back as
 * the final residue unless fission or a full list intervened. Two tests call gamma1 and tkin1
 * directly and first fill the evastep entries these read.
 */
#include "nexum08/deexcitation/deex_evap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "nexum08/deexcitation/deex_entry.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"
#include "nexum08/deexcitation/sptu_tally.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// A nucleus as the chain takes it: U in GeV, momentum in GeV/c.
struct Nucleus {
  float U, A, Z, px = 0, py = 0, pz = 0;
};

class Evanuc : public testing::Test {
 protected:
  // The fixed seed makes each test repeatable and independent of the tests before it. evastep is
  // not reset here.
  void SetUp() override {
    deexpar = DeexPar{};
    init_ran(4711);
  }
  // One chain from record 1 of a cleared list; returns the next free record.
  int run(Nucleus& n, int kst = 1) {
    // Clearing makes an unwritten record read 0, which the tests use to show that nothing was
    // stored there.
    sptu.fill(0.f);
    // The fission and overflow flags must belong to this chain, not to an earlier one.
    deexcall = DeexCall{};
    evanuc(n.U, n.A, n.Z, n.px, n.py, n.pz, kst);
    return kst;
  }
};

float mass_excess(float A, float Z) {
  // delam returns three values; only the first, in MeV, is wanted.
  float dm = 0, dw = 0, bf = 0;
  delam(A, Z, dm, dw, bf);
  return dm;
}

// Momentum (MeV/c) of record r of sptu.
void momentum(int r, float* p) {
  // Mass and kinetic energy are stored in GeV. With m = 940 and t = 10 MeV, q = sqrt(1890 * 10),
  // about 137.5 MeV/c.
  const float m = 1000.f * sptu(9, r), t = 1000.f * sptu(7, r), ct = sptu(4, r);
  // The max keeps a cosine rounded slightly beyond 1 from giving the root of a negative number.
  const float q = std::sqrt((2.f * m + t) * t), st = std::sqrt(std::max(1.f - ct * ct, 0.f));
  p[0] = q * st * sptu(6, r);
  p[1] = q * st * sptu(5, r);
  p[2] = q * ct;
}

TEST_F(Evanuc, ChannelSets) {
  struct Case {
    int ican;
    Nucleus n;
    std::set<int> allowed;
    bool heavy_seen;  // some channel above 6 must appear
  };
  std::set<int> light = {1, 2, 3, 4, 5, 6}, upto32, ican2 = {1, 2, 3, 4, 5, 6, 34, 35}, all;
  for (int j = 1; j <= 35; ++j) {
    if (j <= 32) upto32.insert(j);
    // Channel 33 is fission, which must not appear as an emitted particle.
    if (j != 33) all.insert(j);
  }
  const Case cases[] = {
      {0, {0.2f, 40, 20}, light, false},   {1, {0.3f, 40, 20}, upto32, true},
      {2, {0.3f, 60, 28}, ican2, false},   {7, {0.3f, 60, 28}, all, true},
      {0, {0.08f, 238, 92}, light, false},
  };
  for (const Case& c : cases) {
    deexpar.ICAN = c.ican;
    bool heavy = false, fission = false;
    for (int k = 0; k < 200; ++k) {
      // A fresh copy each time, because evanuc overwrites its arguments.
      Nucleus n = c.n;
      const int kst = run(n);
      fission = fission || deexcall.fission;
      if (c.n.A <= 100) {
        // At A up to 100 fission stays closed, marked by -1000.
        EXPECT_EQ(evastep.afj(33), -1000.f);
      }
      for (int r = 1; r < kst; ++r) {
        if (sptu(1, r) == 1.f) continue;  // a residue
        const int j = static_cast<int>(sptu(2, r));
        EXPECT_TRUE(c.allowed.count(j)) << "ICAN " << c.ican << " channel " << j;
        heavy = heavy || j > 6;
      }
    }
    if (c.heavy_seen) {
      EXPECT_TRUE(heavy) << "ICAN " << c.ican;
    }
    if (c.n.A > 100) {
      EXPECT_TRUE(fission) << "no fission of U-238 in 200 chains";
    }
  }
}

TEST_F(Evanuc, WidthsStayFiniteAndFissionIsCapped) {
  evastep.afj.fill(-1000.f);
  // The mass number left when nucleus 200 emits one neutron.
  evastep.ar(1) = 199;
  // With a = 0.125 * 200 = 25, exp(2 sqrt(a U)) at U = 1e5 would be about exp(3162), which no
  // float holds; the widths must stay finite all the same.
  for (float U : {1.f, 10.f, 100.f, 1e3f, 1e4f, 1e5f}) {
    evastep.afj(33) = U - 5.f;
    const float gf = gamma1(33, 200, U, 0.125f, 0.135f);
    EXPECT_TRUE(std::isfinite(gf)) << U;
    EXPECT_GE(gf, 0.f);
    EXPECT_LE(gf, 0.019739999f);
    evastep.afj(1) = 0.9f * U;
    const float gn = gamma1(1, 200, U, 0.125f, 0.135f);
    EXPECT_TRUE(std::isfinite(gn)) << U;
    EXPECT_GE(gn, 0.f) << U;
  }
  evastep.afj(33) = 1e4f;
  EXPECT_EQ(gamma1(33, 200, 1e4f, 0.125f, 0.135f), 0.019739999f);
  evastep.afj(33) = -1.f;
  EXPECT_EQ(gamma1(33, 200, 50.f, 0.125f, 0.135f), 0.f);
  // No excitation gives no width, although afj(1) is still 9e4 from the last pass of the loop.
  EXPECT_EQ(gamma1(1, 200, 0.f, 0.125f, 0.135f), 0.f);
}

// 0.5 MeV is too little for any emission, so the residue in record 1 is the whole output.
TEST_F(Evanuc, ClosedNucleusLeavesOnlyItsResidue) {
  Nucleus n{0.0005f, 40, 20};
  ASSERT_EQ(run(n), 2);
  EXPECT_EQ(n.U, 0.0005f);
  EXPECT_EQ(n.A, 40.f);
  EXPECT_EQ(n.Z, 20.f);
  EXPECT_EQ(sptu(1, 1), 1.f);
  EXPECT_EQ(sptu(3, 1), 0.f);
  EXPECT_EQ(sptu(7, 1), 0.f);
  EXPECT_EQ(sptu(8, 1), 20.f);
  EXPECT_EQ(sptu(9, 1), 0.94f * 40.f);
  // Word 10 is the excitation in MeV, while U is in GeV.
  EXPECT_FLOAT_EQ(sptu(10, 1), 0.5f);
  EXPECT_EQ(sptu(9, 2), 0.f);
  for (int j = 1; j <= 35; ++j) EXPECT_EQ(evastep.rj(j), 0.f) << j;
}

TEST_F(Evanuc, FissionKeepsTheArguments) {
  for (int k = 0; k < 500; ++k) {
    Nucleus n{0.06f, 238, 92, 0.1f, -0.2f, 0.3f};
    const Nucleus in = n;
    const int kst = run(n);
    // Fission is random, so chains are repeated until one occurs, and only that one is checked.
    if (!deexcall.fission) continue;
    EXPECT_EQ(n.U, in.U);
    EXPECT_EQ(n.A, in.A);
    EXPECT_EQ(n.Z, in.Z);
    EXPECT_EQ(n.px, in.px);
    EXPECT_EQ(n.pz, in.pz);
    EXPECT_EQ(fisflag, 1.f);
    // Two fragment residues, both flagged; the nucleons all accounted for.
    const auto t = kvtest::sptu_tally(kst);
    EXPECT_EQ(t.residues, 2);
    EXPECT_EQ(t.flagged, 2);
    EXPECT_EQ(t.a, 238.f);
    EXPECT_EQ(t.z, 92.f);
    return;
  }
  FAIL() << "no fission of U-238 at 60 MeV in 500 chains";
}

TEST_F(Evanuc, FullListStopsTheChain) {
  Nucleus n{0.1f, 40, 20};
  const Nucleus in = n;
  // Record 500 is the last: one emission fills it, and the chain has no room left for its residue.
  auto out = kvtest::capture_stdout([&] { EXPECT_EQ(run(n, 500), 501); });
  const auto lines = kvtest::lines(out.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(35, ' ') + "MASSIV SPT EXCEEDED AFTER EVAPORATION");
  EXPECT_EQ(lines[1].substr(0, 42), std::string(40, ' ') + "U=");
  EXPECT_NE(lines[1].find("  Z=19.0"), std::string::npos) << lines[1];  // one nucleon gone
  EXPECT_TRUE(deexcall.overflow);
  EXPECT_GT(sptu(9, 500), 0.f);
  EXPECT_EQ(n.U, in.U);
  EXPECT_EQ(n.A, in.A);
  // A chain started on the full list writes nothing.
  sptu.fill(0.f);
  int kst = 501;
  out = kvtest::capture_stdout([&] { evanuc(n.U, n.A, n.Z, n.px, n.py, n.pz, kst); });
  EXPECT_EQ(kvtest::lines(out.out).size(), 2u);
  EXPECT_EQ(kst, 501);
  EXPECT_EQ(sptu(9, 500), 0.f);
}

// The spectrum of tkin1 above the barrier against eps*exp(2 sqrt(a(E-eps))),
// (eps + b)*... for the neutron, in 20 bins of 10^5 draws.
TEST_F(Evanuc, KineticEnergySpectrum) {
  const float E = 20.f, ar = 100.f, an = 0.125f;
  for (int j : {1, 6}) {
    evastep.afj(j) = E;
    evastep.ar(j) = ar;
    evastep.vj(j) = j == 1 ? 0.f : 9.5f;
    // For ar = 100 the neutron's b is about 0.039 MeV.
    const double b = j == 1 ? (2.12 * std::pow(ar, -0.66667) - 0.05) / (2.2 * std::pow(ar, -0.33333) + 0.76) : 0.0;
    const double a = an * ar;
    auto density = [&](double eps) { return (eps + b) * std::exp(2.0 * std::sqrt(a * (E - eps))); };
    constexpr int kBins = 20, kDraws = 100000;
    int count[kBins] = {};
    for (int k = 0; k < kDraws; ++k) {
      const float t = tkin1(j, an);
      ASSERT_GE(t, evastep.vj(j));
      const float eps = t - evastep.vj(j);
      ASSERT_LE(eps, E);
      // A draw of exactly eps = E would give index 20, so it is counted in the last bin.
      ++count[std::min(static_cast<int>(eps / E * kBins), kBins - 1)];
    }
    double w[kBins], total = 0;
    for (int i = 0; i < kBins; ++i) {
      w[i] = 0;
      // A midpoint sum over 100 steps per bin; dividing by total later cancels the unknown
      // normalisation.
      for (int s = 0; s < 100; ++s) w[i] += density((i + (s + 0.5) / 100.0) * E / kBins);
      total += w[i];
    }
    for (int i = 0; i < kBins; ++i) {
      const double expect = kDraws * w[i] / total;
      // Five standard deviations of the count, plus 2 for bins that expect almost nothing.
      EXPECT_LT(std::fabs(count[i] - expect), 5 * std::sqrt(expect) + 2) << "channel " << j << " bin " << i;
    }
  }
}

TEST_F(Evanuc, OneEmissionFromRestIsBackToBack) {
  for (int k = 0; k < 2000; ++k) {
    Nucleus n{0.022f, 40, 20};
    // Exactly two records are wanted: the emitted particle, then the residue.
    if (run(n) != 3) continue;
    float p[3];
    momentum(1, p);
    const float q = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    EXPECT_NEAR(p[0] + 1000.f * n.px, 0.f, 1e-4f * q);
    EXPECT_NEAR(p[1] + 1000.f * n.py, 0.f, 1e-4f * q);
    EXPECT_NEAR(p[2] + 1000.f * n.pz, 0.f, 1e-4f * q);
    return;
  }
  FAIL() << "no chain with a single emission";
}

// Over whole chains: A and Z exactly, momentum within the kinematics of 940
// MeV per nucleon, energy (mass excesses and kinetic energies) within 1 % of U.
TEST_F(Evanuc, ChainsConserve) {
  const Nucleus cases[] = {
      {0.1f, 40, 20},
      {0.1f, 40, 20, 0.3f, -0.2f, 0.8f},
      {0.07f, 108, 47, -0.5f, 0.4f, 1.5f},
      {0.15f, 208, 82},
      {0.02f, 12, 4},
  };
  for (const Nucleus& c : cases) {
    for (int k = 0; k < 50; ++k) {
      Nucleus n = c;
      const int kst = run(n);
      // After fission the arguments still hold the initial nucleus, so they cannot serve as the
      // residue below.
      if (deexcall.fission) continue;
      const float P0[3] = {1000.f * c.px, 1000.f * c.py, 1000.f * c.pz};
      const float p0 = std::sqrt(P0[0] * P0[0] + P0[1] * P0[1] + P0[2] * P0[2]);
      const float m0 = 940.f * c.A;
      // The residue's momentum from the arguments: its record's kinetic
      // energy is a small difference of large masses.
      double e = 1000.0 * n.U + mass_excess(n.A, n.Z), scale = p0;
      double sum[3] = {1000.0 * n.px, 1000.0 * n.py, 1000.0 * n.pz};
      float a = n.A, z = n.Z;
      for (int r = 1; r < kst; ++r) {
        // Kinetic energy is added for every record, the residue's included; its other terms
        // already came from the arguments, hence the skip that follows.
        e += 1000.0 * sptu(7, r);
        if (sptu(1, r) == 1.f) continue;
        float p[3];
        momentum(r, p);
        for (int i = 0; i < 3; ++i) sum[i] += p[i];
        scale += std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const int j = static_cast<int>(sptu(2, r));
        a += kEvaChannel[j].aj;
        z += kEvaChannel[j].zj;
        e += mass_excess(kEvaChannel[j].aj, kEvaChannel[j].zj);
      }
      EXPECT_EQ(a, c.A);
      EXPECT_EQ(z, c.Z);
      // The initial energy includes the motion: the second case has p0 of about 877 MeV/c and m0 =
      // 37600 MeV, hence some 10 MeV.
      const double e0 = 1000.0 * c.U + mass_excess(c.A, c.Z) + (std::sqrt(p0 * p0 + m0 * m0) - m0);
      EXPECT_NEAR(e, e0, 0.01 * 1000.0 * c.U) << c.A;
      // Each step is off by about |P| T/(940 A) of the emitting nucleus.
      const double tol = scale * 1000.0 * c.U / (940.0 * n.A) + 1e-4 * scale;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], P0[i], tol) << c.A << " component " << i;
      for (int j = 1; j <= 35; ++j) EXPECT_GE(evastep.vj(j), 0.f);
      EXPECT_EQ(evastep.vj(1), 0.f);
    }
  }
}

}  // namespace
}  // namespace kv
