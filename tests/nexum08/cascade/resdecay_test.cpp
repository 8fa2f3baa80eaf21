#include "nexum08/cascade/resdecay.h"

#include <cmath>
#include <vector>

#include "events.h"
#include "fixture.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/partable.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::put;

constexpr int kM = 4;  // entries in memory
constexpr int kQ = 2;  // the resonance

// Carbon on carbon: the target at rest at the origin, the projectile far
// away; four memory entries, entry 2 a resonance; a few candidate pairs.
class Decays : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    cascade_test::carbon_on_carbon(0.29);
    nucmot = Nucmot{};
    nucmot.vnuc.fill(0);
    nucmot.xnuc.fill(0);
    nucmot.vnuc(3, 1) = 0.6;
    nucmot.xnuc(3, 1) = -40;
    tcasc = 5;
    ncoll = 7;
    ipair(1) = 120;
    ipair(2) = 1120;
    for (int k = 1; k <= kM; ++k) put(k, {0.1 * k, 0, 0}, {0, 0, 0.3}, 0.94f, k % 2, 1, 1120);
    cascade_test::set_pairs({20001, 40003, 40002, 30002});
  }
  void TearDown() override {
    agtmod = Agtmod{};
    setdky(0);
    memagt.clear_used();
  }
  // Entry kQ: resonance id of mass m at x with momentum p; 0.3 fm/c still to
  // form.
  void resonance(int id, double m, const double (&x)[3], const double (&p)[3]) {
    put(kQ, x, p, m, static_cast<int>(1.001f * charge(id)), ib(id), id, 1, is(id));
    memagt.pme(7, kQ) = 0.3;
  }
  // decren and paulid as the driver calls them.
  void decays(int& m, int& np, int& iacc, int& row) {
    m = kM;
    decren(kQ, row, m, np);
    paulid(m, kQ, row, 1, np, iacc);
  }
  // Parent id decays only into the products of `into`.
  static void only_mode(int id, std::initializer_list<int> into) {
    int f1, f2, f3, js, index;
    flavor_nominal(id, f1, f2, f3, js, index);
    const int row = dectab.look(index);
    int k = 1;
    for (int c : into) dectab.mode(k++, row) = c;
    for (; k <= 5; ++k) dectab.mode(k, row) = 0;
    dectab.cbr(row) = 1;
  }
};

TEST_F(Decays, ABlockedDeltaStaysWithAFreshLifetime) {
  // A Delta+ at rest at the target's centre: its nucleon (0.027 GeV) is
  // below the local Fermi energy.
  ASSERT_GT(tfermi(0, 0, 0, 2), 0.03);
  resonance(1121, 1.232f, {0, 0, 0}, {0, 0, 0});
  const cascade_test::Snapshot snap(kM);
  int m = kM, np, iacc, row;
  decren(kQ, row, m, np);
  ASSERT_EQ(np, 2);
  EXPECT_EQ(row, 46);
  double life;
  {
    kvtest::ScriptedRndmd d({0.5f});
    life = taun(row);
  }
  kvtest::ScriptedRndmd d({0.5f});
  paulid(m, kQ, row, 1, np, iacc);
  EXPECT_EQ(iacc, 0);
  EXPECT_EQ(d.used(), 1);
  EXPECT_EQ(memagt.pme(7, kQ), 0);
  EXPECT_EQ(memagt.ime(5, kQ), std::max(1, idintg(1000 * (0 / 1.232f + 1.0) * life)));
  // Nothing else changed.
  memagt.pme(7, kQ) = 0.3;
  memagt.ime(5, kQ) = 1;
  snap.expect_unchanged(m);
}

