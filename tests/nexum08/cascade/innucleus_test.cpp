#include "nexum08/cascade/innucleus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "events.h"
#include "fixture.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/twobody.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::put;

constexpr int kM = 4;  // entries in memory before each event
constexpr int kQ = 2;  // the incident particle's entry
const double kEps = 0.007f;

// Momentum along (0.6, 0, 0.8) for kinetic energy t and mass m.
std::array<double, 3> moving(double t, double m) {
  const double p = std::sqrt(t * (t + 2 * m));
  return {0.6 * p, 0, 0.8 * p};
}

// Carbon on carbon, both nuclei at rest at the origin; a proton of 0.15 GeV
// (entry 2 of four) meets nucleon 5 of the target, whose hole has a depth of
// 0.045 GeV and 0.02 GeV kinetic energy; a few candidate pairs.
class Inside : public testing::Test {
 protected:
  void SetUp() override {
    cascade_test::carbon_on_carbon(0.29);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 12; ++i) {
        xc(k, i, 1) = 0.3 * i - 2;
        xc(k, i, 2) = 0.2 * i - 1.2;
        xc(k, i, 3) = 0.1 * k;
        iz(k, i) = i <= 6 ? 1 : 0;
      }
    for (int i = 1; i <= kNucleons; ++i) mpa(i) = i % 3 == 0 ? 0 : 1;
    nucmot = Nucmot{};
    nucmot.vnuc.fill(0);
    nucmot.xnuc.fill(0);
    for (int k = 1; k <= 2; ++k) {
      holrec.vh(k) = 0.045;
      holrec.th(k) = 0.02;
      for (int w = 1; w <= 3; ++w) {
        holrec.ph(w, k) = 0.05 * w;
        holrec.xh(w, k) = xc(k, 5, w);
      }
      vcoul(k) = 0.00144f * 6 / nucagt.R(k);
    }
    vinc = 0.045;
    cascade_test::pn_collision(2.0);
    cascade_test::nucleons_in_memory(kM);
    put(kQ, {0.5, 0.5, 0.5}, {0, 0, std::sqrt(0.15 * (0.15 + 2 * 0.94))}, 0.94f, 1, 1, 1120);
    cascade_test::set_pairs({20001, 40003, 40002, 30001});
    incident(1, 1, 1120);
    struck(5, 2);
    for (int w = 1; w <= 9; ++w) r2n(w) = 0;
    i2n.fill(0);
  }
  void TearDown() override { memagt.clear_used(); }

  // The incident record: entry kQ after gaining vinc; charge q, baryon b.
  void incident(int q, int b, int id) {
    memagt.idpme(kQ) = id;
    memagt.ime(1, kQ) = q;
    memagt.ime(4, kQ) = b;
    for (int w = 1; w <= 9; ++w) rin(w) = memagt.pme(w, kQ);
    for (int w = 1; w <= 5; ++w) iin(w) = memagt.ime(w, kQ);
  }
  // The struck nucleon j of nucleus k as the search hands it over.
  void struck(int j, int k) {
    jn = j;
    for (int w = 1; w <= 3; ++w) rnu(w) = xc(k, j, w);
    rnu(9) = 0.94f;
    inu.fill(0);
    inu(1) = iz(k, j);
    inu(4) = 1;
  }
  // pauli2 (k = 1) or pauli3 (k = 2).
  void run(int k, int np, int& m, int& iacc, int s2 = 0) {
    const double v[3] = {0, 0, 0};
    iacc = -1;
    m = kM;
    if (k == 1)
      pauli2(rin, rnu, r2n, iin, inu, i2n, kQ, jn, s2, v, np, m, 9.0, iacc, vcoul(1));
    else
      pauli3(rin, rnu, r2n, iin, inu, i2n, kQ, jn, s2, v, np, m, 9.0, iacc, vcoul(2));
  }

  PmeRec rin, rnu, r2n;
  ImeRec iin, inu, i2n;
  int jn = 0;
};

