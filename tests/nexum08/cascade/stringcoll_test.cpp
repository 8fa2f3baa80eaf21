#include "nexum08/cascade/stringcoll.h"

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "main/parlev.h"
#include "nexum08/agtfixture.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/hhstate.h"
#include "nexum08/react.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/lelist.h"
#include "support/kvtest.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

// A product in slot s: code, charge, baryon number, momentum along z, mass;
// word 1 marks it.
void put(int s, int code, int q, int b, double pz, double m) {
  Memagt& g = memagt;
  for (int w = 1; w <= 9; ++w) g.pme(w, s) = 0;
  g.pme(1, s) = code;
  g.pme(6, s) = pz;
  g.pme(9, s) = m;
  g.ime(1, s) = q;
  g.ime(2, s) = 0;
  g.ime(3, s) = 0;
  g.ime(4, s) = b;
  g.ime(5, s) = 0;
  g.idpme(s) = code;
}

std::vector<int> codes(int nb, int n) {
  std::vector<int> c;
  for (int s = nb + 1; s <= nb + n; ++s) c.push_back(memagt.idpme(s));
  return c;
}

TEST(LeadOrder, LeadingParticlesOfTheStringModel) {
  const int nb = 50;
  struct Product {
    int code, q, b;
    double pz, m;
  };
  struct Case {
    const char* what;
    int b1, b2;
    std::vector<Product> in;
    std::vector<int> out;
  } cases[] = {
      // p p -> pi+ p n: p to 1, n found at 3; n the faster, so they stay.
      {"pi+ p n", 1, 1, {{120, 1, 0, 0, 0.14}, {1120, 1, 1, -0.5, 0.94}, {1220, 0, 1, 0.5, 0.94}},
       {1120, 120, 1220}},
      // ... and exchanged when n is not the faster.
      {"pi+ p n, n slower", 1, 1, {{120, 1, 0, 0, 0.14}, {1120, 1, 1, 0.5, 0.94}, {1220, 0, 1, -0.5, 0.94}},
       {1220, 120, 1120}},
      // p n pi+: n to 3 and counted again there; the fastest (pi+) to 3.
      {"p n pi+", 1, 1, {{1120, 1, 1, 0.1, 0.94}, {1220, 0, 1, 0.2, 0.94}, {120, 1, 0, 0.9, 0.14}},
       {1120, 1220, 120}},
      // pi+ p -> pi+ p: the proton to 1, position 2 copied into 3.
      {"pi+ p", 0, 1, {{120, 1, 0, 0.3, 0.14}, {1120, 1, 1, -0.3, 0.94}}, {1120, 120, 120}},
      // p p -> p n: the two in 1 and 3.
      {"p n", 1, 1, {{1120, 1, 1, 0.4, 0.94}, {1220, 0, 1, -0.4, 0.94}}, {1220, -1, 1120}},
      // No baryon in the pair: unchanged.
      {"no baryon", 0, 0, {{211, 0, 0, 0.4, 0.77}, {221, 0, 0, -0.4, 0.78}, {110, 0, 0, 0, 0.135}},
       {211, 221, 110}},
      // One product: unchanged.
      {"Delta", 0, 1, {{1111, 2, 1, 0, 1.232}}, {1111}},
  };
  for (const Case& c : cases) {
    for (int s = nb + 1; s <= nb + 3; ++s) memagt.idpme(s) = -1;
    int s = nb;
    for (const Product& p : c.in) put(++s, p.code, p.q, p.b, p.pz, p.m);
    lead_order(c.b1, c.b2, nb, int(c.in.size()));
    std::vector<int> want = c.out;
    std::vector<int> got = codes(nb, int(want.size()));
    // A slot the order leaves aside holds anything.
    for (std::size_t k = 0; k < want.size(); ++k)
      if (want[k] == -1) got[k] = -1;
    EXPECT_EQ(got, want) << c.what;
    // Whole entries move: the marker word travels with the code.
    for (int k = 1; k <= int(want.size()); ++k)
      if (want[k - 1] != -1) { EXPECT_EQ(memagt.pme(1, nb + k), want[k - 1]) << c.what; }
  }
}

