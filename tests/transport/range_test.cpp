// Flights through slabs of water read from geo.dat and mat.dat texts.
#include "transport/range.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flight_fixture.h"
#include "gemca/geo_cards.h"
#include "gemca/gtrack.h"
#include "main/beamdat.h"
#include "main/cutoff.h"
#include "main/parlev.h"
#include "microdhi/crosec.h"
#include "microdhi/matdat.h"
#include "microdhi/medcom.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"
#include "scoring/score_recorder.h"
#include "support/kvtest.h"
#include "transport/direction.h"
#include "transport/partree.h"

namespace {

using namespace kv;
using flighttest::End;
using flighttest::fly;

// Slabs along z, each filling -50 < x, y < 50 between its faces, with their
// media; around them a world box of medium 0 (zone n + 1).
struct Slab {
  double z0, z1;
  int medium;
};
void load_slabs(const std::vector<Slab>& slabs) {
  using namespace geocards;
  std::string t = title();
  for (const Slab& s : slabs) t += body("RPP", {-50, 50, -50, 50, s.z0, s.z1});
  t += body("RPP", {-200, 200, -200, 200, -200, 200}) + end_bodies();
  std::vector<std::pair<const char*, int>> world = {{"  ", static_cast<int>(slabs.size()) + 1}};
  std::vector<int> media;
  for (std::size_t i = 0; i < slabs.size(); ++i) {
    t += zone("SLB", {{"  ", static_cast<int>(i) + 1}});
    world.push_back({"  ", -static_cast<int>(i + 1)});
    media.push_back(slabs[i].medium);
  }
  // The world zone's card lists the world body and every slab negated.
  std::vector<kv::FVal> items = {"WLD", 0};
  for (const auto& [op, b] : world) {
    items.emplace_back(op);
    items.emplace_back(b);
  }
  t += kv::fmt("(2X,A3,I5,9(A2,I5))", items) + "\n" + end_zones();
  media.push_back(0);
  t += geocards::media(media);
  load_ok(t);
}

double table_range(int slot, double t) {
  return fquint(t, stptab.tr.data(), &stptab.ranmac(1, slot, 1), kNTr);
}
double table_energy(int slot, double r) {
  return fquint(r, &stptab.ranmac(1, slot, 1), stptab.tr.data(), kNTr);
}

struct Flight : ::testing::Test {
  static void SetUpTestSuite() {
    APROJ = 1;
    ZPROJ = 1;
    flighttest::load_media("MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 2\nNUCLID 8 1\nEND\n", true);
  }
  void SetUp() override {
    beamopts = BeamOpts{};
    beamopts.STRAGG = 0;
    beamopts.MSCAT = 0;
    beamopts.NUCRE = 0;
    beamopts.EMTRANS = 0;
    rangerun = RangeRun{};
    kvtest::capture_stdout([] { cutoff(); });
    init_ran(88824798);
    score_recorder_reset(false);
  }
  void TearDown() override { score_recorder_stop(); }
};

// Without straggling and scattering a proton stops at R(T) - R(ECUT), leaves
// a thinner slab with the table energy of its residual range, and crosses a
// gap without material without loss; the scored energies and the energy it
// leaves with add up to its initial energy.
TEST_F(Flight, ContinuousSlowingDownThroughSlabs) {
  const double r150 = table_range(1, 150), rcut = table_range(1, 0.025);
  struct Case {
    std::vector<Slab> slabs;
    int kstate, istep, zone;
    double z, e;
  } cases[] = {
      {{{0, 30, 1}}, 4, 1, 1, r150, 0.025},  // the walk goes the whole residual range
      {{{0, 10, 1}}, 3, 1, 2, 10, table_energy(1, r150 - 10)},
      {{{0, 4, 1}, {4, 10, 1000}, {10, 16, 1}}, 3, 3, 4, 16, table_energy(1, r150 - 10)},
  };
  for (const Case& c : cases) {
    load_slabs(c.slabs);
    score_recorder_reset(false);
    const End e = fly(2, 150, 1, 0.0);
    EXPECT_EQ(e.kstate, c.kstate);
    EXPECT_EQ(e.istep, c.istep);
    EXPECT_EQ(e.zone, c.zone);
    EXPECT_NEAR(e.z, c.z, 1e-5 * c.z);
    EXPECT_EQ(e.x, 0.0);
    EXPECT_FLOAT_EQ(e.ct, 1.f);
    EXPECT_NEAR(e.e, c.e, 1e-5 * c.e);
    EXPECT_EQ(e.restart, 0);
    EXPECT_NEAR(score_recorder.edep + (e.kstate == 3 ? e.e : 0.0), 150.0, 1e-4);
    EXPECT_EQ(score_recorder.nprep, c.istep);
    if (e.kstate == 4) {
      EXPECT_NEAR(e.z, r150 - rcut, 1e-3 * (r150 - rcut));
    }
  }
  // The step record: the start point, then one line per step.
  auto& s = treectl.stepr;
  EXPECT_EQ(s(2, 1), 3);
  EXPECT_EQ(s(3, 1), 1);
  EXPECT_EQ(s(9, 1), 150);
  EXPECT_EQ(s(1, 3), 2);
  EXPECT_EQ(s(2, 3), 1000);
  EXPECT_EQ(s(3, 3), 2);
  EXPECT_NEAR(s(4, 3), 6, 1e-9);
  EXPECT_EQ(s(9, 3), s(9, 2));  // no loss in the gap
  EXPECT_NEAR(s(8, 4), 16, 1e-9);
  EXPECT_EQ(s(1, 5), 0);
}

// With straggling the stopping depths spread by about 1.1 % of the range;
// scattering adds a lateral spread of a few millimetres at the end of the
// range and brings the mean depth a little closer.
TEST_F(Flight, StragglingAndScatteringSpreadTheStops) {
  load_slabs({{0, 30, 1}});
  const double r0 = table_range(1, 150) - table_range(1, 0.025);
  for (int mscat : {0, 1}) {
    beamopts.STRAGG = 1;
    beamopts.MSCAT = mscat;
    const int n = 600;
    double z1 = 0, z2 = 0, x2 = 0;
    for (int k = 0; k < n; ++k) {
      score_recorder_reset(false);
      const End e = fly(2, 150, 1, 0.0);
      ASSERT_EQ(e.kstate, 4);
      ASSERT_NEAR(score_recorder.edep, 150.0, 1e-6);  // energy balance per history
      z1 += e.z;
      z2 += e.z * e.z;
      x2 += e.x * e.x + e.y * e.y;
    }
    const double mean = z1 / n, sd = std::sqrt(z2 / n - mean * mean);
    const double lat = std::sqrt(x2 / (2 * n));
    SCOPED_TRACE(mscat);
    EXPECT_NEAR(sd / r0, 0.011, 0.002);
    EXPECT_NEAR(mean / r0, 1.0, 0.002);
    if (mscat == 0) {
      EXPECT_EQ(lat, 0.0);
    } else {
      EXPECT_GT(lat, 0.25);
      EXPECT_LT(lat, 0.6);
    }
  }
}

// A proton whose tables stop it just short of the far face can still reach
// it with straggling: it then stands on that face when it leaves.
TEST_F(Flight, ProtonsLeavingThroughTheFarFaceStandOnIt) {
  const double r0 = table_range(1, 100) - table_range(1, 0.025);
  const double face = std::round(r0 * 1.001 * 1e4) / 1e4;  // as geo.dat holds it
  load_slabs({{0, face, 1}});
  beamopts.STRAGG = 1;
  beamopts.MSCAT = 1;
  int left = 0;
  for (int k = 0; k < 400; ++k) {
    score_recorder_reset(false);
    const End e = fly(2, 100, 1, 0.0);
    if (e.kstate == 3) {
      ++left;
      EXPECT_EQ(e.zone, 2);
      EXPECT_NEAR(e.z, face, 1e-5);
      EXPECT_NEAR(score_recorder.edep + e.e, 100.0, 1e-4);
    } else {
      ASSERT_EQ(e.kstate, 4);
    }
  }
  EXPECT_GT(left, 40);
  EXPECT_LT(left, 360);
}

// Protons that enter a slab at a grazing angle: scattering turns some of
// them back out through the face they stand on. Those leave there; none flies
// on through the vacuum as if it were still in the slab.
TEST_F(Flight, GrazingProtonsTurnedBackLeaveThroughTheEntryFace) {
  load_slabs({{0, 30, 1}});
  beamopts.STRAGG = 1;
  beamopts.MSCAT = 1;
  int back = 0;
  for (int k = 0; k < 200; ++k) {
    const End e = fly(2, 150, 1, 0.0, 0.0, 0.005f);
    SCOPED_TRACE(k);
    ASSERT_EQ(e.restart, 0);
    if (e.zone == 1) {
      ASSERT_GE(e.z, 0.0);
      ASSERT_LE(e.z, 30.0);
    } else {
      ASSERT_EQ(e.kstate, 3);
      ASSERT_EQ(e.zone, 2);
      if (e.z < 1e-3) ++back;
    }
  }
  EXPECT_GT(back, 10);
}

// Neutrons cross a slab without collision with probability exp(-Sigma x);
// with NUCRE 0 none collides. A collision point lies inside the slab.
TEST_F(Flight, NeutronsSurviveASlabExponentially) {
  load_slabs({{0, 20, 1}});
  const float sigma = macros(1, 100.f, 1);
  ASSERT_GT(sigma, 0.f);
  beamopts.NUCRE = 1;
  const int n = 20000;
  int passed = 0;
  for (int k = 0; k < n; ++k) {
    const End e = fly(1, 100, 1, 0.0);
    if (e.kstate == 3) {
      ++passed;
      ASSERT_NEAR(e.z, 20, 1e-5);
      ASSERT_EQ(e.istep, 1);
    } else {
      ASSERT_EQ(e.kstate, 0);
      ASSERT_GE(e.z, 0.0);
      ASSERT_LE(e.z, 20.0);
      ASSERT_FLOAT_EQ(e.e, 100.f);
    }
  }
  const double p = std::exp(-20.0 * sigma);
  EXPECT_NEAR(static_cast<double>(passed) / n, p, 4 * std::sqrt(p * (1 - p) / n));
  beamopts.NUCRE = 0;
  for (int k = 0; k < 100; ++k) ASSERT_EQ(fly(1, 100, 1, 0.0).kstate, 3);
}

// A proton reaches a collision point before it stops with probability
// 1 - exp(-O(T)), O the optical depth down to the cut-off.
TEST_F(Flight, ChargedCollisionsFollowTheOpticalDepth) {
  load_slabs({{0, 30, 1}});
  beamopts.NUCRE = 1;
  const double o = fquint(150, stptab.tr.data(), &stptab.optmac(1, 1, 1), kNTr) -
                   fquint(0.025, stptab.tr.data(), &stptab.optmac(1, 1, 1), kNTr);
  ASSERT_GT(o, 0.05);
  const int n = 4000;
  int hit = 0;
  for (int k = 0; k < n; ++k) {
    const End e = fly(2, 150, 1, 0.0);
    if (e.kstate == 0) {
      ++hit;
      ASSERT_GT(e.e, 0.025f);
      ASSERT_LT(e.e, 150.f);
    } else {
      ASSERT_EQ(e.kstate, 4);
    }
  }
  const double p = 1 - std::exp(-o);
  EXPECT_NEAR(static_cast<double>(hit) / n, p, 4 * std::sqrt(p * (1 - p) / n));
}

// One table step of a proton, also far above the tables' top (2000 MeV):
// a step to the boundary ends at the energy whose range is R(T) - SPRIM and
// uses the optical depth of that path; a collision lies within the step,
// nearer the more of the step's optical depth is left to go.
TEST_F(Flight, TableStepsStayConsistentAboveTheTables) {
  load_slabs({{0, 1000, 1}});
  ASSERT_EQ(geocards::start(0, 0, 1, 0, 0, 1), 1);
  const double* ran = &stptab.ranmac(1, 1, 1);
  const double* opt = &stptab.optmac(1, 1, 1);
  auto R = [&](double t) { return fquint(t, stptab.tr.data(), ran, kNTr); };
  auto O = [&](double t) { return fquint(t, stptab.tr.data(), opt, kNTr); };
  const float tcut = 0.025f;
  for (const double t : {150.0, 1900.0, 2000.0, 5000.0, 10000.0}) {
    for (const double sprim : {1.0, 30.0, 1e4}) {
      SCOPED_TRACE(testing::Message() << t << " MeV over " << sprim << " cm");
      const bool stops = R(t) - R(tcut) <= sprim;
      const double path = stops ? R(t) - R(tcut) : sprim;
      float optrem = 1000.f;
      double tout, r;
      int ks;
      passz(optrem, 2, t, tcut, 1, sprim, tout, r, ks);
      ASSERT_EQ(ks, stops ? 4 : 3);
      EXPECT_EQ(r, path);
      EXPECT_NEAR(R(t) - R(tout), path, 1e-6 * R(t));
      const double depth = O(t) - O(tout);
      if (!stops) { EXPECT_NEAR(1000.0 - optrem, depth, 2e-4); }
      if (!stops && sprim < 0.05 * R(t)) {
        // Over a short step the loss and the depth follow the local slopes.
        const double dr = R(t) - R(0.99 * t);
        EXPECT_NEAR(t - tout, sprim * 0.01 * t / dr, 0.1 * (t - tout));
        EXPECT_NEAR(depth, sprim * (O(t) - O(0.99 * t)) / dr, 0.1 * depth);
      }
      double last = 0;
      for (const double f : {1e-6, 0.01, 0.5, 0.9, 0.999999}) {
        optrem = static_cast<float>(f * depth);
        passz(optrem, 2, t, tcut, 1, sprim, tout, r, ks);
        ASSERT_EQ(ks, 0) << f;
        EXPECT_GE(r, last) << f;
        EXPECT_LE(r, path) << f;
        if (depth > 1e-3) { EXPECT_NEAR(O(t) - O(tout), f * depth, 1e-4 * depth) << f; }
        last = r;
      }
    }
  }
}

// Particles at or below their cut-off end where they start, with one step
// line of length 0; the state follows the type; a pi0 decays at once.
TEST_F(Flight, CutOffAndImmediateEnds) {
  load_slabs({{0, 30, 1}});
  tminus(21) = 1.f;  // a user cut-off above the default
  struct Case {
    int jpart;
    double t;
    int kstate;
  } cases[] = {{2, 0.02, 4}, {3, 0.025, 2}, {7, 0.01, 2}, {8, 0.01, 2}, {4, 0.01, 6}, {9, 0.01, 6},
               {15, 0.01, 6}, {16, 0.02, 6}, {21, 0.5, 7}, {5, 500, 5}};
  for (const Case& c : cases) {
    const End e = fly(c.jpart, c.t, 1, 5.0, 1.5, 0.6f);
    SCOPED_TRACE(c.jpart);
    EXPECT_EQ(e.kstate, c.kstate);
    EXPECT_EQ(e.istep, 1);
    EXPECT_EQ(e.zone, 1);
    EXPECT_EQ(e.z, 5.0f);
    EXPECT_EQ(e.x, 1.5f);
    EXPECT_EQ(e.ct, 0.6f);
    EXPECT_FLOAT_EQ(e.e, c.t);
    EXPECT_EQ(treectl.stepr(1, 2), 1);
    EXPECT_EQ(treectl.stepr(4, 2), 0);
    EXPECT_EQ(treectl.stepr(5, 2), c.jpart);
    EXPECT_EQ(treectl.stepr(1, 3), 0);
    // The end line is the start line apart from its mark and state.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(tree(i, 3), tree(i, 2)) << i;
  }
  EXPECT_EQ(score_recorder.nstep, 0);
}

// Types that are not transported end the run; so does a photon without
// EMTRANS. With EMTRANS a photon flies straight out, scored with A = 0.
TEST_F(Flight, PhotonsAndTypesNotTransported) {
  load_slabs({{0, 30, 1}});
  for (int j : {12, 13, 14, 17, 20}) {
    const auto c = kvtest::capture_stdout([&] { fly(j, 10, 1); });
    EXPECT_EQ(c.status, 70) << j;
    EXPECT_NE(c.out.find(fmt("(' RANGE DIAGNOSTIC: ABNORMAL JPART=',I3,'  IN NTREE=',I6)", {j, 7})),
              std::string::npos)
        << c.out;
  }
  beamopts.EMTRANS = 1;
  score_recorder_reset(true);
  End e{};
  auto c = kvtest::capture_stdout([&] { e = fly(12, 10, 1, 1.0); });
  EXPECT_NE(c.out.find("Experimental photon transport enabled."), std::string::npos);
  EXPECT_NE(c.out.find("This is under development."), std::string::npos);
  EXPECT_EQ(e.kstate, 3);
  EXPECT_NEAR(e.z, 30, 1e-5);
  EXPECT_FLOAT_EQ(e.e, 10.f);
  EXPECT_EQ(score_recorder.steps(1, 1), 0.0);
  EXPECT_NEAR(score_recorder.steps(4, 1), 29, 1e-9);
  c = kvtest::capture_stdout([&] { fly(12, 10, 1, 1.0); });
  EXPECT_EQ(c.out.find("Experimental"), std::string::npos);
}

// A particle in an undefined zone is discarded with a warning; the 102nd of
// a run ends it with status 78.
TEST_F(Flight, ParticlesInUndefinedZones) {
  load_slabs({{0, 30, 1}});
  rangerun.nlost = 100;
  End e{};
  auto c = kvtest::capture_stdout([&] { e = fly(2, 100, 0, 2.5, -1.25); });
  EXPECT_EQ(c.status, -1);
  EXPECT_NE(c.out.find("Discarding particle in undefined zone, at x,y,z = (    -1.250,      0.000,      2.500)"),
            std::string::npos)
      << c.out;
  EXPECT_EQ(e.kstate, 3);
  EXPECT_EQ(e.istep, 0);
  EXPECT_EQ(e.e, 0.f);
  EXPECT_EQ(e.z, 2.5f);
  EXPECT_EQ(rangerun.nlost, 101);
  c = kvtest::capture_stdout([&] { fly(2, 100, 0, 2.5, -1.25); });
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("Too many particles lost in undefined zones. Check your geometry. Last particle seen at "
                       "x,y,z = (    -1.250,      0.000,      2.500)"),
            std::string::npos)
      << c.out;
  // A zone of medium 0: the flight ends at once as having left.
  e = fly(2, 100, 2, -100.0);
  EXPECT_EQ(e.kstate, 3);
  EXPECT_EQ(e.istep, 0);
  EXPECT_EQ(e.e, 0.f);
}

