// The per-geometry scorers of the legacy detectors on hand-built points and
// steps: mesh, cylinder and voxel points, zones, plane crossings, voxel
// steps, cylinder steps, the root solvers and the trace file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "detect/legacy.h"
#include "detect/legacy_geo.h"
#include "legacy_steps.h"
#include "support/kvtest.h"
#include "voxel/ct.h"
#include "voxel/ct_files.h"

using namespace kv;
using legacytest::Grid;
using legacytest::set_step;

namespace {

constexpr double kPi = std::numbers::pi;

TEST(LegacyGeo, PointsInAMeshAndACylinder) {
  struct Case {
    double x, y, z;
    int i, j, k;  // 0: nothing scored
  };
  // 2 x 2 x 2 bins of 1 cm from the origin.
  for (const Case& c : {Case{0.5, 0.5, 0.5, 1, 1, 1}, Case{1, 0.5, 0.5, 2, 1, 1}, Case{0.5, 1, 1.5, 1, 2, 2},
                        Case{0, 0, 0, 1, 1, 1}, Case{2, 0.5, 0.5, 0, 0, 0}, Case{-0.1, 0.5, 0.5, 0, 0, 0},
                        Case{0.5, 0.5, 7, 0, 0, 0}}) {
    Grid g({0, 0, 0, 2, 2, 2}, 2, 2, 2);
    mshscrpoint(g.det, g.idet, g.bins(), c.x, c.y, c.z, 3.0);
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_EQ(g.sum(), c.i ? 3.0 : 0.0);
    if (c.i) {
      EXPECT_EQ(g.at(c.i, c.j, c.k), 3.0);
    }
  }
  // Rings of 1 cm from r = 0, four quarters, one slice of 1 cm.
  for (const Case& c : {Case{0, 1.5, 0.5, 2, 1, 1}, Case{0, -1.5, 0.5, 2, 1, 1}, Case{1, -1, 0.5, 2, 4, 1},
                        Case{-0.5, 0.2, 0.5, 1, 2, 1}, Case{-0.5, -0.2, 0.5, 1, 3, 1}, Case{0.5, 0.5, 0.5, 1, 1, 1},
                        Case{3, 0, 0.5, 0, 0, 0}, Case{0.5, 0, 1.5, 0, 0, 0}}) {
    Grid g({0, 0, 0, 2, 2 * kPi, 1}, 2, 4, 1);
    cylscrpoint(g.det, g.idet, g.bins(), c.x, c.y, c.z, 3.0);
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_EQ(g.sum(), c.i ? 3.0 : 0.0);
    if (c.i) {
      EXPECT_EQ(g.at(c.i, c.j, c.k), 3.0);
    }
  }
  // With the volume flag the value is shared by the bin's volume: the cube,
  // and the sector of the ring.
  Grid m({0, 0, 0, 4, 2, 1}, 2, 1, 1);
  mshscrpoint(m.det, m.idet, m.bins(), 3, 1, 0.5, 8.0, 1);
  EXPECT_EQ(m.at(2, 1, 1), 2.0);  // bins of 2 x 2 x 1 cm
  Grid c({0, 0, 0, 2, 2 * kPi, 1}, 2, 4, 1);
  cylscrpoint(c.det, c.idet, c.bins(), 1.5, 0.1, 0.5, 1.0, 1);
  EXPECT_NEAR(c.at(2, 1, 1), 1 / (kPi / 4 * (4 - 1)), 1e-15);
}

TEST(LegacyGeo, ZonesAndPlaneCrossings) {
  IdetSlot id;
  id.fill(-1);
  id(1) = 2;   // zones 3 and 4
  id(11) = 3;
  std::vector<double> v(2, 0.0);
  for (const int zone : {2, 3, 4, 4, 5}) zonescrline(id, BinSlice(v.data(), 2, 1, 1), 1.0, zone);
  EXPECT_EQ(v, (std::vector<double>{1, 2}));

  // The plane z = 1, its normal not of unit length.
  DetSlot d;
  d.fill(0);
  d(3) = 1;
  d(6) = 2;
  struct Case {
    std::vector<double> a, b;
    double counted;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 2}, 1},    // through
      {{0, 0, 2}, {0, 0, 0}, 1},    // through, the other way
      {{0, 0, 0}, {0, 0, 1}, 0},    // ends on the plane
      {{0, 0, 1}, {0, 0, 2}, 1},    // the next step, starting on it
      {{0, 0, 1}, {3, 0, 1}, 0},    // along it
      {{0, 0, 1.5}, {0, 0, 3}, 0},  // beside it
  };
  for (const Case& c : cases) {
    set_step(c.a, c.b);
    double bin = 0;
    planescrline(d, id, bin, 1.0);
    EXPECT_EQ(bin, c.counted) << c.a[2] << " " << c.b[2];
  }
}

