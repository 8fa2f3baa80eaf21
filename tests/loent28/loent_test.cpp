// Low-energy neutron histories: the loop over the stored neutrons, the
// flights with their scoring calls, the cut, the bank and the step record,
// the tallies and the printouts.
#include "loent28/loent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/history.h"
#include "control/particles.h"
#include "gemca/gtrack.h"
#include "ln_fixture.h"
#include "loent28/collision.h"
#include "loent28/rangln.h"
#include "scoring/score_api.h"
#include "scoring/score_recorder.h"

namespace {

using namespace kv;
using lntest::Stored;

struct History : ::testing::Test {
  void SetUp() override {
    lntest::fresh_run();
  }
  void TearDown() override {
    score_recorder_stop();
    beamopts = BeamOpts{};
    APROJ = ZPROJ = 0;
    current_primary = 0;
  }
};

// A medium without data collides with nothing: hydrogen's set holds no row.
void empty_media() {
  lntest::no_data();
  lntest::set_row(1, {});
  lntest::load_media("MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 1\nEND\n");
}

TEST(Loent, ClerlnClearsEveryTally) {
  lntally.spsour(-1) = 1;
  lntally.spleak(kSpecEnergy) = 2;
  lntally.spcut(26) = 3;
  lntally.estim(13, kLnZones) = 4;
  lntally.capt_b10(1) = 5;
  lntally.dose_b10(kLnZones) = 6;
  clerln();
  for (float v : lntally.spsour) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.spleak) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.spcut) EXPECT_EQ(v, 0.0f);
  for (float v : lntally.estim) ASSERT_EQ(v, 0.0f);
  for (double v : lntally.capt_b10) ASSERT_EQ(v, 0.0);
  for (double v : lntally.dose_b10) ASSERT_EQ(v, 0.0);
}

// Without stored neutrons nothing is drawn, scored or tallied; with
// NEUTRLCUT above 14.5 MeV every stored neutron is dropped and counted, and
// nothing is scored or drawn.
TEST_F(History, NoNeutronsAndTheHighCut) {
  empty_media();
  lntest::load_slabs({{0, 10, 1}});
  lntest::store({});
  const RanSave before = lntest::generator();
  neutlo();
  EXPECT_EQ(lntest::generator(), before);
  EXPECT_EQ(score_recorder.nprep + score_recorder.nstep + score_recorder.npoint, 0);
  EXPECT_EQ(lntally.spsour(kSpecWeight), 0.f);

  beamopts.NEUTRLCUT = 15.0f;
  lntest::store({{.z = 1, .e = 14.4f, .w = 1, .zone = 1}, {.z = 2, .e = 1e-8f, .w = 0.5f, .zone = 1},
                 {.z = 3, .e = 2.0f, .w = 1, .zone = 1}});
  neutlo();
  EXPECT_EQ(lntest::generator(), before);
  EXPECT_EQ(score_recorder.nprep + score_recorder.nstep + score_recorder.npoint, 0);
  const auto& cut = lntally.spcut;
  EXPECT_EQ(cut(kSpecWeight), 2.5f);
  EXPECT_FLOAT_EQ(cut(kSpecEnergy), 14.4f + 0.5e-8f + 2.0f);
  EXPECT_EQ(cut(-1), 1.f);
  EXPECT_EQ(cut(26), 0.5f);
  EXPECT_EQ(cut(4), 1.f);  // 2 MeV is in group 4
  EXPECT_EQ(lntally.spsour(kSpecWeight), 2.5f);
  EXPECT_EQ(lntally.estim(3, 1), 2.5f);
  EXPECT_EQ(lntally.spleak(kSpecWeight), 0.f);
}

