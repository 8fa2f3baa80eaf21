#include "nexum08/cascade/accept.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "events.h"
#include "fixture.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/pairlist.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::put;

constexpr int kM = 6;  // entries in memory before each event

// Two carbon nuclei: the projectile moving at 0.6 c, centred at (0, 0, -2),
// the target at rest at the origin; the struck nucleons' holes; six memory
// entries and a few candidate pairs.
class Accept : public testing::Test {
 protected:
  void SetUp() override {
    cascade_test::carbon_on_carbon(0.29);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 12; ++i) {
        for (int w = 1; w <= 3; ++w) xc(k, i, w) = 0.1 * i + w - 2 + k;
        iz(k, i) = i <= 6 ? 1 : 0;
      }
    for (int i = 1; i <= kNucleons; ++i) mpa(i) = i % 3 == 0 ? 0 : 1;
    nucmot = Nucmot{};
    nucmot.vnuc.fill(0);
    nucmot.xnuc.fill(0);
    nucmot.vnuc(3, 1) = 0.6;
    nucmot.xnuc(3, 1) = -2;
    holrec.vh(1) = 0.04;
    holrec.th(1) = 0.01;
    holrec.vh(2) = 0.035;
    holrec.th(2) = 0.033;  // the target's U falls by 0.005 GeV
    for (int w = 1; w <= 3; ++w) {
      holrec.ph(w, 1) = 0.01 * w;
      holrec.ph(w, 2) = -0.02 * w;
      holrec.xh(w, 1) = 0.5 * w;
      holrec.xh(w, 2) = -0.3 * w;
    }
    cascade_test::pn_collision(2.05);
    cascade_test::nucleons_in_memory(kM);
    cascade_test::set_pairs({20001, 40003, 60002, 50004, 60005});
    r1.fill(0.5);  // only the positions are read
    r2.fill(0.5);
    for (int w = 1; w <= 3; ++w) {
      r1(w) = w;
      r2(w) = 4 - w;
    }
    i1(1) = 1;
    i1(4) = 1;
    i2(1) = 0;
    i2(4) = 1;
  }
  void TearDown() override { memagt.clear_used(); }

  PmeRec r1, r2;
  ImeRec i1, i2;
  const double mid_[3] = {2, 2, 2};
};

// The product slot s as boosted by v out of the pair frame.
void expect_boosted(int s, const double (&p)[3], double mass, const double* v) {
  double pp[3], ct, st, cf, sf, t;
  kinema(p, v, pp, ct, st, cf, sf, t, mass);
  for (int w = 0; w < 3; ++w) EXPECT_EQ(memagt.pme(4 + w, s), pp[w]) << "slot " << s;
  EXPECT_EQ(memagt.pme(8, s), t);
}

