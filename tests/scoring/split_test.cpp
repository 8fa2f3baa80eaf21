// Track splitting, transforms, direction routines and the CT mesh path.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "score_fixture.h"
#include "scoring/score_jacobs.h"
#include "scoring/score_transform.h"

using namespace kv;
using scoretest::step;

namespace {

class Split : public testing::Test {
  void SetUp() override { scoretest::reset(); }
};

// The reference points into the work space owned by s, so s has to live as long as it is used.
Geo& geo(scoretest::Setup& s, int i = 0) { return *s.w->geos[i]; }

// Adds up the fractions of a bin that is listed more than once, as when a track enters a cylinder
// ring twice. Only the first nhit entries belong to the latest step.
std::map<std::uint64_t, double> listed(const Geo& g) {
  std::map<std::uint64_t, double> m;
  for (std::uint64_t i = 0; i < g.jac->nhit; ++i) m[g.jac->bins[i]] += g.jac->frac[i];
  return m;
}

// Fractions of the segment in each bin by sampling points along it.
template <class BinOf>
std::map<std::uint64_t, double> sampled(const ScrStep& s, BinOf bin_of, int n = 20000) {
  // Points outside the grid add nothing, so the sum falls below 1 for a segment that is partly
  // outside; the fractions refer to the whole step.
  std::map<std::uint64_t, double> m;
  for (int i = 0; i < n; ++i) {
    // Mid-points of n equal parts, so the ends of the segment, which may lie on a face, are never
    // sampled.
    const double t = (i + 0.5) / n;
    const double p[3] = {s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0), s.z0 + t * (s.z1 - s.z0)};
    const std::int64_t b = bin_of(p);
    // The sign is tested before the cast, as -1 would turn into a huge unsigned bin number.
    if (b >= 0) m[static_cast<std::uint64_t>(b)] += 1.0 / n;
  }
  return m;
}

// Compares in both directions, so that a bin missing from either map is found; a missing bin
// counts as 0. Bins of at most 3 tol are skipped because sampling may miss a short crossing. With
// 20000 points one sample is 5e-5, so a tol of 2e-4 allows four samples.
void expect_same(const std::map<std::uint64_t, double>& a, const std::map<std::uint64_t, double>& b,
                 double tol) {
  for (const auto& [k, v] : b)
    if (v > 3 * tol) { EXPECT_NEAR(a.count(k) ? a.at(k) : 0.0, v, tol) << "bin " << k; }
  for (const auto& [k, v] : a)
    if (v > 3 * tol) { EXPECT_NEAR(b.count(k) ? b.at(k) : 0.0, v, tol) << "bin " << k; }
}

// A text with a Geometry but no Output and Quantity is refused, so this minimal section is
// appended to each geometry. It names no geometry; the tests reach theirs through geo().
const char* kOut = "Output\n filename a.bdo\n quantity dose\n";

// A step inside one bin takes a short cut, and the walk leaves out the axes
// on which the step stays in one bin: both must give what the walk over the
// faces of every axis gives, bit for bit, also next to the faces (those of
// the axis of one bin too) and for steps along an axis or of no length.
TEST_F(Split, StepInOneBinGivesWhatTheWalkGives) {
  // The x axis has a single bin, and y and z have bins of 0.1 cm, so rounding a coordinate to one
  // decimal puts it on a face.
  auto s = scoretest::ready(std::string("Geometry mesh\n x -1 1 1\n y -2 2 40\n z 0 3 30\n") + kOut);
  Geo& g = geo(s);
  // The fixed seed makes a failing n reproducible.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-0.3, 3.3), tiny(-1e-7, 1e-7);
  int shortcut = 0;
  for (int n = 0; n < 200000; ++n) {
    // The start points reach beyond the grid in x (-1.8 to 1.8) and z (-0.3 to 3.3), so steps that
    // miss or enter are covered too.
    double p[3] = {u(rng) - 1.5, u(rng) - 1.5, u(rng)};
    // Often on or next to a face of the grid.
    if (n % 3 == 0) p[2] = std::round(p[2] * 10) / 10 + (n % 2 ? tiny(rng) : 0.0);
    if (n % 5 == 0) p[1] = std::round(p[1] * 10) / 10 + tiny(rng);
    // Within a few margins of a face of the axis of one bin.
    if (n % 11 == 0) p[0] = (n % 2 ? 1.0 : -1.0) + 2e-5 * (u(rng) - 1.5) / 1.8;
    // Every seventh step has no length; the others spread evenly in the logarithm from 1e-9 to 1
    // cm, from far below a bin width to several bins.
    const double len = n % 7 == 0 ? 0.0 : std::pow(10.0, -9 + 9 * (u(rng) + 0.3) / 3.6);
    // Every fourth step runs at right angles to x and never crosses a face of that axis.
    const double dir[3] = {n % 4 == 0 ? 0.0 : u(rng) - 1.5, u(rng) - 1.5, u(rng) - 1.5};
    const double dl = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    const ScrStep st = step(p[0], p[1], p[2], p[0] + len * dir[0] / dl, p[1] + len * dir[1] / dl,
                            p[2] + len * dir[2] / dl);
    const int walked = jacobs_msh_walk_faces(g, st);
    // Each split overwrites g.jac, so the reference result is copied before the other two routines
    // run.
    const std::vector<std::uint64_t> bins(g.jac->bins.begin(), g.jac->bins.begin() + g.jac->nhit);
    const std::vector<double> frac(g.jac->frac.begin(), g.jac->frac.begin() + g.jac->nhit);
    for (int (*f)(Geo&, const ScrStep&) : {kv_jacobs_msh, jacobs_msh_walk}) {
      // Exact comparison, with no tolerance: even a difference in the last bit of a fraction
      // fails.
      ASSERT_EQ(f(g, st), walked) << n;
      ASSERT_EQ(std::vector<std::uint64_t>(g.jac->bins.begin(), g.jac->bins.begin() + g.jac->nhit), bins) << n;
      ASSERT_EQ(std::vector<double>(g.jac->frac.begin(), g.jac->frac.begin() + g.jac->nhit), frac) << n;
    }
    if (walked && bins.size() == 1 && frac[0] == 1.0) ++shortcut;
  }
  // Guards the test itself: at least 1 step in 20 must lie wholly in one bin, or the short cut
  // would hardly be tried.
  EXPECT_GT(shortcut, 10000);
}

