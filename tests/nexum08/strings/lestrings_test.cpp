// The low-energy strings and clusters: break-ups from both ends down to a
// closing cluster, two-body clusters, single hadrons, production points,
// leading weights and the samplers.
#include "nexum08/strings/lestrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "nexum08/hhstate.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/logged.h"
#include "nexum08/strings/qgcons.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

// Three times the charge of a flavour or diquark.
int charge3(int f) {
  static const int q[10] = {0, 2, -1, -1, 4, -2, 1, 1, -2, -2};
  return f < 0 ? -q[-f] : q[f];
}

class LeStrings : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    lelist.NPR = 0;
    IERRHH = 0;
    DIFFLG = 0;
    ireswd = 1;
    lprnt = 0;
    hhpair.PCM = 0;
  }
  void TearDown() override {
    NTRIES = 20;
    DIFFLG = 0;
    ireswd = 1;
    lprnt = 0;
    hhpair.PCM = 0;
    PVECT = 0.75;
    qmas.fill(0);
  }
  // The entries from first on carry the four-momentum p (px, py, pz, E),
  // each on its mass shell, with the charge and baryon number of the ends.
  static void expect_system(int first, const double* p, int f1, int f2, const std::string& what) {
    const LeList& le = lelist;
    double t[4] = {0, 0, 0, 0};
    int q3 = 0, b = 0;
    for (int i = first; i <= le.NPR; ++i) {
      for (int c = 0; c < 4; ++c) t[c] += le.pr(c + 1, i);
      const double m2 = le.pr(4, i) * le.pr(4, i) - le.pr(1, i) * le.pr(1, i) -
                        le.pr(2, i) * le.pr(2, i) - le.pr(3, i) * le.pr(3, i);
      ASSERT_NEAR(m2, prmas(i) * prmas(i), 1e-9) << what;
      q3 += 3 * iqle(le.ipr(i));
      b += ible(le.ipr(i));
    }
    for (int c = 0; c < 4; ++c) ASSERT_NEAR(t[c], p[c], 1e-9 * p[3]) << what << " " << c;
    ASSERT_EQ(q3, charge3(f1) + charge3(f2)) << what;
    ASSERT_EQ(b, (f1 > 3) + (f2 > 3)) << what;
  }
};

TEST_F(LeStrings, LightStringsAreOneCluster) {
  struct Case {
    int f1, f2, isp;
    double w;
    bool one;  // always a single cluster of two hadrons
  } cases[] = {{1, -2, 0, 1.39, true},  {-3, 1, 0, 1.39, true}, {1, 6, 1, 1.99, true},
               {5, 2, 2, 1.99, true},   {1, -2, 0, 3.0, false}, {1, 6, 1, 3.0, false}};
  for (const Case& c : cases) {
    int most = 0;
    for (int k = 0; k < 300; ++k) {
      lelist.NPR = 0;
      strile(c.f1, c.f2, c.isp, c.w);
      ASSERT_EQ(IERRHH, 0) << c.w;
      const double p[4] = {0, 0, 0, c.w};
      expect_system(1, p, c.f1, c.f2, std::to_string(c.f1) + " " + std::to_string(c.f2));
      most = std::max(most, lelist.NPR);
    }
    if (c.one)
      EXPECT_EQ(most, 2) << c.f1 << " " << c.f2 << " " << c.w;
    else
      EXPECT_GT(most, 2) << c.f1 << " " << c.f2 << " " << c.w;
  }
}

