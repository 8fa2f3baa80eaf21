#include "nexum08/deexcitation/deex_coales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nexum08/cascmem.h"
#include "support/kvtest.h"

namespace kv {
namespace {

// Momenta of a cubic lattice of 6 x 6 x 6 points with the spacing d
// (GeV/c), centred on 0, the nearest first: groups of nucleons at two such
// points are too far apart to join.
std::vector<std::array<double, 3>> lattice(double d) {
  std::vector<std::array<double, 3>> p;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) p.push_back({(i - 2.5) * d, (j - 2.5) * d, (k - 2.5) * d});
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) {
    const double ra = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], rb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    return ra != rb ? ra < rb : a < b;
  });
  return p;
}

class Coales : public testing::Test {
 protected:
  void SetUp() override {
    memagt.pme.fill(0);
    memagt.ime.fill(0);
    memagt.idpme.fill(0);
    memagt.iparnt.fill(0);
    n = 0;
  }
  // Appends a nucleon (charge q) with the momentum p (GeV/c).
  int add(int q, double px, double py, double pz) {
    ++n;
    memagt.pme(4, n) = px;
    memagt.pme(5, n) = py;
    memagt.pme(6, n) = pz;
    memagt.pme(9, n) = 0.94;
    memagt.pme(8, n) = std::sqrt(px * px + py * py + pz * pz + 0.94 * 0.94) - 0.94;
    memagt.ime(1, n) = q;
    memagt.ime(4, n) = 1;
    memagt.idpme(n) = q ? 1120 : 1220;
    return n;
  }
  std::string run() {
    return kvtest::capture_stdout([&] { coales(n); }).out;
  }
  void expect_cluster(int i, int q, int a, const double* p) {
    EXPECT_EQ(memagt.ime(1, i), q);
    EXPECT_EQ(memagt.ime(2, i), 0);
    EXPECT_EQ(memagt.ime(4, i), a);
    EXPECT_EQ(memagt.idpme(i), 0);
    EXPECT_EQ(memagt.iparnt(3, i), 4);
    EXPECT_EQ(memagt.iparnt(1, i), 0);
    EXPECT_NEAR(memagt.pme(9, i), 0.94 * a, 1e-6);
    EXPECT_EQ(memagt.pme(7, i), 0.0);
    double p2 = 0;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(memagt.pme(4 + c, i), p[c], 1e-12);
      p2 += p[c] * p[c];
    }
    const double m = memagt.pme(9, i);
    EXPECT_NEAR(memagt.pme(8, i), std::sqrt(p2 + m * m) - m, 1e-12);
  }
  int n = 0;
};

TEST_F(Coales, OneEntryOrNoneIsLeftAlone) {
  for (int k : {0, 1}) {
    SetUp();
    if (k) add(1, 0.1, 0, 0);
    const Memagt before = memagt;
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(std::memcmp(&before.pme, &memagt.pme, sizeof before.pme), 0);
    EXPECT_EQ(std::memcmp(&before.ime, &memagt.ime, sizeof before.ime), 0);
  }
}

TEST_F(Coales, ProtonAndNeutronMakeADeuteron) {
  add(1, 0.2, 0.1, 0.3);
  add(0, 0.2, 0.1, 0.3);  // the same momentum
  add(0, -0.5, 0, 0);     // far away: stays
  run();
  const double p[3] = {0.4, 0.2, 0.6};
  expect_cluster(1, 1, 2, p);
  EXPECT_NEAR(memagt.pme(9, 1), 1.88, 1e-6);
  EXPECT_NE(memagt.ime(2, 2), 0);  // the absorbed member keeps its mark
  EXPECT_EQ(memagt.ime(2, 3), 0);
  EXPECT_EQ(memagt.idpme(3), 1220);
  // Two protons pair but are freed again unchanged; entries already marked,
  // or without baryon number, take no part.
  SetUp();
  add(1, 0, 0, 0.1);
  add(1, 0, 0, 0.1);
  const int pion = add(1, 0, 0, 0.1);
  memagt.ime(4, pion) = 0;
  const int marked = add(0, 0, 0, 0.1);
  memagt.ime(3, marked) = 2;
  run();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(memagt.ime(4, i), i == pion ? 0 : 1) << i;
    EXPECT_EQ(memagt.pme(9, i), 0.94) << i;
  }
  EXPECT_EQ(memagt.ime(2, 1), 0);
  EXPECT_EQ(memagt.ime(2, 2), 0);
  // Beyond the pair limit of 0.09 GeV/c in the pair's frame: no pair.
  SetUp();
  add(1, 0, 0, 0.095);
  add(0, 0, 0, -0.095);
  run();
  EXPECT_EQ(memagt.ime(4, 1), 1);
  EXPECT_EQ(memagt.ime(2, 1), 0);
}