class StringColl : public testing::Test {
 protected:
  void SetUp() override {
    cascade_test::generator_start();
    hhdiagrams = HhDiagrams{};
  }
  void TearDown() override {
    hhdiagrams = HhDiagrams{};
    ierrev = 0;
  }
  // A pion of kinetic energy t on a proton at rest.
  void pion_on_proton(double t) {
    p1 = PmeRec{};
    p2 = PmeRec{};
    p1(6) = std::sqrt(t * (t + 2 * 0.14f));
    p1(8) = t;
    p1(9) = 0.14f;
    p2(9) = 0.94f;
    i1 = ImeRec{};
    i2 = ImeRec{};
    i1(1) = 1;
    i2(1) = 1;
    i2(4) = 1;
    ipair(1) = 120;
    ipair(2) = 1120;
  }
  PmeRec p1, p2;
  ImeRec i1, i2;
};

TEST_F(StringColl, StoresEveryProductInThePairFrame) {
  pion_on_proton(2.5);
  double sqrts, v[3], t;
  tinvu(p1, p2, sqrts, v, t);
  const int nb = 30;
  for (int k = 0; k < 20; ++k) {
    int kl = -1, iret = -1;
    actnam(p1, p2, nb, kl, iret);
    ASSERT_EQ(ierrev, 0);
    EXPECT_EQ(iret, 0);
    ASSERT_EQ(kl, hhlist.NPTCL);
    double e = 0, p[3] = {0, 0, 0};
    int q = 0, b = 0;
    for (int i = 1; i <= kl; ++i) {
      const int s = nb + i;
      EXPECT_EQ(memagt.idpme(s), hhlist.ident(i));
      EXPECT_EQ(memagt.pme(9, s), hhlist.pptcl(5, i));
      EXPECT_EQ(memagt.clider(s), plider(i));
      for (int w : {1, 2, 3, 7}) EXPECT_EQ(memagt.pme(w, s), 0.0);
      double p2s = memagt.pme(9, s) * memagt.pme(9, s);
      for (int c = 0; c < 3; ++c) {
        p[c] += memagt.pme(4 + c, s);
        p2s += memagt.pme(4 + c, s) * memagt.pme(4 + c, s);
      }
      e += std::sqrt(p2s);
      q += memagt.ime(1, s);
      b += memagt.ime(4, s);
    }
    // High-mass diffraction rescales its energies to sqrt(s) within 1e-5.
    EXPECT_NEAR(e, sqrts, 2e-5 * sqrts);
    for (double c : p) EXPECT_LT(std::fabs(c), 1e-6 * sqrts);
    EXPECT_EQ(q, 2);
    EXPECT_EQ(b, 1);
  }
}

TEST_F(StringColl, NoRoomStoresNothing) {
  pion_on_proton(2.5);
  hhlist.NPTCL = -7;
  int kl = 5, iret = 5;
  heinen(p1, i1, p2, i2, kMemagt - 2, kl, iret);
  EXPECT_EQ(kl, 0);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(hhlist.NPTCL, -7);  // the string model was not asked
  // With three slots left a list of more products is not stored in part.
  for (int k = 0; k < 20; ++k) {
    heinen(p1, i1, p2, i2, kMemagt - 3, kl, iret);
    EXPECT_EQ(kl, hhlist.NPTCL <= 3 ? hhlist.NPTCL : 0);
  }
}

// The low-energy choice of the string model always elastic, the elastic
// diagram giving nothing: every collision comes back empty.
void always_elastic(const int&, const double&, const int&, const double&, const double&, int& iel,
                    int& idif, int& iunc, int& iplan, int& ibin, double&, double&) {
  iel = 1;
  idif = iunc = iplan = ibin = 0;
}
int empty_collisions = 0;
void no_products(const double*, const double&, const double&, const int&, const int&) {
  ++empty_collisions;
  lelist.NPR = 0;
}

TEST_F(StringColl, AnEmptyStringModelAbandonsTheEvent) {
  pion_on_proton(0.6);
  hhdiagrams.typre = always_elastic;
  hhdiagrams.elasle = no_products;
  empty_collisions = 0;
  int kl = 5, iret = 5;
  const nexum_test::Logged l = nexum_test::logged([&] { heinen(p1, i1, p2, i2, 10, kl, iret); });
  EXPECT_EQ(ierrev, 1);
  EXPECT_EQ(empty_collisions, 11);
  EXPECT_EQ(kl, 0);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NE(l.lines[0].find("ACTNAM DIAGNOSTIC: NO PRODUCTS IN 11 COLLISIONS OF   120  1120"),
            std::string::npos)
      << l.lines[0];
}

}  // namespace
