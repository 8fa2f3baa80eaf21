// Line scoring of the legacy meshes on hand-built steps, the cell walk on a
// depth grid, the variants nothing calls, and random steps whose pieces must
// add up to the part of the step inside the mesh and fall into the bins that
// points sampled along the step fall into.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "detect/legacy.h"
#include "detect/legacy_geo.h"
#include "detect/legacy_mesh.h"
#include "legacy_steps.h"
#include "support/kvtest.h"

using namespace kv;
using legacytest::Grid;
using legacytest::set_step;

namespace {

using Scorer = void (*)(const DetSlot&, const IdetSlot&, BinSlice, const double&, const int&, const int&);

// The regular-mesh scorers: the one in use and the two variants.
const Scorer kRegular[] = {mshscrline, mshscrline1, mshscrlineold};
const char* const kRegularName[] = {"mshscrline", "mshscrline1", "mshscrlineold"};

TEST(LegacyMesh, StepsThroughARegularMesh) {
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(kRegularName[s]);
    // x from 0 to 4 in two bins of 2 cm.
    Grid g({0, 0, 0, 4, 1, 1}, 2, 1, 1);
    // Inside one bin: the whole value, by the volume with the flag.
    set_step({0.5, 0.5, 0.5}, {1.5, 0.5, 0.5});
    kRegular[s](g.det, g.idet, g.bins(), 1.0, 0, 1);
    EXPECT_NEAR(g.at(1, 1, 1), 0.5, 1e-15);
    EXPECT_EQ(g.at(2, 1, 1), 0.0);
    // 3 cm crossing the plane x = 2 after 1 cm: a third and two thirds.
    g.clear();
    set_step({1, 0.5, 0.5}, {4, 0.5, 0.5});
    kRegular[s](g.det, g.idet, g.bins(), 3.0, 0, 0);
    EXPECT_NEAR(g.at(1, 1, 1), 1, 1e-12);
    EXPECT_NEAR(g.at(2, 1, 1), 2, 1e-12);
    // Outside the mesh: nothing.
    g.clear();
    set_step({5, 0.5, 0.5}, {6, 0.5, 0.5});
    kRegular[s](g.det, g.idet, g.bins(), 1.0, 0, 0);
    EXPECT_EQ(g.sum(), 0.0);
    // Crossing three bins with the crossing flag: 1 each (the cell walk
    // counts the cells it leaves).
    Grid c({0, 0, 0, 3, 1, 1}, 3, 1, 1);
    set_step({0.5, 0.2, 0.3}, {2.5, 0.7, 0.6});
    kRegular[s](c.det, c.idet, c.bins(), 1.0, 1, 0);
    EXPECT_EQ(c.v, (std::vector<double>{1, 1, kRegular[s] == mshscrlineold ? 0.0 : 1.0}));
    // Along the planes x = 1 and z = 0.5 (no extent in x or z): no
    // division fault, the whole value in one column of bins.
    Grid p({0, 0, 0, 2, 2, 1}, 2, 2, 2);
    set_step({1, 0.25, 0.5}, {1, 1.75, 0.5});
    kRegular[s](p.det, p.idet, p.bins(), 1.0, 0, 0);
    EXPECT_NEAR(p.sum(), 1, 1e-9);
    for (double x : p.v) EXPECT_TRUE(std::isfinite(x));
  }
}