TEST_F(Accept, NucleonNucleonCommitsBothHolesAndStoresTheLeadingPair) {
  // A final state in m+1 and m+3 (m+2 holds rubbish): stored as m+1, m+2.
  const double v[3] = {0.1, 0, 0.3};
  put(kM + 1, {9, 9, 9}, {0.7, 0, 0.5}, 0.94f, 1, 1, 1120);
  put(kM + 2, {9, 9, 9}, {0, 0, 0}, 0.94f, 0, 1, 1220);
  put(kM + 3, {9, 9, 9}, {-0.5, 0.3, -0.7}, 0.94f, 0, 1, 1220);
  const auto before = cascade_test::totals(kM);
  const Resnuc res = resnuc;
  int m = kM, iacc = -1;
  kvtest::ScriptedRndmd draws({.1f, .2f, .3f, .4f, .5f, .6f, .7f});
  pauli1(r1, r2, i1, i2, 4, 11, v, 2, m, 7.5, iacc);
  EXPECT_EQ(draws.used(), 6);  // three per product
  ASSERT_EQ(iacc, 1);
  EXPECT_EQ(m, kM + 2);
  EXPECT_EQ(ncoll, 4);
  expect_boosted(kM + 1, {0.7, 0, 0.5}, 0.94f, v);
  expect_boosted(kM + 2, {-0.5, 0.3, -0.7}, 0.94f, v);
  for (int s = kM + 1; s <= kM + 2; ++s) {
    SCOPED_TRACE(s);
    for (int w = 1; w <= 3; ++w) EXPECT_EQ(memagt.pme(w, s), mid_[w - 1]);
    EXPECT_EQ(memagt.pme(7, s), 0);
    EXPECT_EQ(memagt.tbirth(s), 7.5);
    EXPECT_EQ(memagt.mvcoll(s), 4);
    EXPECT_EQ(memagt.iparnt(1, s), 1120);
    EXPECT_EQ(memagt.iparnt(2, s), 1220);
    EXPECT_EQ(memagt.iparnt(3, s), 0);
    EXPECT_EQ(memagt.ecmbir(s), 2.05);
    EXPECT_EQ(memagt.myp(s) + memagt.myt(s) + memagt.myc(s), 3);
  }
  EXPECT_EQ(memagt.idpme(kM + 2), 1220);
  // Each residue lost one nucleon, the last of its list taking its place.
  EXPECT_EQ(resnuc.A(1), 11);
  EXPECT_EQ(resnuc.Z(1), 5);
  EXPECT_EQ(resnuc.A(2), 11);
  EXPECT_EQ(resnuc.Z(2), 6);
  EXPECT_EQ(xc(1, 4, 2), xc(1, 12, 2));
  EXPECT_EQ(iz(1, 4), 0);
  EXPECT_EQ(mpa(4), 0);  // nucleon 12's flag
  EXPECT_EQ(xc(2, 11, 3), xc(2, 12, 3));
  // Holes: energies (the target's negative here), recoils, excitons.
  EXPECT_DOUBLE_EQ(resnuc.U(1) - res.U(1), 0.04 - double(0.007f) - 0.01);
  EXPECT_DOUBLE_EQ(resnuc.U(2) - res.U(2), 0.035 - double(0.007f) - 0.033);
  EXPECT_LT(resnuc.U(2), res.U(2));
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(resnuc.P(2, k), holrec.ph(2, k));
    EXPECT_EQ(resnuc.L(3, k),
              holrec.ph(1, k) * holrec.xh(2, k) - holrec.ph(2, k) * holrec.xh(1, k));
    EXPECT_EQ(resnuc.n(k), 1);
    EXPECT_EQ(resnuc.h(k), 1);
  }
  cascade_test::expect_kept(before, m);
  EXPECT_EQ(nint4, 5);  // no memory entry took part
}

TEST_F(Accept, NucleonNucleonPauliTestWeighsEveryStableHadronAsANucleon) {
  // A leading product of 0.2 GeV/c at rest in the pair frame: as a nucleon it
  // has 0.021 GeV in the target, below vh - EPS = 0.028 (as a pion it would
  // have 0.104). The projectile nucleus sees it fast. Resonances, strange
  // particles and photons are not tested.
  const double v[3] = {0, 0, 0};
  struct Case {
    const char* what;
    int slot, life, s, lepton;
    bool blocked;
  } cases[] = {
      {"stable pion first", kM + 1, 0, 0, 0, true},
      {"stable pion second", kM + 3, 0, 0, 0, true},
      {"rho", kM + 1, 500, 0, 0, false},
      {"kaon", kM + 1, 0, 1, 0, false},
      {"photon", kM + 1, 0, 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    put(kM + 1, {0, 0, 0}, {0, 0, 0.6}, 0.94f, 1, 1, 1120);
    put(kM + 3, {0, 0, 0}, {0, 0, -0.6}, 0.94f, 0, 1, 1220);
    put(c.slot, {0, 0, 0}, {0, 0.2, 0}, 0.14f, 1, 0, 120, c.life, c.s, c.lepton);
    const cascade_test::Snapshot snap(kM);
    int m = kM, iacc = -1;
    pauli1(r1, r2, i1, i2, 4, 11, v, 2, m, 7.5, iacc);
    EXPECT_EQ(iacc, c.blocked ? 0 : 1);
    if (c.blocked) snap.expect_unchanged(m);
    // A photon is paired with nothing.
    if (c.lepton != 0) {
      EXPECT_EQ(memagt.myp(kM + 1) + memagt.myt(kM + 1) + memagt.myc(kM + 1), 0);
    }
  }
}

TEST_F(Accept, CascadeParticlesTestNucleonsOnlyWhenABaryonCollides) {
  // Two nucleons at rest, the midpoint at the target's centre: below the
  // Fermi level there, so a test blocks them.
  nucmot.vnuc(3, 1) = 0;
  r1(3) = r2(3) = 0;
  for (int w = 1; w <= 2; ++w) r1(w) = r2(w) = 0;
  const double v[3] = {0, 0, 0};
  struct Case {
    int b1, b2;
    bool blocked;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {-1, 0, true}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b1 << " " << c.b2);
    put(kM + 1, {0, 0, 0}, {0, 0, 0}, 0.94f, 1, 1, 1120);
    put(kM + 3, {0, 0, 0}, {0, 0, 0}, 0.94f, 0, 1, 1220);
    i1(4) = c.b1;
    i2(4) = c.b2;
    const cascade_test::Snapshot snap(kM);
    int m = kM, iacc = -1;
    pauli4(r1, r2, i1, i2, 2, 5, v, 2, m, 7.5, iacc);
    EXPECT_EQ(iacc, c.blocked ? 0 : 1);
    if (c.blocked) snap.expect_unchanged(m);
    // Without a test the two-body state is still gathered: m+3 went to the
    // second slot.
    if (!c.blocked) {
      EXPECT_EQ(memagt.idpme(5), 1220);
    }
    SetUp();
  }
}