TEST_F(Split, MeshEdgeCases) {
  auto s = scoretest::ready(std::string("Geometry mesh\n x 0 3 3\n y 0 3 3\n z 0 3 3\n") + kOut);
  Geo& g = geo(s);
  // 2 cm along x from 0.5: fractions 0.25, 0.5, 0.25
  ASSERT_EQ(kv_jacobs_msh(g, step(0.5, 0.5, 0.5, 2.5, 0.5, 0.5)), 1);
  // The faces at x = 1 and x = 2 cut the step into 0.5, 1 and 0.5 cm.
  ASSERT_EQ(g.jac->nhit, 3u);
  EXPECT_EQ(g.jac->bins[0], 0u);
  EXPECT_EQ(g.jac->bins[2], 2u);
  EXPECT_NEAR(g.jac->frac[0], 0.25, 1e-12);
  EXPECT_NEAR(g.jac->frac[1], 0.5, 1e-12);
  EXPECT_NEAR(g.jac->frac[2], 0.25, 1e-12);
  // wholly outside, and touching only a boundary plane
  EXPECT_EQ(kv_jacobs_msh(g, step(4, 4, 4, 5, 5, 5)), 0);
  EXPECT_EQ(g.jac->nhit, 0u);
  EXPECT_EQ(kv_jacobs_msh(g, step(3, 0.5, 0.5, 4, 0.5, 0.5)), 0);
  // a zero-length step inside a bin lists it with fraction 1
  ASSERT_EQ(kv_jacobs_msh(g, step(1.5, 1.5, 1.5, 1.5, 1.5, 1.5)), 1);
  ASSERT_EQ(g.jac->nhit, 1u);
  // Bins are numbered with x running fastest: 1 + 3 * (1 + 3 * 1) = 13.
  EXPECT_EQ(g.jac->bins[0], 13u);
  EXPECT_NEAR(g.jac->frac[0], 1.0, 1e-12);
  // through a corner exactly: y first
  ASSERT_EQ(kv_jacobs_msh(g, step(0.5, 0.5, 0.5, 1.5, 1.5, 1.5)), 1);
  // Only a lower limit, since crossing the axes one after another at the corner may list bins in
  // between.
  ASSERT_GE(g.jac->nhit, 2u);
  EXPECT_EQ(g.jac->bins[1], 3u);  // iy moved: 0 + 3*1
}

