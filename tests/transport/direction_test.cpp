/*
 * Checks the geometry and lookup helpers of the transport against closed-form results. Directions
 * are passed as the cosine of the polar angle with the sine and cosine of the azimuth, and the
 * rotations and vector conversions are tested in double and single precision, which differ on the
 * z axis. The interpolation tests use tables whose quadratics are known, so values outside the
 * table can be predicted as well. The mass and charge tests cover projectile types with and
 * without an entry.
 */
#include <cmath>

#include "support/kvtest.h"
#include "transport/direction.h"
#include "random/ranshi.h"
#include "transport/partree.h"

namespace {

using namespace kv;

struct Dir {
  double ct, sp, cp;
};

// d1 is given relative to d0 as the polar axis; the result is the same direction in the fixed
// frame.
Dir rotate(Dir d0, Dir d1, double* st_out = nullptr) {
  Dir r{};
  double st;
  subrotdp(d0.ct, d0.sp, d0.cp, d1.ct, d1.sp, d1.cp, r.ct, r.sp, r.cp, st);
  if (st_out) *st_out = st;
  return r;
}

TEST(Subrotdp, DegenerateAndIdentityCases) {
  const Dir z{1, 0, 1};
  const Dir d1{0.6, 0.8, 0.6};
  Dir r = rotate(z, d1);  // reference along +z: unchanged
  EXPECT_NEAR(r.ct, 0.6, 1e-15);
  EXPECT_NEAR(r.sp, 0.8, 1e-15);
  EXPECT_NEAR(r.cp, 0.6, 1e-15);

  const Dir d0{-0.3, -0.6, 0.8};
  double st;
  r = rotate(d0, {1, 0, 1}, &st);  // no deflection: the reference itself
  EXPECT_NEAR(r.ct, -0.3, 1e-15);
  EXPECT_NEAR(r.sp, -0.6, 1e-15);
  EXPECT_NEAR(r.cp, 0.8, 1e-15);
  // The sine of the polar angle follows from ct = -0.3, sqrt(1 - 0.09), about 0.954.
  EXPECT_NEAR(st, std::sqrt(1 - 0.09), 1e-15);

  // On the axis the azimuth has no meaning, so the 0.5 passed in is dropped and the fixed pair 0,
  // 1 comes back.
  r = rotate(z, {-1, 0.5, std::sqrt(0.75)}, &st);  // reversed onto -z
  EXPECT_EQ(r.ct, -1.0);
  EXPECT_EQ(r.sp, 0.0);
  EXPECT_EQ(r.cp, 1.0);
  EXPECT_EQ(st, 0.0);
}

TEST(Subrotdp, MatchesTheRotatedFrame) {
  // Direction 1 in the frame (e1, e2, e3 = direction 0) compared with a
  // vector rotation.
  const double t0 = 0.7, p0 = 2.1, t1 = 0.4, p1 = -1.3;
  double ct, sp, cp, st;
  subrotdp(std::cos(t0), std::sin(p0), std::cos(p0), std::cos(t1), std::sin(p1), std::cos(p1), ct, sp, cp, st);
  // e1 points towards increasing polar angle and e2 towards increasing azimuth, which fixes where
  // the azimuth of direction 1 is counted from.
  const double e1[3] = {std::cos(t0) * std::cos(p0), std::cos(t0) * std::sin(p0), -std::sin(t0)};
  const double e2[3] = {-std::sin(p0), std::cos(p0), 0};
  const double e3[3] = {std::sin(t0) * std::cos(p0), std::sin(t0) * std::sin(p0), std::cos(t0)};
  const double l[3] = {std::sin(t1) * std::cos(p1), std::sin(t1) * std::sin(p1), std::cos(t1)};
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = l[0] * e1[i] + l[1] * e2[i] + l[2] * e3[i];
  EXPECT_NEAR(ct, v[2], 1e-14);
  // Comparing st * cp and st * sp tests the x and y components, and with them that st belongs to
  // the returned azimuth.
  EXPECT_NEAR(st * cp, v[0], 1e-14);
  EXPECT_NEAR(st * sp, v[1], 1e-14);
}

TEST(Decarsdp, VectorsToDirections) {
  struct Case {
    double x, y, z, r, ct, sp, cp;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 1},
      {0, 0, -2, 2, -1, 0, 1},
      {0, 0, 3, 3, 1, 0, 1},
      {3, 4, 0, 5, 0, 0.8, 0.6},
      {-1, 0, 1, std::sqrt(2.0), std::sqrt(0.5), 0, -1},
  };
  for (const Case& c : cases) {
    double r, ct, sp, cp;
    decarsdp(c.x, c.y, c.z, r, ct, sp, cp);
    EXPECT_NEAR(r, c.r, 1e-15);
    EXPECT_NEAR(ct, c.ct, 1e-15);
    EXPECT_NEAR(sp, c.sp, 1e-15);
    EXPECT_NEAR(cp, c.cp, 1e-15);
  }
}

