#include "nexum08/deexcitation/deex_micro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/parlev.h"
#include "nexum08/deexcitation/deex_grand.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "random/ranshi.h"
#include "support/draws.h"

namespace kv {
namespace {

// The values at which a search evaluated its balance.
struct Trace {
  std::vector<float> x;
  bool ok = false;
};
template <class U>
Trace trace(float x0, const HalvingRule& rule, U u) {
  Trace t;
  float x = x0;
  t.ok = halving_search(x, rule, [&](float v) {
    t.x.push_back(v);
    return u(v);
  });
  if (!t.ok) { EXPECT_EQ(x, t.x.back()) << "a failed search keeps the last value it evaluated"; }
  return t;
}

TEST(HalvingSearch, MarchesThenHalvesAfterTheFirstReversal) {
  // Root at 2.3 from 1: 0.5 steps up to 2.5, then halving both ways.
  const Trace t = trace(1.f, kTempSearch, [](float T) { return (2.3f - T) / 2.3f; });
  ASSERT_TRUE(t.ok);
  const std::vector<float> head = {1.f, 1.5f, 2.f, 2.5f, 2.25f, 2.375f, 2.3125f, 2.28125f};
  ASSERT_GE(t.x.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(t.x[i], head[i]) << i;
  EXPECT_LT(std::fabs(t.x.back() - 2.3f) / 2.3f, 0.003f);
  // The grand-canonical temperature marches in steps of 1.
  const Trace g = trace(1.f, kGrandSearch, [](float T) { return (3.6f - T) / 3.6f; });
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.x[1], 2.f);
  EXPECT_EQ(g.x[3], 4.f);
  EXPECT_EQ(g.x[4], 3.5f);
}

TEST(HalvingSearch, ATemperatureNeverStaysBelowTheFloor) {
  // Every balance asks for a lower temperature.
  const Trace t = trace(0.3f, kTempSearch, [](float) { return -1.f; });
  EXPECT_FALSE(t.ok);
  ASSERT_GE(t.x.size(), 3u);
  EXPECT_EQ(t.x[1], 0.3f - 0.5f + 0.25f);  // below 0.001, then up by 0.5/2
  EXPECT_EQ(t.x[2], t.x[1] - 0.125f + 0.0625f + 0.03125f);
  for (float x : t.x) EXPECT_GE(x, 0.001f);
  // A chemical potential has no floor.
  const Trace m = trace(0.3f, kMuSearch, [](float) { return -1.f; });
  EXPECT_EQ(m.x[1], 0.3f - 1.f);
}

TEST(HalvingSearch, GivesUpAfterItsStepsOrHalvings) {
  struct Case {
    const HalvingRule* rule;
    int evals_marching;  // a balance that never turns
    int evals_jumping;   // a balance that jumps across its zero
  };
  // Marching from 1 to the jump at 5 takes 9 evaluations in 0.5 steps (5 in
  // steps of 1); each later one halves once more until i exceeds its limit.
  for (const Case c : {Case{&kTempSearch, 121, 9 + 29}, Case{&kFreezeSearch, 121, 9 + 30},
                       Case{&kGrandSearch, 61, 5 + 30}, Case{&kNuSearch, 61, 5 + 30}, Case{&kMuSearch, 61, 5 + 30}}) {
    const Trace up = trace(1.f, *c.rule, [](float) { return 1.f; });
    EXPECT_FALSE(up.ok);
    EXPECT_EQ(static_cast<int>(up.x.size()), c.evals_marching);
    const Trace jump = trace(1.f, *c.rule, [](float x) { return x < 5.f ? 1.f : -1.f; });
    EXPECT_FALSE(jump.ok);
    EXPECT_EQ(static_cast<int>(jump.x.size()), c.evals_jumping) << c.rule->base << " " << c.rule->max_i;
  }
  // The tolerances: 0.003 for temperatures, 0.002 for nu, 0.001 for mu.
  for (const auto& [rule, u, ok] : {std::tuple{&kTempSearch, 0.0029f, true}, std::tuple{&kTempSearch, 0.0031f, false},
                                     std::tuple{&kNuSearch, 0.0019f, true}, std::tuple{&kNuSearch, 0.0021f, false},
                                     std::tuple{&kMuSearch, 0.0009f, true}, std::tuple{&kMuSearch, 0.0011f, false}}) {
    float x = 1.f;
    int n = 0;
    halving_search(x, *rule, [&, u = u](float) { return ++n == 1 ? u : 0.f; });
    EXPECT_EQ(n == 1, ok) << u;
  }
}

TEST(Param, SurfaceTermOfTheHotDrop) {
  param(0.f, 1, 2, 16);
  EXPECT_FLOAT_EQ(mfstate.beta, 18.f);
  EXPECT_EQ(mfstate.dbeta, 0.f);
  param(6.f, 1, 2, 16);
  const float c = (324.f - 36.f) / (324.f + 36.f);
  EXPECT_FLOAT_EQ(mfstate.beta, 18.f * std::pow(c, 1.25f));
  EXPECT_LT(mfstate.dbeta, 0.f);
  param(18.f, 1, 2, 16);
  EXPECT_EQ(mfstate.beta, 0.f);
  EXPECT_EQ(mfstate.dbeta, 0.f);
  for (const float T : {0.f, 6.f, 25.f}) {
    param(T, 1, 2, 1e5f);
    EXPECT_EQ(mfstate.beta, 18.f);
    EXPECT_EQ(mfstate.dbeta, 0.f);
  }
  EXPECT_EQ(mfstate.W0, 16.f);
  EXPECT_EQ(mfstate.r0, 1.17f);
  EXPECT_EQ(mfstate.gam, 25.f);
}

std::vector<std::vector<int>> partitions(int IA, int n) {
  MfState& s = mfstate;
  s.IA = IA;
  for (int k = 1; k < n; ++k) s.j(k) = 0;
  s.j(n) = IA;
  s.exhausted = false;
  std::vector<std::vector<int>> out;
  for (;;) {
    disa(n);
    if (s.exhausted) return out;
    std::vector<int> p;
    for (int k = 1; k <= n; ++k) p.push_back(s.j(k));
    out.push_back(p);
  }
}

TEST(Disa, EnumeratesEachPartitionOnceInOrder) {
  EXPECT_EQ(partitions(6, 3), (std::vector<std::vector<int>>{{1, 1, 4}, {1, 2, 3}, {2, 2, 2}}));
  EXPECT_EQ(partitions(7, 2), (std::vector<std::vector<int>>{{1, 6}, {2, 5}, {3, 4}}));
  // Counts of the partitions of 20 and of 500 into 3 and 4 parts, all
  // ordered and complete.
  EXPECT_EQ(partitions(20, 4).size(), 64u);
  const auto p3 = partitions(500, 3);
  EXPECT_EQ(p3.size(), 20833u);
  for (const auto& p : p3) ASSERT_TRUE(p[0] <= p[1] && p[1] <= p[2] && p[0] + p[1] + p[2] == 500);
}

class Framik : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    init_ran(31);
  }
  void TearDown() override { inlevr(); }
  void run(float A, float Z, float eps, float eps0 = 16) { framik(A, Z, eps, 1, 2, eps0, T, M); }
  float T = 0, M = 0;
};

