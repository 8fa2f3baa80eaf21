/*
 * Checks how fragments of a hot nucleus get their positions and momenta at freeze-out. place puts
 * the fragments of the global expansion into a sphere without overlap, disnet shares thermal
 * energy at zero total momentum, and disnet_pair closes the balance with two fragments. culimp
 * joins placement, thermal momenta and Coulomb acceleration, so its result is compared with the
 * sum of both energies and, without Coulomb energy, with a replay of the single steps.
 * Temperatures are in MeV, energies and momenta in GeV.
 */
#include "nexum08/deexcitation/deex_freeze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/log.h"
#include "main/parlev.h"
#include "nexum08/deexcitation/deex_micro.h"
#include "random/ranshi.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// Total momentum (its largest component) and non-relativistic kinetic
// energy of fragments k0+1..k0+n.
struct Sums {
  double p = 0, T = 0, pmax = 0;
};
// The tolerances in the tests scale with pmax, since the rounding error left in a sum of
// cancelling momenta grows with the largest of them.
Sums sums(int n, const FrMass& m, const FrMom& P, int k0 = 0) {
  double s[3] = {0, 0, 0};
  Sums r;
  for (int i = k0 + 1; i <= k0 + n; ++i) {
    double q2 = 0;
    for (int c = 1; c <= 3; ++c) {
      s[c - 1] += P(c, i);
      q2 += double(P(c, i)) * P(c, i);
    }
    r.T += q2 / (2 * m(i));
    r.pmax = std::max(r.pmax, std::sqrt(q2));
  }
  r.p = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])});
  return r;
}

class Freeze : public testing::Test {
 protected:
  void SetUp() override {
    inlevr();
    init_ran(4242);
  }
  FrMass m, z;
  FrMom P;
};

TEST_F(Freeze, ThermalMomentaShareTheEnergyWithNoTotalMomentum) {
  // Two fragments: back to back with exactly E.
  m(1) = 0.94f * 12, m(2) = 0.94f * 30;
  for (int rep = 0; rep < 100; ++rep) {
    disnet(2, 0, m, P, 5, 0.0075f);
    // Exact equality: the second momentum has to be the negated first, not a separately rounded
    // value.
    for (int c = 1; c <= 3; ++c) ASSERT_EQ(P(c, 2), -P(c, 1));
    ASSERT_NEAR(sums(2, m, P).T, 0.0075, 1e-6 * 0.0075);
  }
  // More: no total momentum and the energy E, whatever the masses; entries
  // outside k0+1..k0+n are not touched.
  P.fill(7.f);
  for (int rep = 0; rep < 2000; ++rep) {
    const int n = 3 + rep % 12;
    // Fragment i is stored at i + 2 to match the offset k0 = 2 in the call. Columns 1 and 2 of P
    // keep the 7 filled in above and show whether disnet writes outside its range.
    for (int i = 1; i <= n; ++i) m(i + 2) = 0.94f * float(1 + (7 * i + rep) % 23);
    // 3/2 T per fragment with T = 6 MeV: three fragments get 0.027 GeV.
    const float E = 0.0015f * 6.f * n;
    disnet(n, 2, m, P, 6, E);
    const Sums s = sums(n, m, P, 2);
    ASSERT_LT(s.p, 2e-3 * s.pmax) << n;
    ASSERT_NEAR(s.T, E, 1e-5 * E) << n;
  }
  EXPECT_EQ(P(1, 1), 7.f);
  EXPECT_EQ(P(3, 2), 7.f);
}

TEST_F(Freeze, LastPairAlongTheXAxis) {
  // -S along x (the frame falls back to the y axis) and along other axes:
  // the two carry -S and share Er, and no degenerate frame is reported.
  const std::string dir = kvtest::temp_dir("disnet");
  kv_log_open(dir.c_str(), 4, -1);
  const float Ss[][3] = {{0.05f, 0, 0}, {-0.05f, 0, 0}, {0, 0.05f, 0}, {0, 0, -0.03f}, {0.02f, -0.01f, 0.04f}};
  for (const auto& S : Ss) {
    for (int rep = 0; rep < 200; ++rep) {
      float pa[3], pb[3];
      const float ma = 0.94f * 4, mb = 0.94f * 20, Er = 0.01f;
      // S is the momentum of the other fragments. Er is the total kinetic energy of the pair and
      // includes its common motion, which takes S^2/2M = 0.0025 / 45.1, about 0.06 MeV of the 10
      // MeV for the largest S here.
      disnet_pair(S, Er, ma, mb, pa, pb);
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(pa[c] + pb[c], -S[c], 2e-6f) << c;
      const double T = (pa[0] * pa[0] + pa[1] * pa[1] + pa[2] * pa[2]) / (2 * ma) +
                       (pb[0] * pb[0] + pb[1] * pb[1] + pb[2] * pb[2]) / (2 * mb);
      ASSERT_NEAR(T, Er, 2e-4 * Er);
    }
  }
  // The log is closed before it is read, so that its contents are complete on disk.
  kv_log_close();
  EXPECT_EQ(kvtest::read_file(dir + "kalvento.log").find("ROTORD"), std::string::npos);
}

