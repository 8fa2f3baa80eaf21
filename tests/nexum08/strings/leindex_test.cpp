// The hadrons of the low-energy diagrams: their tables, flavours and the
// hadron of two flavours.
#include "nexum08/strings/leindex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "control/history.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/letables.h"
#include "nexum08/strings/logged.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/resmass.h"
#include "support/draws.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

const int kRows[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                     37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};

// Charge (in thirds) and strangeness of a flavour of the low-energy set.
int thirds(int f) {
  const int q[10] = {0, 2, -1, -1, 4, -2, 1, 1, -2, -2};
  return f < 0 ? -q[-f] : q[f];
}
int strange(int f) {
  const int s[10] = {0, 0, 0, -1, 0, 0, 0, -1, -1, -2};
  return f < 0 ? -s[-f] : s[f];
}

// The tables agree with the codes of the collision model's table: charge and
// strangeness by row, and by the flavours of each row.
TEST(LeTables, AgreeWithTheHadronCodes) {
  const LeTables& t = letables;
  for (int k : kRows) {
    int id;
    forid(k, id);
    EXPECT_EQ(iqle(k), static_cast<int>(std::lround(charge(id)))) << k;
    EXPECT_EQ(isle(k), is(id)) << k;
    EXPECT_NEAR(amasf(k), amassf(id), 0.03) << k;
    EXPECT_EQ(gam(k), k > 36 ? t.pgamb(k - 36) : t.pgamm(k));
    int q3 = 0, s = 0;
    if (k <= 18)
      for (int c = 1; c <= 2; ++c) q3 += thirds(t.iflm(k, c)), s += strange(t.iflm(k, c));
    else
      for (int c = 1; c <= 3; ++c) q3 += thirds(t.iflb(k - 36, c)), s += strange(t.iflb(k - 36, c));
    EXPECT_EQ(q3, 3 * iqle(k)) << k;
    EXPECT_EQ(s, isle(k)) << k;
  }
  // Every diquark of two quarks carries their charge and strangeness.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) {
      const int d = static_cast<int>(t.dqq(a, b));
      EXPECT_EQ(thirds(d), thirds(a) + thirds(b));
      EXPECT_EQ(strange(d), strange(a) + strange(b));
    }
  EXPECT_TRUE(ible(37));
  EXPECT_FALSE(ible(36));
}

TEST(LeIndex, HadronOfTwoFlavours) {
  struct Case {
    int f1, f2, ir, is;
    std::set<int> rows;  // every result lies among them
  } cases[] = {
      {1, -2, 0, 2, {1}},     {-2, 1, 0, 2, {1}},     {3, -1, 0, 1, {13}},     {3, -3, 0, 1, {18}},
      {1, -1, 0, 2, {7, 8, 9}}, {1, -1, 0, 1, {16, 17}}, {3, -3, 0, 2, {8, 9}}, {2, -3, 0, 0, {5, 14}},
      {1, 4, 1, 0, {45}},     {4, 1, 2, 0, {45}},     {3, 6, 1, 0, {44}},      {3, 6, 2, 2, {41}},
      {2, 4, 1, 2, {37}},     {2, 4, 2, 1, {46}},     {3, 9, 1, 0, {54}},      {1, 8, 1, 2, {41, 44}},
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int n = 0; n < 200; ++n) {
      const int k = ki2(c.f1, c.f2, c.ir, c.is);
      ASSERT_TRUE(c.rows.count(k)) << c.f1 << " " << c.f2 << " " << c.ir << " " << c.is << ": " << k;
      seen.insert(k);
    }
    EXPECT_EQ(seen, c.rows) << c.f1 << " " << c.f2 << " " << c.ir << " " << c.is;
  }
}

