// Step and point scoring: quantities, bins, filters, differential axes.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "score_fixture.h"
#include "scoring/models/response.h"
#include "scoring/models/quench/alanine.h"
#include "scoring/score_engine.h"
#include "scoring/score_transform.h"

using namespace kv;
using scoretest::proton;
using scoretest::step;

namespace {

constexpr double kGy = 1.602176634e-10;

// Stopping power 10 MeV cm^2/g and range E/10 cm for everything.
void fake_media() {
  score_env.mdedx = [](double, int, int, int, int) { return 10.0; };
  score_env.range = [](double e, int, int, int, int) { return e / 10; };
}

class Engine : public testing::Test {
  void SetUp() override {
    scoretest::reset();
    fake_media();
  }
};

double page(const scoretest::Setup& s, int est, int pg, std::size_t i = 0) {
  return s.w->ests[est]->pages[pg]->data[i];
}
double page2(const scoretest::Setup& s, int est, int pg, std::size_t i = 0) {
  return s.w->ests[est]->pages[pg]->data2[i];
}

TEST_F(Engine, StepQuantitiesInOneBin) {
  auto s = scoretest::ready(
      "Geometry zone\n name z\n zone 1\n volume 2\n"
      "Output\n filename a.bdo\n geo z\n"
      " quantity energy\n quantity fluence\n quantity dose\n quantity dlet\n quantity tlet\n"
      " quantity avgenergy\n quantity avgbeta\n quantity normcount\n quantity dletg\n"
      " quantity tletg\n quantity dosegy\n quantity doseeqv\n quantity eqvdose\n"
      " quantity z2beta2\n quantity q\n quantity angle\n quantity 1mevneq\n quantity alanine\n"
      " quantity zeff2beta2\n quantity user\n");
  // 0.5 cm along z, E0 10 MeV, dE 2 MeV, rho 2
  const ScrStep st = step(0, 0, 0, 0, 0, 0.5, 10, 2, 2.0, 1);
  const ScrParticle p = proton();
  testing::internal::CaptureStdout();
  score_geo_step(st, p, *s.w);
  testing::internal::GetCapturedStdout();
  const double iV = 0.5, L = 0.5, dE = 2, rho = 2, em = 9, let = 10 * rho;
  const double g = 1 + em / p.amass, b2 = 1 - 1 / (g * g);
  EXPECT_DOUBLE_EQ(page(s, 0, 0), dE);
  EXPECT_DOUBLE_EQ(page(s, 0, 1), L * iV);
  EXPECT_DOUBLE_EQ(page(s, 0, 2), dE * iV / rho);
  EXPECT_DOUBLE_EQ(page(s, 0, 3) / page2(s, 0, 3), let);  // dose-weighted LET
  EXPECT_DOUBLE_EQ(page(s, 0, 4), L * let);
  EXPECT_DOUBLE_EQ(page2(s, 0, 4), L);
  EXPECT_DOUBLE_EQ(page(s, 0, 5), L * em);
  EXPECT_NEAR(page(s, 0, 6) / page2(s, 0, 6), std::sqrt(b2), 1e-12);
  EXPECT_DOUBLE_EQ(page(s, 0, 7), 1);
  EXPECT_DOUBLE_EQ(page(s, 0, 8), dE * dE / L);
  EXPECT_DOUBLE_EQ(page(s, 0, 9), dE);
  EXPECT_DOUBLE_EQ(page(s, 0, 10), dE * iV / rho * kGy);
  EXPECT_DOUBLE_EQ(page(s, 0, 11), dE * iV / rho * kGy * 1.0);  // Q(20 MeV/cm) = 1
  EXPECT_DOUBLE_EQ(page(s, 0, 12), dE * iV / rho * kGy * 2);     // proton w_R 2
  EXPECT_NEAR(page(s, 0, 13), dE / b2, 1e-9);
  EXPECT_DOUBLE_EQ(page(s, 0, 14), dE * 1 * 1 / em);
  EXPECT_NEAR(page(s, 0, 15) / page2(s, 0, 15), 0.0, 1e-12);  // along z
  EXPECT_NEAR(page(s, 0, 16), L * iV * kv_niel(em, 2), 1e-12);
  EXPECT_LT(page(s, 0, 17), dE * iV / rho);
  EXPECT_GT(page(s, 0, 18), 0);
  EXPECT_DOUBLE_EQ(page(s, 0, 19), L * iV);
}

TEST_F(Engine, ConditionsVacuumAndNeutrals) {
  auto s = scoretest::ready(
      "Geometry all\n name g\n"
      "Output\n filename a.bdo\n geo g\n quantity energy\n quantity dose\n quantity dlet\n"
      " quantity z2beta2\n");
  // geometry "all" is never finalised with a volume: default 0 unless given
  const ScrStep vac = step(0, 0, 0, 0, 0, 1, 10, 2, 0.0);
  score_geo_step(vac, proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0), 2);
  EXPECT_EQ(page(s, 0, 1), 0);
  EXPECT_EQ(page(s, 0, 2), 0);
  const double z2 = page(s, 0, 3);
  score_geo_step(step(0, 0, 0, 0, 0, 1, 10, 2, 1.0), scoretest::neutron(), *s.w);
  EXPECT_EQ(page(s, 0, 3), z2);  // Z = 0 adds nothing
  EXPECT_DOUBLE_EQ(page(s, 0, 0), 4);
}

