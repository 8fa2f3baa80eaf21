// The low-energy diffraction, cylinder and planar diagrams, called directly
// and with doubles of the string and cluster routines.
#include "nexum08/strings/lediagrams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nexum08/hhstate.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/lestrings.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

// The c.m. momentum of masses m1, m2 at sqrt(s) = w.
double pstar(double w, double m1, double m2) {
  const double x = w * w - m1 * m1 - m2 * m2;
  return std::sqrt(x * x - 4 * m1 * m1 * m2 * m2) / (2 * w);
}

// What the doubles of strile and clusle saw at their first call, and did.
struct Formed {
  int strings = 0, clusters = 0;
  int f1 = 0, f2 = 0, isp = 0;
  double m = 0;
  bool string = false;
  bool fail = false;
  int calls() const { return strings + clusters; }
};
Formed formed;

// A system of mass w made of two hadrons at rest in its frame (each of mass
// w/2), or a failure.
void system_double(int f1, int f2, int isp, double w, bool string) {
  if (formed.calls() == 1) {
    formed.f1 = f1;
    formed.f2 = f2;
    formed.isp = isp;
    formed.m = w;
    formed.string = string;
  }
  if (formed.fail) {
    IERRHH = 1;
    return;
  }
  IERRHH = 0;
  LeList& le = lelist;
  for (int j = 0; j < 2; ++j) {
    const int n = ++le.NPR;
    for (int c = 1; c <= 8; ++c) le.pr(c, n) = 0;
    le.pr(4, n) = w / 2;
    le.ipr(n) = 1;
    prmas(n) = w / 2;
  }
}
void strile_double(const int& f1, const int& f2, const int& isp, const double& w) {
  ++formed.strings;
  system_double(f1, f2, isp, w, true);
}
void clusle_double(const int& f1, const int& f2, const int& isp, const double& w) {
  ++formed.clusters;
  system_double(f1, f2, isp, w, false);
}

// The diagrams by one signature: flavours and spins of both hadrons drawn
// here for the two diffraction diagrams.
enum Diagram { kDifsca, kDiftle, kCylle, kUncyle, kPlanle };
const char* const kNames[] = {"difsca", "diftle", "cylle", "uncyle", "planle"};

int run(Diagram d, int k1, double m1, int k2, double m2, double w) {
  const double p[3] = {0, 0, pstar(w, m1, m2)};
  const int b1 = ible(k1), b2 = ible(k2);
  int iret = 0;
  if (d == kDifsca || d == kDiftle) {
    int f1a, f1b, f2a, f2b, s1 = 0, s2 = 0;
    flavo(b1, k1, b2, k2, f1a, f1b, f2a, f2b);
    kspin(f1a, s1, k1, b1);
    kspin(f2a, s2, k2, b2);
    if (d == kDifsca)
      difsca(f1a, f1b, s1, k1, m1, f2a, f2b, s2, k2, m2, p, iret);
    else
      diftle(f1a, f1b, s1, k1, m1, f2a, f2b, s2, k2, m2, p, iret);
  } else if (d == kCylle) {
    cylle(k1, b1, m1, k2, b2, m2, p, iret);
  } else if (d == kUncyle) {
    uncyle(k1, b1, m1, k2, b2, m2, p, iret);
  } else {
    planle(k1, b1, k2, b2, w * w, iret);
  }
  return iret;
}

class LeDiagrams : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    lelist.NPR = 0;
    iordab(1) = 1;
    iordab(2) = 2;
    ierrev = 0;
    IERRHH = 0;
    DIFFLG = 0;
    ireswd = 1;
    formed = Formed{};
  }
  void TearDown() override {
    lesystems = LeSystems{};
    NTRIES = 20;
    DMCLU = 0.35;
    ireswd = 1;
    DIFFLG = 0;
    hhpair = HhPair{};
  }
  static void use_doubles(bool fail) {
    lesystems.strile = strile_double;
    lesystems.clusle = clusle_double;
    formed = Formed{};
    formed.fail = fail;
  }
};