TEST_F(Accept, CascadeParticlesWithAHadronProjectileTestOnlyTheTarget) {
  // A nucleon at rest in the projectile nucleus's frame, at its centre: below
  // the projectile's Fermi level, fast in the target (which moves here).
  nucmot.vnuc(3, 1) = 0;
  nucmot.vnuc(3, 2) = -0.3;
  for (int w = 1; w <= 3; ++w) r1(w) = r2(w) = nucmot.xnuc(w, 1);
  const double v[3] = {0, 0, 0};
  for (const double a1 : {12.0, 1.0}) {
    SCOPED_TRACE(a1);
    nucagt.A(1) = a1;
    put(kM + 1, {0, 0, 0}, {0, 0, 0}, 0.94f, 1, 1, 1120);
    put(kM + 3, {0, 0, 0}, {0, 0, 0}, 0.94f, 0, 1, 1220);
    int m = kM, iacc = -1;
    pauli4(r1, r2, i1, i2, 2, 5, v, 2, m, 7.5, iacc);
    EXPECT_EQ(iacc, a1 > 2 ? 0 : 1);
  }
}

TEST_F(Accept, CascadeParticlesTakeTheCollidedSlots) {
  // np products (codes 901, 902, 903 in slots m+1, m+2, m+3) for entries k1
  // and k2 of six, with the pairs (2,1), (4,3), (6,2), (5,4), (6,5) listed.
  // The last two products take the two slots; a single product shrinks the
  // memory, the last entry moving with all its words (and its pairs) into the
  // first slot, or, when particle 2 is the last entry, the product taking the
  // first slot.
  const double v[3] = {0, 0, 0};
  struct Case {
    int np, k1, k2;
    int at1, at2;  // what k1 and k2 then hold: an old entry, a product code, 0 gone
    std::vector<int> pairs;
  } cases[] = {
      {2, 2, 4, 901, 903, {60005}},      {3, 2, 4, 903, 902, {60005}}, {1, 2, 4, kM, 901, {20005}},
      {1, 6, 3, 0, 901, {20001, 50004}},  // particle 1 is the last entry
      {1, 3, 6, 901, 0, {20001, 50004}},  // particle 2 is the last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "np " << c.np << " k1 " << c.k1 << " k2 " << c.k2);
    SetUp();
    const int q1 = memagt.ime(1, c.k1), q2 = memagt.ime(1, c.k2);
    // Products that keep the pair's charge and baryon number.
    if (c.np == 1) {
      put(kM + 1, {0, 0, 0}, {0.1, 0.5, 0}, 1.9, q1 + q2, 2, 901);
    } else {
      put(kM + 1, {0, 0, 0}, {0.1, 0.5, 0}, 0.94f, q1, 1, 901);
      put(kM + 2, {0, 0, 0}, {0.2, 0.5, 0}, 0.94f, c.np == 2 ? 7 : q2, 1, 902);
      put(kM + 3, {0, 0, 0}, {0.3, 0.5, 0}, c.np == 2 ? 0.94f : 0.14f, c.np == 2 ? q2 : 0,
          c.np == 2 ? 1 : 0, 903);
    }
    i1(4) = i2(4) = 0;  // no Pauli test
    const cascade_test::Snapshot snap(kM);
    const auto before = cascade_test::totals(kM);
    int m = kM, iacc = -1;
    pauli4(r1, r2, i1, i2, c.k1, c.k2, v, c.np, m, 7.5, iacc);
    ASSERT_EQ(iacc, 1);
    EXPECT_EQ(m, kM + c.np - 2);
    for (const auto& [k, at] : {std::pair{c.k1, c.at1}, std::pair{c.k2, c.at2}}) {
      if (at == 0) {
        EXPECT_GT(k, m);
      } else if (at <= kM) {
        EXPECT_TRUE(cascade_test::same_entry(*snap.mem, at, k)) << k;
      } else {
        EXPECT_EQ(memagt.idpme(k), at) << k;
        EXPECT_EQ(memagt.mvcoll(k), ncoll);
      }
    }
    if (c.np == 3) {
      EXPECT_EQ(memagt.idpme(kM + 1), 901);
    }
    for (int k = 1; k <= std::min(m, kM); ++k) {
      if (k != c.k1 && k != c.k2) {
        EXPECT_TRUE(cascade_test::same_entry(*snap.mem, k, k)) << k;
      }
    }
    std::vector<int> left;
    for (int n = 1; n <= nint4; ++n) left.push_back(int4(n));
    EXPECT_EQ(left, c.pairs);
    cascade_test::expect_kept(before, m);
  }
}

