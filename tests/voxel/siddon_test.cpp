/*
 * Follows line segments through voxel grids and checks where they cross the planes, first with the
 * plain functions and then in a full flight through a placed cube. A crossing is given as a
 * fraction of the segment, 0 at its start and 1 at its end. siddon takes evenly spaced planes and
 * siddonxyz listed ones, and both must give the same lists. siddongmc takes its grid from the
 * globals cthdr and voxcard, so these must be set, by hand or by a load, before it is called. The
 * flight test compares the geometry's steps with crossings found by brute force.
 */
#include "voxel/siddon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/cmdline.h"
#include "gemca/gtrack.h"
#include "scoring/score_geo.h"
#include "scoring/score_jacobs.h"
#include "scoring/score_transform.h"
#include "scoring/score_voxel.h"
#include "support/kvtest.h"
#include "voxel/ct.h"
#include "voxel/ct_files.h"

using namespace kv;

namespace {

// a joins the crossings of the three axes with the two ends of the part inside the box; ax, ay and
// az keep one axis each. The lists stay empty when hit is 0.
struct Result {
  int hit;
  std::vector<double> a, ax, ay, az;
};

// siddon on the grid 0..2 x 0..3 x 0..4 of unit voxels.
Result grid(double x0, double dx, double y0, double dy, double z0, double dz) {
  // Room for the largest result: one entry for each of the 3, 4 and 5 planes, and in a two more
  // for the ends, 3 + 4 + 5 + 2 = 14.
  double ax[3], ay[4], az[5], a[14];
  // -7 cannot be a count, so finding it afterwards proves that nothing was stored.
  int nax = -7, nay = -7, naz = -7, n = -7;
  Result r;
  r.hit = siddon(x0, dx, y0, dy, z0, dz, 0, 2, 0, 3, 0, 4, 3, 4, 5, 14, nax, {ax, 3, "ax"}, nay, {ay, 4, "ay"}, naz,
                 {az, 5, "az"}, n, {a, 14, "a"});
  if (r.hit) {
    r.a.assign(a, a + n);
    r.ax.assign(ax, ax + nax);
    r.ay.assign(ay, ay + nay);
    r.az.assign(az, az + naz);
  } else {
    EXPECT_EQ(n, -7);  // nothing written
  }
  return r;
}

// The same with listed planes.
Result listed(double x0, double dx, double y0, double dy, double z0, double dz) {
  // The same planes that grid describes by limits and counts, so both helpers share one set of
  // expected lists.
  double xp[3] = {0, 1, 2}, yp[4] = {0, 1, 2, 3}, zp[5] = {0, 1, 2, 3, 4};
  double ax[3], ay[4], az[5], a[14];
  int nax, nay, naz, n;
  Result r;
  r.hit = siddonxyz(x0, dx, y0, dy, z0, dz, 3, {xp, 3, "xp"}, 4, {yp, 4, "yp"}, 5, {zp, 5, "zp"}, 14, nax,
                    {ax, 3, "ax"}, nay, {ay, 4, "ay"}, naz, {az, 5, "az"}, n, {a, 14, "a"});
  // The counts start without a value here and may be read only after a hit.
  if (r.hit) {
    r.a.assign(a, a + n);
    r.ax.assign(ax, ax + nax);
    r.ay.assign(ay, ay + nay);
    r.az.assign(az, az + naz);
  }
  return r;
}

void expect_list(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  // The sizes must agree before the loop, which indexes want by the length of got. A failure here
  // leaves this helper, not the calling test.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " " << i;
}

}  // namespace