TEST_F(Engine, MeshSplitsFiltersAndAxes) {
  auto s = scoretest::ready(
      "Geometry mesh\n name m\n x 0 1 1\n y 0 1 1\n z 0 4 4\n"
      "Filter\n name lowE\n e < 50\n"
      "Output\n filename a.bdo\n geo m\n quantity energy\n quantity energy lowE\n"
      " quantity energy\n diff1 0 100 10\n diff1type e\n"
      " quantity fluence\n diff1 1 1000 3 log\n diff1type ekin\n");
  // half of the step inside the last bin
  const ScrStep st = step(0.5, 0.5, 3.5, 0.5, 0.5, 4.5, 64, 2, 1.0);
  score_geo_step(st, proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 3), 1.0);
  EXPECT_DOUBLE_EQ(page(s, 0, 1, 3), 0.0);  // filtered out: E0 64
  // axis bin 6 of 10 over 0..100
  EXPECT_DOUBLE_EQ(page(s, 0, 2, 3 + 4 * 6), 1.0);
  // logarithmic axis: 64 MeV in bin floor(3*log10(64)/3) = 1
  EXPECT_DOUBLE_EQ(page(s, 0, 3, 3 + 4 * 1), 0.5 * 1.0 * 1.0);
  // a value outside the axis is not scored
  score_geo_step(step(0.5, 0.5, 0.5, 0.5, 0.5, 1.5, 150, 2, 1.0), proton(), *s.w);
  double sum = 0;
  for (double v : s.w->ests[0]->pages[2]->data) sum += v;
  EXPECT_DOUBLE_EQ(sum, 1.0);
  // a step wholly outside changes nothing
  score_geo_step(step(5, 5, 5, 6, 6, 6, 10, 2, 1.0), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 0), 1.0);
}

TEST_F(Engine, NoneGeometryDropsSteps) {
  auto s = scoretest::ready(
      "Geometry none\n name n\nGeometry all\n name a\n"
      "Output\n filename a.bdo\n geo n\n quantity energy\n"
      "Output\n filename b.bdo\n geo a\n quantity energy\n");
  testing::internal::CaptureStderr();
  score_geo_step(step(0, 0, 0, 0, 0, 1), proton(), *s.w);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "score_geo_step(): Unknown geometry: 0\n");
  EXPECT_EQ(page(s, 1, 0), 0.0);
}