TEST(Subrot, SinglePrecisionTwinKeepsItsOwnAxisConvention) {
  float ct, sp, cp, st;
  // Unlike subrotdp, which returns 0 and 1 here, the single-precision version gives a result on
  // the axis an azimuth of 45 degrees.
  subrot(1.f, 0.f, 1.f, -1.f, 0.f, 1.f, ct, sp, cp, st);
  EXPECT_EQ(ct, -1.f);
  EXPECT_EQ(sp, 0.70710677f);
  EXPECT_EQ(cp, 0.70710677f);
  EXPECT_EQ(st, 0.f);
  subrot(1.f, 0.f, 1.f, 0.6f, 0.8f, 0.6f, ct, sp, cp, st);
  EXPECT_FLOAT_EQ(ct, 0.6f);
  EXPECT_FLOAT_EQ(sp, 0.8f);
  EXPECT_FLOAT_EQ(cp, 0.6f);
  EXPECT_FLOAT_EQ(st, 0.8f);
}

TEST(Fquint, InterpolatesAndExtrapolates) {
  const double rx[5] = {1, 2, 4, 8, 16};
  double ry[5];
  for (int i = 0; i < 5; ++i) ry[i] = rx[i] * rx[i];  // a quadratic is reproduced exactly
  const int n = 5;
  // The points 0 and 20 lie outside the table and are extrapolated, yet must still give x * x,
  // such as 400 at 20.
  for (double x : {0.0, 1.0, 1.5, 2.0, 3.0, 7.9, 8.0, 12.0, 20.0})
    EXPECT_NEAR(fquint(x, rx, ry, n), x * x, 1e-10) << x;
  double lin[5] = {1, 0, 5, -2, 7};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(fquint(rx[i], rx, lin, n), lin[i]) << i;
  // Between 2 and 4 the points 2, 4, 8 are used.
  const double x = 3;
  // The Lagrange form through (2, 0), (4, 5) and (8, -2); at x = 3 it gives 0 + 3.125 + 0.0833 =
  // 3.2083.
  const double want = 0 * (x - 4) * (x - 8) / ((2 - 4) * (2 - 8)) + 5 * (x - 2) * (x - 8) / ((4 - 2) * (4 - 8)) +
                      -2 * (x - 2) * (x - 4) / ((8 - 2) * (8 - 4));
  EXPECT_DOUBLE_EQ(fquint(x, rx, lin, n), want);
  // Not a number stays inside the table.
  EXPECT_TRUE(std::isnan(fquint(std::nan(""), rx, lin, n)));
  // Two points cannot carry a quadratic, and the call ends the run.
  const int two = 2;
  EXPECT_EXIT_STATUS(fquint(x, rx, lin, two), 70);
}