TEST_F(Freeze, PlacementWithoutOverlapInsideTheSphere) {
  Expansion& e = expansion;
  const float A = 150;
  // The masses add up to A = 150.
  const float masses[] = {60, 30, 20, 12, 8, 6, 4, 4, 3, 2, 1};
  for (int rep = 0; rep < 50; ++rep) {
    e.n = 11;
    for (int i = 1; i <= 11; ++i) e.A(i) = masses[i - 1];
    // Twice the radius at 1.17 per A^(1/3), so the fragments fill one eighth of the sphere. Here
    // Rf is 12.43 and the fragment of mass 60 has radius 4.58, which leaves its centre 7.85 at
    // most.
    const float Rf = 2.34f * std::pow(A, 0.333333f);
    place(Rf, 1.17f);
    for (int i = 1; i <= 11; ++i) {
      const float ri = 1.17f * std::pow(e.A(i), 0.3333333f);
      const float d = std::sqrt(e.x(1, i) * e.x(1, i) + e.x(2, i) * e.x(2, i) + e.x(3, i) * e.x(3, i));
      ASSERT_LE(d, Rf - ri + 1e-4f);
      for (int k = 1; k < i; ++k) {
        const float rk = 1.17f * std::pow(e.A(k), 0.3333333f);
        const float dx = e.x(1, i) - e.x(1, k), dy = e.x(2, i) - e.x(2, k), dz = e.x(3, i) - e.x(3, k);
        ASSERT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), ri + rk) << i << " " << k;
      }
    }
  }
}

TEST_F(Freeze, CoulombExpansionEndsAtThermalPlusCoulombEnergy) {
  int n = 5;
  const float a[] = {50, 30, 12, 6, 4}, q[] = {22, 13, 6, 3, 2};
  for (int i = 1; i <= n; ++i) m(i) = 0.94f * a[i - 1], z(i) = q[i - 1];
  // 1.5 · 5 · 6 MeV = 0.045 GeV, so the two runs must end at 0.125 and 0.065 GeV.
  const float T = 6, Eth = 1.5f * n * T * 0.001f;
  for (const float EC : {0.08f, 0.02f}) {
    culimp(n, 120, m, z, P, T, EC);
    EXPECT_EQ(n, 5);
    const Sums s = sums(n, m, P);
    EXPECT_NEAR(s.T, Eth + EC, 1e-5 * (Eth + EC));
    EXPECT_LT(s.p, 1e-4 * s.pmax);
    EXPECT_EQ(mfstate.dt, 10.f);
    // The heavy pair ends flying apart.
    double dot = 0;
    for (int c = 1; c <= 3; ++c) dot += P(c, 1) * P(c, 2);
    EXPECT_LT(dot, 0);
  }
  // No Coulomb energy: the thermal momenta stay.
  init_ran(99);
  culimp(n, 120, m, z, P, T, 0.f);
  // A copy, because the replay below overwrites P.
  const FrMom thermal = P;
  init_ran(99);
  {
    // Repeats the steps of culimp from the same seed. place has to come first even though its
    // positions are not compared: it uses up random numbers, and without it disnet would draw
    // others.
    Expansion& e = expansion;
    e.n = n;
    for (int i = 1; i <= n; ++i) e.A(i) = a[i - 1];
    place(2.34f * std::pow(120.f, 0.333333f), 1.17f);
    disnet(n, 0, m, P, T, Eth);
  }
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(thermal(c, i), P(c, i));
  EXPECT_NEAR(sums(n, m, thermal).T, Eth, 1e-5 * Eth);
}

TEST_F(Freeze, ExcitationOfAHotFragment) {
  MfState& s = mfstate;
  fill_e11(20, 16);
  param(6, 1, 2, 16);
  // Makes sure the surface term is switched on; otherwise the check for mass 5 would say nothing
  // about it.
  ASSERT_NE(s.dbeta, 0.f);
  const float T = 6;
  // Mass 4 has no surface term; mass 5 has.
  EXPECT_FLOAT_EQ(ueva(4, T), 0.001f * 4 * T * T / s.e11(4));
  // 2.5 · 2.924 · 36 / 18 = 14.6 MeV, since 18/324 is 1/18.
  const float H5 = 2.5f * std::pow(5.f, 2.f / 3.f) * T * T * 18.f / 324.f;
  EXPECT_FLOAT_EQ(ueva(5, T), 0.001f * (5 * T * T / s.e11(5) + H5));
  // With this large last argument the surface term vanishes and mass 5 keeps the bulk part alone.
  param(6, 1, 2, 1e5f);
  EXPECT_FLOAT_EQ(ueva(5, T), 0.001f * 5 * T * T / s.e11(5));
}

}  // namespace
}  // namespace kv
