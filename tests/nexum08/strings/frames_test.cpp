// Vector helpers and boosts of the two particle lists.
#include "nexum08/strings/frames.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nexum08/hhstate.h"
#include "nexum08/strings/lelist.h"

namespace {

using namespace kv;

// Checks rotations and boosts against formulas worked out in place, against each other, and by
// undoing them and comparing with the start. The single-vector boosts serve as the reference for
// the list versions, which change a range of entries of the shared hhlist or lelist in place. The
// last argument picks the direction: 1 is forward, while the reverse is 0 for the rotations and
// hhlist boosts and -1 for the lelist boosts.
TEST(Frames, KinemGivesTheRestFrameOfThePair) {
  const double pa[3] = {0.3, -0.4, 2.0}, pb[3] = {-0.1, 0.2, -0.5};
  const double ma = 0.13957, mb = 0.93828;
  double beta[3], s, pstar[3];
  kinem(pa[0], pa[1], pa[2], ma, pb[0], pb[1], pb[2], mb, beta, s, pstar);
  const double ea = std::sqrt(sp(pa, pa) + ma * ma), eb = std::sqrt(sp(pb, pb) + mb * mb);
  double ptot[3] = {pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]};
  EXPECT_NEAR(s, (ea + eb) * (ea + eb) - sp(ptot, ptot), 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(beta[k], ptot[k] / (ea + eb), 1e-15);
  // In the pair's frame A and B have opposite momenta of the two-body size.
  double qb[3] = {pb[0], pb[1], pb[2]};
  lorlle(beta, qb, eb, 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(pstar[k], -qb[k], 1e-12);
  // The squared momentum in the pair's frame is l / (4s), which depends on s and the two masses
  // alone and so tests pstar without any boost.
  const double l = (s - ma * ma - mb * mb) * (s - ma * ma - mb * mb) - 4 * ma * ma * mb * mb;
  EXPECT_NEAR(sp(pstar, pstar), l / (4 * s), 1e-12);
}

TEST(Frames, AngleAndRotationsTurnTheAxisOntoZ) {
  const double v[3] = {0.3, -0.7, 0.2};
  double ct, st, cf, sf, w[3], back[3];
  angle(v, ct, st, cf, sf);
  rotr(ct, st, cf, sf, v, w, 1);
  EXPECT_NEAR(w[0], 0, 1e-15);
  EXPECT_NEAR(w[1], 0, 1e-15);
  EXPECT_NEAR(w[2], std::sqrt(sp(v, v)), 1e-15);
  rotr(ct, st, cf, sf, w, back, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], v[k], 1e-15);
  // rotam turns the z axis onto the direction and back.
  const double z[3] = {0, 0, 1.5};
  double d[3];
  rotam(ct, st, cf, sf, z, d, 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], 1.5 * v[k] / std::sqrt(sp(v, v)), 1e-15);
  // Input and output are the same array here, so rotam must not overwrite a component it still
  // needs.
  rotam(ct, st, cf, sf, d, d, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], z[k], 1e-15);
  // Along z, and the zero vector: azimuth 0, never NaN.
  const double along[3] = {0, 0, -2}, zero[3] = {0, 0, 0};
  angle(along, ct, st, cf, sf);
  EXPECT_EQ(ct, -1.0);
  EXPECT_EQ(st, 0.0);
  EXPECT_EQ(cf, 1.0);
  EXPECT_EQ(sf, 0.0);
  // A zero vector has no polar angle either and counts as pointing along +z, which makes the
  // rotation the identity.
  angle(zero, ct, st, cf, sf);
  EXPECT_EQ(ct, 1.0);
  EXPECT_EQ(st, 0.0);
  EXPECT_EQ(cf, 1.0);
  EXPECT_EQ(sf, 0.0);
}

TEST(Frames, ListBoostsAreInverseAndKeepMassShells) {
  const double beta[3] = {0.2, -0.3, 0.6};
  HhList& hh = hhlist;
  hh.NPTCL = 2;
  const double p0[2][9] = {{0.1, 0.2, 0.3, 0, 0.14, 1.0, -2.0, 0.5, 3.0},
                           {-0.4, 0.0, 1.1, 0, 0.938, 0.0, 0.0, 0.0, 0.0}};
  for (int i = 1; i <= 2; ++i) {
    for (int c = 1; c <= 9; ++c) hh.pptcl(c, i) = p0[i - 1][c - 1];
    double* p = &hh.pptcl(1, i);
    // Index 3 is the energy and index 4 the mass. The first entry gets sqrt(0.14 + 0.0196), about
    // 0.4, in place of the 0 in the table.
    p[3] = std::sqrt(sp(p, p) + p[4] * p[4]);
  }
  lortr(beta, 1, 2, 1);
  lorco(beta, 1, 2, 1);
  // The same forward boost of one vector by lorlc.
  double q[3] = {p0[0][0], p0[0][1], p0[0][2]};
  const double e = std::sqrt(sp(q, q) + 0.14 * 0.14);
  // lorlc returns the boosted z component, which is compared with component 3 of the list entry.
  EXPECT_NEAR(lorlc(beta, q, e, 1), hh.pptcl(3, 1), 1e-14);
  // And back again.
  lortr(beta, 1, 2, 0);
  lorco(beta, 1, 2, 0);
  for (int i = 1; i <= 2; ++i)
    for (int c = 1; c <= 9; ++c)
      if (c != 4) { EXPECT_NEAR(hh.pptcl(c, i), p0[i - 1][c - 1], 1e-13) << i << " " << c; }
  // First lies behind last, so no entry may change.
  lortr(beta, 2, 1, 1);  // an empty range
  EXPECT_NEAR(hh.pptcl(1, 1), p0[0][0], 1e-13);
}

TEST(Frames, LowEnergyListBoostsMatchTheSingleVectorBoost) {
  const double v[3] = {0.0, 0.5, -0.2};
  LeList& le = lelist;
  le.NPR = 1;
  // Two four-vectors, each with its energy or time last: lorple boosts components 1 to 4 and
  // lorcle 5 to 8.
  const double a[8] = {0.3, 0.1, -0.2, 1.2, 0.5, 0.0, 1.0, 2.0};
  for (int c = 1; c <= 8; ++c) le.pr(c, 1) = a[c - 1];
  lorple(v, 1, 1, 1);
  lorcle(v, 1, 1, 1);
  double p[3] = {a[0], a[1], a[2]};
  lorlle(v, p, a[3], 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(le.pr(k + 1, 1), p[k], 1e-15);
  const double m2 = a[3] * a[3] - (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double* q = &le.pr(1, 1);
  // A boost keeps energy squared minus momentum squared, here 1.44 - 0.14 = 1.30, so this also
  // covers the energy that the loop above leaves out.
  EXPECT_NEAR(q[3] * q[3] - sp(q, q), m2, 1e-13);
  const double* r = &le.pr(5, 1);
  EXPECT_NEAR(r[3] * r[3] - sp(r, r), a[7] * a[7] - (a[4] * a[4] + a[5] * a[5] + a[6] * a[6]), 1e-13);
  lorple(v, 1, 1, -1);
  lorcle(v, 1, 1, -1);
  for (int c = 1; c <= 8; ++c) EXPECT_NEAR(le.pr(c, 1), a[c - 1], 1e-14);
}

}  // namespace