TEST_F(Coales, AlphasTritonsAndHelium3) {
  // p n p n close together: an alpha in entry 1.
  add(1, 0.01, 0, 0.3);
  add(0, -0.01, 0, 0.3);
  add(1, 0, 0.02, 0.3);
  add(0, 0, -0.02, 0.3);
  run();
  const double pa[3] = {0, 0, 1.2};
  expect_cluster(1, 2, 4, pa);
  for (int i = 2; i <= 4; ++i) EXPECT_NE(memagt.ime(2, i), 0);
  // A pair and a nucleon left free (too far from the later ones to pair):
  // p n + n is a triton, p n + p helium-3.
  for (const int q : {0, 1}) {
    SetUp();
    add(1, 0, 0, 0.05);
    add(0, 0, 0, -0.05);
    add(q, 0, 0, -0.15);
    run();
    const double p[3] = {0, 0, -0.15};
    expect_cluster(1, 1 + q, 3, p);
    EXPECT_NE(memagt.ime(2, 3), 0);
  }
}

TEST_F(Coales, FullListsAreReported) {
  // 201 deuteron pairs, far apart in momentum from one another.
  const auto far = lattice(1.0);
  for (int k = 0; k < 201; ++k) {
    add(1, far[k][0], far[k][1], far[k][2]);
    add(0, far[k][0], far[k][1], far[k][2]);
  }
  std::string out = run();
  EXPECT_EQ(out, "\n                    ND=  201\n");
  EXPECT_EQ(memagt.ime(4, 399), 2);  // the 200th
  EXPECT_EQ(memagt.ime(4, 401), 1);  // the 201st pair was not made
  EXPECT_EQ(memagt.ime(2, 401), 0);
  // 51 alphas.
  SetUp();
  for (int k = 0; k < 51; ++k)
    for (int i = 0; i < 4; ++i) add(i % 2, far[k][0], far[k][1], far[k][2]);
  out = run();
  EXPECT_EQ(out, "                    NA=   51\n");
  EXPECT_EQ(memagt.ime(4, 197), 4);
  EXPECT_EQ(memagt.ime(4, 201), 2);  // the 51st group stays two deuterons
  EXPECT_EQ(memagt.ime(4, 203), 2);
  // 51 tritons.
  SetUp();
  const auto near = lattice(0.6);
  for (int k = 0; k < 51; ++k) {
    add(1, near[k][0], near[k][1], near[k][2] + 0.05);
    add(0, near[k][0], near[k][1], near[k][2] - 0.05);
    add(0, near[k][0], near[k][1], near[k][2] - 0.15);
  }
  out = run();
  EXPECT_EQ(out, "                    NT=   51\n");
  EXPECT_EQ(memagt.ime(4, 148), 3);
  EXPECT_EQ(memagt.ime(4, 151), 2);  // the 51st stays a deuteron and a neutron
  EXPECT_EQ(memagt.ime(4, 153), 1);
}

TEST(Cinemc, BoostsIntoTheRestFrame) {
  // A nucleon of momentum p seen from the frame moving with it is at rest.
  const double p[3] = {0.3, -0.2, 0.5};
  const double E = std::sqrt(0.38 + 0.94 * 0.94);
  const double beta[3] = {-p[0] / E, -p[1] / E, -p[2] / E};
  double P[3], ct, st, cf, sf, T;
  cinemc(p, beta, P, ct, st, cf, sf, T, 0.94);
  for (double c : P) EXPECT_NEAR(c, 0, 1e-12);
  EXPECT_EQ(T, 1e-6);
  // No boost: the direction words of p.
  const double zero[3] = {0, 0, 0};
  cinemc(p, zero, P, ct, st, cf, sf, T, 0.94);
  const double pm = std::sqrt(0.38);
  EXPECT_NEAR(ct, 0.5 / pm, 1e-12);
  EXPECT_NEAR(st * cf, 0.3 / pm, 1e-12);
  EXPECT_NEAR(st * sf, -0.2 / pm, 1e-12);
  EXPECT_NEAR(T, E - 0.94, 1e-12);
  const double pz[3] = {0, 0, 0.4};
  cinemc(pz, zero, P, ct, st, cf, sf, T, 0.94);
  EXPECT_EQ(ct, 1.0);
  EXPECT_EQ(st, 0.0);
  EXPECT_EQ(cf, 1.0);
  EXPECT_EQ(sf, 0.0);
}

}  // namespace
}  // namespace kv
