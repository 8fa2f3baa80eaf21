// The legacy dispatch: which detectors take a step or a point, the score
// value of every scoring type, the differential blocks, the bins each
// detector scores into and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "control/particle_codes.h"
#include "control/projectile.h"
#include "detect/legacy.h"
#include "detect/legacy_geo.h"
#include "detect/legacy_mesh.h"
#include "detect/legacy_response.h"
#include "detect/legacy_score.h"
#include "legacy_steps.h"
#include "scoring/models/response.h"
#include "support/kvtest.h"
#include "transport/direction.h"

using namespace kv;
using legacytest::bin_of;
using legacytest::bins_of;
using legacytest::env;
using legacytest::Grid;
using legacytest::run_step;
using legacytest::set_slots;
using legacytest::Slot;

namespace {

const std::vector<double> kCube = {0, 0, 0, 1, 1, 1};  // one bin of 1 cm^3

class Dispatch : public testing::Test {
 protected:
  void SetUp() override { legacytest::use_env(); }
  void TearDown() override {
    legdet_reset();
    score_env = score_env_default();
    APROJ = 1;
    ZPROJ = 1;
  }
  // A proton step along z inside the cube: 0.6 cm, 10 MeV at the start,
  // 2 MeV lost.
  void proton_step(int jpart = kProton, double a1 = 1) {
    run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, jpart, 10, 2, a1, 3);
  }
};

TEST_F(Dispatch, ScoreValueOfEveryType) {
  const double emid = 9, s = 100 / emid, len = 0.6;
  const double beta = std::sqrt(1 - 1 / std::pow(emid / rmass(kProton) + 1, 2));
  struct Case {
    int type;
    double want;
  };
  const Case cases[] = {
      {1, 2},           {2, len},          {3, 1},          {4, s * len},       {5, 2},
      {6, 2 * s},     {7, s * len},     {8, len * emid},   {9, len * beta}, {11, 3 * len},      {12, 2},
      {13, realanine(emid, kProton) * 2}, {14, 1},         {15, 0},         {16, 4 / len},      {17, 2},
      {18, 0},        {19, 0},          {20, 0},           {21, 2 / emid},  {22, len},          {23, 0},
      {24, kv_niel_wrap(emid, kProton) * len},
  };
  for (const Case& c : cases) {
    set_slots({{"MSH", kCube, {1, 1, 1}, -1, c.type}});
    legdet.det(1)(10) = c.type == 21 ? static_cast<double>(0.1f) : 0.0;
    proton_step();
    EXPECT_NEAR(bin_of(1, 1), c.want, 1e-12 * std::max(1.0, c.want)) << "type " << c.type;
  }
  // An alpha: the energy of the whole particle from the loss per nucleon,
  // and the stopping power at the whole energy.
  set_slots({{"MSH", kCube, {1, 1, 1}, -1, 1}, {"MSH", kCube, {1, 1, 1}, -1, 6}});
  proton_step(kAlpha, 4);
  EXPECT_EQ(bin_of(1, 1), 8);
  EXPECT_NEAR(bin_of(2, 1), 8 * 100 / 36.0, 1e-12);
  EXPECT_EQ(APROJ, 4);
  EXPECT_EQ(ZPROJ, 2);
}

TEST_F(Dispatch, NeutralParticlesAndVacuum) {
  // A gamma (no stopping-table slot): no LET, no charged fluence.
  const int types[] = {4, 6, 7, 21, 22, 23, 2};
  const double want[] = {0, 0, 0, 0, 0, 0.6, 0.6};
  for (int i = 0; i < 7; ++i) {
    set_slots({{"MSH", kCube, {1, 1, 1}, -1, types[i]}});
    proton_step(kGamma);
    EXPECT_NEAR(bin_of(1, 1), want[i], 1e-12) << "type " << types[i];
  }
  // A run in vacuum has no density: no dose, no LET.
  for (const int type : {5, 6}) {
    set_slots({{"MSH", kCube, {1, 1, 1}, -1, type}});
    run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kProton, 10, 2, 1, kNoMaterial);
    EXPECT_EQ(bin_of(1, 1), 0) << type;
  }
  // A neutron steps from the tracking position along the tracking direction.
  set_slots({{"MSH", {0, 0, 0, 2, 1, 1}, {2, 1, 1}, 1, 2}});
  env.pos[0] = 1.5;
  env.pos[1] = 0.5;
  env.pos[2] = 0.5;
  env.dir[0] = -1;
  env.dir[2] = 0;
  prepscr(3, 0.0, 0.0, 0.0, kNeutron);
  scoreline(1, 0, 5, 1, 1, 0, 0, 1);
  EXPECT_EQ(lgstep.xb, 1.5);
  EXPECT_EQ(lgstep.xe, 0.5);
  EXPECT_NEAR(bin_of(1, 1) + bin_of(1, 2), 1, 1e-12);
  EXPECT_NEAR(bin_of(1, 2), 0.5, 1e-12);
  EXPECT_EQ(APROJ, 1);
  EXPECT_EQ(ZPROJ, 0);
  // A detector with a LET axis skips the neutron; a neutron fluence
  // detector after it still counts it.
  set_slots({{"DMSH", {0, 0, 0, 2, 1, 1, 0, 10}, {1, 1, 1}, -1, 2, 10, 2}, {"MSH", {0, 0, 0, 2, 1, 1}, {1, 1, 1}, 1, 2}});
  prepscr(3, 0.0, 0.0, 0.0, kNeutron);
  scoreline(1, 0, 5, 1, 1, 0, 0, 1);
  EXPECT_EQ(bins_of(1), std::vector<double>(10, 0.0));
  EXPECT_NEAR(bin_of(2, 1), 0.5, 1e-12);  // 1 cm over 2 cm^3
}