TEST(Siddon, CrossingsOfEquidistantAndListedPlanes) {
  struct Case {
    const char* what;
    double p[3], d[3];
    std::vector<double> a, ax, ay, az;
  };
  // In "backwards" y runs from 2.5 to 0.5 and meets planes 2 and 1 at 0.25 and 0.75, while x and z
  // both cross at 0.5, which a lists once. In "from outside" x enters at (0 + 1) / 2 = 0.5, so a
  // starts there and not at 0. In the last case x leaves at (2 - 1) / 1.5 = 2/3, before the
  // segment ends.
  const Case cases[] = {
      {"inside one voxel", {0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0, 1}, {}, {}, {}},
      {"inside the box", {0.5, 0.5, 0.5}, {1, 0.25, 2}, {0, 0.25, 0.5, 0.75, 1}, {0.5}, {}, {0.25, 0.75}},
      {"from outside", {-1, 0.5, 0.5}, {2, 0.1, 0.1}, {0.5, 1}, {0.5, 1}, {}, {}},
      {"through a corner", {0.5, 0.5, 0.5}, {1, 1, 1}, {0, 0.5, 1}, {0.5}, {0.5}, {0.5}},
      {"backwards", {1.5, 2.5, 3.5}, {-1, -2, -3}, {0, 1. / 6, 0.25, 0.5, 0.75, 5. / 6, 1}, {0.5}, {0.25, 0.75},
       {1. / 6, 0.5, 5. / 6}},
      {"from a plane to the face", {1, 0.5, 0.5}, {1.5, 0.1, 0.1}, {0, 2. / 3}, {0, 2. / 3}, {}, {}},
  };
  for (const Case& c : cases) {
    for (const Result& r : {grid(c.p[0], c.d[0], c.p[1], c.d[1], c.p[2], c.d[2]),
                            listed(c.p[0], c.d[0], c.p[1], c.d[1], c.p[2], c.d[2])}) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(r.hit, 1);
      expect_list(r.a, c.a, "a");
      expect_list(r.ax, c.ax, "ax");
      expect_list(r.ay, c.ay, "ay");
      expect_list(r.az, c.az, "az");
    }
  }
  // Touching an edge of the box, or missing it: no piece inside.
  EXPECT_EQ(grid(-1, 1, -1, 1, 0.5, 0.1).hit, 0);
  // x runs from 5 to 6, wholly beyond the box, which ends at 2.
  EXPECT_EQ(grid(5, 1, 0.5, 0.1, 0.5, 0.1).hit, 0);
  EXPECT_EQ(listed(-1, 1, -1, 1, 0.5, 0.1).hit, 0);
}

TEST(Siddon, ListHelpers) {
  double x[5] = {1, 2, 3, 4, 5};
  const DList xs{x, 5, "x"};
  // The pair brackets the value, counted from 1: 2.5 lies between elements 2 and 3. An exact match
  // gives the same index twice, and a value beyond the list gives the nearest end twice.
  const std::pair<double, std::pair<int, int>> searches[] = {{0, {1, 1}}, {6, {5, 5}}, {3, {3, 3}}, {2.5, {2, 3}},
                                                             {1, {1, 1}}, {5, {5, 5}}};
  for (const auto& [v, want] : searches) {
    int lo, hi;
    binarysearch(5, xs, v, lo, hi);
    EXPECT_EQ(lo, want.first) << v;
    EXPECT_EQ(hi, want.second) << v;
  }
  // a1 has room for six although three are filled, because merge2 puts the result into its first
  // list.
  double a1[6] = {1, 3, 5}, a2[3] = {2, 3, 4};
  merge2(6, 3, {a1, 6, "a1"}, 3, {a2, 3, "a2"});
  expect_list(std::vector<double>(a1, a1 + 6), {1, 2, 3, 3, 4, 5}, "merge");
  double b1[3] = {7, 8, 9};
  merge2(3, 3, {b1, 3, "b1"}, 0, {a2, 3, "a2"});
  expect_list(std::vector<double>(b1, b1 + 3), {7, 8, 9}, "nothing to merge");
  merge2(3, 0, {b1, 3, "b1"}, 3, {a2, 3, "a2"});
  expect_list(std::vector<double>(b1, b1 + 3), {2, 3, 4}, "merge into nothing");
  // A run within 1e-10 of its first value collapses to it.
  double u[5] = {0, 6e-11, 9e-11, 1.5e-10, 1};
  int m;
  // 1.5e-10 stays although it is only 6e-11 above its neighbour: the distance counts from the
  // first value of the run, 0, and not from the value before.
  uniq(5, {u, 5, "u"}, m);
  expect_list(std::vector<double>(u, u + m), {0, 1.5e-10, 1}, "uniq");
  double inc[3] = {1, 2, 2};
  // Equal neighbours do not count as increasing; the first two elements alone do, and so does an
  // empty list.
  EXPECT_EQ(increase(3, {inc, 3, "inc"}), 0);
  EXPECT_EQ(increase(2, {inc, 3, "inc"}), 1);
  EXPECT_EQ(increase(0, {inc, 3, "inc"}), 1);
}