TEST_F(Engine, PointsBinsAndSlices) {
  auto s = scoretest::ready(
      "Geometry mesh\n name m\n x 0 2 2\n y 0 1 1\n z 0 1 1\n"
      "Geometry cylsurf\n name cs\n"
      "Geometry cyl\n name c\n r 0 2 2\n z 0 2 2\n"
      "Output\n filename s.bdo\n geo cs\n quantity energy\n"
      "Output\n filename a.bdo\n geo m\n quantity energy\n quantity dose\n quantity dlet\n"
      " quantity tlet\n quantity normcount\n quantity material\n"
      "Output\n filename c.bdo\n geo c\n quantity energy\n");
  ScrPoint pt;
  pt.x = 1.9;
  pt.y = 0.5;
  pt.z = 0;  // on the lower bound: first bin
  pt.E = 10;
  pt.rho = 2;
  pt.medium = 5;
  pt.zone = 1;
  score_geo_point(pt, proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 1, 0, 1), 10);
  EXPECT_DOUBLE_EQ(page(s, 1, 1, 1), 10.0 / 2);
  // dlet: LET 20 MeV/cm for every slice, weights add to E
  EXPECT_NEAR(page2(s, 1, 2, 1), 10, 1e-9);
  EXPECT_NEAR(page(s, 1, 2, 1) / page2(s, 1, 2, 1), 20, 1e-9);
  // tlet: paths add to the range R(10) = 1 cm
  EXPECT_NEAR(page2(s, 1, 3, 1), 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(page(s, 1, 4, 1), 1);
  EXPECT_DOUBLE_EQ(page(s, 1, 5, 1), 5);
  // the cylinder after a cylsurf geometry still scores
  EXPECT_DOUBLE_EQ(page(s, 2, 0, 1), 10);
  EXPECT_EQ(page(s, 0, 0, 0), 0);
  // bounds of a mesh axis clamp into the first and last bins
  pt.x = 2;
  pt.z = 1;
  score_geo_point(pt, proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 1, 0, 1), 20);
}

// An energy page on a voxel geometry whose CT set-up gives nx x ny x nz
// voxels of 1 cm in the global frame, in zone `zone`.
int g_ct[4];
scoretest::Setup voxel_energy(int nx, int ny, int nz, int zone) {
  g_ct[0] = nx;
  g_ct[1] = ny;
  g_ct[2] = nz;
  g_ct[3] = zone;
  score_env.setup_voxel = [](Geo& g) {
    for (int k = 0; k < 3; ++k) {
      g.nbins[k] = static_cast<std::uint32_t>(g_ct[k]);
      g.upper[k] = g_ct[k];
    }
    g.zmin = g.zmax = g_ct[3];
    for (int i = 0; i < 4; ++i) g.m44[i * 5] = 1;
    ct_geo = &g;
    return 1;
  };
  return scoretest::ready("Geometry voxel\n name v\nOutput\n filename a.bdo\n geo v\n quantity energy\n");
}

TEST_F(Engine, VoxelStepsUseTheCurrentList) {
  auto s = voxel_energy(2, 1, 1, 3);
  double d;
  ct_mesh_path(1.5, 0.5, 0.5, 0.2, 0, 0, d);
  score_geo_step(step(1.5, 0.5, 0.5, 1.7, 0.5, 0.5, 10, 1, 1, 3), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 1), 1);
  // another zone is not scored; a step elsewhere in the voxel zone, which
  // the list does not hold, goes to the voxel of its midpoint, not to the
  // listed one
  score_geo_step(step(1.5, 0.5, 0.5, 1.7, 0.5, 0.5, 10, 1, 1, 4), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 0) + page(s, 0, 0, 1), 1);
  score_geo_step(step(0.2, 0.5, 0.5, 0.4, 0.5, 0.5, 10, 2, 1, 3), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 0), 2);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 1), 1);
  // one that scattering bent just past the far face of the cube is kept in
  // its last voxel; one well outside the cube is not scored
  score_geo_step(step(1.9, 0.5, 0.5, 2.0 + 2e-6, 0.5, 0.5, 10, 4, 1, 3), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 1), 5);
  score_geo_step(step(3.0, 0.5, 0.5, 3.2, 0.5, 0.5, 10, 8, 1, 3), proton(), *s.w);
  EXPECT_DOUBLE_EQ(page(s, 0, 0, 0) + page(s, 0, 0, 1), 7);
  ct_geo = nullptr;
}

