// The next-event search on small synthetic scenes: one or two nucleons per
// nucleus at chosen places, a few memory entries, times that come out exact.
#include "nexum08/cascade/pointn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascmem.h"
#include "nexum08/genserv.h"
#include "nexum08/cascade/events.h"
#include "nexum08/cascade/fixture.h"
#include "support/draws.h"

namespace {

using namespace kv;
using cascade_test::put;

// The draws of rndmd, as many as needed, from a list.
class Draws {
 public:
  explicit Draws(std::vector<float> v) : v_(std::move(v)) {
    rndmd_script = {v_.data(), static_cast<int>(v_.size()), 0};
  }
  ~Draws() { rndmd_script = {}; }
  int used() const { return rndmd_script.used; }

 private:
  std::vector<float> v_;
};

// The outputs of one search.
struct Found {
  int found = -1, kind = 0, s = 0, j = 0;
  PmeRec r1, r2;
  ImeRec i1, i2;
  double vp[3] = {}, sqrts = 0, tlab = 0, sig = 0, sigabs = 0, dt = 0;
};

struct Scene {
  int a1 = 0, a2 = 0, nmem = 0;
  double dbmax = 1.3, x0[3] = {0, 0, 1e-3};

  Found search() const {
    Found f;
    f.dt = pointn(f.found, f.r1, f.r2, f.i1, f.i2, f.vp, f.sqrts, f.tlab, f.sig, f.sigabs, tcasc,
                  f.kind, f.s, f.j, a1, a2, nmem, dbmax, x0[0], x0[1], x0[2]);
    return f;
  }
};

// Carbon on carbon, both at rest 20 fm apart with nucleon 1 of each at its
// centre, an empty memory and pair list, no event accepted yet.
Scene empty_scene() {
  cascade_test::carbon_on_carbon();
  memagt.clear_used();
  for (int k = 1; k <= 2; ++k)
    for (int w = 1; w <= 3; ++w) {
      nucmot.vnuc(w, k) = 0;
      nucmot.xnuc(w, k) = 0;
      xc(k, 1, w) = 0;
      xc(k, 2, w) = 0;
    }
  nucmot.xnuc(2, 2) = 20;
  nucmot.gamrel = 1;
  mpa.fill(1);
  nint4 = 0;
  iaccpt = 0;
  tcasc = 0;
  return Scene{};
}

// A proton of mass 1 GeV with momentum 0.75 GeV/c along z: kinetic energy
// 0.25 GeV and speed 0.6, so that 1.2 fm take exactly 2 fm/c. Pairing with
// nucleus 1 and 2 as asked.
void runner(int k, const double (&x)[3], int myp, int myt, double pz = 0.75) {
  put(k, x, {0, 0, pz}, 1.0, 1, 1, 1120);
  memagt.myp(k) = myp;
  memagt.myt(k) = myt;
  memagt.myc(k) = 0;
  memagt.mvcoll(k) = 0;
}
// A resonance that decays after life/1000 fm/c, pairing with nothing.
void resonance(int k, const double (&x)[3], int life, int id = 1111) {
  put(k, x, {0, 0, 0.3}, 1.232, 2, 1, id, life);
  memagt.myp(k) = memagt.myt(k) = memagt.myc(k) = 0;
  memagt.mvcoll(k) = 0;
}

// Nucleus 1 moves along z at 0.5 (it stands at z0, its nucleon at its
// centre), nucleus 2 at rest at the origin: the two nucleons meet after
// -z0/0.5 fm/c.
void nucleon_pair(Scene& sc, double z0) {
  nucmot.vnuc(3, 1) = 0.5;
  nucmot.xnuc(2, 2) = 0;
  nucmot.xnuc(3, 1) = z0;
  nucmot.gamrel = 1.0 / std::sqrt(1.0 - 0.25);
  sc.a1 = sc.a2 = 1;
  sc.x0[2] = z0;
}

std::vector<float> many(float u, int n = 40) { return std::vector<float>(n, u); }

// The search of one entry (momentum pz along z, pairing with the target
// only) heading for the target's single nucleon at the origin; every
// collision accepted.
Found into_target_nucleon(Scene& sc, double pz, double mass, int q, int b, int id, int life = 0,
                          int strange = 0) {
  sc.a2 = 1;
  nucmot.xnuc(2, 2) = 0;
  put(1, {0.2, 0, -1.2}, {0, 0, pz}, mass, q, b, id, life, strange);
  memagt.myp(1) = 0;
  memagt.myt(1) = 1;
  sc.nmem = 1;
  Draws d(many(0.999f));
  return sc.search();
}

class Pointn : public testing::Test {
 protected:
  void SetUp() override { cascade_test::generator_start(); }
};

TEST_F(Pointn, OnEqualTimesKind5BeatsFourFourBeatsOneOneBeatsTwoTwoBeatsThree) {
  // 5 against 4: a listed pair and a decay, both after 2 fm/c.
  {
    Scene sc = empty_scene();
    runner(1, {0, 50, 0}, 0, 0);
    resonance(2, {0, 60, 0}, 2000);
    sc.nmem = 2;
    nint4 = 1;
    int4(1) = 2 * 10000 + 1;
    tij4(1) = 2.0;
    const Found f = sc.search();
    EXPECT_EQ(f.kind, 5);
    EXPECT_EQ(f.dt, 2.0);
  }
  // 4 against 1.
  {
    Scene sc = empty_scene();
    nucleon_pair(sc, -1.0);
    resonance(1, {0, 60, 0}, 2000);
    sc.nmem = 1;
    Draws d(many(0.5f));
    const Found f = sc.search();
    EXPECT_EQ(f.kind, 4);
    EXPECT_EQ(f.dt, 2.0);
  }
  // 1 against 2: nucleus 1 at rest at the origin, nucleus 2 coming at 0.5
  // from z = 1; the runner reaches nucleus 1's nucleon from z = -1.2.
  {
    Scene sc = empty_scene();
    nucmot.vnuc(3, 2) = -0.5;
    nucmot.xnuc(2, 2) = 0;
    nucmot.xnuc(3, 2) = 1.0;
    nucmot.gamrel = 1.0 / std::sqrt(1.0 - 0.25);
    sc.a1 = sc.a2 = 1;
    sc.x0[2] = -1.0;
    runner(1, {0, 0, -1.2}, 1, 0);
    sc.nmem = 1;
    Draws d(many(0.999f));
    const Found f = sc.search();
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.dt, 2.0);
  }
  // 2 against 3: both nuclei at rest, each with a runner 1.2 fm before its
  // nucleon.
  {
    Scene sc = empty_scene();
    sc.a1 = sc.a2 = 1;
    runner(1, {0, 20, -1.2}, 0, 1);
    runner(2, {0, 0, -1.2}, 1, 0);
    sc.nmem = 2;
    Draws d(many(0.999f));
    const Found f = sc.search();
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.s, 2);
    EXPECT_EQ(f.dt, 2.0);
  }
}