TEST_F(Inside, EachProductIsCapturedOrLeavesWithItsEnergyOutsideThePotential) {
  // A single product (no Pauli test) of kinetic energy t in the target. The
  // barrier of a positive product is q vcoul Z/Z0 (0.0017 GeV after a proton
  // leaves), plus EPS for a baryon; of a negative one 0. What the product is
  // charged for its potential beyond the incident's vinc and the struck
  // nucleon's depth stays in the residue.
  const double vh = 0.045, vpi = 0.025f;
  const double barrier = vcoul(2) * 5 / 6;
  enum Fate { captured, leaves, annihilated };
  struct Case {
    const char* what;
    int q, b, id, life;
    double mass, t;
    Fate fate;
    double t_out;  // kinetic energy it leaves with
  } cases[] = {
      {"slow neutron", 0, 1, 1220, 0, 0.94f, vh + kEps - 0.001, captured, 0},
      {"neutron", 0, 1, 1220, 0, 0.94f, vh + kEps + 0.001, leaves, kEps + 0.001},
      {"neutron below the potential", 0, 1, 1220, 0, 0.94f, 0.01, captured, 0},
      {"proton within the barrier", 1, 1, 1120, 0, 0.94f, vh + kEps + 0.001, captured, 0},
      {"proton", 1, 1, 1120, 0, 0.94f, vh + kEps + barrier + 0.001, leaves, kEps + barrier + 0.001},
      {"pi+ within the barrier", 1, 0, 120, 0, 0.14f, vpi + barrier / 2, captured, 0},
      {"pi- at the same energy", -1, 0, -120, 0, 0.14f, vpi + barrier / 2, leaves, barrier / 2},
      {"pi- at the potential", -1, 0, -120, 0, 0.14f, vpi, captured, 0},
      {"pi0", 0, 0, 110, 0, 0.14f, vpi - 0.001, captured, 0},
      {"Delta", 1, 1, 1121, 800, 1.232f, vh + 0.003, leaves, 0.003},
      {"slow Delta, at rest outside", 1, 1, 1121, 800, 1.232f, 0.001, leaves, 0},
      {"rho0", 0, 0, 111, 800, 0.77f, vpi + 0.003, leaves, 0.003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto p = moving(c.t, c.mass);
    put(kM + 1, {0, 0, 0}, {p[0], p[1], p[2]}, c.mass, c.q, c.b, c.id, c.life);
    put(kM + 2, {0, 0, 0}, {0, 0, 0}, 0.94f, 0, 1, 1220);  // rubbish a test would block on
    const cascade_test::Snapshot snap(kM);
    const Resnuc res = resnuc;
    const auto before = cascade_test::totals(kM);
    int m, iacc;
    kvtest::ScriptedRndmd draws({.1f, .2f, .3f});
    run(2, 1, m, iacc);
    ASSERT_EQ(iacc, 1);
    cascade_test::expect_kept(before, m, c.b - 2, c.q - 2);
    EXPECT_EQ(resnuc.n(2) - res.n(2), c.fate == captured && c.b == 1 ? 2 : 1);
    EXPECT_EQ(resnuc.h(2) - res.h(2), 1);
    if (c.fate == leaves) {
      EXPECT_EQ(m, kM);
      EXPECT_EQ(draws.used(), 3);
      EXPECT_EQ(memagt.idpme(kQ), c.id);
      EXPECT_NEAR(memagt.pme(8, kQ), c.t_out, 1e-12);
      EXPECT_EQ(resnuc.A(2), 11);
      EXPECT_NEAR(resnuc.U(2), vh - kEps - 0.02 + (c.t - c.t_out) - vinc - vh, 1e-12);
      continue;
    }
    // Every product stays: the last entry takes the incident's slot.
    EXPECT_EQ(m, kM - 1);
    EXPECT_EQ(draws.used(), 0);
    EXPECT_TRUE(cascade_test::same_entry(*snap.mem, kM, kQ));
    EXPECT_EQ(resnuc.A(2), 11 + c.b);
    EXPECT_EQ(resnuc.Z(2), 5 + c.q);
    // A captured product brings all it has inside the potential, the
    // binding energy of a nucleon, the mass of a meson.
    const double gain = c.t + (c.b == 1 ? kEps : 0.14f) - vinc - vh;
    EXPECT_NEAR(resnuc.U(2), vh - kEps - 0.02 + gain, 1e-12);
    EXPECT_EQ(resnuc.P(1, 2), holrec.ph(1, 2) + p[0]);
    if (c.b == 1) {
      // The struck nucleon's place in the list went to the last nucleon; the
      // captured one comes last, where the struck nucleon was in space.
      EXPECT_EQ(xc(2, 5, 1), snap.xc(2, 12, 1));
      EXPECT_EQ(xc(2, 12, 1), snap.xc(2, 5, 1));
      EXPECT_EQ(iz(2, 12), c.q);
      EXPECT_EQ(resnuc.c(2) - res.c(2), c.q);
    }
  }
}

TEST_F(Inside, AnAntinucleonLeavesLoweredByItsPotentialOrAnnihilates) {
  incident(-1, -1, -1120);
  vinc = 0.12;
  for (const double t : {0.13, 0.11}) {
    SCOPED_TRACE(t);
    SetUp();
    incident(-1, -1, -1120);
    vinc = 0.12;
    const auto p = moving(t, 0.94f);
    put(kM + 1, {0, 0, 0}, {p[0], p[1], p[2]}, 0.94f, -1, -1, -1120);
    const auto before = cascade_test::totals(kM);
    int m, iacc;
    run(2, 1, m, iacc);
    ASSERT_EQ(iacc, 1);
    cascade_test::expect_kept(before, m, -1, -1);  // a single antiproton from p-bar p
    if (t > vinc) {
      EXPECT_EQ(m, kM);
      EXPECT_NEAR(memagt.pme(8, kQ), t - vinc, 1e-12);
      EXPECT_EQ(resnuc.A(2), 11);
    } else {
      EXPECT_EQ(m, kM - 1);
      EXPECT_EQ(resnuc.A(2), 10);
      EXPECT_EQ(resnuc.Z(2), 4);
      EXPECT_DOUBLE_EQ(resnuc.U(2), 0.045 - kEps - 0.02 + t + 0.94f);
    }
  }
}

TEST_F(Inside, APositivePionIsNeverCapturedInAResidueWithoutNeutronsToSpare) {
  // Helium-4 left with A = 3: (A - Z)(A - 1)/2 is 1 with two protons, 2 with
  // one; Z (A - 1)/2 likewise for a negative pion.
  cascade_test::set_nucleus(2, 4, 2, 1.5f);
  struct Case {
    int q, struck_charge;
    bool captured;
  } cases[] = {{1, 0, false}, {1, 1, true}, {-1, 1, false}, {-1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "pion " << c.q << " on a nucleon of charge " << c.struck_charge);
    SetUp();
    cascade_test::set_nucleus(2, 4, 2, 1.5f);
    struck(c.struck_charge ? 1 : 4, 2);
    iz(2, 1) = 1;
    iz(2, 4) = 0;
    inu(1) = c.struck_charge;
    const auto p = moving(0.001, 0.14f);
    put(kM + 1, {0, 0, 0}, {p[0], p[1], p[2]}, 0.14f, c.q, 0, 120 * c.q);
    int m, iacc;
    run(2, 1, m, iacc);
    ASSERT_EQ(iacc, 1);
    EXPECT_EQ(m, c.captured ? kM - 1 : kM);
    // Not tested, the pion still climbs out of the meson potential; too slow
    // for it, it leaves at rest and the residue keeps the rest.
    if (!c.captured) {
      EXPECT_EQ(memagt.pme(8, kQ), 0);
    }
  }
}

TEST_F(Inside, ACapturedMesonTurnsANucleonOfTheList) {
  // pi+ turns the first neutron into a proton, pi- the first proton into a
  // neutron.
  for (const int q : {1, -1}) {
    SCOPED_TRACE(q);
    SetUp();
    const auto p = moving(0.001, 0.14f);
    put(kM + 1, {0, 0, 0}, {p[0], p[1], p[2]}, 0.14f, q, 0, 120 * q);
    const auto list = iz;
    int m, iacc;
    run(2, 1, m, iacc);
    ASSERT_EQ(iacc, 1);
    ASSERT_EQ(m, kM - 1);
    // The proton at 5 left, nucleon 12 (a neutron) took its place.
    for (int i = 1; i <= 11; ++i) {
      const int was = i == 5 ? list(2, 12) : list(2, i);
      const int turned = q > 0 ? 5 : 1;
      EXPECT_EQ(iz(2, i), i == turned ? 1 - was : was) << i;
    }
  }
}

TEST_F(Inside, APauliBlockedCollisionChangesNothing) {
  // Two leading nucleons, one of them not above vh - EPS in the nucleus.
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    SetUp();
    struck(5, k);
    const auto fast = moving(0.3, 0.94f), slow = moving(0.045 - kEps - 1e-4, 0.94f);
    put(kM + 1, {0, 0, 0}, {fast[0], fast[1], fast[2]}, 0.94f, 1, 1, 1120);
    put(kM + 3, {0, 0, 0}, {slow[0], slow[1], slow[2]}, 0.94f, 0, 1, 1220);
    const cascade_test::Snapshot snap(kM);
    int m, iacc;
    kvtest::ScriptedRndmd draws({});
    run(k, 2, m, iacc);
    EXPECT_EQ(iacc, 0);
    snap.expect_unchanged(m);
  }
}