// The heavy-ion slot is built for the ion of every flight: a C-11 after a
// C-12 goes 11/12 of the C-12 range at the same energy per nucleon.
TEST_F(Flight, HeavyIonTablesFollowTheIonOfTheFlight) {
  load_slabs({{0, 40, 1}});
  auto ion_range = [](double t) { return fquint(t, stptab.tr.data(), &iontab.ranion(1, 6, 1), kNTr); };
  const double r12 = ion_range(200);
  End e = fly(25, 200, 1, 0.0, 0.0, 1.f, 12, 6);
  EXPECT_EQ(e.kstate, 4);
  EXPECT_NEAR(e.z, r12, 1e-5 * r12);
  EXPECT_NEAR(score_recorder.edep, 12 * 200.0, 1e-3);
  e = fly(25, 200, 1, 0.0, 0.0, 1.f, 11, 6);
  EXPECT_NEAR(e.z, r12 * 11 / 12, 1e-5 * r12);
  EXPECT_EQ(APROJ, 11.f);
  EXPECT_EQ(ZPROJ, 6.f);
}

// A short-lived neutral kaon decays where its decay length ends: the mean
// path is p/m times c tau; a long-lived one leaves.
TEST_F(Flight, ShortLivedKaonsDecayAtTheirDecayLength) {
  load_slabs({{-150, 150, 1}});
  const double t = 500;
  const double mean = std::sqrt((990 + t) * t) / 495 * 2.6769;
  const int n = 4000;
  double sum = 0;
  int shortl = 0;
  for (int k = 0; k < n; ++k) {
    const End e = fly(10, t, 1, 0.0);
    const int l = treectl.LINE2 + 1;
    if (tree(11, l) == 1.f) {
      ++shortl;
      ASSERT_EQ(e.kstate, 5);
      ASSERT_NEAR(treectl.stepr(4, 2), e.z, 1e-4);
      sum += e.z;
    } else {
      ASSERT_EQ(tree(10, l), 1.f);
      ASSERT_EQ(e.kstate, 3);
    }
  }
  EXPECT_NEAR(static_cast<double>(shortl) / n, 0.5, 0.03);
  EXPECT_NEAR(sum / shortl / mean, 1.0, 0.05);
}