TEST_F(Dispatch, ParticleFilterThresholdAndPionRule) {
  // A proton depth detector, and a neutron mesh after it.
  set_slots({{"DMSHZ", {0, 0, 0, 1, 1, 1, 0, 1000}, {1, 1, 1}, kProton, 1, 1, 1},
             {"MSH", kCube, {1, 1, 1}, kNeutron, 1}});
  proton_step(kPiPlus);
  EXPECT_EQ(bins_of(1), std::vector<double>{2});  // the pi+ counts as a proton here
  EXPECT_EQ(bins_of(2), std::vector<double>{0});  // but not as a neutron there
  // The depth detector's energy window.
  legdet.det(1)(8) = 5;
  proton_step();
  EXPECT_EQ(bins_of(1), std::vector<double>{2});
  // A heavy ion by Z and A: carbon of any A, carbon-12, and a threshold.
  set_slots({{"MSH", kCube, {1, 1, 1}, kHeavyIon, 1}, {"MSH", kCube, {1, 1, 1}, kHeavyIon, 1},
             {"MSH", kCube, {1, 1, 1}, -1, 1}});
  legdet.idet(1)(6) = 6;
  legdet.idet(1)(7) = -1;
  legdet.idet(2)(6) = 6;
  legdet.idet(2)(7) = 12;
  legdet.det(3)(10) = 20;
  ZPROJ = 6;
  APROJ = 11;
  proton_step(kHeavyIon, 11);
  EXPECT_EQ(bin_of(1, 1), 22);
  EXPECT_EQ(bin_of(2, 1), 0);
  EXPECT_EQ(bin_of(3, 1), 0);  // 10 MeV per nucleon at the start, below 20
  // PET counts the positron emitter where it stops.
  set_slots({{"MSH", kCube, {1, 1, 1}, -1, 15}});
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kHeavyIon, 5, 2, 11, 3);
  EXPECT_EQ(bin_of(1, 1), 0);
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kHeavyIon, 2, 2, 11, 3);
  EXPECT_EQ(bin_of(1, 1), 1);
}