TEST_F(Inside, OnlyTheProjectileNucleusMovesItsSearchFlags) {
  // The struck nucleon 5 leaves, nucleon 12 (flag 0) takes its place; a
  // captured nucleon gets flag 1.
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    SetUp();
    struck(5, k);
    const auto slow = moving(0.045, 0.94f);
    put(kM + 1, {0, 0, 0}, {slow[0], slow[1], slow[2]}, 0.94f, 0, 1, 1220);
    const auto flags = mpa;
    int m, iacc;
    run(k, 1, m, iacc);
    ASSERT_EQ(iacc, 1);
    EXPECT_EQ(resnuc.A(k), 12);
    for (int i = 1; i <= 12; ++i) {
      const int want = k == 2 ? flags(i) : i == 5 ? flags(12) : i == 12 ? 1 : flags(i);
      EXPECT_EQ(mpa(i), want) << i;
    }
  }
}

TEST_F(Inside, EveryProductCapturedLeavesTheLastEntryInTheIncidentsSlot) {
  // A neutron and a proton within the capture window (the proton struck a
  // neutron): the residue gains one nucleon, the first captured one where
  // the struck nucleon was, the second at the incident particle; the last
  // entry moves into slot 2 with its pairs.
  struck(7, 2);
  const auto t = moving(0.045, 0.94f);
  put(kM + 1, {0, 0, 0}, {t[0], t[1], t[2]}, 0.94f, 0, 1, 1220);
  put(kM + 3, {0, 0, 0}, {-t[0], t[1], t[2]}, 0.94f, 1, 1, 1120);
  const cascade_test::Snapshot snap(kM);
  const auto before = cascade_test::totals(kM);
  int m, iacc;
  run(2, 2, m, iacc);
  ASSERT_EQ(iacc, 1);
  EXPECT_EQ(m, kM - 1);
  cascade_test::expect_kept(before, m);
  EXPECT_TRUE(cascade_test::same_entry(*snap.mem, kM, kQ));
  EXPECT_EQ(resnuc.A(2), 13);
  EXPECT_EQ(resnuc.n(2), 3);
  EXPECT_EQ(resnuc.h(2), 1);
  for (int w = 1; w <= 3; ++w) {
    EXPECT_EQ(xc(2, 12, w), rnu(w));
    EXPECT_EQ(xc(2, 13, w), rin(w));
  }
  // Pairs (2,1), (4,3), (4,2), (3,1): those of 2 went, 4 is now 2.
  std::vector<int> left;
  for (int n = 1; n <= nint4; ++n) left.push_back(int4(n));
  EXPECT_EQ(left, (std::vector<int>{30001, 20003}));
}