TEST_F(Split, MeshRandomSegmentsAgreeWithSampling) {
  auto s = scoretest::ready(std::string("Geometry mesh\n x -1 2 4\n y 0 1 3\n z 0 2 5\n") + kOut);
  Geo& g = geo(s);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.5, 2.5);
  // An independent version of the bin number. The upper faces are excluded, as for the mesh, and
  // cutting to an integer is a floor here because p is not below lower.
  auto bin_of = [&](const double* p) -> std::int64_t {
    std::int64_t i[3];
    for (int k = 0; k < 3; ++k) {
      if (p[k] < g.lower[k] || p[k] >= g.upper[k]) return -1;
      i[k] = static_cast<std::int64_t>((p[k] - g.lower[k]) / g.width[k]);
    }
    return i[0] + 4 * (i[1] + 3 * i[2]);
  };
  for (int n = 0; n < 40; ++n) {
    const ScrStep st = step(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng));
    const auto ref = sampled(st, bin_of);
    // A return of 0 claims that the step misses the grid, so no sample may lie inside either.
    if (kv_jacobs_msh(g, st) == 0) {
      EXPECT_TRUE(ref.empty());
      continue;
    }
    expect_same(listed(g), ref, 2e-4);
  }
  // inside the grid the fractions add up to 1
  kv_jacobs_msh(g, step(-0.9, 0.1, 0.1, 1.9, 0.9, 1.9));
  double sum = 0;
  for (const auto& [k, v] : listed(g)) sum += v;
  EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST_F(Split, DddspcAgreesWithSampling) {
  auto s = scoretest::ready(std::string("Geometry dddspc\n x 0 2 4\n y 0 1 2\n z 0 3 3\n") + kOut);
  Geo& g = geo(s);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-0.5, 3.5);
  auto bin_of = [&](const double* p) -> std::int64_t {
    std::int64_t i[3];
    for (int k = 0; k < 3; ++k) {
      if (p[k] < g.lower[k] || p[k] >= g.upper[k]) return -1;
      i[k] = static_cast<std::int64_t>((p[k] - g.lower[k]) / g.width[k]);
    }
    // Four bins in x and two in y, again with x running fastest.
    return i[0] + 4 * (i[1] + 2 * i[2]);
  };
  for (int n = 0; n < 40; ++n) {
    const ScrStep st = step(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng));
    const auto ref = sampled(st, bin_of);
    if (jacobs_dddspc(g, st) == 0) {
      EXPECT_TRUE(ref.empty());
      continue;
    }
    expect_same(listed(g), ref, 2e-4);
  }
  EXPECT_EQ(jacobs_dddspc(g, step(5, 5, 5, 6, 6, 6)), 0);
  // The list must be emptied on a miss, or the bins of the segment before would be scored again.
  EXPECT_EQ(g.jac->nhit, 0u);
}

TEST_F(Split, CylinderAgreesWithSamplingAndEdgeCases) {
  auto s = scoretest::ready(std::string("Geometry cyl\n r 0.5 2 3\n z 0 2 4\n") + kOut);
  Geo& g = geo(s);
  // Three rings of 0.5 cm from r = 0.5 to 2 and four slices of 0.5 cm; the ring index runs
  // fastest. The core inside r = 0.5 belongs to no bin.
  auto bin_of = [&](const double* p) -> std::int64_t {
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    if (r < 0.5 || r >= 2 || p[2] < 0 || p[2] >= 2) return -1;
    const auto ir = static_cast<std::int64_t>((r - 0.5) / 0.5);
    const auto iz = static_cast<std::int64_t>(p[2] / 0.5);
    return iz * 3 + ir;
  };
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-2.5, 2.5);
  for (int n = 0; n < 60; ++n) {
    // Shifting z by 1 centres the segments on the cylinder, which spans z = 0 to 2.
    const ScrStep st = step(u(rng), u(rng), u(rng) + 1, u(rng), u(rng), u(rng) + 1);
    const auto ref = sampled(st, bin_of);
    if (kv_jacobs_cyl(g, st) == 0) {
      EXPECT_TRUE(ref.empty()) << n;
      continue;
    }
    SCOPED_TRACE(testing::Message() << st.x0 << " " << st.y0 << " " << st.z0 << " -> " << st.x1
                                    << " " << st.y1 << " " << st.z1);
    expect_same(listed(g), ref, 2e-4);
  }
  // along the axis inside r_min misses
  EXPECT_EQ(kv_jacobs_cyl(g, step(0, 0, -1, 0, 0, 3)), 0);
  // across the axis: every ring of the slice twice
  ASSERT_EQ(kv_jacobs_cyl(g, step(-1.9, 0, 0.25, 1.9, 0, 0.25)), 1);
  // Counts entries instead of adding fractions, because the order is ring 2, 1, 0, the empty core,
  // then 0, 1, 2, and both passes must be listed separately.
  std::map<std::uint64_t, int> visits;
  for (std::uint64_t i = 0; i < g.jac->nhit; ++i) ++visits[g.jac->bins[i]];
  EXPECT_EQ(visits, (std::map<std::uint64_t, int>{{0, 2}, {1, 2}, {2, 2}}));
  // parallel to the axis inside a ring: split in z only
  ASSERT_EQ(kv_jacobs_cyl(g, step(1.2, 0, 0.25, 1.2, 0, 1.25)), 1);
  ASSERT_EQ(g.jac->nhit, 3u);
  EXPECT_NEAR(g.jac->frac[0], 0.25, 1e-9);
  // r = 1.2 lies in ring 1, and the step ends at z = 1.25 in slice 2, giving bin 2 * 3 + 1 = 7.
  EXPECT_EQ(g.jac->bins[2], 2u * 3 + 1);
}