TEST(Siddon, ErrorPaths) {
  double ax[3], ay[4], az[5], a[14];
  int nax, nay, naz, n;
  // A merged list of room 1 and an axis list too short end with the index test.
  EXPECT_EXIT_STATUS(siddon(0.5, 1, 0.5, 1, 0.5, 1, 0, 2, 0, 3, 0, 4, 3, 4, 5, 1, nax, {ax, 3, "ax"}, nay,
                            {ay, 4, "ay"}, naz, {az, 5, "az"}, n, {a, 1, "a"}),
                     70);
  // x runs from 0.01 to 1.99 and crosses plane 1, but its list has no room at all.
  EXPECT_EXIT_STATUS(siddon(0.01, 1.98, 0.5, 0.1, 0.5, 0.1, 0, 2, 0, 3, 0, 4, 3, 4, 5, 14, nax, {ax, 0, "ax"}, nay,
                            {ay, 4, "ay"}, naz, {az, 5, "az"}, n, {a, 14, "a"}),
                     70);
  // The z planes repeat the value 1, which breaks the strict order that siddonxyz requires.
  double xp[3] = {0, 1, 2}, yp[4] = {0, 1, 2, 3}, zp[5] = {0, 1, 1, 3, 4};
  testing::internal::CaptureStderr();
  EXPECT_EXIT_STATUS(siddonxyz(0.5, 1, 0.5, 1, 0.5, 1, 3, {xp, 3, "xp"}, 4, {yp, 4, "yp"}, 5, {zp, 5, "zp"}, 14, nax,
                               {ax, 3, "ax"}, nay, {ay, 4, "ay"}, naz, {az, 5, "az"}, n, {a, 14, "a"}),
                     70);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Array zp(1:nz) is not increasing\n");
}

TEST(Siddon, DistanceToTheNextVoxelPlane) {
  // Counts and lengths are set without loading a cube: 2 / 2, 3 / 3 and 4 / 4 give voxels of side
  // 1.
  cthdr.ctdimx = 2;
  cthdr.ctdimy = 3;
  cthdr.ctdimz = 4;
  voxcard.ctlenx = 2;
  voxcard.ctleny = 3;
  voxcard.ctlenz = 4;
  struct Case {
    double p[3], c[3];
    int n;
    double dist;
  };
  // In the third case x needs 1 / 0.6 = 1.67 to reach plane 2 and y needs 0.5 / 0.8 = 0.625 to
  // reach plane 1; the shorter one counts.
  const Case cases[] = {
      {{0.5, 0.5, 0.5}, {0, 0, 1}, 1, 0.5},          // zero components count as 1e-7
      {{0.5, 0.5, 0.5}, {-0.0, 0, -1}, 1, 0.5},
      {{1, 0.5, 0.5}, {0.6, 0.8, 0}, 1, 0.625},      // on a plane: the next one
      {{1.5, 0.5, 3.5}, {0, 0, 1}, 1, 0.5},          // the cube's face
      {{5, 5, 5}, {1, 0, 0}, 0, 0},                  // outside
  };
  for (const Case& c : cases) {
    // The start value differs from both expected results, so an n left unset would be noticed.
    int n = -1;
    const double d = siddongmc(c.p[0], c.p[1], c.p[2], c.c[0], c.c[1], c.c[2], n);
    EXPECT_EQ(n, c.n) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    // The tolerance leaves room for the 1e-7 that replaces zero components. Outside the cube no
    // distance is checked.
    if (c.dist > 0) { EXPECT_NEAR(d, c.dist, 1e-6) << c.p[0] << " " << c.p[1] << " " << c.p[2]; }
  }
  // From (1.2, 1.2): x reaches 2 after 0.8/0.6, y reaches 2 after 0.8/0.8 = 1,
  // which is the end of the unit segment.
  int n;
  EXPECT_NEAR(siddongmc(1.2, 1.2, 0.5, 0.6, 0.8, 0, n), 1.0, 1e-6);
}