TEST(Pass, NeutralStepEdgeCases) {
  beamopts = BeamOpts{};
  const auto saved = std::make_unique<SigTab>(sigtab);
  // No cross section: never a collision, optical depth unchanged even at 0.
  medcom.NUMMED = 1;
  float optrem = 0.f;
  double tout, r;
  int ks;
  const double sprim = 3;
  sigtab.sigmac.fill(0.f);
  passn(optrem, 1, 50.0, 1, sprim, tout, r, ks);
  EXPECT_EQ(ks, 3);
  EXPECT_EQ(r, 3.0);
  EXPECT_EQ(optrem, 0.f);
  EXPECT_EQ(tout, 50.0);
  // Medium 1000 and 0: straight to the boundary.
  for (int med : {0, 1000}) {
    optrem = 2.f;
    passn(optrem, 1, 50.0, med, sprim, tout, r, ks);
    EXPECT_EQ(ks, 3);
    EXPECT_EQ(optrem, 2.f);
  }
  // A tie between the collision and the boundary goes to the collision.
  for (int i = 1; i <= kNEnet; ++i) sigtab.sigmac(i, 1, 1) = 0.5f;
  optrem = 1.5f;
  passn(optrem, 1, 50.0, 1, sprim, tout, r, ks);
  EXPECT_EQ(ks, 0);
  EXPECT_EQ(r, 3.0);
  EXPECT_EQ(optrem, 1.5f);
  optrem = 2.f;
  passn(optrem, 1, 50.0, 1, sprim, tout, r, ks);
  EXPECT_EQ(ks, 3);
  EXPECT_FLOAT_EQ(optrem, 0.5f);
  sigtab = *saved;
}

}  // namespace