// The list runs from end 1 to end 2: the diquark's baryon comes last, the
// first hadron moves forward and the last backward; production points are
// the break points of the string, an inner hadron between two of them.
TEST_F(LeStrings, StringHadronsAlongTheString) {
  const double w = 3.2, kappa = STRTEN;
  const int n = 2000;
  int baryon_last = 0, baryon_first = 0, strings = 0;
  double y_first = 0, y_last = 0;
  const LeList& le = lelist;
  for (int k = 0; k < n; ++k) {
    lelist.NPR = 3;  // behind other entries
    strile(1, 6, 1, w);
    ASSERT_EQ(IERRHH, 0);
    const int first = 4, last = le.NPR, m = last - first + 1;
    const double p[4] = {0, 0, 0, w};
    expect_system(first, p, 1, 6, "u ud");
    if (m > 2) ++strings;
    baryon_last += ible(le.ipr(last));
    baryon_first += ible(le.ipr(first));
    auto y = [&](int i) { return 0.5 * std::log((le.pr(4, i) + le.pr(3, i)) / (le.pr(4, i) - le.pr(3, i))); };
    y_first += y(first);
    y_last += y(last);
    // Break points after hadron 1 .. m - 1.
    std::vector<double> bz(m), bt(m);
    double se = 0, sz = 0;
    for (int i = 1; i < m; ++i) {
      se += le.pr(4, first + i - 1);
      sz += le.pr(3, first + i - 1);
      bz[i] = (w - 2 * se) / (2 * kappa);
      bt[i] = (w - 2 * sz) / (2 * kappa);
    }
    for (int i = 1; i <= m; ++i) {
      const int e = first + i - 1;
      const double z = i == 1 ? bz[1] : i == m ? bz[m - 1] : (bz[i - 1] + bz[i]) / 2;
      const double t = i == 1 ? bt[1] : i == m ? bt[m - 1] : (bt[i - 1] + bt[i]) / 2;
      ASSERT_EQ(le.pr(5, e), 0);
      ASSERT_EQ(le.pr(6, e), 0);
      ASSERT_NEAR(le.pr(7, e), z, 1e-12);
      ASSERT_NEAR(le.pr(8, e), t, 1e-12);
      // Weights only at the ends.
      const double lead = ible(le.ipr(e)) ? 0.667 : 0.5;
      ASSERT_EQ(plder(e), i == 1 || i == m ? lead : 0.0);
    }
  }
  EXPECT_GT(strings, n / 2);
  EXPECT_GT(baryon_last, 0.85 * n);
  EXPECT_LT(baryon_first, 0.02 * n);
  EXPECT_GT(y_first / n, 0.2);
  EXPECT_LT(y_last / n, -0.1);
}

TEST_F(LeStrings, NoTriesNoString) {
  NTRIES = 1;
  lelist.NPR = 2;
  strile(1, -2, 0, 3.0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(lelist.NPR, 2);
}

// A string would need more than the 50 entries of the list: it fails
// instead of running past the list.
TEST_F(LeStrings, AFullListFailsTheString) {
  lelist.NPR = 49;
  strile(1, -2, 0, 3.0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(lelist.NPR, 49);
  lelist.NPR = 49;
  clusle(1, -2, 0, 1.0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(lelist.NPR, 49);
  lelist.NPR = 48;
  clusle(1, -2, 0, 1.0);
  EXPECT_EQ(IERRHH, 0);
  EXPECT_EQ(lelist.NPR, 50);
}

TEST_F(LeStrings, ClustersDecayIntoTwoHadrons) {
  ireswd = 0;
  // Cluster masses at the sum of the two lightest hadrons of the flavours
  // never decay; just above they do.
  struct Case {
    int f1, f2, isp;
    double lightest;
  } cases[] = {{1, -2, 0, amasf(1) + amasf(7)}, {1, 6, 1, amasf(7) + amasf(37)}, {-3, 2, 0, amasf(2) + amasf(6)}};
  for (const Case& c : cases) {
    lelist.NPR = 1;
    lprnt = 1;
    const auto lines = kvtest::logged([&] { clusle(c.f1, c.f2, c.isp, c.lightest); });
    lprnt = 0;
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(lelist.NPR, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 3 + 19 + 8), "    IN CLUSLE NREP GT       20");
    const double above = c.lightest + 1e-9;
    PVECT = 0;  // no vector mesons: the lightest pair comes often
    clusle(c.f1, c.f2, c.isp, above);
    PVECT = 0.75;
    ASSERT_EQ(IERRHH, 0);
    ASSERT_EQ(lelist.NPR, 3);
    const double p[4] = {0, 0, 0, above};
    expect_system(2, p, c.f1, c.f2, "cluster");
  }
  lprnt = 1;
  const auto line = kvtest::logged([] { clusle(1, -2, 0, 0.28); });
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0], "    IN CLUSLE NREP GT       20       1      -2 AMCTR=      0.2800");
  // Decays are isotropic and on the mass shell.
  lprnt = 0;
  double cz = 0;
  for (int k = 0; k < 2000; ++k) {
    lelist.NPR = 0;
    clusle(1, 6, 1, 1.6);
    ASSERT_EQ(IERRHH, 0);
    const double p[4] = {0, 0, 0, 1.6};
    expect_system(1, p, 1, 6, "cluster");
    const double* v = &lelist.pr(1, 1);
    cz += v[2] / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
  EXPECT_NEAR(cz / 2000, 0, 0.05);
}

TEST_F(LeStrings, ProductionPointsAndWeightsOfACluster) {
  LeList& le = lelist;
  const double w = 1.5;
  struct Case {
    int k1, k2, difflg;
    float draw;
    double w1, w2;
  } cases[] = {{1, 7, 0, 0.9f, 0.5, 0.5},    {37, 1, 0, 0.9f, 0.667, 0.5}, {1, 38, 0, 0.9f, 0.5, 0.667},
               {1, 7, 1, 0.9f, 0.0, 0.5},    {1, 7, 1, 0.3f, 0.5, 0.0},    {37, 1, 1, 0.9f, 0.667, 0.0},
               {1, 38, 1, 0.9f, 0.0, 0.667}, {37, 38, 1, 0.9f, 0.667, 0.667}};
  for (const Case& c : cases) {
    le.NPR = 2;
    le.ipr(1) = c.k1;
    le.ipr(2) = c.k2;
    le.pr(3, 1) = 0.3;
    le.pr(4, 1) = 0.6;
    le.pr(3, 2) = -0.3;
    le.pr(4, 2) = 0.9;
    for (int c5 = 5; c5 <= 8; ++c5) le.pr(c5, 1) = le.pr(c5, 2) = 7;
    DIFFLG = c.difflg;
    kvtest::ScriptedRndmd d({c.draw});
    tifile(1, 2, w);
    EXPECT_EQ(d.used(), c.difflg && c.k1 <= 36 && c.k2 <= 36 ? 1 : 0);
    EXPECT_EQ(plder(1), c.w1) << c.k1 << " " << c.k2 << " " << c.difflg;
    EXPECT_EQ(plder(2), c.w2) << c.k1 << " " << c.k2 << " " << c.difflg;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(le.pr(5, i), 0);
      EXPECT_EQ(le.pr(6, i), 0);
      EXPECT_DOUBLE_EQ(le.pr(7, i), (w - 2 * 0.6) / (2 * STRTEN));
      EXPECT_DOUBLE_EQ(le.pr(8, i), (w - 2 * 0.3) / (2 * STRTEN));
    }
  }
}