TEST_F(Inside, AFullNucleonListSendsACapturedBaryonOut) {
  // 240 nucleons: after the struck one leaves, the captured neutron fills the
  // list again and the proton leaves at rest (it was below the barrier).
  for (int i = 13; i <= kNucleons; ++i) {
    for (int w = 1; w <= 3; ++w) xc(2, i, w) = 0.01 * i;
    iz(2, i) = 0;
  }
  resnuc.A(2) = kNucleons;
  struck(7, 2);
  const auto t = moving(0.045, 0.94f);
  put(kM + 1, {0, 0, 0}, {t[0], t[1], t[2]}, 0.94f, 0, 1, 1220);
  put(kM + 3, {0, 0, 0}, {-t[0], t[1], t[2]}, 0.94f, 1, 1, 1120);
  const auto before = cascade_test::totals(kM);
  int m, iacc;
  run(2, 2, m, iacc);
  ASSERT_EQ(iacc, 1);
  EXPECT_EQ(m, kM);
  EXPECT_EQ(resnuc.A(2), kNucleons);
  EXPECT_EQ(memagt.idpme(kQ), 1120);
  EXPECT_NEAR(memagt.pme(8, kQ), 0, 1e-12);
  cascade_test::expect_kept(before, m);
}

TEST_F(Inside, PionAbsorptionTakesTwoNucleonsOut) {
  // A pi+ absorbed on nucleons j and s2 into two fast protons: the list loses
  // both (whichever is last), the residue both holes and recoils, and one
  // entry becomes two.
  struct Case {
    int j, s2;
  } cases[] = {{3, 12}, {11, 12}, {12, 5}, {4, 11}, {3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "j " << c.j << " s2 " << c.s2);
    SetUp();
    incident(1, 0, 120);
    vinc = 0.025f;
    struck(c.j, 2);
    PmeRec second;
    ImeRec isecond;
    partn(2, c.s2, second, isecond);
    second(9) = 0.94f;
    for (int w = 1; w <= 9; ++w) r2n(w) = second(w);
    for (int w = 1; w <= 5; ++w) i2n(w) = isecond(w);
    const auto pa = moving(0.2, 0.94f);
    put(kM + 1, {0, 0, 0}, {pa[0], pa[1], pa[2]}, 0.94f, 1, 1, 1120);
    put(kM + 3, {0, 0, 0}, {-pa[0], pa[1], -pa[2]}, 0.94f, iz(2, c.j) + iz(2, c.s2), 1, 1120);
    std::vector<std::array<double, 3>> kept;
    for (int i = 1; i <= 12; ++i)
      if (i != c.j && i != c.s2) kept.push_back({xc(2, i, 1), xc(2, i, 2), xc(2, i, 3)});
    // The second nucleon's potential, with the struck nucleon already out.
    resnuc.A(2) -= 1;
    const double v2 = poten(r2n, i2n, 2);
    resnuc.A(2) += 1;
    const Resnuc res = resnuc;
    const auto before = cascade_test::totals(kM);
    int m, iacc;
    run(2, 2, m, iacc, c.s2);
    ASSERT_EQ(iacc, 1);
    EXPECT_EQ(m, kM + 1);
    cascade_test::expect_kept(before, m);
    EXPECT_EQ(resnuc.A(2), 10);
    EXPECT_EQ(resnuc.n(2), 2);
    EXPECT_EQ(resnuc.h(2), 2);
    // Each proton climbs out of the struck nucleon's depth; the residue keeps
    // the pion's potential vinc and the difference of the second nucleon's.
    const double holes = v2 + (res.U(2) + 0.045 - kEps - 0.02) - kEps - r2n(8);
    EXPECT_NEAR(resnuc.U(2), holes + 2 * 0.045 - vinc - 0.045 - v2, 1e-12);
    // Both holes recoil against the nucleons' momenta.
    for (int w = 1; w <= 3; ++w) EXPECT_DOUBLE_EQ(resnuc.P(w, 2), holrec.ph(w, 2) - r2n(3 + w));
    std::vector<std::array<double, 3>> now;
    for (int i = 1; i <= 10; ++i) now.push_back({xc(2, i, 1), xc(2, i, 2), xc(2, i, 3)});
    std::sort(kept.begin(), kept.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, kept);
  }
}