// A ray through a placed cube: every step inside the VOX zone ends at a voxel
// plane, and the steps are exactly the pieces between the planes it crosses;
// the same with the geometry's own traversal and with the scorers' voxel
// stepping of a registered voxel geometry.
TEST(Siddon, FlightThroughTheCubeStopsAtEveryVoxelPlane) {
  ctfiles::Cube c;  // 2 x 3 x 4 voxels of 1 x 1 x 0.5 cm, from (-1, -1.5, -1)
  ASSERT_EQ(ctfiles::load(c, 1, 1.5, 1).status, -1);
  const double u[3] = {0.13, 0.29, 0.95};
  const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double dir[3] = {u[0] / len, u[1] / len, u[2] / len};
  // The start lies at z = -3, below the cube, so the flight begins in zone 2.
  const double p0[3] = {-0.31, -1.27, -3};
  // The planes crossed inside the cube, by brute force.
  const double lo[3] = {-1, -1.5, -1}, hi[3] = {1, 1.5, 1}, step[3] = {1, 1, 0.5};
  double tin = 0, tout = 1e9;
  for (int k = 0; k < 3; ++k) {
    // The ray is within an axis's limits between these two distances, and inside the cube from the
    // latest entry to the earliest exit. min and max make the sign of the direction irrelevant.
    const double t1 = (lo[k] - p0[k]) / dir[k], t2 = (hi[k] - p0[k]) / dir[k];
    tin = std::max(tin, std::min(t1, t2));
    tout = std::min(tout, std::max(t1, t2));
  }
  std::vector<double> ends;
  for (int k = 0; k < 3; ++k)
    for (double v = lo[k] + step[k]; v < hi[k] - 1e-9; v += step[k]) {
      const double t = (v - p0[k]) / dir[k];
      if (t > tin && t < tout) ends.push_back(t);
    }
  // The exit face ends the last piece. With the planes z = -0.5, 0 and 0.5, x = 0 and y = -0.5
  // this makes six ends. The entry is left out because it ends a step in zone 2.
  ends.push_back(tout);
  // The crossings were collected axis by axis, but the flight meets them by distance.
  std::sort(ends.begin(), ends.end());

  std::unique_ptr<Geo> g = geo_init("voxel");
  // Legacy comes first, before geo_setup_voxel has registered g in ct_geo; the second pass needs
  // that registration.
  for (const int legacy : {1, 0}) {
    SCOPED_TRACE(legacy);
    runopts.legacydet = legacy;
    if (!legacy) {
      kvtest::capture_stdout([&] { geo_setup_voxel(*g); });
      // The bin widths are filled in by hand before jacobs_init receives the geometry.
      for (int k = 0; k < 3; ++k) g->width[k] = (g->upper[k] - g->lower[k]) / g->nbins[k];
      jacobs_init(*g);
    }
    int nz = geocards::start(p0[0], p0[1], p0[2], dir[0], dir[1], dir[2]);
    ASSERT_EQ(nz, 2);
    double t = 0;
    std::vector<double> got;
    // Zone 0 means that the ray has left the geometry.
    while (nz != 0) {
      double d;
      gcurzl(nz, d);
      t += d;
      // The position comes from the start and the total distance, so rounding does not build up
      // from step to step. It must be moved before gnextz looks for the zone there.
      gtrack.X = p0[0] + t * dir[0];
      gtrack.Y = p0[1] + t * dir[1];
      gtrack.Z = p0[2] + t * dir[2];
      // Steps in zone 1 count; the approach and the way out run through zone 2.
      if (nz == 1) got.push_back(t);
      gnextz(nz);
    }
    ASSERT_EQ(got.size(), ends.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], ends[i], 1e-9) << i;
    if (!legacy) { EXPECT_GT(g->jac->nhit, 0); }  // the scorers' stepping was used
  }
  // ct_geo still points to the geometry that g owns and would dangle after the test.
  ct_geo = nullptr;
  runopts.legacydet = 0;
}