// Two massless partons back to back along z with fractions x1, x2 of PCM
// have the mass 2 sqrt(x1 x2) PCM.
TEST_F(LeStrings, LightSystemsAreOneHadron) {
  hhpair.PCM = 1;
  const double m = static_cast<double>(0.14f), kappa = STRTEN;
  struct Case {
    int f1, f2;
    double x1, x2;  // mass 2 sqrt(x1 x2)
    int row;
    bool raised;  // below the hadron's mass: the energy is raised onto its shell
  } cases[] = {{1, -2, 0.15, 0.15, 1, false},  {-2, 1, 0.1, 0.025, 1, true},   {1, -2, 0.05, 0.02, 1, true},
               {1, -2, 0.1, 0.1, 1, false},    {3, -1, 0.3, 0.4, 4, false},    {1, -2, 0.3, 0.3, 0, false}};
  for (int difflg : {0, 1})
    for (const Case& c : cases) {
      lelist.NPR = 5;
      DIFFLG = difflg;
      int nhad = -1, iret = -1;
      xcorle(c.f1, c.f2, 0, 0, 0, 0, 0, c.x1, c.x2, -1, nhad, iret);
      ASSERT_EQ(iret, 0);
      const double e = c.x1 + c.x2, pz = c.x1 - c.x2;
      if (c.row == 0) {  // M = 0.6: two hadrons or more
        EXPECT_GE(nhad, 2);
        const double p[4] = {0, 0, pz, e};
        expect_system(6, p, c.f1, c.f2, "pi+ system");
        continue;
      }
      ASSERT_EQ(nhad, 1);
      ASSERT_EQ(lelist.NPR, 6);
      const LeList& le = lelist;
      EXPECT_EQ(le.ipr(6), c.row);
      const double mh = amasf(c.row);
      EXPECT_EQ(prmas(6), mh);
      EXPECT_DOUBLE_EQ(le.pr(3, 6), pz);
      EXPECT_DOUBLE_EQ(le.pr(4, 6), c.raised ? std::sqrt(pz * pz + m * m) : e);
      EXPECT_DOUBLE_EQ(le.pr(7, 6), e / kappa);
      EXPECT_DOUBLE_EQ(le.pr(8, 6), std::sqrt(2.0) * mh * e / (kappa * mh));
      EXPECT_EQ(plder(6), difflg ? 0 : 1);
    }
}