TEST(LegacyGeo, VoxelPointsAndStepsGoToTheirVoxel) {
  // 2 x 3 x 4 voxels of 1 x 1 x 0.5 cm, the cube from (-1, -1.5, -1) to (1, 1.5, 1).
  ctfiles::Cube cube;
  cube.hu.assign(24, 0);
  ASSERT_EQ(ctfiles::load(cube, 1, 1.5, 1).status, -1);
  Grid g({0, 0, 0, 2, 3, 2}, 2, 3, 4);
  g.det(9) = 2;  // 1 / (0.5 cm^3)
  voxscrpoint(g.det, g.idet, g.bins(), 0.5, 1.4, 0.9, 1.0);
  EXPECT_EQ(g.at(2, 3, 4), 1.0);
  voxscrpoint(g.det, g.idet, g.bins(), 5, 0, 0, 1.0);
  EXPECT_EQ(g.sum(), 1.0);

  // A step goes whole to the voxel of its start, however far it ends.
  set_step({-0.5, -1, -0.9}, {0.5, 1.4, 0.9});
  voxscoreline(g.det, g.idet, g.bins(), 3.0, 0, 1);
  EXPECT_EQ(g.at(1, 1, 1), 6.0);
  voxscoreline(g.det, g.idet, g.bins(), 0.0, 0, 0);
  set_step({-5, 0, 0}, {0, 0, 0});
  voxscoreline(g.det, g.idet, g.bins(), 3.0, 0, 0);
  EXPECT_EQ(g.sum(), 7.0);
}

// A cylinder mesh of rmin, rmax with nr rings over the whole circle, and z
// from 0 to 4 in nz slices.
Grid cylinder(double rmin, double rmax, int nr, int nz) { return Grid({rmin, 0, 0, rmax, 2 * kPi, 4}, nr, 1, nz); }

TEST(LegacyGeo, CylinderStepsAlongTheAxisAndThroughTheHole) {
  // Parallel to the axis in ring 3: split by the z slices only.
  Grid g = cylinder(0, 4, 4, 4);
  set_step({2.5, 0, 0.5}, {2.5, 0, 3.5});
  cylscrline(g.det, g.idet, g.bins(), 1.0, 0, 0);
  const double want[4] = {1.0 / 6, 1.0 / 3, 1.0 / 3, 1.0 / 6};
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(g.at(3, 1, k), want[k - 1], 1e-15) << k;
  EXPECT_NEAR(g.sum(), 1, 1e-15);
  // The same outside rmax: nothing.
  Grid out = cylinder(0, 4, 4, 4);
  set_step({5, 0, 0.5}, {5, 0, 3.5});
  cylscrline(out.det, out.idet, out.bins(), 1.0, 0, 0);
  EXPECT_EQ(out.sum(), 0.0);

  // Through the hole of rmin 1: ring 1 on both sides, nothing inside. The
  // way in lies in slices 1 and 2, the way out (from t = 5/6) in slice 4.
  Grid h = cylinder(1, 4, 3, 4);
  set_step({-1.5, 0, 0.6}, {1.5, 0, 3.6});
  cylscrline(h.det, h.idet, h.bins(), 1.0, 0, 0);
  EXPECT_NEAR(h.at(1, 1, 1), 0.4 / 3, 1e-12);
  EXPECT_NEAR(h.at(1, 1, 2), 1.0 / 6 - 0.4 / 3, 1e-12);
  EXPECT_NEAR(h.at(1, 1, 4), 1.0 / 6, 1e-12);
  EXPECT_NEAR(h.sum(), 1.0 / 3, 1e-12);
  // A step that starts in the hole scores from where it leaves it.
  Grid s = cylinder(1, 4, 3, 1);
  set_step({0, 0, 0.5}, {2, 0, 0.5});
  cylscrline(s.det, s.idet, s.bins(), 1.0, 0, 0);
  EXPECT_NEAR(s.at(1, 1, 1), 0.5, 1e-12);
  EXPECT_NEAR(s.at(2, 1, 1), 0, 1e-12);
  EXPECT_NEAR(s.sum(), 0.5, 1e-12);
}