// A diagram needs more than 0.3 GeV above the pair's masses, all but the
// planar one: 0.3 is refused before any draw, just above is not.
TEST_F(LeDiagrams, KineticEnergyGate) {
  use_doubles(false);
  ireswd = 0;
  struct Hadron {
    int k, fa, fb, isp;
  };
  const Hadron pip = {1, 1, -2, 0}, kminus = {4, 3, -1, 0}, proton = {37, 1, 6, 1};
  const Hadron pairs[][2] = {{pip, proton}, {proton, proton}, {kminus, proton}};
  for (const auto& pr : pairs) {
    const Hadron &h1 = pr[0], &h2 = pr[1];
    const int b1 = ible(h1.k), b2 = ible(h2.k);
    const double m1 = amasf(h1.k), m2 = amasf(h2.k);
    for (Diagram d : {kDifsca, kDiftle, kCylle, kUncyle, kPlanle}) {
      if (d == kPlanle && b1 == b2) continue;
      for (double above : {0.3, 0.3000002}) {
        const bool runs = above > 0.3 || d == kPlanle;
        const double w = m1 + m2 + above;
        const double p[3] = {0, 0, pstar(w, m1, m2)};
        std::vector<float> us(100000);
        for (float& u : us) u = static_cast<float>(rndmd());
        kvtest::ScriptedRndmd draws(us);
        lelist.NPR = 0;
        IERRHH = 0;
        int iret = 0;
        if (d == kDifsca)
          difsca(h1.fa, h1.fb, h1.isp, h1.k, m1, h2.fa, h2.fb, h2.isp, h2.k, m2, p, iret);
        else if (d == kDiftle)
          diftle(h1.fa, h1.fb, h1.isp, h1.k, m1, h2.fa, h2.fb, h2.isp, h2.k, m2, p, iret);
        else if (d == kCylle)
          cylle(h1.k, b1, m1, h2.k, b2, m2, p, iret);
        else if (d == kUncyle)
          uncyle(h1.k, b1, m1, h2.k, b2, m2, p, iret);
        else
          planle(h1.k, b1, h2.k, b2, w * w, iret);
        const std::string what = std::string(kNames[d]) + " " + std::to_string(h1.k) + " " +
                                 std::to_string(h2.k) + " " + std::to_string(above);
        if (runs) {
          EXPECT_GT(draws.used(), 0) << what;
          if (d == kPlanle) {
            EXPECT_EQ(iret, 0) << what;
            EXPECT_EQ(IERRHH, 0) << what;
          }
        } else {
          EXPECT_EQ(draws.used(), 0) << what;
          EXPECT_EQ(iret, 1) << what;
          EXPECT_EQ(IERRHH, d == kDifsca ? 0 : 1) << what;
          EXPECT_EQ(lelist.NPR, 0) << what;
        }
        if (d == kDifsca || d == kDiftle || d == kUncyle) {
          EXPECT_DOUBLE_EQ(hhpair.ECM, w) << what;
        }
      }
    }
  }
}