TEST_F(Split, TransformsAndDirections) {
  double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, inv[16];
  EXPECT_EQ(mat44_invert(id, inv), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], id[i]);
  // The second row is all zeros, so the matrix has no inverse and 0 is returned.
  double z[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 1};
  EXPECT_EQ(mat44_invert(z, inv), 0);
  // Stored row by row: a quarter turn about z, a stretch of z by 2, and (2, -1, 3) in the fourth
  // column.
  double m[16] = {0, -1, 0, 2, 1, 0, 0, -1, 0, 0, 2, 3, 0, 0, 0, 1}, mi[16];
  ASSERT_EQ(mat44_invert(m, mi), 1);
  const double p[3] = {1, 2, 3};
  double q[3], r[3];
  mat34_apply(p, q, m);  // fourth column subtracted
  EXPECT_DOUBLE_EQ(q[0], -2 - 2);
  EXPECT_DOUBLE_EQ(q[2], 6 - 3);
  // The fourth component 1 brings the translation into the round trip through the matrix and its
  // inverse.
  double v[4] = {1, 2, 3, 1}, w4[4], back[4];
  mat44_mulvec(m, v, w4);
  mat44_mulvec(mi, w4, back);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], v[i], 1e-12);
  (void)r;

  double len, ct, sp, cp;
  // Along the z axis the azimuth is undefined; the routine settles on sine 0 and cosine 1.
  EXPECT_EQ(vec_dircos(0, 0, -2, len, ct, sp, cp), 1);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(ct, -1);
  EXPECT_EQ(sp, 0);
  EXPECT_EQ(cp, 1);
  EXPECT_EQ(vec_dircos(0, 0, 0, len, ct, sp, cp), 0);
  double u, vv, ww;
  // When one of the two directions is the z axis, the result is the other one; this call and the
  // next check it from both sides.
  dir_deflect(0, 0, 1, 0.6, 0, 0.8, u, vv, ww);
  EXPECT_NEAR(u, 0.6, 1e-12);
  EXPECT_NEAR(ww, 0.8, 1e-12);
  dir_deflect(1, 0, 0, 0, 0, 1, u, vv, ww);
  EXPECT_NEAR(u, 1, 1e-12);
  EXPECT_NEAR(ww, 0, 1e-12);
  dir_deflect(0, 0, 0, 0, 1, 0, u, vv, ww);  // a zero vector keeps the reference
  EXPECT_NEAR(vv, 1, 1e-12);
}

TEST_F(Split, CtMeshPathAndProbes) {
  // The hook has to be replaced before ready runs, as it supplies the grid: 4 x 2 x 2 bins of 1 x
  // 0.5 x 0.5 cm.
  score_env.setup_voxel = [](Geo& g) {
    g.nbins[0] = 4;
    g.nbins[1] = g.nbins[2] = 2;
    g.upper[0] = 4;
    g.upper[1] = g.upper[2] = 1;
    g.zmin = g.zmax = 2;
    // Steps of 5 walk down the diagonal of the 4 x 4 matrix, giving the identity, so grid and
    // world coordinates agree.
    for (int i = 0; i < 4; ++i) g.m44[i * 5] = 1;
    mat44_invert(g.m44, g.m44inv);
    ct_geo = &g;
    return 1;
  };
  auto s = scoretest::ready(std::string("Geometry voxel\n name ct\n") + kOut);
  double d = 0;
  // The direction is deliberately not of unit length: the path to the face at x = 1 is still 0.75
  // cm, not 0.75 / 3.
  EXPECT_EQ(ct_mesh_path(0.25, 0.25, 0.25, 3, 0, 0, d), 1);
  EXPECT_NEAR(d, 0.75, 1e-12);
  EXPECT_EQ(ct_mesh_path(2.5, 0.25, 0.25, 0, 0.5, 0, d), 1);
  EXPECT_NEAR(d, 0.25, 1e-12);
  EXPECT_EQ(ct_mesh_path(5, 5, 5, 1, 0, 0, d), 0);
  EXPECT_EQ(probe_rho(1, 1, 1, 0), -1.0);
  EXPECT_EQ(probe_medium(1, 1, 1, 0), -1);
  // The global points to a geometry owned by s, so it is cleared before s is destroyed.
  ct_geo = nullptr;
}

}  // namespace