TEST_F(Decays, DecaysOutsideTheNucleiOrWithoutABaryonAreNeverBlocked) {
  // A Delta+ beyond both outer radii, a rho0 and an omega at the target's
  // centre, a Delta+ fast enough there: all decay.
  struct Case {
    const char* what;
    int id;
    double m, z, pz;
  } cases[] = {
      {"Delta outside", 1121, 1.232f, 6, 0},
      {"rho0", 111, 0.77f, 0, 0},
      {"omega", 221, 0.783f, 0, 0},
      {"fast Delta", 1121, 1.232f, 0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    resonance(c.id, c.m, {0, 0.5, c.z}, {0, 0, c.pz});
    const cascade_test::Snapshot snap(kM);
    const auto before = cascade_test::totals(kM);
    int m, np, iacc, row;
    decays(m, np, iacc, row);
    ASSERT_GE(np, 2);
    ASSERT_EQ(iacc, 1);
    EXPECT_EQ(m, kM + np - 1);
    EXPECT_EQ(ncoll, 8);
    cascade_test::expect_kept(before, m);
    // The products: at the resonance's place, formed, stable, with the
    // decay's bookkeeping; the last of them in the resonance's slot.
    double p[3] = {0, 0, 0};
    for (const int k : [&] {
           std::vector<int> ks{kQ};
           for (int s = kM + 1; s <= m; ++s) ks.push_back(s);
           return ks;
         }()) {
      SCOPED_TRACE(k);
      EXPECT_EQ(memagt.pme(1, k), 0);
      EXPECT_EQ(memagt.pme(2, k), 0.5);
      EXPECT_EQ(memagt.pme(3, k), c.z);
      EXPECT_EQ(memagt.pme(7, k), 0);
      EXPECT_EQ(memagt.ime(5, k), 0);
      EXPECT_EQ(memagt.iparnt(1, k), 120);
      EXPECT_EQ(memagt.iparnt(2, k), 0);
      EXPECT_EQ(memagt.tbirth(k), 5);
      EXPECT_EQ(memagt.ecmbir(k), c.m);
      EXPECT_EQ(memagt.clider(k), 1);
      EXPECT_EQ(memagt.mvcoll(k), 8);
      for (int w = 0; w < 3; ++w) p[w] += memagt.pme(4 + w, k);
    }
    EXPECT_NEAR(p[2], c.pz, 1e-9);
    for (int k = 1; k <= kM; ++k) {
      if (k != kQ) {
        EXPECT_TRUE(cascade_test::same_entry(*snap.mem, k, k)) << k;
      }
    }
    std::vector<int> left;
    for (int n = 1; n <= nint4; ++n) left.push_back(int4(n));
    EXPECT_EQ(left, (std::vector<int>{40003}));
  }
}

TEST_F(Decays, OneGenerationBeforeTheTimeLimitUpToFiveAfterIt) {
  // rho0 decaying only into rho0 and a photon: every generation adds one.
  for (const double t : {25.0, 25.5}) {
    SCOPED_TRACE(t);
    SetUp();
    only_mode(111, {111, 10});
    tcasc = t;
    resonance(111, amassf(111), {0, 0, 6}, {0, 0, 0.2});
    int m = kM, np, row;
    decren(kQ, row, m, np);
    ASSERT_EQ(np, t <= agtmod.TLIMIT ? 2 : 6);
    int rho = 0;
    for (int s = kM + 1; s <= kM + np; ++s) {
      EXPECT_EQ(memagt.ime(5, s), 0);  // not decayed again in the cascade
      if (memagt.idpme(s) == 111)
        ++rho;
      else
        EXPECT_EQ(memagt.ime(2, s), 10);
    }
    EXPECT_EQ(rho, 1);
  }
}

TEST_F(Decays, EtaOmegaAndPhiFromADecayAreHeld) {
  // An eta' decaying only into an omega and a photon, after the time limit:
  // the omega stays unless the hold is off.
  for (const int khold : {1, 0}) {
    SCOPED_TRACE(khold);
    SetUp();
    only_mode(330, {221, 10});
    agtmod.khold = khold;
    tcasc = 30;
    resonance(330, 0.958f, {0, 0, 6}, {0, 0, 0.2});
    int m = kM, np, row;
    decren(kQ, row, m, np);
    bool omega = false;
    for (int s = kM + 1; s <= kM + np; ++s) omega = omega || memagt.idpme(s) == 221;
    EXPECT_EQ(omega, khold == 1);
    EXPECT_EQ(np == 2, khold == 1);
  }
}

TEST_F(Decays, ADecayThatCannotBeWrittenLeavesAStableResonance) {
  // The memory too full for a Delta's two products, and a Sigma0, which is
  // not decayed here.
  struct Case {
    int id, m;
    double mass;
  } cases[] = {{1121, kMemagt - 1, 1.232f}, {1230, kM, 1.192f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    resonance(c.id, c.mass, {0, 0, 6}, {0, 0, 0.2});
    const cascade_test::Snapshot snap(kM);
    int m = c.m, np, iacc, row;
    decren(kQ, row, m, np);
    EXPECT_EQ(np, 0);
    m = kM;
    paulid(m, kQ, row, 1, np, iacc);
    EXPECT_EQ(iacc, 0);
    EXPECT_EQ(memagt.ime(5, kQ), 0);
    memagt.ime(5, kQ) = 1;
    snap.expect_unchanged(m);
  }
}

}  // namespace