TEST(LegacyMesh, DepthGridCountsCrossingsOfItsPlanes) {
  // Ten depth planes z = 0..9 (the last the upper face), as the spectra
  // detectors have them: one bin per plane.
  Grid g({-1, -1, 0, 1, 1, 9}, 1, 1, 10);
  ZgridSlot z;
  z.fill(-5);  // beyond the grid: never read
  for (int k = 1; k <= 10; ++k) z(k) = k - 1;
  auto step = [&](std::vector<double> a, std::vector<double> b, double value, int cross) {
    g.clear();
    set_step(a, b);
    mshscrline2(g.det, g.idet, g.bins(), z, value, cross, 0);
  };
  // Up through zgrid(5) = 4: bin 5; down through it: bin 4.
  step({0, 0, 3.5}, {0, 0, 4.5}, 1, 1);
  EXPECT_EQ(g.v, (std::vector<double>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  step({0, 0, 4.5}, {0, 0, 3.5}, 1, 1);
  EXPECT_EQ(g.v, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  // From below the mesh through its bottom face and two planes: bins 1-3.
  step({0, 0, -1}, {0, 0, 2.5}, 1, 1);
  EXPECT_EQ(g.v, (std::vector<double>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  // From above through the top face (the last plane): bins 9 and 8.
  step({0, 0, 10}, {0, 0, 7.5}, 1, 1);
  EXPECT_EQ(g.v, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
  // In through a side face above zmin: the crossing of z = 0 outside the
  // mesh does not count, that of z = 1 inside does.
  step({-2, 0, -0.5}, {1, 0, 1.5}, 1, 1);
  EXPECT_EQ(g.v, (std::vector<double>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Shares: the piece before each z plane goes to the cell entered.
  step({0, 0, 3.5}, {0, 0, 4.5}, 1, 0);
  EXPECT_NEAR(g.at(1, 1, 5), 1, 1e-12);
  EXPECT_NEAR(g.sum(), 1, 1e-12);
  // Out through the top face: no crossing of it counts.
  step({0, 0, 8.5}, {0, 0, 12}, 1, 1);
  EXPECT_EQ(g.sum(), 0.0);
  step({0, 0, 8.5}, {0, 0, 12}, 1, 0);
  EXPECT_NEAR(g.at(1, 1, 9), 0.5 / 3.5, 1e-12);
  // A uniform grid of three bins (planes 0, 1, 2 and the face 3): a step up
  // in its top cell, above its last plane, has nothing to cross; the walk
  // never reads the grid beyond bin 3.
  Grid u({-1, -1, 0, 1, 1, 3}, 1, 1, 3);
  ZgridSlot zu;
  zu.fill(-5);
  for (int k = 1; k <= 3; ++k) zu(k) = k - 1;
  set_step({0, 0, 2.5}, {0, 0, 4});
  mshscrline2(u.det, u.idet, u.bins(), zu, 1, 1, 0);
  EXPECT_EQ(u.sum(), 0.0);
  mshscrline2(u.det, u.idet, u.bins(), zu, 1, 0, 0);
  EXPECT_NEAR(u.at(1, 1, 3), 1.0 / 3, 1e-12);
  EXPECT_NEAR(u.sum(), 1.0 / 3, 1e-12);
  // A grid of one plane walks without a search.
  Grid one({-1, -1, 0, 1, 1, 1}, 1, 1, 1);
  ZgridSlot z1;
  z1.fill(0);
  set_step({0, 0, -1}, {0, 0, 0.5});
  mshscrline2(one.det, one.idet, one.bins(), z1, 1, 1, 0);
  EXPECT_EQ(one.v, std::vector<double>{1});
}

TEST(LegacyMesh, DepthGridAsCrossingList) {
  // The variant on the crossing list: the grid must run from zmin to zmax.
  Grid g({-1, -1, 0, 1, 1, 4}, 1, 1, 3);
  ZgridSlot z;
  z.fill(0);
  const double planes[4] = {0, 1, 3, 4};
  for (int k = 1; k <= 4; ++k) z(k) = planes[k - 1];
  set_step({0, 0, 0.5}, {0, 0, 3.5});
  mshscrlinez(g.det, g.idet, g.bins(), z, 3.0, 0, 0);
  EXPECT_NEAR(g.at(1, 1, 1), 0.5, 1e-12);
  EXPECT_NEAR(g.at(1, 1, 2), 2, 1e-12);
  EXPECT_NEAR(g.at(1, 1, 3), 0.5, 1e-12);
  struct Case {
    int plane;
    double value;
    const char* message;
  };
  for (const Case& c : {Case{1, 0.5, "zgrid(1) .NE. det(3)"}, Case{4, 3.9, "zgrid(idet(3)+1) .NE. det(6)"}}) {
    ZgridSlot w = z;
    w(c.plane) = c.value;
    const auto r = kvtest::capture_stdout([&] { mshscrlinez(g.det, g.idet, g.bins(), w, 1.0, 0, 0); });
    EXPECT_EQ(r.status, 70) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// The part of the step from a to b inside [lo, hi] per axis, by its
// parameters.
double inside_box(const double a[3], const double b[3], const double lo[3], const double hi[3]) {
  long double t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    const long double d = static_cast<long double>(b[k]) - a[k];
    const long double u = (lo[k] - a[k]) / d, w = (hi[k] - a[k]) / d;
    t0 = std::max(t0, std::min(u, w));
    t1 = std::min(t1, std::max(u, w));
  }
  return static_cast<double>(std::max(0.0L, t1 - t0));
}

// Uniform samples along the step: the share of them in each bin.
template <class Cell>
std::vector<double> sampled(const double a[3], const double b[3], std::size_t nbins, int m, Cell cell) {
  std::vector<double> share(nbins, 0.0);
  for (int s = 0; s < m; ++s) {
    const double t = (s + 0.5) / m;
    const double p[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
    const long k = cell(p);
    if (k >= 0) share[static_cast<std::size_t>(k)] += 1.0 / m;
  }
  return share;
}

// A random step: its start from `pos` on every axis, a direction from
// `pos` shifted by `shift`, a length from `len`.
template <class Rng>
void random_step(Rng& rng, std::uniform_real_distribution<double>& pos, double shift,
                 std::uniform_real_distribution<double>& len, double a[3], double b[3]) {
  double dir[3], r2 = 0;
  for (int k = 0; k < 3; ++k) {
    a[k] = pos(rng);
    dir[k] = pos(rng) - shift;
    r2 += dir[k] * dir[k];
  }
  const double l = len(rng);
  for (int k = 0; k < 3; ++k) b[k] = a[k] + l * dir[k] / std::sqrt(r2);
}

TEST(LegacyMesh, RandomStepsThroughARegularMeshAddUp) {
  const double lo[3] = {-1, 0, -1}, hi[3] = {2, 2, 1};
  const int n[3] = {3, 4, 5};
  std::mt19937_64 rng(20261);
  std::uniform_real_distribution<double> pos(-1.5, 2.5), len(0.01, 4);
  constexpr int kSamples = 4000;
  int hits = 0;
  for (int step = 0; step < 4000; ++step) {
    double a[3], b[3];
    random_step(rng, pos, 0.5, len, a, b);
    set_step({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
    const double want = inside_box(a, b, lo, hi);
    hits += want > 0;
    Grid g({lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}, n[0], n[1], n[2]);
    // The crossing list as siddonxyz makes it, and by the shorter ways.
    mshscrline_full_lists(true);
    mshscrline(g.det, g.idet, g.bins(), 1.0, 0, 0);
    const std::vector<double> full = g.v;
    mshscrline_full_lists(false);
    g.clear();
    mshscrline(g.det, g.idet, g.bins(), 1.0, 0, 0);
    ASSERT_EQ(g.v, full) << "step " << step;
    ASSERT_NEAR(g.sum(), want, 1e-12) << "step " << step;
    for (const Scorer sc : {mshscrline1, mshscrlineold}) {
      Grid h({lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}, n[0], n[1], n[2]);
      sc(h.det, h.idet, h.bins(), 1.0, 0, 0);
      ASSERT_NEAR(h.sum(), want, 1e-12) << "step " << step;
    }
    if (step % 5 != 0) continue;
    const auto share = sampled(a, b, g.v.size(), kSamples, [&](const double p[3]) -> long {
      long idx = 0, stride = 1;
      for (int k = 0; k < 3; ++k) {
        if (!(p[k] >= lo[k] && p[k] < hi[k])) return -1;
        idx += stride * static_cast<long>(std::floor((p[k] - lo[k]) / (hi[k] - lo[k]) * n[k]));
        stride *= n[k];
      }
      return idx;
    });
    for (std::size_t k = 0; k < share.size(); ++k) ASSERT_NEAR(g.v[k], share[k], 2.5 / kSamples) << step << " " << k;
  }
  EXPECT_GT(hits, 1000);
}

TEST(LegacyMesh, RandomStepsThroughADepthGridAddUp) {
  // A grid of uneven depths over z from 0 to 3, its top plane the upper
  // face, as the spectra detectors have it.
  const double z[8] = {0, 0.3, 0.5, 1.1, 1.2, 2, 2.9, 3};
  Grid g({-1, -1, 0, 1, 2, 3}, 2, 3, 8);
  ZgridSlot zg;
  zg.fill(0);
  for (int k = 1; k <= 8; ++k) zg(k) = z[k - 1];
  const double lo[3] = {-1, -1, 0}, hi[3] = {1, 2, 3};
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> pos(-1.5, 3.5), len(0.01, 4);
  int hits = 0;
  for (int step = 0; step < 4000; ++step) {
    double a[3], b[3];
    random_step(rng, pos, 1, len, a, b);
    g.clear();
    set_step({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
    mshscrline2(g.det, g.idet, g.bins(), zg, 1.0, 0, 0);
    const double want = inside_box(a, b, lo, hi);
    hits += want > 0;
    ASSERT_NEAR(g.sum(), want, 1e-12) << "step " << step;
  }
  EXPECT_GT(hits, 800);
}

// The part of the step from a to b in the cylinder shell rmin <= r <= rmax,
// zmin <= z <= zmax, from the roots of its radius.
double inside_shell(const double a[3], const double b[3], double rmin, double rmax, double zmin, double zmax) {
  using L = long double;
  const L dx = static_cast<L>(b[0]) - a[0], dy = static_cast<L>(b[1]) - a[1], dz = static_cast<L>(b[2]) - a[2];
  const L qa = dx * dx + dy * dy, qb = 2 * (a[0] * dx + a[1] * dy);
  const L qc = static_cast<L>(a[0]) * a[0] + static_cast<L>(a[1]) * a[1];
  L t0 = 0, t1 = 1;
  const L u = (zmin - a[2]) / dz, w = (zmax - a[2]) / dz;
  t0 = std::max(t0, std::min(u, w));
  t1 = std::min(t1, std::max(u, w));
  auto roots = [&](L r, L& lo, L& hi) {
    const L disc = qb * qb - 4 * qa * (qc - r * r);
    if (disc < 0) return false;
    lo = (-qb - std::sqrt(disc)) / (2 * qa);
    hi = (-qb + std::sqrt(disc)) / (2 * qa);
    return true;
  };
  L o0, o1;
  if (!roots(rmax, o0, o1)) return 0;
  t0 = std::max(t0, o0);
  t1 = std::min(t1, o1);
  if (t1 <= t0) return 0;
  L h0, h1, hole = 0;
  if (rmin > 0 && roots(rmin, h0, h1)) hole = std::max(L(0), std::min(t1, h1) - std::max(t0, h0));
  return static_cast<double>(t1 - t0 - hole);
}

TEST(LegacyMesh, RandomStepsThroughACylinderAddUp) {
  const double rmin = 0.5, rmax = 3, zmin = -1, zmax = 2;
  const int nr = 5, nz = 6;
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> pos(-3.5, 3.5), len(0.01, 7);
  constexpr int kSamples = 4000;
  int hits = 0, holes = 0;
  for (int step = 0; step < 6000; ++step) {
    double a[3], b[3];
    random_step(rng, pos, 0, len, a, b);
    // Starts from z = -1.5 to 2.5, the step kept.
    const double rise = b[2] - a[2];
    a[2] = a[2] / 2 + 0.5;
    b[2] = a[2] + rise;
    Grid g({rmin, 0, zmin, rmax, 2 * std::numbers::pi, zmax}, nr, 1, nz);
    set_step({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
    cylscrline(g.det, g.idet, g.bins(), 1.0, 0, 0);
    const double want = inside_shell(a, b, rmin, rmax, zmin, zmax);
    hits += want > 0;
    holes += want > 0 && inside_shell(a, b, 0, rmax, zmin, zmax) > want;
    ASSERT_NEAR(g.sum(), want, 1e-12) << "step " << step;
    if (step % 5 != 0) continue;
    const double dr = (rmax - rmin) / nr, dz = (zmax - zmin) / nz;
    const auto share = sampled(a, b, g.v.size(), kSamples, [&](const double p[3]) -> long {
      const double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
      if (!(r >= rmin && r < rmax && p[2] >= zmin && p[2] < zmax)) return -1;
      return static_cast<long>(std::floor((r - rmin) / dr)) + nr * static_cast<long>(std::floor((p[2] - zmin) / dz));
    });
    for (std::size_t k = 0; k < share.size(); ++k) ASSERT_NEAR(g.v[k], share[k], 2.5 / kSamples) << step << " " << k;
  }
  EXPECT_GT(hits, 3000);
  EXPECT_GT(holes, 200);  // steps that pass through the hole
}

}  // namespace