TEST(LegacyGeo, CylinderStepCrossingRingsBothWays) {
  // From ring 4 past the axis at r = 0.5 into ring 3: three crossings
  // inward, two outward, six pieces.
  const std::vector<double> a = {-3.9, 0.5, 2}, b = {2.5, 0.5, 2};
  Grid cross = cylinder(0, 4, 4, 1);
  set_step(a, b);
  cylscrline(cross.det, cross.idet, cross.bins(), 1.0, 1, 0);
  EXPECT_EQ(cross.at(4, 1, 1), 1);
  EXPECT_EQ(cross.at(3, 1, 1), 2);
  EXPECT_EQ(cross.at(2, 1, 1), 2);
  EXPECT_EQ(cross.at(1, 1, 1), 1);
  EXPECT_EQ(cross.sum(), 6);
  // Their shares: the chord between the radii, over the step's 6.4 cm.
  auto x = [](double r) { return std::sqrt(r * r - 0.25); };
  Grid share = cylinder(0, 4, 4, 1);
  set_step(a, b);
  cylscrline(share.det, share.idet, share.bins(), 6.4, 0, 0);
  EXPECT_NEAR(share.at(4, 1, 1), 3.9 - x(3), 1e-12);
  EXPECT_NEAR(share.at(3, 1, 1), x(3) - x(2) + 2.5 - x(2), 1e-12);
  EXPECT_NEAR(share.at(2, 1, 1), 2 * (x(2) - x(1)), 1e-12);
  EXPECT_NEAR(share.at(1, 1, 1), 2 * x(1), 1e-12);
  // With the volume flag each piece is shared by its ring's volume.
  Grid vol = cylinder(0, 4, 4, 1);
  set_step(a, b);
  cylscrline(vol.det, vol.idet, vol.bins(), 6.4, 0, 1);
  EXPECT_NEAR(vol.at(2, 1, 1), 2 * (x(2) - x(1)) / (kPi * (4 - 1) * 4), 1e-12);
}

TEST(LegacyGeo, CylinderAzimuthBinOfTheEntry) {
  // Four quarters: the step entering in the third quarter scores there all
  // the way, even into the fourth.
  Grid g({0, 0, 0, 4, 2 * kPi, 4}, 4, 4, 1);
  set_step({-2, -1, 1}, {2, -1, 1});
  cylscrline(g.det, g.idet, g.bins(), 1.0, 0, 0);
  double third = 0;
  for (int i = 1; i <= 4; ++i) third += g.at(i, 3, 1);
  EXPECT_NEAR(third, 1, 1e-12);
  // A detector of the first quarter only, and a step entering elsewhere.
  Grid q({0, 0, 0, 4, kPi / 2, 4}, 4, 1, 1);
  set_step({-2, -1, 1}, {2, -1, 1});
  cylscrline(q.det, q.idet, q.bins(), 1.0, 0, 0);
  EXPECT_EQ(q.sum(), 0.0);
  // An upper azimuth above 2 pi is lowered in the detector's words.
  Grid w({0, 0, 0, 4, 7, 4}, 4, 1, 1);
  set_step({1, 0, 1}, {2, 0, 1});
  cylscrline(w.det, w.idet, w.bins(), 1.0, 0, 0);
  EXPECT_EQ(w.det(5), 2 * kPi);
  EXPECT_NEAR(w.sum(), 1, 1e-12);
}

