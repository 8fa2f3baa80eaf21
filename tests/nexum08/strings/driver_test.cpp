// The stand-alone collision driver, the spare samplers and cross sections,
// and the draws of exactly 1 in the picks among cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/hhqgse.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/spare.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int unit, std::string_view r) {
  if (unit == 16) g_lines.emplace_back(r);
}

// 13 proton-proton events at 200 GeV/c: each table's sums are the beam's
// momentum and the pair's energy; the program ends with status 70.
TEST(Hhqgse, ThirteenConservingEvents) {
  init_ran(31);
  g_lines.clear();
  set_unit_sink(keep_line);
  EXPECT_EXIT_STATUS(hhqgse(), 70);
  set_unit_sink(nullptr);
  const double m = 0.93828, e = std::sqrt(200.0 * 200.0 + m * m) + m;
  int events = 0;
  for (const std::string& rec : g_lines)
    for (const std::string& l : kvtest::lines(rec)) {
      if (l.find("SUMPX=") == std::string::npos) continue;
      double px, py, pz, e0;
      int mult;
      ASSERT_EQ(std::sscanf(l.c_str(), " SUMPX=%lf SUMPY=%lf SUMPZ=%lf SUMS0 =%lf MULT =%d", &px, &py,
                            &pz, &e0, &mult),
                5)
          << l;
      EXPECT_NEAR(px, 0, 1e-3);
      EXPECT_NEAR(py, 0, 1e-3);
      EXPECT_NEAR(pz, 200, 0.051);  // four printed digits
      EXPECT_NEAR(e0, e, 0.051);
      EXPECT_EQ(mult % 2, 0);  // charge 2 in pairs of charged hadrons
      ++events;
    }
  EXPECT_EQ(events, 13);
  // The driver's switches stay behind it; the run's are put back here.
  icmout = 1;
  lprnt = 0;
  gh1h2.fill(1);
  prtsw = PrtSw{};
}

TEST(SpareRoutines, SmallFunctions) {
  init_ran(5);
  setcon();
  EXPECT_EQ(rnfac(0), 1);
  EXPECT_EQ(rnfac(5), 120);
  // funit(x) = 1 + sum (-x)^(i-1) / (i i!); at x = 0 it is 1.
  EXPECT_EQ(funit(0), 1);
  EXPECT_NEAR(funit(1), 1 - 1.0 / 4 + 1.0 / 18 - 1.0 / 96 + 1.0 / 600, 3e-4);
  EXPECT_EQ(crnndn(4.0), 0);
  const double x = 3 - 2.015;
  EXPECT_NEAR(crnndn(9.0), 20 * x * x / (x * x + 0.015), 1e-12);
  double px, py, pz;
  comp(2, 0.6, 0, px, py, pz);
  EXPECT_NEAR(px, 1.6, 1e-12);
  EXPECT_NEAR(py, 0, 1e-12);
  EXPECT_NEAR(pz, 1.2, 1e-12);
  for (int k = 0; k < 200; ++k) {
    double x1, x2, x3;
    xdisp2(0.1, x1, x2);
    ASSERT_TRUE(x1 > 0.1 && x1 <= 0.9);
    ASSERT_NEAR(x1 + x2, 1, 1e-15);
    xdist3(x1, x2, x3);
    ASSERT_NEAR(x1 + x2 + x3, 1, 1e-12);
    ASSERT_TRUE(x1 >= 0 && x2 >= 0 && x3 >= -1e-15);
    const double xp = xdistp(0.05, 1, 0, 2);
    ASSERT_TRUE(xp > 0.05 && xp <= 0.95);
    ptdist(px, py, 0.4);
    const double z = zfrag0(1, -2, 0, 0.3, 0.1, 0.9);
    ASSERT_TRUE(z >= 0.1 && z <= 0.9);
    const double zd = zfrag0(1100, 2, 0, 0.3, 0.2, 1.0);
    ASSERT_TRUE(zd >= 0.2 && zd <= 1.0);
    const double zh = zfrag0(4, -1, 0, 0.5, 0.05, 1.0);
    ASSERT_TRUE(zh >= 0.05 && zh <= 1.0);
  }
  // pion-pion: the charge states add up to the isospin mix of pi+ pi-.
  const double s = 0.6;
  EXPECT_GT(pipics(120, -120, s, 0), 0);
  EXPECT_EQ(pipics(120, 1120, s, 0), 0);
  EXPECT_EQ(pipics(120, 120, s, 2), 0);
  // A Delta mass within its range, and the lower end when there is none.
  hhpair.IDA = 120;
  hhpair.IDB = 1120;
  hhpair.SCM = 1.6 * 1.6;
  for (int k = 0; k < 100; ++k) {
    double amd, g;
    mdelt1(amd, g);
    ASSERT_TRUE(amd >= 1.081 && amd <= std::sqrt(hhpair.SCM + 0.03) - 0.14 + 1e-12) << amd;
    ASSERT_GT(g, 0);
  }
  hhpair.SCM = 1.1 * 1.1;
  double amd, g;
  mdelt1(amd, g);
  EXPECT_EQ(amd, 1.081);
  hhpair = HhPair{};
}

// A scripted draw of exactly 1 stays among the cases: the flavour order of
// a low-energy meson (of 2) and baryon (of 3), and the neutral-meson
// mixing of the hadron of a quark pair (of u, d, s).
TEST(DrawsOfOne, StayAmongTheCases) {
  init_ran(9);
  {
    kvtest::ScriptedRndmd one({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    for (int k = 0; k < 2; ++k) {
      const int h = idpars(3, -3, 0, 0);
      EXPECT_TRUE(h == 330 || h == 331 || h == 220 || h == 221 || h == 110 || h == 111) << h;
    }
  }
  int f1, f2, f3, f4;
  {
    kvtest::ScriptedRndmd one({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    flavo(0, 7, 1, 37, f1, f2, f3, f4);  // a meson row and the proton row
  }
  EXPECT_NE(f1, 0);
  EXPECT_NE(f3, 0);
  EXPECT_NE(f4, 0);
}

}  // namespace