TEST_F(Framik, WeightsAreNormalisedToTheCompoundNucleus) {
  run(60, 28, 4);
  const MfState& s = mfstate;
  EXPECT_EQ(s.err.ERRMI, 0.f);
  // Every partition holds the whole nucleus: the mean multiplicities by
  // mass add up to A nucleons and M fragments.
  double a = 0, m = 0;
  for (int k = 1; k <= 60; ++k) {
    a += k * s.srw(k);
    m += s.srw(k);
  }
  EXPECT_NEAR(a, 60, 1e-3);
  EXPECT_NEAR(m, M, 1e-4);
  double w2 = 0, w3 = 0;
  for (int i = 1; i <= s.n2; ++i) w2 += s.w2(i);
  for (int i = 1; i <= s.n3; ++i) w3 += s.w3(i);
  EXPECT_NEAR(w2, s.P2, 1e-5);
  EXPECT_NEAR(w3, s.P3, 1e-5);
  EXPECT_NEAR(s.P1 + s.P2 + s.P3 + s.P4, 1.0, 1e-5);
  // The compound nucleus weighs 1 before normalisation: P1 = 1/W, and a
  // stored weight is its partition's weight times P1.
  Arr<"j", int, 20> j;
  j(1) = 1;
  j(2) = 59;
  const float w = calcwe(2, j, scompa(4, 1, 2, 16), 4, 1, 2, 16);
  EXPECT_NEAR(s.w2(1), w * s.P1, 1e-5f * w * s.P1);
  EXPECT_NEAR(M, s.P1 + 2 * s.P2 + 3 * s.P3, 1e-4);
  EXPECT_GT(T, 3.f);
  EXPECT_LT(T, 8.f);
  // Hotter nuclei break into more pieces.
  const float M4 = M;
  run(60, 28, 7);
  EXPECT_GT(M, M4);
}