TEST_F(Inside, LeavingProductsMoveWithTheProjectileNucleus) {
  // pauli2 with the projectile nucleus moving at 0.5 c and centred at
  // (0, 0, -3): a leaving product is taken into the common frame and placed
  // at the pair's midpoint there; a two-body product of the incident code
  // inherits its words. Three draws per leaving product.
  nucmot.vnuc(3, 1) = 0.5;
  nucmot.xnuc(3, 1) = -3;
  struck(5, 1);
  const auto a = moving(0.3, 0.94f), b = moving(0.2, 0.94f);
  put(kM + 1, {0, 0, 0}, {a[0], a[1], a[2]}, 0.94f, 1, 1, 1120);
  put(kM + 3, {0, 0, 0}, {-b[0], b[1], b[2]}, 0.94f, 0, 1, 1220);
  int m, iacc;
  kvtest::ScriptedRndmd draws({.1f, .2f, .3f, .4f, .5f, .6f});
  run(1, 2, m, iacc);
  ASSERT_EQ(iacc, 1);
  EXPECT_EQ(draws.used(), 6);
  ASSERT_EQ(m, kM + 1);
  // Slot m+1 took the proton (inheriting from the proton incident), entry 2
  // the neutron.
  const double v[3] = {0, 0, 0.5};
  const double g = 1 / std::sqrt(1 - 0.25);
  for (const auto& [k, mom, t] :
       {std::tuple{kM + 1, a, 0.3 - 0.045}, std::tuple{kQ, b, 0.2 - 0.045}}) {
    SCOPED_TRACE(k);
    const double e = t, pl = std::sqrt(e * (e + 2 * 0.94f)),
                 p0 = std::sqrt(mom[0] * mom[0] + mom[2] * mom[2]);
    const double out[3] = {(k == kQ ? -mom[0] : mom[0]) / p0 * pl, 0, mom[2] / p0 * pl};
    double pc[3], ct, st, cf, sf, tc;
    cinema(out, v, pc, ct, st, cf, sf, tc, 0.94f);
    for (int w = 0; w < 3; ++w) EXPECT_NEAR(memagt.pme(4 + w, k), pc[w], 1e-12);
    EXPECT_NEAR(memagt.pme(8, k), tc, 1e-12);
    double mid[3];
    for (int w = 1; w <= 3; ++w) mid[w - 1] = (rin(w) + rnu(w)) / 2;
    EXPECT_NEAR(memagt.pme(1, k), mid[0], 1e-12);
    EXPECT_NEAR(memagt.pme(3, k), -3 + mid[2] - g / (g + 1) * 0.5 * mid[2] * 0.5, 1e-12);
  }
  EXPECT_EQ(memagt.iparnt(1, kM + 1), 1000 + kQ);
  EXPECT_EQ(memagt.iparnt(3, kM + 1), kQ + 1);
  EXPECT_EQ(memagt.iparnt(1, kQ), 1120);
  EXPECT_EQ(memagt.iparnt(3, kQ), 0);
  EXPECT_EQ(memagt.mvcoll(kQ), ncoll);
}