// A neutron that starts in a zone without material flies to the boundary
// with its energy unchanged: one step prep(1000, start, 1), step(1, 0, E,
// s, s, 0, 0, s); the running time grows by (s / 30000) sqrt(940 / 2E) us,
// 0.0723 us for 1 MeV over 100 cm. A stored neutron outside the geometry
// (zone 0) or in a zone of medium 0 has left it at once: nothing is scored.
TEST_F(History, VacuumFlightTimeWordAndStartsOutside) {
  empty_media();
  lntest::load_slabs({{0, 100, 1000}});
  lntest::store({{.x = 1, .y = 2, .z = 0, .e = 1.0f, .zone = 1, .gen = 3}});
  // Left by the last particle of the primary history: its generation and a
  // carbon ion.
  iwp(5) = 7;
  APROJ = 12;
  ZPROJ = 6;
  current_primary = 5;
  neutlo();
  const ScoreRecorder& r = score_recorder;
  ASSERT_EQ(r.nprep, 1);
  ASSERT_EQ(r.nstep, 1);
  EXPECT_EQ(r.npoint, 0);
  EXPECT_EQ(r.preps(1, 1), 1000);
  EXPECT_EQ(r.preps(2, 1), 1);
  EXPECT_EQ(r.preps(3, 1), 2);
  EXPECT_EQ(r.preps(4, 1), 0);
  EXPECT_EQ(r.preps(5, 1), kNeutron);
  const double s = r.steps(4, 1);
  EXPECT_NEAR(s, 100, 1e-9);
  const double want[8] = {1, 0, 1, s, s, 0, 0, s};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.steps(i, 1), want[i - 1]) << i;
  // The scorers saw the stored neutron's own generation, a neutron's A and
  // Z and the current primary.
  EXPECT_EQ(scr_particle.gen, 3);
  EXPECT_EQ(scr_particle.A, 1);
  EXPECT_EQ(scr_particle.Z, 0);
  EXPECT_EQ(scr_particle.nprim, 5);
  EXPECT_EQ(scr_particle.jpart, kNeutron);
  const auto& n = lnhist.neut;
  EXPECT_EQ(n(kLnE), 1.0f);
  EXPECT_FLOAT_EQ(n(kLnZ), 100.f);
  EXPECT_EQ(n(kLnZone), 2.f);
  EXPECT_NEAR(n(kLnT), 100.0 / 30000.0 * std::sqrt(470.0), 1e-6);
  EXPECT_NEAR(n(kLnT), 0.0723, 1e-4);
  EXPECT_EQ(lnflight.LNSTAT, kLnLeft);
  EXPECT_EQ(lnflight.LNZON, 2);
  EXPECT_EQ(lntally.spleak(kSpecWeight), 1.f);
  EXPECT_EQ(lntally.spleak(5), 1.f);  // 1 MeV is in group 5

  // Zone 0 and a zone of medium 0 (the world around the slab).
  score_recorder_reset(true);
  clerln();
  lntest::store({{.z = -2000, .e = 1.0f, .zone = 0}, {.z = 500, .e = 2.0f, .zone = 2}});
  const RanSave before = lntest::generator();
  neutlo();
  EXPECT_EQ(lntest::generator(), before);
  EXPECT_EQ(score_recorder.nprep + score_recorder.nstep + score_recorder.npoint, 0);
  EXPECT_EQ(lntally.spleak(kSpecWeight), 2.f);
  EXPECT_EQ(lntally.spsour(kSpecWeight), 2.f);
  EXPECT_EQ(lntally.estim(3, 2), 1.f);  // only the one with a zone is tallied in it
}