TEST_F(Accept, TwoBodyProductsInheritTheirParentsWords) {
  // Entry 2 a neutron, entry 5 a proton; a two-body product of a colliding
  // particle's code carries on its parents, one passage more.
  const double v[3] = {0, 0, 0};
  i1(4) = i2(4) = 0;
  for (const int np : {2, 3}) {
    SCOPED_TRACE(np);
    SetUp();
    i1(4) = i2(4) = 0;
    put(kM + 1, {0, 0, 0}, {0, 0, 0.5}, 0.94f, 0, 1, 1220);
    put(kM + 2, {0, 0, 0}, {0, 0, 0.5}, 0.14f, 0, 0, 110);
    put(kM + 3, {0, 0, 0}, {0, 0, -0.5}, 0.94f, 1, 1, 1120);
    int m = kM, iacc = -1;
    pauli4(r1, r2, i1, i2, 2, 5, v, np, m, 7.5, iacc);
    ASSERT_EQ(iacc, 1);
    // np 2: the neutron (into slot 2) from entry 2, the proton (slot 5) from
    // entry 5; np 3: no inheritance.
    for (const auto& [k, parent] : {std::pair{2, 2}, std::pair{5, 5}}) {
      SCOPED_TRACE(k);
      if (np == 2) {
        EXPECT_EQ(memagt.iparnt(1, k), 1000 + parent);
        EXPECT_EQ(memagt.iparnt(2, k), 2000 + parent);
        EXPECT_EQ(memagt.iparnt(3, k), parent + 1);
        EXPECT_EQ(memagt.ecmbir(k), 2.0 + parent);
      } else {
        EXPECT_EQ(memagt.iparnt(1, k), 1120);
        EXPECT_EQ(memagt.iparnt(3, k), 0);
        EXPECT_EQ(memagt.ecmbir(k), 2.05);
      }
    }
  }
}

TEST_F(Accept, StoredResonancesLiveLongerByTheirLorentzFactorAndFormationTime) {
  // A Delta of 0.5 GeV/c from a three-body state of the own model gets a
  // formation time.
  ichtyp = 3;
  const double v[3] = {0, 0, 0};
  put(kM + 1, {0, 0, 0}, {0, 0, 0.5}, 1.232f, 1, 1, 1121, 1500);
  put(kM + 2, {0, 0, 0}, {0, 0, 0.1}, 0.14f, 0, 0, 110);
  put(kM + 3, {0, 0, 0}, {0, 0, -0.6}, 0.94f, 0, 1, 1220);
  int m = kM, iacc = -1;
  kvtest::ScriptedRndmd draws({.5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f});
  pauli1(r1, r2, i1, i2, 4, 11, v, 3, m, 7.5, iacc);
  ASSERT_EQ(iacc, 1);
  EXPECT_EQ(draws.used(), 3 * 4);  // three placements and one formation draw each
  const int d = kM + 1;
  const double gamma = memagt.pme(8, d) / memagt.pme(9, d) + 1;
  EXPECT_GT(memagt.pme(7, d), 0);
  EXPECT_EQ(memagt.ime(5, d), idintg(1000 * (1.5 * gamma + memagt.pme(7, d))));
  EXPECT_EQ(memagt.idpme(kM + 3), 110);
}

}  // namespace