// Every pass of a search that finds a single nucleon-nucleon collision or a
// single collision of a runner with a target nucleon either takes it or
// ends the attempt.
TEST_F(Pointn, CollisionsWithNucleonsAreTakenWithProbabilitySigmaOverTenPiBSquared) {
  for (int kind : {1, 3}) {
    double expected = 0;
    int taken = 0;
    const int passes = 100000;
    for (int n = 0; n < passes; ++n) {
      Scene sc = empty_scene();
      if (kind == 1) {
        nucleon_pair(sc, -2.0);
      } else {
        sc.a2 = 1;
        nucmot.xnuc(2, 2) = 0;
        runner(1, {0.3, 0, -1.2}, 0, 1);
        sc.nmem = 1;
      }
      const Found f = sc.search();
      const double b = kind == 1 ? 1.0 / (4.7564f * std::sqrt(nucmot.gamrel * nucmot.gamrel - 1)) + 1.3
                                 : 1.0 / (5.06f * 0.75) + 1.3;
      // A slow pair's cross section can exceed the disc: it is then taken.
      expected += std::min(1.0, f.sig / (31.41592f * b * b));
      if (f.found == 1) {
        EXPECT_EQ(f.kind, kind);
        ++taken;
      }
    }
    const double p = expected / passes;
    EXPECT_GT(p, 0.05) << kind;
    EXPECT_NEAR(double(taken) / passes, p, 4 * std::sqrt(p * (1 - p) / passes)) << kind;
  }
}