TEST(LeIndex, DrawsOfTheHadronOfTwoFlavours) {
  // u u-bar pseudoscalar: pi0 1/2, eta 1/4, eta' 1/4 by the second draw.
  for (auto [r, row] : {std::pair{0.3f, 7}, {0.6f, 8}, {0.8f, 9}}) {
    kvtest::ScriptedRndmd d({0.9f, r});
    EXPECT_EQ(ki2(1, -1, 0, 2), row);
    EXPECT_EQ(d.used(), 2);
  }
  // The spin is drawn with the vector probability.
  PVECT = 0.75;
  for (auto [r, row] : {std::pair{0.2f, 1}, {0.3f, 10}}) {
    kvtest::ScriptedRndmd d({r});
    EXPECT_EQ(ki2(1, -2, 0, 0), row);
  }
  // u + ds of spin 0: Lambda with probability 1/4; of spin 1: 3/4.
  for (auto [r, row] : {std::pair{0.7f, 41}, {0.8f, 44}}) {
    kvtest::ScriptedRndmd d({r});
    EXPECT_EQ(ki2(1, 8, 1, 2), row) << r;
  }
  for (auto [r, row] : {std::pair{0.2f, 41}, {0.3f, 44}}) {
    kvtest::ScriptedRndmd d({0.1f, r});  // the spin-3/2 draw of the spin-1 diquark, then the settling
    EXPECT_EQ(ki2(1, 8, 2, 2), row) << r;
    EXPECT_EQ(d.used(), 2);
  }
  // A spin-1 diquark of u and ud: spin 3/2 with probability 0.89.
  for (auto [r, row] : {std::pair{0.1f, 37}, {0.2f, 46}}) {
    kvtest::ScriptedRndmd d({r});
    EXPECT_EQ(ki2(1, 6, 2, 0), row);
  }
}

TEST(LeIndex, DiquarkSpin) {
  struct Case {
    int iq, k, ib;
    float r;
    int is;
  } cases[] = {{2, 37, 1, 0.01f, 2}, {1, 45, 1, 0.5f, 2}, {1, 7, 0, 0.5f, 0},   {1, 37, 1, 0.87f, 1},
               {1, 37, 1, 0.89f, 2}, {1, 39, 1, 0.7f, 1}, {1, 39, 1, 0.8f, 2}, {2, 38, 1, 0.87f, 1}};
  for (const Case& c : cases) {
    kvtest::ScriptedRndmd d({c.r});
    int is = -7;
    kspin(c.iq, is, c.k, c.ib);
    EXPECT_EQ(is, c.is) << c.iq << " " << c.k;
  }
  int is = 5;
  kspin(1, is, 37, 2);
  EXPECT_EQ(is, 5);
}

TEST(LeIndex, FlavoursOfTwoHadrons) {
  // The proton gives u with ud (2/3) or d with uu (1/3); the pi+ its quark
  // first or second.
  struct Case {
    float r1, r2;
    int f1a, f1b, f2a, f2b;
  } cases[] = {{0.2f, 0.1f, 1, -2, 1, 6}, {0.7f, 0.5f, -2, 1, 1, 6}, {0.4f, 0.9f, 1, -2, 2, 4}};
  for (const Case& c : cases) {
    kvtest::ScriptedRndmd d({c.r1, c.r2});
    int f[4];
    flavo(0, 1, 1, 37, f[0], f[1], f[2], f[3]);
    EXPECT_EQ(f[0], c.f1a);
    EXPECT_EQ(f[1], c.f1b);
    EXPECT_EQ(f[2], c.f2a);
    EXPECT_EQ(f[3], c.f2b);
  }
  // Over many draws: the proton 2/3 : 1/3, the Delta++ always u uu, pi0 u or
  // d, eta s with 1/4.
  int ud = 0, pi0u = 0, etas = 0;
  const int n = 30000;
  for (int i = 0; i < n; ++i) {
    int a, b, c, e;
    flavo(1, 37, 1, 45, a, b, c, e);
    ASSERT_TRUE((a == 1 && b == 6) || (a == 2 && b == 4));
    ASSERT_EQ(c, 1);
    ASSERT_EQ(e, 4);
    ud += a == 1;
    flavo(0, 7, 0, 8, a, b, c, e);
    ASSERT_EQ(a, -b);
    ASSERT_EQ(c, -e);
    ASSERT_LE(std::abs(a), 2);
    pi0u += std::abs(a) == 1;
    etas += std::abs(c) == 3;
  }
  auto near = [n](int count, double p) { return std::fabs(count - n * p) < 4 * std::sqrt(n * p * (1 - p)); };
  EXPECT_TRUE(near(ud, 2.0 / 3)) << ud;
  EXPECT_TRUE(near(pi0u, 0.5)) << pi0u;
  EXPECT_TRUE(near(etas, 0.25)) << etas;
}