// Every step of a flight across slabs of water and vacuum is one prep at
// the step's start in its medium and one straight step without loss; the
// steps join end to end along the direction, and their sum is the distance
// to the collision point.
TEST_F(History, EveryStepIsPrepThenStraightStep) {
  lntest::no_data();
  lntest::set_row(1, {0, 0, 0, 0, 20.0f, 0.5f});  // elastic only
  lntest::load_media("MEDIUM 1\nSTATE 2\nRHO 0.05\nNUCLID 1 1\nEND\n");
  lntest::load_slabs({{0, 1, 1}, {1, 2, 1000}, {2, 3, 1}, {3, 4, 1000}, {4, 500, 1}});
  const float ct = 0.6f, sp = 0.8f, cp = 0.6f;
  for (int i = 0; i < 200; ++i) {
    score_recorder_reset(true);
    lntest::current({.ct = ct, .sp = sp, .cp = cp, .e = 2.0f, .zone = 1});
    lnhist.group = ngroup(2.0f);
    int rc = -1;
    rangln(rc);
    ASSERT_EQ(rc, 0);
    const ScoreRecorder& r = score_recorder;
    ASSERT_EQ(r.nprep, r.nstep);
    ASSERT_EQ(r.nprep, lnsteps.nstep);
    const float st = std::sqrt(1.f - ct * ct);
    const double dir[3] = {st * cp, st * sp, ct};
    double pos[3] = {0, 0, 0}, path = 0;
    for (int k = 1; k <= r.nprep; ++k) {
      ASSERT_EQ(r.steps(9, k), k);
      ASSERT_EQ(r.preps(5, k), kNeutron);
      const double s = r.steps(4, k);
      const double want[8] = {1, 0, 2.0f, s, s, 0, 0, s};
      for (int w = 1; w <= 8; ++w) ASSERT_EQ(r.steps(w, k), want[w - 1]);
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(r.preps(2 + c, k), pos[c], 1e-9);
      // Slab k is water for odd k, vacuum for even k.
      ASSERT_EQ(r.preps(1, k), k % 2 == 1 ? 1 : 1000);
      ASSERT_EQ(lnsteps.itepln(3, k), k % 2 == 1 ? 1 : 1000);
      ASSERT_EQ(lnsteps.itepln(4, k), k);
      for (int c = 0; c < 3; ++c) pos[c] += s * dir[c];
      path += s;
    }
    ASSERT_EQ(lnflight.LNSTAT, kLnCollision);
    ASSERT_EQ(lnflight.LNZON, r.nprep);
    ASSERT_EQ(lnflight.LNMED, 1);
    EXPECT_NEAR(lnhist.neut(kLnZ), pos[2], 1e-4);
    EXPECT_NEAR(lnsteps.stepln(10, r.nprep), pos[2], 1e-4);
  }
}

// A flight across more than 500 zone boundaries ends after its 501st step
// with the step-record line; the history ends with LABNOR 1 and the next
// stored neutron runs.
TEST_F(History, MoreThan500StepsEndTheHistory) {
  empty_media();
  std::vector<lntest::Slab> slabs;
  for (int i = 0; i < 505; ++i) slabs.push_back({0.01 * i, 0.01 * (i + 1), 1000});
  lntest::load_slabs(slabs);
  lntest::store({{.z = 0.001f, .e = 1.0f, .zone = 1}, {.z = 0.001f, .ct = -1, .e = 1.0f, .zone = 1}});
  const auto l = lntest::with_log([] { neutlo(); });
  ASSERT_EQ(l.status, -1);
  EXPECT_EQ(lntest::count_lines(l.log, " RANGLN DIAGNOSTIC: STEPLN OVERFILLING.  ISTEP=501, NUMTRE=    17, IXINIT=        4711"), 1);
  EXPECT_EQ(lntest::count_lines(l.log, " NEUTLO DIAGNOSTIC: LABNOR= 1, IXINIT=        4711, NUMTRE=    17"), 1);
  EXPECT_EQ(l.log.size(), 2u);
  // 501 steps of the first neutron, one of the second (backwards out).
  EXPECT_EQ(score_recorder.nstep, 502);
  EXPECT_EQ(lntally.spleak(kSpecWeight), 1.f);
  EXPECT_EQ(lntally.spsour(kSpecWeight), 2.f);
}