TEST_F(Pointn, DecaysAndCollisionsOfTwoEntriesAreTakenWithoutADraw) {
  Scene sc = empty_scene();
  put(1, {0, 50, 0}, {0, 0, 0.3}, 0.14f, 1, 0, 120);
  memagt.myp(1) = memagt.myt(1) = memagt.myc(1) = 0;
  resonance(2, {0, 60, 0}, 3000);
  sc.nmem = 2;
  nint4 = 1;
  int4(1) = 2 * 10000 + 1;
  tij4(1) = 1.0;
  Draws d({0.5f});
  Found f = sc.search();
  EXPECT_EQ(f.kind, 5);
  // The baryon of the pair comes second.
  EXPECT_EQ(f.s, 1);
  EXPECT_EQ(f.j, 2);
  nint4 = 0;
  f = sc.search();
  EXPECT_EQ(f.kind, 4);
  EXPECT_EQ(f.s, 2);
  EXPECT_EQ(f.dt, 2.0);  // the 1 fm/c already elapsed counted down
  EXPECT_EQ(d.used(), 0);
}

// A rejected collision of the runner with the target's only nucleon at 2
// fm/c; the nucleon-nucleon collision due at 4 fm/c is then taken from the
// first pass, 2 fm/c sooner, without a new search (whose draws would show).
TEST_F(Pointn, ARejectedCandidateIsNotOfferedAgainAndTheOthersAreReused) {
  Scene sc = empty_scene();
  nucleon_pair(sc, -2.0);
  runner(1, {0, 0, -1.2}, 0, 1);
  sc.nmem = 1;
  std::vector<float> u = many(0.5f, 9);
  u.push_back(0.001f);  // the runner's collision is rejected
  u.push_back(0.999f);  // the nucleons' is taken
  Draws d(u);
  const Found f = sc.search();
  EXPECT_EQ(f.found, 1);
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.dt, 4.0);
  EXPECT_EQ(tcasc, 4.0);
  EXPECT_EQ(d.used(), 11);
  EXPECT_EQ(reuse.t1, 2.0);
  // The runner has nothing left ahead in the target.
  EXPECT_EQ(memagt.myt(1), 0);
}

TEST_F(Pointn, AfterTheTimeLimitNoEntryPairsAndEtaOmegaPhiDoNotDecay) {
  for (int id : {220, 221, 331}) {
    Scene sc = empty_scene();
    tcasc = agtmod.TLIMIT + 1;
    resonance(1, {0, 50, 0}, 1000, id);
    resonance(2, {0, 60, 0}, 2000);
    runner(3, {0, 70, 0}, 0, 0);
    sc.nmem = 3;
    nint4 = 1;
    int4(1) = 3 * 10000 + 2;
    tij4(1) = 0.5;
    const Found f = sc.search();
    EXPECT_EQ(f.kind, 4) << id;
    EXPECT_EQ(f.s, 2) << id;
  }
  // Nor are pairs listed that would meet after it; before it the same two
  // nucleons are listed and meet.
  for (double t0 : {agtmod.TLIMIT - 0.5, 0.0}) {
    Scene sc = empty_scene();
    tcasc = t0;
    put(1, {0, 50, -1}, {0, 0, 0.5}, 0.94f, 1, 1, 1120);
    put(2, {0, 50, 1}, {0, 0, -0.5}, 0.94f, 0, 1, 1220);
    for (int k = 1; k <= 2; ++k) {
      memagt.myp(k) = memagt.myt(k) = 0;
      memagt.myc(k) = 1;
      memagt.mvcoll(k) = k;
    }
    sc.nmem = 2;
    iaccpt = 1;
    const Found f = sc.search();
    EXPECT_EQ(f.found, t0 > 0 ? 0 : 1);
    EXPECT_EQ(f.kind, t0 > 0 ? 0 : 5);
  }
}

TEST_F(Pointn, APionGetsAnAbsorptionCrossSectionOnlyInAResidueWithProtons) {
  for (double z : {6.0, 1.0}) {
    Scene sc = empty_scene();
    resnuc.Z(2) = z;
    const Found f = into_target_nucleon(sc, 0.3, 0.14f, 1, 0, 120);
    EXPECT_EQ(f.kind, 3);
    if (z > 1.1) EXPECT_GT(f.sigabs, 0.0);
    else EXPECT_EQ(f.sigabs, 0.0);
  }
}