// Systems that are never made: diffraction scattering forms one NTRIES
// times, the undeveloped cylinder tries NTRIES times and the cylinder
// NTRIES - 1 times; high-mass diffraction gives up after NTRIES - 1 draws of
// its exchange.
TEST_F(LeDiagrams, RetryCounts) {
  use_doubles(true);
  const double mp = amasf(37);
  for (int ntries : {20, 5}) {
    NTRIES = ntries;
    formed = Formed{};
    formed.fail = true;
    IERRHH = 0;
    EXPECT_EQ(run(kDifsca, 37, mp, 37, mp, 3.0), 0);
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(formed.calls(), ntries);
    EXPECT_EQ(lelist.NPR, 0);

    // Every try of the cylinders alike: one value for every draw, fixed
    // masses.
    ireswd = 0;
    for (Diagram d : {kCylle, kUncyle}) {
      formed = Formed{};
      formed.fail = true;
      kvtest::ScriptedRndmd draws(std::vector<float>(100000, 0.3f));
      EXPECT_EQ(run(d, 37, mp, 37, mp, 4.4), 1) << kNames[d];
      EXPECT_EQ(IERRHH, 1);
      EXPECT_EQ(formed.calls(), d == kCylle ? ntries - 1 : ntries) << kNames[d];
      EXPECT_EQ(lelist.NPR, 0);
    }
    ireswd = 1;

    // The exchange takes all of the other side's momentum every time: too
    // heavy. One draw chooses the side, three each exchange.
    std::vector<float> us = {0.7f};
    for (int i = 1; i < ntries; ++i) us.insert(us.end(), {1e-6f, 0.5f, 0.5f});
    kvtest::ScriptedRndmd draws(us);
    int iret = 0;
    const double p[3] = {0, 0, pstar(3.0, mp, mp)};
    diftle(1, 6, 1, 37, mp, 1, 6, 1, 37, mp, p, iret);
    EXPECT_EQ(iret, 1);
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(draws.used(), 1 + 3 * (ntries - 1));
  }
  NTRIES = 1;
  formed = Formed{};
  EXPECT_EQ(run(kCylle, 37, mp, 37, mp, 3.0), 1);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(formed.calls(), 0);
  NTRIES = 0;
  EXPECT_EQ(run(kDifsca, 37, mp, 37, mp, 3.0), 0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(run(kUncyle, 37, mp, 37, mp, 3.0), 1);
  EXPECT_EQ(formed.calls(), 0);
}

// A chain of high-mass diffraction that never forms.
int xcorle_calls = 0;
void xcorle_fails(const int&, const int&, const int&, const double&, const double&, const double&,
                  const double&, const double&, const double&, const double&, int& nhad, int& iret) {
  ++xcorle_calls;
  nhad = 0;
  iret = 1;
  IERRHH = 1;
}

// The loops without a count of their own give up after 50 NTRIES passes:
// the transverse momenta of diffraction scattering, and the chains of
// high-mass diffraction.
TEST_F(LeDiagrams, EndlessRejectionsGiveUp) {
  use_doubles(false);
  const double mpi = amasf(1), mp = amasf(37);
  for (int ntries : {20, 5}) {
    NTRIES = ntries;
    // Every draw 1e-6: after the flavours and spins of the pair (three
    // draws) the proton is diffracted (one), its fraction takes two, and each
    // pass draws transverse momenta of several GeV/c (four draws), too heavy
    // for sqrt(s) = 3 GeV.
    kvtest::ScriptedRndmd draws(std::vector<float>(10000, 1e-6f));
    formed = Formed{};
    IERRHH = 0;
    EXPECT_EQ(run(kDifsca, 1, mpi, 37, mp, 3.0), 0);
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(formed.calls(), 0);
    EXPECT_EQ(lelist.NPR, 0);
    EXPECT_EQ(draws.used(), 6 + 4 * 50 * ntries);
  }
  lesystems.xcorle = xcorle_fails;
  for (int ntries : {20, 5}) {
    NTRIES = ntries;
    init_ran(2468);
    xcorle_calls = 0;
    IERRHH = 0;
    lelist.NPR = 0;
    EXPECT_EQ(run(kDiftle, 37, mp, 37, mp, 3.0), 1);
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(xcorle_calls, 50 * ntries);
    EXPECT_EQ(lelist.NPR, 0);
    EXPECT_EQ(hhpair.PCM, pstar(3.0, mp, mp));  // restored
  }
}

// The meson's antiquark annihilates the last quark of its flavour in the
// baryon; the rest is a system at rest of mass sqrt(s).
TEST_F(LeDiagrams, PlanarDiagram) {
  use_doubles(false);
  struct Case {
    int meson, baryon;
    int quark, diquark;  // 0: no quark of the baryon matches
  } cases[] = {{2, 37, 2, 6},  {1, 37, 1, 4},  {4, 37, 3, 6},  {1, 38, 1, 6}, {2, 45, 2, 4},
               {6, 38, 3, 6},  {7, 37, 1, 6},  {16, 44, 1, 8}, {3, 37, 0, 0}, {18, 38, 0, 0}};
  for (const Case& c : cases)
    for (bool baryon_first : {false, true}) {
      formed = Formed{};
      lelist.NPR = 0;
      int iback = 0;
      const double s = 2.5 * 2.5;
      if (baryon_first)
        planle(c.baryon, 1, c.meson, 0, s, iback);
      else
        planle(c.meson, 0, c.baryon, 1, s, iback);
      EXPECT_EQ(iback, 0);
      if (c.quark == 0) {
        EXPECT_EQ(IERRHH, 1) << c.meson << " " << c.baryon;
        EXPECT_EQ(formed.calls(), 0);
        continue;
      }
      EXPECT_EQ(IERRHH, 0);
      EXPECT_EQ(formed.f1, c.quark) << c.meson << " " << c.baryon;
      EXPECT_EQ(formed.f2, c.diquark) << c.meson << " " << c.baryon;
      EXPECT_EQ(formed.m, 2.5);
      ASSERT_EQ(lelist.NPR, 2);
      EXPECT_EQ(iord(1), 0);
      EXPECT_EQ(lelist.pr(4, 1) + lelist.pr(4, 2), 2.5);
    }
  // Not above the lightest hadron of the system: elastic scattering.
  ireswd = 0;
  const double mn = amasf(38);  // pi- p -> d + ud: n
  for (double m : {mn, std::nextafter(mn, 0.0)}) {
    int iback = 0;
    formed = Formed{};
    planle(2, 0, 37, 1, m * m, iback);
    EXPECT_EQ(iback, 1);
    EXPECT_EQ(IERRHH, 1);
    EXPECT_EQ(formed.calls(), 0);
  }
  int iback = 0;
  planle(2, 0, 37, 1, 1.0, iback);
  EXPECT_EQ(iback, 0);
  EXPECT_EQ(IERRHH, 0);
  // Two mesons or two baryons have no planar diagram.
  planle(37, 1, 38, 1, 4.0, iback);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(iback, 0);
}

// A system exactly at the excited hadron plus DMCLU is a string in the
// planar diagram and a cluster in the others; a hair heavier it is a string
// in all. DMCLU is moved onto the mass a diagram draws, and the diagram is
// run again with the same draws.
TEST_F(LeDiagrams, StringOrClusterAtEquality) {
  ireswd = 0;
  use_doubles(false);
  const double mp = amasf(37), mx = amasf(46);  // p p: u + ud or d + uu, excited Delta+
  for (Diagram d : {kDifsca, kCylle, kUncyle, kPlanle}) {
    const int k1 = d == kPlanle ? 2 : 37, k2 = 37;
    const double m1 = amasf(k1), w = d == kPlanle ? mx + DMCLU : 3.5;
    const double excited = d == kPlanle ? amasf(48) : mx;  // pi- p: d + ud, excited Delta0
    init_ran(777);
    formed = Formed{};
    lelist.NPR = 0;
    ASSERT_EQ(run(d, k1, m1, k2, mp, w), 0) << kNames[d];
    const double m = formed.m;
    ASSERT_GT(m, 0);
    for (int side : {0, 1}) {  // at equality, then a hair lighter threshold
      const double inf = std::numeric_limits<double>::infinity();
      double dm = m - excited;
      while (excited + dm > m) dm = std::nextafter(dm, -inf);
      while (excited + dm < m) dm = std::nextafter(dm, inf);
      if (side == 1)
        while (excited + dm >= m) dm = std::nextafter(dm, -inf);
      DMCLU = dm;
      init_ran(777);
      formed = Formed{};
      lelist.NPR = 0;
      ASSERT_EQ(run(d, k1, m1, k2, mp, d == kPlanle ? m : w), 0) << kNames[d];
      ASSERT_EQ(formed.m, m) << kNames[d];
      EXPECT_EQ(formed.string, side == 1 || d == kPlanle) << kNames[d] << " " << side;
    }
    DMCLU = 0.35;
  }
}

// Below the threshold D a diffracted system is suppressed: a baryon at every
// energy, a meson only from 1 GeV of kinetic energy on.
TEST_F(LeDiagrams, LowMassSuppressionOfDiffraction) {
  use_doubles(false);
  const double mpi = amasf(1), mp = amasf(37);
  struct Tally {
    int mesons = 0, light_mesons = 0, baryons = 0, light_baryons = 0;
  };
  auto tally = [&](double ekin) {
    Tally t;
    for (int k = 0; k < 4000; ++k) {
      formed = Formed{};
      lelist.NPR = 0;
      run(kDifsca, 1, mpi, 37, mp, mpi + mp + ekin);
      if (formed.calls() == 0) continue;
      if (formed.f1 > 3 || formed.f2 > 3) {
        ++t.baryons;
        t.light_baryons += formed.m < 1.2;
      } else {
        ++t.mesons;
        t.light_mesons += formed.m < 0.9;
      }
    }
    return t;
  };
  const Tally below = tally(0.95), above = tally(1.05);
  ASSERT_GT(below.mesons, 1000);
  ASSERT_GT(above.mesons, 1000);
  // Unsuppressed, most systems are light (as the mesons below 1 GeV).
  EXPECT_GT(below.light_mesons, 0.5 * below.mesons);
  EXPECT_LT(above.light_mesons, 0.03 * above.mesons);
  EXPECT_LT(below.light_baryons, 0.1 * below.baryons);
  EXPECT_LT(above.light_baryons, 0.1 * above.baryons);
}

// The final states of every diagram: four-momentum (0, 0, 0, sqrt(s)) on
// the mass shells, charge, baryon number and strangeness of the pair, and
// the entries' origins.
TEST_F(LeDiagrams, FinalStates) {
  struct Pair {
    int k1, k2;
  } pairs[] = {{1, 37}, {2, 37}, {3, 37}, {4, 37}, {37, 37}, {38, 37}, {44, 37}, {45, 37}, {7, 38}};
  const LeList& le = lelist;
  for (const Pair& pr : pairs)
    for (Diagram d : {kDifsca, kDiftle, kCylle, kUncyle, kPlanle})
      for (double w : {2.2, 3.0, 4.4}) {
        if (d == kPlanle && (ible(pr.k1) || pr.k1 == 3)) continue;  // K+ p has no planar diagram
        const double m1 = amas(pr.k1), m2 = amas(pr.k2);
        if (w < m1 + m2 + 0.35) continue;
        int made = 0;
        for (int k = 0; k < 100; ++k) {
          lelist.NPR = 0;
          IERRHH = 0;
          DIFFLG = 0;
          iordab(1) = 2;  // the caller's second particle is hadron 1
          iordab(2) = 1;
          const int iret = run(d, pr.k1, m1, pr.k2, m2, w);
          if (iret != 0 || IERRHH != 0) continue;
          ++made;
          const std::string what = std::string(kNames[d]) + " " + std::to_string(pr.k1) + " " +
                                   std::to_string(pr.k2) + " " + std::to_string(w);
          ASSERT_GE(le.NPR, 2) << what;
          double t[4] = {0, 0, 0, 0};
          int q = 0, b = 0, s = 0;
          for (int i = 1; i <= le.NPR; ++i) {
            for (int c = 0; c < 4; ++c) t[c] += le.pr(c + 1, i);
            const double mm = le.pr(4, i) * le.pr(4, i) - le.pr(1, i) * le.pr(1, i) -
                              le.pr(2, i) * le.pr(2, i) - le.pr(3, i) * le.pr(3, i);
            ASSERT_NEAR(mm, prmas(i) * prmas(i), 1e-9) << what;
            q += iqle(le.ipr(i));
            b += ible(le.ipr(i));
            s += isle(le.ipr(i));
          }
          const double tol = d == kDiftle ? 2e-5 : 1e-9;  // rescaled to 1e-5
          for (int c = 0; c < 3; ++c) ASSERT_NEAR(t[c], 0, 1e-9 * w) << what;
          ASSERT_NEAR(t[3], w, tol * w) << what;
          ASSERT_EQ(q, iqle(pr.k1) + iqle(pr.k2)) << what;
          ASSERT_EQ(b, ible(pr.k1) + ible(pr.k2)) << what;
          ASSERT_EQ(s, isle(pr.k1) + isle(pr.k2)) << what;
          const int last = le.NPR;
          if (d == kDifsca || d == kDiftle) {
            // The recoil keeps its identity and leads; it is the other
            // hadron of the pair.
            ASSERT_EQ(plder(last), 1) << what;
            const int from = iord(last);
            ASSERT_TRUE(from == 1 || from == 2) << what;
            ASSERT_EQ(le.ipr(last), from == 2 ? pr.k1 : pr.k2) << what;
            ASSERT_EQ(prmas(last), from == 2 ? m1 : m2) << what;
            for (int i = 1; i < last; ++i) ASSERT_EQ(iord(i), d == kDiftle ? 0 : 3 - from) << what;
          } else {
            for (int i = 1; i <= last; ++i) ASSERT_EQ(iord(i), 0) << what;
          }
          if (d == kDiftle) {
            EXPECT_EQ(DIFFLG, 1);
            EXPECT_EQ(hhpair.PCM, pstar(w, m1, m2));
          }
        }
        if (w == 4.4) {
          EXPECT_GT(made, 0) << kNames[d] << " " << pr.k1 << " " << pr.k2 << " " << w;
        }
      }
}

TEST_F(LeDiagrams, Samplers) {
  const int n = 100000;
  double mean = 0, mean2 = 0, logs = 0;
  const double b = 0.05;
  for (int k = 0; k < n; ++k) {
    double pt;
    getpt(pt, 0.4);
    mean += pt;
    getexp(pt, 0.23);
    mean2 += pt * pt;
    const double x = xsee(b);
    ASSERT_GE(x, b);
    ASSERT_LE(x, 1.0);
    logs += std::log(x);
  }
  EXPECT_NEAR(mean / n, 0.4, 0.01);
  EXPECT_NEAR(mean2 / n, 0.23 * 0.23, 0.01 * 0.23 * 0.23);
  EXPECT_NEAR(logs / n, std::log(b) / 2, 0.01);  // ln x uniform on [ln b, 0]
  // The draw itself.
  kvtest::ScriptedRndmd d({0.125f, 0.5f, 0.5f});
  double pt;
  getpt(pt, 1.0);
  EXPECT_DOUBLE_EQ(pt, static_cast<double>(1.6976527f) * 1.0);  // 0.125^(-1/3) - 1 = 1
  getexp(pt, 2.0);
  EXPECT_DOUBLE_EQ(pt, 2.0 * std::sqrt(std::log(2.0)));
  EXPECT_DOUBLE_EQ(xsee(0.25), 0.5);
}

}  // namespace
