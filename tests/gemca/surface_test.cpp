#include "gemca/surface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gemca/geo_cards.h"
#include "gemca/gtables.h"
#include "support/kvtest.h"

using namespace kv;
using namespace geocards;

namespace {

// Position of the first parameter of surface s (1-based) of body b.
int surface_pos(int b, int s) {
  const int p = bodyda(b);
  int q = p + 1 + (has_transform(body_type(b)) ? 12 : 0);
  for (int i = 1; i < s; ++i) q += nspar(static_cast<int>(bodydb(q))) + 2;
  return q + 1;
}

// Inside test of one body at a point moving in a direction: the flag it gets.
int inside(int b, double x, double y, double z, double cx = 0, double cy = 0, double cz = 1) {
  gtrack.X = x;
  gtrack.Y = y;
  gtrack.Z = z;
  gtrack.CX = cx;
  gtrack.CY = cy;
  gtrack.CZ = cz;
  gtrack.pinsfl = 10;
  gtbodn(b);
  return JFLSUF(1, b);
}

// The body under test, then a far sphere whose start shows the record length.
std::string one_body(const std::string& cards) {
  return title() + cards + body("SPH", {500, 500, 500, 1}) + end_bodies() + zone("Z1", {{"  ", 1}}) +
         zone("Z2", {{"  ", 2}}) + end_zones() + media({1, 1});
}

}  // namespace