TEST(LegacyGeo, RootSolvers) {
  // x from -2 to 2 on the line y = 0: |x| = 1 at t = 1/4 and 3/4.
  const double a = 16, b = -16, c = 4;
  EXPECT_DOUBLE_EQ(slvmin2(a, b, c, 1), 0.25);
  EXPECT_DOUBLE_EQ(slvmax(a, b, c, 1), 0.75);
  EXPECT_DOUBLE_EQ(slvmin(a, b, c, 1, 0), 0.25);
  EXPECT_DOUBLE_EQ(slvmin(a, b, c, 1, 0.3), 0.75);
  EXPECT_EQ(slvmin(a, b, c, 1, 0.8), 1e12);
  EXPECT_EQ(slvmin(a, b, c, 0, 0), 0.5);  // the axis, touched once
  EXPECT_EQ(slvmin(16, 0, 4, 1, 0), 1e12);      // never that close
  struct Case {
    double t1, t2, want;
  };
  for (const Case& k : {Case{-1, 2, 2}, Case{-1, -2, 0}, Case{3, -1, 3}, Case{3, 2, 2}, Case{0, 5, 0}})
    EXPECT_EQ(dmingz(k.t1, k.t2), k.want) << k.t1 << " " << k.t2;
  // The step from (1, 0) to (-1, 2) meets the half-plane of azimuth pi/4
  // at (0.5, 0.5).
  set_step({1, 0, 0}, {-1, 2, 0});
  EXPECT_NEAR(dnextat(kPi / 4), 0.25, 1e-15);
}

class Trace : public testing::Test {
 protected:
  std::string path;
  FText<4096> file;
  void SetUp() override {
    legacytest::use_env();
    legacytest::set_slots({{"TRACE", {}, {1, 2, 0}, -1, 0}, {"TRACE", {}, {1, 2, 0}, -1, 0}});
    path = kvtest::temp_dir("trace") + "trace.csv";
    file.set_nul(path);
  }
  void TearDown() override {
    tracescr_reset();
    legdet_reset();
    score_env = score_env_default();
  }
};

TEST_F(Trace, HeaderAndLinesOfStepsAndPoints) {
  set_step({1.5, -2.25, 3}, {1.75, -2.5, 3.125});
  lgstep.jpart = 2;
  ZPROJ = 1;
  APROJ = 1;
  const auto c = kvtest::capture_stdout([&] {
    tracescr(150, 4.5, 1, file, 1, 0, 0, 0);
    tracescr(7.25, 7.25, 1, file, 2, 0.5, 0.25, -1);
    legacytest::env.nprim = 3;  // beyond the last primary: no line
    tracescr(1, 1, 1, file, 1, 0, 0, 0);
    legacytest::env.nprim = 2;
    lgstep.jpart = 25;
    ZPROJ = 6;
    APROJ = 120;  // too wide for its field
    set_step({12345678, 0, 0}, {0, 0, 0});
    tracescr(3, 1, 1, file, 1, 0, 0, 0);
  });
  ASSERT_EQ(c.status, -1) << c.out;
  EXPECT_EQ(c.out, "  Creating trace file: " + path + "\n");
  tracescr_reset();
  const auto lines = kvtest::lines(kvtest::read_file(path));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], " #PRIM, XS, YS, ZS, XS2, YS2, ZS2, JPART, Z, A, E, DE");
  EXPECT_EQ(lines[1],
            "           1,     1.50000,    -2.25000,     3.00000,     1.75000,    -2.50000,     3.12500,  2, 1., 1.,"
            "     150.000,       4.500");
  EXPECT_EQ(lines[2],
            "           1,     0.50000,     0.25000,    -1.00000,     0.50000,     0.25000,    -1.00000,  2, 1., 1.,"
            "       7.250,       7.250");
  EXPECT_EQ(lines[3],
            "           2,************,     0.00000,     0.00000,     0.00000,     0.00000,     0.00000, 25, 6.,***,"
            "       3.000,       1.000");
}

TEST_F(Trace, OnlyOneTraceDetector) {
  const auto c = kvtest::capture_stdout([&] {
    tracescr(1, 1, 1, file, 1, 0, 0, 0);
    tracescr(1, 1, 2, file, 1, 0, 0, 0);
  });
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("no more than one TRACE detector allowed."), std::string::npos) << c.out;
}

}  // namespace