// In a fissile medium with three neutrons per fission the bank fills: the
// fission that would overflow it logs the overfilling line, is neither
// tallied nor scored, and the history ends with LABNOR 2.
TEST_F(History, FullBankEndsTheHistory) {
  lntest::no_data();
  lntest::set_row(92, {10.0f, 3.0f, 0, 0, 0, 0});
  lntest::load_media("MEDIUM 1\nSTATE 0\nRHO 19\nNUCLID 92 1\nEND\n");
  lntest::load_sphere(1e4);
  lntest::store({{.e = 2.0f, .zone = 1}});
  const auto l = lntest::with_log([] { neutlo(); });
  ASSERT_EQ(l.status, -1);
  ASSERT_EQ(l.log.size(), 2u);
  EXPECT_EQ(l.log[0], " LOENT DIAGNOSTIC: NEUTRON MEMORY OVERFILLING, NFISN= 3, IXINIT=        4711, NUMTRE=    17");
  EXPECT_EQ(l.log[1], " NEUTLO DIAGNOSTIC: LABNOR= 2, IXINIT=        4711, NUMTRE=    17");
  // Each fission put 3 into the bank and the next neutron came out of it:
  // after 24 fissions 48 wait, and the 25th would make 51.
  EXPECT_EQ(lnhist.nrem, 48);
  EXPECT_EQ(lntally.estim(5, 1), 24.f);
  EXPECT_EQ(score_recorder.npoint, 24);
  EXPECT_EQ(score_recorder.nprep, 25);  // one step per flight in the sphere
}

// The tallies by code, each from a hand-set history state, and the zone
// guard.
TEST_F(History, TalliesByCode) {
  LnHist& h = lnhist;
  lntest::current({.e = 3.0f, .w = 0.5f, .zone = 4});
  lnflight.LNZON = 4;
  histln(8);
  EXPECT_EQ(lntally.spsour(3), 0.5f);  // 3 MeV is in group 3
  EXPECT_EQ(lntally.estim(3, 4), 0.5f);
  EXPECT_EQ(lntally.estim(4, 4), 1.5f);
  histln(5);
  EXPECT_EQ(lntally.estim(6, 4), 0.5f);
  EXPECT_EQ(lntally.estim(7, 4), 1.5f);
  histln(4);
  EXPECT_EQ(lntally.estim(5, 4), 0.5f);
  h.nrem = 2;
  h.remln(kLnE, 1) = 1.0f;
  h.remln(kLnE, 2) = 0.5f;
  lnflight.nsecn = 1;
  histln(6);
  EXPECT_EQ(lntally.estim(8, 4), 0.5f);
  EXPECT_EQ(lntally.estim(9, 4), 0.5f * 2.5f);
  lnflight.nsecn = 2;
  histln(6);
  EXPECT_EQ(lntally.estim(10, 4), 0.5f);
  EXPECT_EQ(lntally.estim(11, 4), 0.5f * 1.5f);
  h.after(kLnE) = 4.0f;
  histln(7);
  EXPECT_EQ(lntally.estim(12, 4), 0.5f);
  EXPECT_EQ(lntally.estim(13, 4), 0.5f);
  histln(2);
  histln(3);
  EXPECT_EQ(lntally.spleak(3), 0.5f);
  EXPECT_EQ(lntally.spleak(kSpecEnergy), 1.5f);
  histln(1);
  EXPECT_EQ(lntally.spcut(kSpecWeight), 0.5f);

  lnflight.LNZON = kLnZones + 1;
  const auto l = lntest::with_log([] { histln(2); });
  EXPECT_EQ(l.status, 70);
  EXPECT_EQ(lntest::count_lines(l.log,
                                "*** Error:  HISTLN DIAGNOSTIC: LNZON TOO MACH, LNZON=5001, IXINIT=        4711, "
                                "NUMTRE=    17"),
            1);
  lnflight.LNZON = 0;
}