// Inside the table the inverse is the swapped interpolation; above it, the
// root of the quadratic fquint extrapolates with, so the two agree there.
TEST(Fquint, InverseAboveTheTableUndoesTheExtrapolation) {
  const double rx[5] = {1, 2, 4, 8, 16};
  double ry[5];
  for (int i = 0; i < 5; ++i) ry[i] = 3 * rx[i] + 0.1 * rx[i] * rx[i];
  const int n = 5;
  // The last table value is 48 + 25.6 = 73.6, so the end point still counts as inside; 0.0 lies
  // below the first value, 3.1, and uses the swapped interpolation too.
  for (double y : {0.0, 3.1, 10.0, 50.0, 73.6}) EXPECT_EQ(fquint_inverse(y, rx, ry, n), fquint(y, ry, rx, n)) << y;
  for (double x : {16.5, 20.0, 50.0, 1000.0}) {
    const double y = fquint(x, rx, ry, n);
    EXPECT_NEAR(fquint_inverse(y, rx, ry, n), x, 1e-12 * x) << x;
  }
  // A table whose last three points bend over (their quadratic tops out at
  // x = 18, y = 3.6 + 1/30): beyond the top, the top; one that falls at its
  // end, its end.
  const double bent[5] = {0, 1, 2, 2.8, 3.6};
  // 3.62 lies between the last value 3.6 and the top at 3.6333, so the quadratic still reaches it.
  EXPECT_NEAR(fquint(fquint_inverse(3.62, rx, bent, n), rx, bent, n), 3.62, 1e-12);
  EXPECT_NEAR(fquint_inverse(5.0, rx, bent, n), 18, 1e-12);
  EXPECT_NEAR(fquint_inverse(50.0, rx, bent, n), 18, 1e-12);
  // The quadratic through the last three points tops out near x = 12.67, before the table ends at
  // 16, so it offers no rising branch above the table.
  const double falling[5] = {0, 1, 2, 2.5, 2.6};
  EXPECT_EQ(fquint_inverse(5.0, rx, falling, n), 16);
  EXPECT_TRUE(std::isnan(fquint_inverse(std::nan(""), rx, ry, n)));
}

TEST(Rmass, MassesChargesAndUnknownTypes) {
  // Type 25 takes its values from these globals: 12 * 940 = 11280 for the mass and 6 for the
  // charge.
  APROJ = 12;
  ZPROJ = 6;
  struct Case {
    int j;
    double m, q;
  } cases[] = {{1, 939.566, 0}, {2, 938.272, 1}, {3, 139.57, -1}, {5, 134.977, 0}, {7, 938.272, -1},
               {9, 493.667, 1}, {11, 497.614, 0}, {16, 105.658, 1}, {21, 1880, 1}, {23, 2820, 2},
               {24, 3760, 2},   {25, 11280, 6}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(rmass(c.j), c.m) << c.j;
    EXPECT_EQ(rcharge(c.j), c.q) << c.j;
  }
  EXPECT_EQ(rcharge(12), 0.0);
  EXPECT_EQ(rcharge(13), -1.0);
  EXPECT_EQ(rcharge(99), 0.0);
  // Type 12 has a charge of 0 but no mass: rmass ends the run with status 1, whereas rcharge
  // returns 0 even for type 99.
  const auto c = kvtest::capture_stdout([] { rmass(12); });
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.out.find("RMASS: Unrecognized type of projectile, JPART= 12"), std::string::npos);
  EXPECT_EXIT_STATUS(rmass(0), 1);
}

}  // namespace

namespace {

using namespace kv;

TEST(Decars, SinglePrecisionTwinAndItsNullVector) {
  float p, ct, sp, cp;
  decars(3.f, 4.f, 0.f, p, ct, sp, cp);
  EXPECT_FLOAT_EQ(p, 5.f);
  EXPECT_FLOAT_EQ(ct, 0.f);
  EXPECT_FLOAT_EQ(sp, 0.8f);
  EXPECT_FLOAT_EQ(cp, 0.6f);
  decars(0.f, 0.f, -2.f, p, ct, sp, cp);
  EXPECT_EQ(p, 2.f);
  EXPECT_EQ(ct, -1.f);
  // On the z axis decars returns a 45 degree azimuth, where decarsdp returns 0 and 1.
  EXPECT_EQ(sp, 0.70710677f);
  EXPECT_EQ(cp, 0.70710677f);
  // A null vector gets an isotropic direction from two draws.
  init_ran(99);
  double sum = 0;
  for (int i = 0; i < 1000; ++i) {
    decars(0.f, 0.f, 0.f, p, ct, sp, cp);
    EXPECT_EQ(p, 0.f);
    EXPECT_LE(std::fabs(ct), 1.f);
    EXPECT_NEAR(sp * sp + cp * cp, 1.f, 1e-6f);
    sum += ct;
  }
  // The mean of 1000 uniform cosines spreads by about 0.018, so 0.08 allows more than four times
  // that.
  EXPECT_NEAR(sum / 1000, 0.0, 0.08);
}

}  // namespace