TEST_F(Framik, ListsAndTheirCodes) {
  run(20, 10, 4);
  const MfState& s = mfstate;
  ASSERT_EQ(s.n2, 10);
  EXPECT_EQ(s.iaf2(1), 1019);
  EXPECT_EQ(s.iaf2(10), 10010);
  ASSERT_EQ(s.n3, 33);
  EXPECT_EQ(s.iaf3(1), 1001018);
  EXPECT_EQ(s.iaf3(2), 1002017);
  EXPECT_EQ(s.n4, 0);
  EXPECT_EQ(s.P4, 0.f);

  parlev(24) = 4;  // small-system mode: quartets up to A = 110
  run(20, 10, 4);
  ASSERT_EQ(s.n4, 64);
  EXPECT_EQ(s.iaf4(1), 10101017);
  EXPECT_EQ(s.iaf4(64), 10109009);  // the odometer ends at (1, 1, 9, 9)
  for (int i = 1; i <= s.n4; ++i) {
    const int c = s.iaf4(i);
    const int j1 = c / 10000000, j2 = c / 100000 % 100, j3 = c / 1000 % 100, j4 = c % 1000;
    ASSERT_TRUE(j1 <= j2 && j2 <= j3 && j3 <= j4 && j1 + j2 + j3 + j4 == 20) << c;
  }
  EXPECT_GT(s.P4, 0.f);
  run(111, 50, 4);
  EXPECT_EQ(s.n4, 0);
  EXPECT_EQ(s.P4, 0.f);
  EXPECT_EQ(s.n3, 1027);
  run(110, 50, 4);
  EXPECT_EQ(s.n4, 9495);
  EXPECT_GT(s.P4, 0.f);

  parlev(24) = 2;  // only pairs
  run(60, 28, 4);
  EXPECT_EQ(s.n2, 30);
  EXPECT_EQ(s.n3, 0);
  EXPECT_EQ(s.P3, 0.f);
  EXPECT_NEAR(s.P1 + s.P2, 1.f, 1e-6);
}

TEST_F(Framik, IdenticalFragmentsCountOnce) {
  // Weight of (10, 10) from the formula with G = 1, against calcwe.
  run(20, 10, 5);
  MfState& s = mfstate;
  Arr<"j", int, 20> j;
  j(1) = 10;
  j(2) = 10;
  const float scn = scompa(5, 1, 2, 16);
  const float w = calcwe(2, j, scn, 5, 1, 2, 16);
  const float T = s.temp;
  const float chi = 1.f + 1.4f * (std::pow(2.f, 1.f / 3.f) - 1.f) / (1.17f * std::pow(20.f, 1.f / 3.f));
  const float lam = 16.15f / std::sqrt(T);
  const float D0 = 1.5f + std::log((chi * chi * chi - 1.f) * s.V0 / (lam * lam * lam)) +
                   std::log(std::pow(10.f, 1.5f) * std::pow(10.f, 1.5f)) - std::log(std::pow(20.f, 1.5f));
  ASSERT_GT(D0 - std::log(2.f), 0.f);
  const float S = 2.f * (2.f * T * 10.f / s.e11(10) - std::pow(10.f, 2.f / 3.f) * s.dbeta);
  EXPECT_NEAR(w, std::exp(S + D0 - scn) / 2.f, 1e-4f * w);
  // A partition beyond the available energy is closed.
  run(20, 10, 0.01f);
  EXPECT_EQ(s.P2, 0.f);
  EXPECT_EQ(s.P1, 1.f);
}