// Entering the struck nucleus a hadron gains the potential of its baryon
// number, a resonance or a strange one too (it climbs out of it when made):
// the nucleon's depth for a baryon, the meson potential for a meson.
TEST_F(Pointn, AnEntryMeetingANucleonGainsThePotentialOfItsKind) {
  struct Case {
    const char* what;
    double mass;
    int q, b, id, life, strange;
  } cases[] = {
      {"proton", 0.94f, 1, 1, 1120, 0, 0},
      {"Delta++", 1.232f, 2, 1, 1111, 1000000, 0},
      {"Lambda", 1.116f, 0, 1, 2130, 0, -1},
      {"pi+", 0.14f, 1, 0, 120, 0, 0},
      {"K+", 0.494f, 1, 0, 130, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene sc = empty_scene();
    const Found f = into_target_nucleon(sc, 0.5, c.mass, c.q, c.b, c.id, c.life, c.strange);
    ASSERT_EQ(f.kind, 3);
    const double gain = c.b == 1 ? holrec.vh(2) : nucagt.VPI;
    EXPECT_GT(gain, 0.0);
    EXPECT_NEAR(f.r1(8), memagt.pme(8, 1) + gain, 1e-12);
    const double p = std::sqrt(f.r1(4) * f.r1(4) + f.r1(5) * f.r1(5) + f.r1(6) * f.r1(6));
    EXPECT_NEAR(p * p, f.r1(8) * (f.r1(8) + 2 * c.mass), 1e-12);
  }
}

TEST_F(Pointn, AParticleStillFormingAlongItsWholePathLosesItsPairingFlag) {
  for (double tau : {100.0, 0.0}) {
    Scene sc = empty_scene();
    sc.a2 = 2;
    nucmot.xnuc(2, 2) = 0;
    xc(2, 2, 3) = 1.0;
    runner(1, {0.1, 0, -1.2}, 0, 1);
    memagt.pme(7, 1) = tau;
    sc.nmem = 1;
    Draws d(many(0.999f));
    const Found f = sc.search();
    EXPECT_EQ(f.found, tau > 0 ? 0 : 1) << tau;
    EXPECT_EQ(memagt.myt(1), tau > 0 ? 0 : 1) << tau;
  }
}

TEST_F(Pointn, ImpactParametersOfEntriesAndOfRecordsAgree) {
  cascade_test::generator_start();
  memagt.clear_used();
  put(1, {0.3, -1.1, 2.0}, {0.2, 0.1, 0.9}, 0.94f, 1, 1, 1120);
  put(2, {-0.4, 0.5, -1.0}, {-0.1, 0.3, -0.4}, 0.14f, 0, 0, 110);
  double b2 = 0;
  b2ij(1, 2, b2);
  PmeRec r1, r2;
  for (int w = 1; w <= 9; ++w) {
    r1(w) = memagt.pme(w, 1);
    r2(w) = memagt.pme(w, 2);
  }
  EXPECT_GT(b2, 0.0);
  EXPECT_NEAR(bim2(r1, r2), b2, 1e-12 * b2);
  // Two particles heading straight at each other have none.
  put(3, {0, 0, -1}, {0, 0, 0.5}, 0.94f, 1, 1, 1120);
  put(4, {0, 0, 1}, {0, 0, -0.2}, 0.94f, 0, 1, 1220);
  b2ij(3, 4, b2);
  EXPECT_NEAR(b2, 0.0, 1e-12);
}

// Nucleus 1 at 0.8 c (gamma 5/3): its nucleon 1.5 fm behind the centre
// stands 0.9 fm behind it in the cascade frame.
TEST_F(Pointn, NucleonsOfAMovingNucleusAreLorentzContracted) {
  empty_scene();
  nucmot.vnuc(3, 1) = 0.8;
  nucmot.xnuc(2, 2) = 0;
  nucmot.xnuc(3, 1) = -2.0;
  nucmot.gamrel = 5.0 / 3.0;
  xc(1, 1, 1) = 0.5;
  xc(1, 1, 3) = -1.5;
  Draws d(many(0.5f));
  PmeRec r1, r2;
  ImeRec i1, i2;
  int i = 0, j = 0;
  double t = 0, b = 0;
  rapid1(1, 1, 1.3, r1, i1, r2, i2, i, j, t, b);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 1);
  EXPECT_NEAR(t, 2.9 / 0.8, 1e-12);
  EXPECT_NEAR(r1(1), 0.5, 1e-12);
  EXPECT_NEAR(r1(3), 0.0, 1e-12);
  EXPECT_NEAR(b, 1.0 / (4.7564f * std::sqrt(25.0 / 9.0 - 1.0)) + 1.3, 1e-12);
}

}  // namespace