// A beam along a voxel plane (the axis of a cube with an even number of
// voxels): its steps are scored in the voxel the traversal's list names,
// whichever side of the plane that is.
TEST_F(Engine, VoxelStepsOnAVoxelPlaneAreScored) {
  auto s = voxel_energy(4, 4, 2, 1);
  double d;
  ct_mesh_path(2, 2, 0, 0, 0, 1, d);
  ASSERT_GT(ct_geo->jac->nhit, 0u);
  const std::uint64_t first = ct_geo->jac->bins[0];
  score_geo_step(step(2, 2, 0, 2, 2, 1, 10, 1, 1, 1), proton(), *s.w);
  const auto& data = s.w->ests[0]->pages[0]->data;
  EXPECT_DOUBLE_EQ(std::accumulate(data.begin(), data.end(), 0.0), 1);
  EXPECT_DOUBLE_EQ(data[first], 1);
  ct_geo = nullptr;
}

TEST_F(Engine, ResponseFunctions) {
  EXPECT_DOUBLE_EQ(q_of_let(100), 1.0);
  EXPECT_NEAR(q_of_let(1000), 29.8, 1e-12);
  EXPECT_NEAR(q_of_let(2000), 21.2132, 1e-4);
  EXPECT_EQ(q_of_let(-1), 0);
  EXPECT_NEAR(wr_neutron(1 - 1e-9), wr_neutron(1), 0.01);
  EXPECT_NEAR(wr_neutron(1), 20.7, 0.05);
  EXPECT_NEAR(wr_neutron(50), wr_neutron(50 + 1e-9), 0.1);
  ScrParticle g;
  g.id = 12;
  EXPECT_EQ(wr_particle(10, g), 0);
  EXPECT_EQ(wr_particle(10, proton()), 2);
  EXPECT_EQ(nkerma_factor(1, 8), 0);
  struct N {
    int jpart;
    double e, v, tol;
  } niel[] = {{1, 1.025e-10, 0.01575, 1e-5}, {1, 100, 1.168, 1e-9}, {1, 1e-12, 0.01575, 1e-5},
              {1, 1e5, 0, -1},  // above the table: the last value
              {2, 1e-3, 7590, 1e-6}, {2, 1, 31.33, 1e-9}, {2, 100, 1.276, 1e-9},
              {3, 15, 0.5589, 1e-9}, {4, 105, 0.7411, 1e-9}, {5, 1, 0.5589, 1e-9},
              {12, 10, 0, 0}};
  for (const auto& n : niel) {
    if (n.tol < 0) {
      EXPECT_DOUBLE_EQ(kv_niel(n.e, n.jpart), std::pow(10.0, kv_niel_neutron[kv_niel_neutron_n - 1][1]));
      continue;
    }
    EXPECT_NEAR(kv_niel(n.e, n.jpart), n.v, n.tol * std::max(1.0, n.v)) << n.jpart << " " << n.e;
  }
  EXPECT_EXIT_STATUS(kv_niel(0, 1), 70);
}

TEST_F(Engine, Alanine) {
  ScrParticle p = proton();
  alanine_reset();
  testing::internal::CaptureStdout();
  EXPECT_NEAR(alanine_response(p, 10), std::pow(10.0, -0.0129818), 1e-9);
  const std::string first = testing::internal::GetCapturedStdout();
  EXPECT_NE(first.find("Congratulations!"), std::string::npos);
  EXPECT_NEAR(alanine_response(p, 10), 0.9706, 1e-4);
  p.Z = 6;
  p.A = 12;
  EXPECT_EQ(alanine_response(p, 0.05 * 12), 0.3);
  p.Z = 10;
  p.A = 20;
  EXPECT_EQ(alanine_response(p, 100), 1);
  ScrParticle e;
  e.id = 13;
  EXPECT_EQ(alanine_response(e, 1), 1);
}

}  // namespace