TEST_F(Framik, ConstantSurfaceAboveEpsil0Of9999) {
  run(60, 28, 4, 1e5f);
  EXPECT_EQ(mfstate.beta, 18.f);
  EXPECT_EQ(mfstate.dbeta, 0.f);
  // findt then has no surface excitation: E_int is the bulk term alone.
  MfList Ak, Zk;
  Ak(1) = 40, Zk(1) = 19, Ak(2) = 16, Zk(2) = 7, Ak(3) = 4, Zk(3) = 2;
  float Tf = 5, Etr, EC, Es, Ei, Q;
  findt(4, Ak, Zk, 3, Tf, Etr, EC, Es, Ei, Q);
  ASSERT_EQ(mfstate.err.ERRFR, 0.f);
  const MfState& s = mfstate;
  EXPECT_FLOAT_EQ(Ei, 40 * Tf * Tf / s.e11(40) + 16 * Tf * Tf / s.e11(16) + 4 * Tf * Tf / s.e11(4));
  // With the temperature-dependent surface the heavier two get H_k.
  run(60, 28, 4);
  float T2 = 5;
  findt(4, Ak, Zk, 3, T2, Etr, EC, Es, Ei, Q);
  const float bulk = 40 * T2 * T2 / s.e11(40) + 16 * T2 * T2 / s.e11(16) + 4 * T2 * T2 / s.e11(4);
  const float H = 2.5f * (std::pow(40.f, 2.f / 3.f) + std::pow(16.f, 2.f / 3.f)) * T2 * T2 * 18.f / 324.f;
  EXPECT_NEAR(Ei, bulk + H, 1e-4f * Ei);
}

TEST_F(Framik, FreezeOutTemperature) {
  run(60, 28, 4);
  MfList Ak, Zk;
  Ak(1) = 40, Zk(1) = 19, Ak(2) = 16, Zk(2) = 7, Ak(3) = 4, Zk(3) = 2;
  float T = 5, Etr, EC, Es, Ei, Q;
  findt(4, Ak, Zk, 3, T, Etr, EC, Es, Ei, Q);
  ASSERT_EQ(mfstate.err.ERRFR, 0.f);
  // The balance it met, and its parts.
  EXPECT_LT(std::fabs((4 - (EC + Q + Etr + Ei) / 60) / 4), 0.003f);
  EXPECT_FLOAT_EQ(Etr, 4.5f * T);
  float dm, dw, bf, sum = 0;
  for (int k = 1; k <= 3; ++k) {
    delam(Ak(k), Zk(k), dm, dw, bf);
    sum += dm;
  }
  delam(60, 28, dm, dw, bf);
  EXPECT_FLOAT_EQ(Q, sum - dm);
  EXPECT_GT(EC, 0.f);
  // Sixty free nucleons cost more than 4 MeV each: no temperature, ERRFR
  // raised and the start value kept; the next call clears it.
  for (int k = 1; k <= 60; ++k) Ak(k) = 1, Zk(k) = k <= 28 ? 1.f : 0.f;
  T = 5;
  findt(4, Ak, Zk, 60, T, Etr, EC, Es, Ei, Q);
  EXPECT_EQ(mfstate.err.ERRFR, 1.f);
  EXPECT_EQ(T, 5.f);
  Ak(1) = 60, Zk(1) = 28;
  findt(4, Ak, Zk, 1, T, Etr, EC, Es, Ei, Q);
  EXPECT_EQ(mfstate.err.ERRFR, 0.f);
}

TEST_F(Framik, ChosazDrawsByClassAndWeight) {
  run(60, 28, 4);
  const MfState& s = mfstate;
  int nf = 0;
  MfList Ak, Zk;
  // A draw within P1 gives the nucleus itself.
  kvtest::next_draws({s.P1 * 0.5f});
  chosaz(60, 28, 5, nf, Ak, Zk);
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(Ak(1), 60.f);
  EXPECT_EQ(Zk(1), 28.f);
  // Just past P1: the first pair (1, 59), listed largest first.
  kvtest::next_draws({s.P1 + s.w2(1) * 0.5f});
  chosaz(60, 28, 5, nf, Ak, Zk);
  ASSERT_EQ(nf, 2);
  EXPECT_EQ(Ak(1), 59.f);
  EXPECT_EQ(Ak(2), 1.f);
  EXPECT_NEAR(Zk(1) + Zk(2), 28.f, 1.f);
  // Frequencies of the classes follow P1, P2, P3.
  int cls[4] = {};
  for (int i = 0; i < 20000; ++i) {
    chosaz(60, 28, 5, nf, Ak, Zk);
    ++cls[nf];
    for (int k = 1; k < nf; ++k) ASSERT_GE(Ak(k), Ak(k + 1));
  }
  EXPECT_NEAR(cls[1] / 20000.0, s.P1, 0.012);
  EXPECT_NEAR(cls[2] / 20000.0, s.P2, 0.012);
  EXPECT_NEAR(cls[3] / 20000.0, s.P3, 0.012);
}