// A nucleon-nucleon collision in the target with its final state built from
// the pair's invariants: the kinetic energy in memory plus the target's
// excitation changes by -EPS when both nucleons leave, by 0 when one is
// captured (and by +EPS when both are).
TEST_F(Inside, NucleonNucleonCollisionsKeepEnergy) {
  int seen[3] = {0, 0, 0};
  for (int j = 1; j <= 12; ++j) {
    for (int a = 0; a < 24; ++a) {
      SetUp();
      nucmot.vnuc(3, 2) = 1e-6f;
      const double t0 = 0.15;
      // The struck nucleon, prepared as the search prepares it.
      PmeRec r2;
      ImeRec i2;
      partn(2, j, r2, i2);
      holrec.th(2) = r2(8);
      holrec.vh(2) = 0.94f - r2(9) + r2(8);
      r2(9) = 0.94f;
      for (int w = 1; w <= 3; ++w) {
        holrec.xh(w, 2) = r2(w);
        holrec.ph(w, 2) = -r2(3 + w);
      }
      vinc = holrec.vh(2);
      for (int w = 1; w <= 9; ++w) rnu(w) = r2(w);
      for (int w = 1; w <= 5; ++w) inu(w) = i2(w);
      jn = j;
      // The incident proton gains vinc.
      for (int w = 1; w <= 3; ++w) rin(w) = r2(w) - 0.2;
      const double tp = t0 + vinc, f = std::sqrt(tp * (tp + 2 * 0.94f) / (t0 * (t0 + 2 * 0.94f)));
      for (int w = 4; w <= 6; ++w) rin(w) = memagt.pme(w, kQ) * f;
      rin(8) = tp;
      double sqrts, v[3], t;
      tinvu(rin, rnu, sqrts, v, t);
      double pa[3], pb[3];
      abel(rin, v, sqrts, pa, pb, std::cos(0.13 * (a + 0.5)), 0.4, 0.94f, 0.94f);
      put(kM + 1, {0, 0, 0}, {pb[0], pb[1], pb[2]}, 0.94f, inu(1), 1, inu(1) ? 1120 : 1220);
      put(kM + 3, {0, 0, 0}, {pa[0], pa[1], pa[2]}, 0.94f, 1, 1, 1120);
      auto energy = [](int m) {
        double e = resnuc.U(2);
        for (int k = 1; k <= m; ++k) e += memagt.pme(8, k);
        return e;
      };
      const double e0 = energy(kM);
      const double a0 = resnuc.A(2);
      int m = kM, iacc = -1;
      pauli3(rin, rnu, r2n, iin, inu, i2n, kQ, jn, 0, v, 2, m, 9.0, iacc, vcoul(2));
      if (iacc == 0) continue;
      const int in = static_cast<int>(resnuc.A(2) - a0 + 1);
      ASSERT_TRUE(in >= 0 && in <= 2);
      ++seen[in];
      EXPECT_NEAR(energy(m) - e0, kEps * (in - 1), 1e-5) << "j " << j << " angle " << a;
    }
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

}  // namespace