// A heavier system is a cluster or a string in the frame of the partons:
// the hadrons carry the partons' four-momentum and, for a string, the
// first hadron follows the first parton.
TEST_F(LeStrings, SystemsInThePartonsFrame) {
  hhpair.PCM = 1.5;
  struct Case {
    int f1, f2, isp;
    double px1, py1, px2, py2, x1, x2, s;
  } cases[] = {{1, -2, 0, 0.3, -0.2, -0.1, 0.4, 0.7, 0.4, -1},   {1, 6, 1, 0.0, 0.0, 0.0, 0.0, 0.9, 0.8, -1},
               {6, 1, 1, 0.2, 0.2, -0.2, -0.2, 0.9, 0.8, -1},    {-2, 1, 0, 0.5, 0.0, 0.0, 0.5, 0.6, 0.1, 1},
               {3, -1, 0, 0.0, 0.0, 0.0, 0.0, 0.3, 0.35, -1}};
  for (const Case& c : cases) {
    double forward = 0;
    for (int k = 0; k < 300; ++k) {
      lelist.NPR = 0;
      int nhad, iret;
      xcorle(c.f1, c.f2, c.isp, c.px1, c.py1, c.px2, c.py2, c.x1, c.x2, c.s, nhad, iret);
      ASSERT_EQ(iret, 0);
      ASSERT_EQ(nhad, lelist.NPR);
      const double p1[3] = {c.px1, c.py1, c.x1 * 1.5}, p2[3] = {c.px2, c.py2, c.x2 * c.s * 1.5};
      const double e = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]) +
                       std::sqrt(p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
      const double p[4] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2], e};
      if (nhad == 1) continue;  // the odd light one
      expect_system(1, p, c.f1, c.f2, std::to_string(c.f1) + " " + std::to_string(c.f2));
      forward += lelist.pr(3, 1) > lelist.pr(3, nhad) ? 1 : 0;
    }
    if (c.x1 > 0.8) {
      EXPECT_GT(forward, 0.6 * 300) << c.f1 << " " << c.f2;
    }
  }
}

TEST_F(LeStrings, Samplers) {
  // zdist with no room returns its bound, for each of its laws.
  for (int f1 : {1, -2, 6})
    for (int lead : {0, 1})
      for (int f2 : {-1, 3}) {
        EXPECT_EQ(zdist(f1, f2, 0.4, 0.4, lead), 0.4);
        for (int k = 0; k < 50; ++k) {
          const double z = zdist(f1, f2, 0.2, 0.7, lead);
          ASSERT_GE(z, 0.2);
          ASSERT_LE(z, 0.7);
        }
      }
  // ptdget with the scale 1e-6: momenta of order 1e-6, mean 1e-6.
  double mean = 0;
  const int n = 40000;
  for (int k = 0; k < n; ++k) {
    double px, py;
    ptdget(px, py, 1e-6);
    const double pt = std::hypot(px, py);
    ASSERT_LT(pt, 1e-4);
    mean += pt;
  }
  EXPECT_NEAR(mean / n, 1e-6, 0.04e-6);
  // flavd: the mixed diquarks in either order, the others without a draw.
  struct Case {
    int kf, a, b;
  } cases[] = {{4, 1, 1}, {5, 2, 2}, {6, 1, 2}, {7, 1, 3}, {8, 2, 3}, {9, 3, 3}, {0, 1, 1}, {12, 1, 1}};
  for (const Case& c : cases) {
    int first = 0;
    for (int k = 0; k < 4000; ++k) {
      int a, b;
      kvtest::ScriptedRndmd d({static_cast<float>(rndmd())});
      flavd(c.kf, a, b);
      ASSERT_EQ(d.used(), c.a != c.b ? 1 : 0);
      ASSERT_TRUE((a == c.a && b == c.b) || (a == c.b && b == c.a)) << c.kf;
      first += a == c.a;
    }
    if (c.a != c.b) {
      EXPECT_NEAR(first / 4000.0, 0.5, 0.04) << c.kf;
    }
  }
  int a, b;
  kvtest::ScriptedRndmd d({0.5f, 0.51f});
  flavd(6, a, b);
  EXPECT_EQ(a * 10 + b, 21);
  flavd(6, a, b);
  EXPECT_EQ(a * 10 + b, 12);
  // wmx: the two thresholds, plus the quark masses.
  EXPECT_EQ(wmx(0, 1, -2, WMXM, WMXB), 1.4);
  EXPECT_EQ(wmx(1, 1, 6, WMXM, WMXB), 2.0);
  qmas(3) = 0.25;
  qmas(6) = 0.5;
  EXPECT_EQ(wmx(-1, -3, 1, 1.0, 2.0), 1.25);
  EXPECT_EQ(wmx(2, 3, 6, 1.0, 2.0), 2.75);
}

}  // namespace