TEST(Chosz, MeanChargesAndTheirSum) {
  init_ran(8);
  MfList Ak, Zk;
  // At T = 0 the charges are the nearest whole means: Z A_k / A, and A_k / 2
  // for masses 2 to 4.
  const float a[] = {100, 4, 3, 2, 1};
  for (int k = 0; k < 5; ++k) Ak(k + 1) = a[k];
  chosz(110, 50, 0, 5, Ak, Zk);
  const float z[] = {45, 2, 2, 1, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Zk(k + 1), z[k]) << k;
  // Hot: spread, but within the mass and adding up to Z within one unit,
  // which the first fragment takes.
  Ak(1) = 60, Ak(2) = 30, Ak(3) = 20;
  for (int i = 0; i < 2000; ++i) {
    chosz(110, 50, 8, 3, Ak, Zk);
    ASSERT_EQ(Zk(1) + Zk(2) + Zk(3), 50.f);
    for (int k = 2; k <= 3; ++k) ASSERT_TRUE(Zk(k) >= 0 && Zk(k) <= Ak(k));
  }
}

TEST(Select, DrawsMassesFromTheMultiplicities) {
  init_ran(9);
  Arr<"nmix", float, kMfMass> n;
  MfList Ak, Zk;
  int nf = 0;
  // Only masses 1 and 9 for IA = 10: ten nucleons stray too far from the
  // mean multiplicity 1, so every draw is (9, 1).
  n(1) = 0.5f;
  n(9) = 0.5f;
  mfstate.Yn = 1, mfstate.Yp = 1;
  mfstate.cC = 0.3f;
  for (int i = 0; i < 200; ++i) {
    select(10, 5, n, 0, 0, nf, Ak, Zk);
    ASSERT_EQ(nf, 2);
    ASSERT_EQ(Ak(1), 9.f);
    ASSERT_EQ(Ak(2), 1.f);
  }
  // Sampled multiplicities follow n(k) when every partition is allowed.
  n.fill(0.f);
  n(2) = 2, n(3) = 1, n(6) = 1;  // IA = 12
  double count[7] = {};
  const int N = 20000;
  for (int i = 0; i < N; ++i) {
    Arr<"na", int, kMfMass> na;
    seleca(n, 12, na, nf);
    int sum = 0;
    for (int k = 1; k <= 12; ++k) sum += k * na(k);
    ASSERT_EQ(sum, 12);
    ASSERT_LE(std::fabs(4.f - nf), std::sqrt(4.f) + 0.5f);
    for (int k : {2, 3, 6}) count[k] += na(k);
  }
  EXPECT_GT(count[2], count[3]);
  // Nothing to draw from: the nucleus stays whole.
  n.fill(0.f);
  select(12, 6, n, 5, 0, nf, Ak, Zk);
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(Ak(1), 12.f);
}

TEST(Select, NucleonsByTheGrandCanonicalOdds) {
  init_ran(10);
  MfState& s = mfstate;
  s.Yn = 3;
  s.Yp = 1;
  s.cC = 0.3f;
  MfList Ak, Zk;
  // A heavy fragment with no spread takes the difference; the nucleon is a
  // proton one time in four. Masses 2 to 4 get A/2.
  Ak(1) = 50, Ak(2) = 4, Ak(3) = 1;
  const float nu = 200.f * 21.f / 50.f - 100.f + 2.f * s.cC * std::pow(50.f, 2.f / 3.f) * 21.f / 50.f;
  int protons = 0;
  const int N = 20000;
  for (int i = 0; i < N; ++i) {
    selecz(0, nu, 23, 3, Ak, Zk);
    ASSERT_EQ(Zk(2), 2.f);
    ASSERT_TRUE(Zk(3) == 0.f || Zk(3) == 1.f);
    ASSERT_EQ(Zk(1) + Zk(2) + Zk(3), 23.f);
    protons += Zk(3) == 1.f;
  }
  EXPECT_NEAR(protons / double(N), 0.25, 0.01);
}

}  // namespace
}  // namespace kv