TEST_F(Dispatch, DifferentialBlocks) {
  // Energy axes 0-100 MeV in 100 bins: a pi- at 50 MeV is put at 7.49 MeV
  // by both, the second not scaled again.
  set_slots({{"DMSH", {0, 0, 0, 1, 1, 1, 0, 100}, {1, 1, 1}, -1, 1, 100, 1},
             {"DMSH", {0, 0, 0, 1, 1, 1, 0, 100}, {1, 1, 1}, -1, 1, 100, 1}});
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kPiMinus, 51, 2);
  for (int s = 1; s <= 2; ++s) {
    const auto b = bins_of(s);
    EXPECT_EQ(b[7], 2) << s;
    EXPECT_EQ(std::accumulate(b.begin(), b.end(), 0.0), 2) << s;
  }
  // The upper limit is off the axis; the next detector keeps its own bins.
  set_slots({{"DMSH", {0, 0, 0, 1, 1, 1, 0, 100}, {1, 1, 1}, -1, 1, 10, 1},
             {"MSH", kCube, {1, 1, 1}, -1, 1}});
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kProton, 101, 2);
  EXPECT_EQ(bins_of(1), std::vector<double>(10, 0.0));
  EXPECT_EQ(bins_of(2), std::vector<double>{2});
  // A logarithmic axis 1-1000 MeV in 3 bins, and the upper limit on it.
  set_slots({{"DMSH", {0, 0, 0, 1, 1, 1, 1, 1000}, {1, 1, 1}, -1, 1, -3, 1}});
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kProton, 51, 2);
  EXPECT_EQ(bins_of(1), (std::vector<double>{0, 2, 0}));
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kProton, 1001, 2);
  EXPECT_EQ(bins_of(1), (std::vector<double>{0, 2, 0}));
  // LET axis 0-10 MeV/cm: S(50) = 2 MeV cm^2/g at 1 g/cm^3.
  set_slots({{"DMSH", {0, 0, 0, 1, 1, 1, 0, 10}, {1, 1, 1}, -1, 1, 10, 2}});
  run_step({0.5, 0.5, 0.2}, {0.5, 0.5, 0.8}, kProton, 51, 2);
  EXPECT_EQ(bins_of(1)[2], 2);
  // Angle axis 0-pi in 2 bins against a reference along z: a step at 120
  // degrees from it.
  // (The reference is words 4-6, here the mesh's upper corner.)
  set_slots({{"DMSH", {-1, -1, 0, 0, 0, 1, 0, std::numbers::pi}, {1, 1, 1}, -1, 1, 2, 3}});
  const double c = std::cos(2 * std::numbers::pi / 3), s = std::sin(2 * std::numbers::pi / 3);
  run_step({-0.5, -0.5, 0.9}, {-0.5 + 0.5 * s, -0.5, 0.9 + 0.5 * c}, kProton, 10, 2);
  EXPECT_EQ(bins_of(1), (std::vector<double>{0, 2}));
  // An axis word nothing knows.
  set_slots({{"DMSH", {0, 0, 0, 1, 1, 1, 0, 10}, {1, 1, 1}, -1, 1, 10, 4}});
  const auto r = kvtest::capture_stdout([&] { proton_step(); });
  EXPECT_EQ(r.status, 70);
  EXPECT_NE(r.out.find("*** Error: Differential bin type            4  unsupported"), std::string::npos) << r.out;
}

TEST_F(Dispatch, SlotsWithoutBinsKeepTheOffsetsOfLaterSlots) {
  set_slots({{"GEOMAP", kCube, {2, 2, 2}, -1, 18},
             {"TRACE", {}, {1000, 1001, 0}, -1, 0},
             {"PLANE", {0, 0, 0.5, 0, 0, 1}, {1, 1, 1}, -1, 3},
             {"MSH", {0, 0, 0, 1, 1, 1}, {1, 1, 2}, -1, 1}});
  EXPECT_EQ(legdet.binsize, 3);
  proton_step();
  EXPECT_EQ(bins_of(3), std::vector<double>{1});
  EXPECT_NEAR(bin_of(4, 1), 1, 1e-12);
  EXPECT_NEAR(bin_of(4, 2), 1, 1e-12);
  scorepoint(0.5, 0.5, 0.25, 4, kProton, 1);
  EXPECT_EQ(bins_of(3), std::vector<double>{1});
  EXPECT_NEAR(bin_of(4, 1), 5, 1e-12);
  EXPECT_NEAR(bin_of(4, 2), 1, 1e-12);
  EXPECT_EQ(legdet.bin(1), 1);
}

TEST_F(Dispatch, Points) {
  // A point's energy in ENERGY; in DOSE over the density and the bin's
  // volume (and the zone's density); DLET spends the energy in slices.
  set_slots({{"MSH", {0, 0, 0, 2, 2, 2}, {1, 1, 1}, -1, 6},
             {"MSH", {0, 0, 0, 2, 2, 2}, {1, 1, 1}, -1, 1},
             {"MSH", {0, 0, 0, 2, 2, 2}, {1, 1, 1}, -1, 5},
             {"ZONE", {1}, {2, 1, 1}, -1, 5},
             {"DMSH", {0, 0, 0, 2, 2, 2, 0, 100}, {1, 1, 1}, -1, 1, 1, 1}});
  env.rho = 2;
  const auto none = kvtest::capture_stdout([] { scorepoint(1, 1, 1, 16, kProton, 1); });
  EXPECT_EQ(legdet.bin(2), 0);  // no run of steps yet: nothing
  prepscr(3, 0.0, 0.0, 0.0, kAlpha);
  scorepoint(1, 1, 1, 16, kProton, 1);
  EXPECT_GT(bin_of(1, 1), 0);
  EXPECT_EQ(env.mdedx_jpart, kAlpha);  // the stopping power of the run's particle
  EXPECT_EQ(bin_of(2, 1), 16);
  EXPECT_EQ(bin_of(3, 1), 1);
  EXPECT_EQ(bins_of(4), (std::vector<double>{8, 0}));
  EXPECT_EQ(bins_of(5), std::vector<double>{0});  // points carry no axis
  // Outside the mesh, and in vacuum: no dose.
  scorepoint(1, 1, 5, 16, kProton, 1);
  scorepoint(1, 1, 1, 16, kProton, 9);
  EXPECT_EQ(bin_of(3, 1), 1);
  EXPECT_EQ(bin_of(2, 1), 32);
  // A threshold counts in the energy of the whole particle.
  set_slots({{"MSH", {0, 0, 0, 2, 2, 2}, {1, 1, 1}, -1, 1}});
  legdet.det(1)(10) = 1;
  APROJ = 4;
  scorepoint(1, 1, 1, 3, kAlpha, 1);
  scorepoint(1, 1, 1, 6, kAlpha, 1);
  EXPECT_EQ(bin_of(1, 1), 2);
}