// The entry of a history from the current neutron: LABNOR 0 and the running
// time from the start time; a capture ends it.
TEST_F(History, LoentEntryRunsOneHistory) {
  lntest::no_data();
  lntest::set_row(1, {0, 0, 5.0f, 0, 0, 0});  // capture only
  lntest::load_media("MEDIUM 1\nSTATE 2\nRHO 1.0\nNUCLID 1 1\nEND\n");
  lntest::load_sphere(1e4);
  lntest::current({.e = 1e-3f, .zone = 1});
  lnhist.neut(kLnT0) = 2.0f;
  lnhist.neut(kLnT) = 99.0f;
  int labnor = -1;
  loent(labnor);
  EXPECT_EQ(labnor, 0);
  EXPECT_GT(lnhist.neut(kLnT), 2.0f);
  EXPECT_LT(lnhist.neut(kLnT), 3.0f);
  EXPECT_EQ(lntally.estim(6, 1), 1.f);
  ASSERT_EQ(score_recorder.npoint, 1);
  EXPECT_EQ(score_recorder.points(4, 1), 1e-3f);
}

// The printouts nobody calls: the summary of the tallies and the step record.
TEST_F(History, Printouts) {
  empty_media();
  lntest::load_slabs({{0, 1, 1000}, {1, 2, 1000}});
  lntest::store({{.z = 0.5f, .e = 1.0f, .zone = 1}});
  neutlo();
  lntally.capt_b10(2) = 1;
  lntally.dose_b10(2) = 2.5;
  auto l = lntest::with_log([] { strggln(); });
  ASSERT_EQ(l.log.size(), 4u);
  EXPECT_EQ(l.log[0], std::string(20, ' ') + "Array STEPLN(K,J)");
  EXPECT_EQ(l.log[1], std::string(10, ' ') + "Neutron, En<14.5 MeV");
  EXPECT_EQ(l.log[2], "   1   51000   1  1.00000  0.00000  0.50000  0.50000     0.000");
  EXPECT_EQ(l.log[3], "   2   51000   2  1.00000  0.00000  1.00000  1.00000     0.000");

  l = lntest::with_log([] { prinln(); });
  const auto& p = l.log;
  ASSERT_GT(p.size(), 40u);
  EXPECT_EQ(p[1], "          TOTAL OUTPUT OF LOENT TRANSPORT CODE.");
  EXPECT_EQ(p[2], "          STATISTICS IS          1 SOURCE NEUTRONS.");
  EXPECT_EQ(p[4], "             NEUTRONS SPECTRA");
  EXPECT_EQ(p[5], "  NO.    NEUTRONS    OUTGOING    NEUTRONS");
  EXPECT_EQ(p[6], "GROUP      SOURCE    SPECTRUM WITH T<TMIN");
  EXPECT_EQ(p[7], "   -1       0.000       0.000       0.000");
  EXPECT_EQ(p[7 + 1 + 5], "    5       1.000       1.000       0.000");
  EXPECT_EQ(p[35], "    N        1.00        1.00        0.00");
  EXPECT_EQ(p[36], " TSUM  0.1000E+01  0.1000E+01  0.0000E+00");
  EXPECT_EQ(p[38], std::string(45, ' ') + "DISTRIBUTIONS INSIDE TARGET");
  // Zones 1 to 3 (the world is zone 3), then the sums.
  EXPECT_EQ(p[40].substr(0, 33), "    11000         1.0 0.10000E+01");
  EXPECT_EQ(p[41].substr(0, 9), "    21000");
  EXPECT_EQ(p[41].substr(p[41].size() - 24), "         1.0 0.25000E+01");
  EXPECT_EQ(p[42].substr(0, 9), "    3   0");
  EXPECT_EQ(p[43].substr(0, 33), " SUMMA:  " + std::string(9, ' ') + "1.0 0.10000E+01");
  EXPECT_EQ(p[45], " RANDOM GENERATOR STATUS: IXFIRS=" + fmt("(I12)", {IXFIRS}));
  EXPECT_EQ(p[46], std::string(26, ' ') + "LASTIX=" + fmt("(I12)", {ixseed}));
}

}  // namespace