TEST(Surface, RecordsOfRppBoxSphere) {
  load_ok(title() + body("RPP", {0, 1, 0, 1, 0, 1}) + body("BOX", {0, 0, 0, 2, 0, 0}) + cont({0, 1, 0, 0, 0, 1}) +
          body("SPH", {0, 0, 0, 2}) + end_bodies() + zone("Z1", {{"  ", 1}, {"  ", 2}, {"  ", 3}}) + end_zones() +
          media({1}));
  // RPP 0 1: both x planes give 0.5 at x = 0.5; the far one 0 on its plane.
  EXPECT_DOUBLE_EQ(gssign(1, surface_pos(1, 1), 0.5, 0.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(gssign(1, surface_pos(1, 2), 0.5, 0.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(gssign(1, surface_pos(1, 2), 1.0, 0.5, 0.5), 0.0);
  // BOX: a plane through the origin keeps its normal with factor 2; the far
  // plane is normalised to d = 1 with factor -0.5.
  const int q1 = surface_pos(2, 1), q2 = surface_pos(2, 2);
  EXPECT_EQ(bodydb(q1 - 1), 4);
  EXPECT_DOUBLE_EQ(bodydb(q1), 2);
  EXPECT_DOUBLE_EQ(bodydb(q1 + 1), 0);
  EXPECT_DOUBLE_EQ(bodydb(q1 + 3), 0);
  EXPECT_DOUBLE_EQ(bodydb(q1 + 4), 2);
  EXPECT_DOUBLE_EQ(bodydb(q2), 0.5);
  EXPECT_DOUBLE_EQ(bodydb(q2 + 3), 1);
  EXPECT_DOUBLE_EQ(bodydb(q2 + 4), -0.5);
  // SPH: [5, 0, 0, 0, 4, -1], +1 at the centre.
  const int q3 = surface_pos(3, 1);
  EXPECT_EQ(bodydb(q3 - 1), 5);
  EXPECT_DOUBLE_EQ(bodydb(q3 + 3), 4);
  EXPECT_DOUBLE_EQ(bodydb(q3 + 4), -1);
  EXPECT_DOUBLE_EQ(gssign(5, q3, 0, 0, 0), 1);
  // Record lengths: RPP 19, BOX 37.
  EXPECT_EQ(bodyda(2) - bodyda(1), 19);
  EXPECT_EQ(bodyda(3) - bodyda(2), 37);
}

TEST(Surface, RccRowsAndTrcCone) {
  load_ok(title() + body("RCC", {0, 0, 0, 0, 0, 3}) + cont({1}) + body("TRC", {0, 0, 0, 0, 0, 10}) + cont({2, 1}) +
          end_bodies() + zone("Z1", {{"  ", 1}, {"  ", 2}}) + end_zones() + media({1}));
  const int p = bodyda(1);
  const double s = 1 / std::sqrt(2.0);
  const double rows[12] = {s, s, 0, 0, -s, s, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(bodydb(p + 1 + i), rows[i], 1e-15) << i;
  const int cone = surface_pos(2, 3);
  EXPECT_EQ(bodydb(cone - 1), 8);
  EXPECT_DOUBLE_EQ(bodydb(cone), 20);
  EXPECT_DOUBLE_EQ(bodydb(cone + 1), 100);
  EXPECT_EQ(bodyda(2) - bodyda(1), 22);
}

TEST(Surface, Gsqrts) {
  struct Case {
    double A, B, C;
    int n;
    double t;
  };
  const Case cases[] = {{1, 0, -4, 2, 2}, {1, 0, 4, 0, 0}, {0, 1, 1, 2, 1e10}, {-1, 0, 4, 2, 2}, {1, 2, 4, 1, -2}};
  for (const Case& c : cases) {
    double A = c.A, B = c.B, C = c.C, t = 0;
    int n = -1;
    gsqrts(A, B, C, n, t);
    EXPECT_EQ(n, c.n) << c.A << " " << c.B << " " << c.C;
    if (n > 0) { EXPECT_DOUBLE_EQ(t, c.t); }
  }
  double A = -1, B = 0, C = 4, t;
  int n;
  gsqrts(A, B, C, n, t);
  EXPECT_EQ(A, 1);
  EXPECT_EQ(C, -4);
}

TEST(Surface, Gvec90) {
  struct Case {
    int mode;
    double a[3], b[3], o[3];
  };
  const Case cases[] = {
      {1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {2, {0, 0, 5}, {0, 0, 0}, {-1, 1, 0}},
      {1, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {1, {1, 1, 1}, {1, -1, 0}, {-1, -1, 2}},
  };
  for (const Case& c : cases) {
    double b[3] = {c.b[0], c.b[1], c.b[2]}, o[3];
    gvec90(c.mode, c.a, b, o);
    // o is orthogonal to a and b and, for the fixed vectors, exactly the table's.
    EXPECT_NEAR(o[0] * c.a[0] + o[1] * c.a[1] + o[2] * c.a[2], 0, 1e-12);
    EXPECT_NEAR(o[0] * b[0] + o[1] * b[1] + o[2] * b[2], 0, 1e-12);
    const double k = std::fabs(c.o[0]) + std::fabs(c.o[1]) + std::fabs(c.o[2]);
    const double ko = std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(o[i] / ko, c.o[i] / k, 1e-12) << c.mode << " " << i;
  }
  double a[3] = {0, 0, 7}, b[3], o[3];
  gvec90(2, a, b, o);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[2], 0);
}

TEST(Surface, UnknownKindEndsTheRun) {
  EXPECT_EXIT_STATUS(gssign(12, 1, 0, 0, 0), 1);
  gtrack_reset();
  int flag;
  double t;
  EXPECT_EXIT_STATUS(gtsurf(0, 1, -10, flag, t), 1);
}

// Each body type: its record length, points inside and outside, and a point
// on a surface that moves in or out.
TEST(Surface, InsideTestOfEveryBodyType) {
  struct Case {
    const char* name;
    std::string cards;
    int length;
    std::vector<std::array<double, 3>> in, out;
  };
  const Case cases[] = {
      {"SPH", body("SPH", {1, 1, 1, 2}), 7, {{1, 1, 1}, {2.9, 1, 1}}, {{3.1, 1, 1}, {-1.1, 1, 1}}},
      {"WED",
       body("WED", {0, 0, 0, 0, 0, 2}) + cont({1, 0, 0, 0, 1, 0}),
       31,
       {{0.2, 0.2, 1}, {0.45, 0.45, 0.1}},
       {{0.6, 0.6, 1}, {0.2, 0.2, 2.1}, {-0.1, 0.2, 1}}},
      {"ARB",
       body("ARB", {0, 0, 0, 1, 0, 0}) + cont({1, 1, 0, 0, 1, 0}) + cont({0, 0, 1, 1, 0, 1}) +
           cont({1, 1, 1, 0, 1, 1}) + faces({1234, 5678, 1265, 2376, 3487, 4158}),
       37,
       {{0.5, 0.5, 0.5}, {0.01, 0.99, 0.99}},
       {{1.1, 0.5, 0.5}, {0.5, 0.5, -0.1}}},
      {"BOX",
       body("BOX", {1, 0, 0, 1, 1, 0}) + cont({-1, 1, 0, 0, 0, 3}),
       37,
       {{1, 1, 1}, {1, 0.1, 2.9}},
       {{1, -0.1, 1}, {1, 1, 3.1}, {2.1, 1, 1}}},
      {"RPP", body("RPP", {-1, 1, -2, 2, 0, 5}), 19, {{0, 0, 1}, {0.9, -1.9, 4.9}}, {{0, 0, -0.1}, {0, 2.1, 1}}},
      {"RCC",
       body("RCC", {0, 0, 1, 0, 2, 0}) + cont({0.5}),
       22,
       {{0, 0.1, 1}, {0.45, 1.9, 1}},
       {{0, -0.1, 1}, {0, 1, 1.6}, {0, 2.1, 1}}},
      {"REC",
       body("REC", {0, 0, 0, 0, 0, 4}) + cont({2, 0, 0, 0, 1, 0}),
       23,
       {{1.9, 0, 1}, {0, 0.9, 3.9}},
       {{0, 1.1, 1}, {1.5, 0.8, 1}, {0, 0, 4.1}}},
      {"TRC",
       body("TRC", {0, 0, 0, 0, 0, 10}) + cont({2, 1}),
       23,
       {{1.9, 0, 0.1}, {0.9, 0, 9.9}},
       {{1.5, 0, 9.9}, {0, 0, -0.1}, {0, 0, 10.1}}},
      {"ELL",
       body("ELL", {1, 0, 0, 3, 0, 0}) + cont({0, 2, 0, 0, 0, 1}),
       18,
       {{3.9, 0, 0}, {1, 1.9, 0}, {1, 0, 0.9}},
       {{4.1, 0, 0}, {1, 0, 1.1}, {3, 1.5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_ok(one_body(c.cards));
    EXPECT_EQ(body_type(1), [&] {
      for (int i = 0; i < 11; ++i)
        if (std::string(ssymb[i]) == c.name) return i + 1;
      return 0;
    }());
    EXPECT_EQ(bodyda(2) - bodyda(1), c.length);
    for (const auto& p : c.in) EXPECT_EQ(inside(1, p[0], p[1], p[2]), 1) << p[0] << " " << p[1] << " " << p[2];
    for (const auto& p : c.out) EXPECT_EQ(inside(1, p[0], p[1], p[2]), -1) << p[0] << " " << p[1] << " " << p[2];
  }
}

// A point on a surface: inside when it moves in, outside when it moves out.
TEST(Surface, PointOnSurfaceTakesTheSideItMovesTo) {
  load_ok(one_body(body("SPH", {0, 0, 0, 2})));
  EXPECT_EQ(inside(1, 2, 0, 0, -1, 0, 0), 1);
  EXPECT_EQ(JFLSUF(2, 1), 1);  // entered through surface 1
  EXPECT_EQ(inside(1, 2, 0, 0, 1, 0, 0), -1);
  load_ok(one_body(body("RPP", {0, 1, 0, 1, 0, 1})));
  EXPECT_EQ(inside(1, 1, 0.5, 0.5, -1, 0, 0), 1);
  EXPECT_EQ(JFLSUF(2, 1), 2);
  EXPECT_EQ(inside(1, 1, 0.5, 0.5, 1, 0, 0), -1);
  // Moving along the face: the body claims the point and marks the search.
  EXPECT_EQ(inside(1, 1, 0.5, 0.5, 0, 1, 0), 1);
  EXPECT_LT(gtrack.pinsfl, 0);
}