TEST_F(Dispatch, Stops) {
  struct Case {
    const char* what;
    Slot slot;
    bool point;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"type 25", {"MSH", kCube, {1, 1, 1}, -1, 25}, false, 70, "SCORELINE(): Score type unsupported."},
      {"keyword", {"BOX", kCube, {1, 1, 1}, -1, 1}, false, 70,
       "UNKNOWN DETECTOR GEOMETRY BOX IN DETECTOR            1  STOPPING           1"},
      {"point keyword", {"MSHZ", kCube, {1, 1, 1}, -1, 1}, true, 70, "UNKNOWN DETECTOR GEOMETRY. STOPPING"},
  };
  for (const Case& c : cases) {
    set_slots({c.slot});
    const auto r = kvtest::capture_stdout([&] {
      proton_step();
      if (c.point) scorepoint(0.5, 0.5, 0.5, 1, kProton, 1);
    });
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
  }
  // Two TRACE detectors.
  set_slots({{"TRACE", {}, {1, 2, 0}, -1, 0}, {"TRACE", {}, {1, 2, 0}, -1, 0}});
  const auto t = kvtest::capture_stdout([&] { proton_step(); });
  EXPECT_EQ(t.status, 78);
  EXPECT_NE(t.out.find("no more than one TRACE detector allowed."), std::string::npos) << t.out;
  // A store smaller than the detectors' bins.
  set_slots({{"MSH", kCube, {1, 1, 1}, -1, 1}});
  legdet.binsize = 0;
  const auto m = kvtest::capture_stdout([&] { proton_step(); });
  EXPECT_EQ(m.status, 70);
  EXPECT_NE(m.out.find("Scoring array larger than memory allocated."), std::string::npos) << m.out;
}

TEST_F(Dispatch, SlotsOnOneMeshAddWhatTheirMeshScorerAdds) {
  // Slots on one mesh share the pieces of each step: two on a small mesh
  // beside one on another, and, in turns, two on each of two meshes too fine
  // to keep their pieces apart. Every slot holds exactly what the mesh
  // scorer adds for it alone, also for steps that miss the meshes.
  const std::vector<double> box = {0, 0, 0, 2, 2, 2};
  const std::vector<Slot> slots = {{"MSH", box, {3, 2, 4}, -1, 1},
                                   {"MSH", box, {3, 2, 4}, -1, 2},
                                   {"MSH", {0, 0, 0, 2, 2, 1.5}, {3, 2, 4}, -1, 3},
                                   {"MSH", box, {1, 1, 1500}, -1, 1},
                                   {"MSH", box, {1, 2, 1500}, -1, 2},
                                   {"MSH", box, {1, 1, 1500}, -1, 3},
                                   {"MSH", box, {1, 2, 1500}, -1, 1}};
  set_slots(slots);
  std::vector<Grid> own;
  for (const Slot& s : slots) own.emplace_back(s.det, s.n[0], s.n[1], s.n[2]);
  const std::vector<std::vector<double>> steps = {{0.1, 0.3, 0.05, 1.9, 1.2, 1.95}, {0.5, 0.5, 0.5, 0.6, 0.5, 0.52},
                                                  {3, 3, 3, 4, 4, 4}, {1.9, 1.9, 1.9, 0.1, 0.2, 0.3},
                                                  {-1, 1, 1, 3, 1.1, 0.9}, {0.7, 0.7, 1.2, 0.7, 0.7, 1.7}};
  for (const auto& p : steps) {
    run_step({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, kProton, 10, 2);
    const double dx = p[3] - p[0], dy = p[4] - p[1], dz = p[5] - p[2];
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);  // the step's length as run_step gives it
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const int type = legdet.idet(static_cast<int>(i) + 1)(5);
      const double value = type == 1 ? 2 : type == 2 ? len : 1;
      mshscrline(own[i].det, own[i].idet, own[i].bins(), value, type == 3 ? 1 : 0, type == 2 ? 1 : 0);
    }
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_GT(own[i].sum(), 0) << "slot " << i + 1;
    EXPECT_EQ(bins_of(static_cast<int>(i) + 1), own[i].v) << "slot " << i + 1;
  }
}

}  // namespace