TEST(LeIndex, MassesAndBorderCases) {
  // Without widths every mass is the table mass; with them the Deltas and
  // rhos are drawn.
  ireswd = 0;
  for (int k : kRows) EXPECT_EQ(amas(k), amasf(k)) << k;
  ireswd = 1;
  for (int k : kRows) {
    const double m = amas(k);
    if (k >= 45 && k <= 48) {
      EXPECT_GE(m, 1.081);
      EXPECT_LE(m, 1.7);
    } else if (k == 10 || k == 11 || k == 16) {
      EXPECT_GE(m, 0.281);
      EXPECT_LE(m, 1.2);
    } else {
      EXPECT_EQ(m, amasf(k)) << k;
    }
  }

  NUMTRE = 1234;
  ierrev = 0;
  double m = 0;
  auto amas_line = kvtest::logged([&] { m = amas(0); });
  EXPECT_EQ(m, -1);
  EXPECT_EQ(ierrev, 1);
  ASSERT_EQ(amas_line.size(), 1u);
  EXPECT_EQ(amas_line[0], "   AMAS check border, IK=   0,   Event    1234");
  ierrev = 0;
  int s = 0;
  auto isle_line = kvtest::logged([&] { s = isle(-3); });
  EXPECT_EQ(s, -1);
  EXPECT_EQ(ierrev, 1);
  ASSERT_EQ(isle_line.size(), 1u);
  EXPECT_EQ(isle_line[0], " ISLE check border, K=  -3,   Event    1234");
  ierrev = 0;
  NUMTRE = 0;
}

// The rho masses follow the Breit-Wigner of the momentum-dependent width on
// [0.281, 1.2] GeV.
TEST(LeIndex, RhoLineShape) {
  auto shape = [](double m, double* width) {
    const double q = 0.5 * std::sqrt(m * m - double(0.0784f));
    const double x = (q / double(0.14f)) / (1 + (q / double(0.77f)) * (q / double(0.77f)));
    const double g = double(0.095f) * q * x * x;
    if (width) *width = g;
    return (g * g / 4) / ((m - double(0.77f)) * (m - double(0.77f)) + g * g / 4);
  };
  constexpr int bins = 10;
  const double lo = double(0.281f), hi = lo + double(0.919f);
  double expect[bins] = {};
  double total = 0;
  for (int i = 0; i < 100000; ++i) {
    const double mm = lo + (hi - lo) * (i + 0.5) / 100000;
    const double b = shape(mm, nullptr);
    expect[static_cast<int>((mm - lo) / (hi - lo) * bins)] += b;
    total += b;
  }
  int count[bins] = {};
  const int n = 50000;
  for (int i = 0; i < n; ++i) {
    double mm, g, gw;
    mrho(mm, g);
    ASSERT_GE(mm, 0.281);
    ASSERT_LE(mm, 1.2);
    shape(mm, &gw);
    ASSERT_NEAR(g, gw, 1e-12);
    ++count[std::min(bins - 1, static_cast<int>((mm - lo) / (hi - lo) * bins))];
  }
  for (int b = 0; b < bins; ++b) {
    const double p = expect[b] / total;
    EXPECT_NEAR(count[b], n * p, 5 * std::sqrt(n * p * (1 - p)) + 1) << b;
  }
}

}  // namespace
