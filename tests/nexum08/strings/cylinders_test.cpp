// The cylinder diagrams, alone and through the collision with its decays.
#include "nexum08/strings/cylinders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hepair.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/partons.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

using kvtest::Totals;
using kvtest::totals;

class Cylinders : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    init_ran(2718);
    g_lines.clear();
    set_unit_sink(keep_line);
    hhlist.NPTCL = 0;
  }
  void TearDown() override {
    set_unit_sink(nullptr);
    ANNFLG = 0;
    DOUFLG = DIFFLG = 0;
    IXCREJ = 0;
    NTRIES = 20;
    IELAS = 0;
    KEEPSW = 0;
    MULTCH = 1;
    icmout = 1;
    PQQSTR = PQQCLU = static_cast<double>(0.08f);
    PDQSPL = static_cast<double>(0.9f);
    chainrecs = ChainRecs{};
    hhpair = HhPair{};
  }
  static void pair(int ida, int idb, double w) { kvtest::set_pair(ida, idb, w); }
  // The chain records of n cut pomerons between A and B.
  static void records(int n) {
    ChainRecs& c = chainrecs;
    c.NCYL = n;
    for (int j = 1; j <= n; ++j) {
      const int w[8] = {1, hhpair.IDA, 0, 0, 1, hhpair.IDB, 0, 0};
      for (int k = 1; k <= 8; ++k) c.nac(k, j) = w[k - 1];
    }
  }
  // The hadrons of a diagram carry the pair's four-momentum and quantum
  // numbers, with the origin code orig and no input particle.
  static void expect_event(int orig) {
    const HhList& hh = hhlist;
    const HhPair& hp = hhpair;
    ASSERT_GE(hh.NPTCL, 2);
    const Totals t = totals(1, hh.NPTCL);
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(t.p[c], 0, 1e-9 * hp.ECM);
    ASSERT_NEAR(t.p[3], hp.ECM, 1e-5 * hp.ECM);
    ASSERT_NEAR(t.q, charge(hp.IDA) + charge(hp.IDB), 1e-9);
    ASSERT_EQ(t.b, ib(hp.IDA) + ib(hp.IDB));
    ASSERT_EQ(t.s, is(hp.IDA) + is(hp.IDB));
    for (int i = 1; i <= hh.NPTCL; ++i) {
      ASSERT_EQ(hh.iorig(i), orig);
      ASSERT_EQ(iordp(i), 0);
      const double* p = &hh.pptcl(1, i);
      ASSERT_NEAR(p[3], std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[4] * p[4]), 1e-9);
    }
  }
};

// A try fails when a chain is lighter than its lightest hadron; the diagram
// gives up after its tries, more often at low energies.
TEST_F(Cylinders, OneCutPomeron) {
  const struct {
    int a, b;
    double w;
  } cases[] = {{120, 1120, 10}, {-120, 1220, 6}, {1120, 1120, 20}, {-1120, 1120, 8}, {120, -1120, 7},
               {-120, -1120, 7}, {120, -120, 5}, {130, -120, 12}, {110, 120, 3}, {-2130, -1120, 9}};
  for (const auto& c : cases) {
    pair(c.a, c.b, c.w);
    int made = 0;
    for (int k = 0; k < 100; ++k) {
      hhlist.NPTCL = 0;
      int iret;
      cylin(iret);
      if (iret != 0) {
        ASSERT_EQ(hhlist.NPTCL, 0);
        continue;
      }
      ++made;
      expect_event(7);
    }
    EXPECT_GT(made, 90) << c.a << " " << c.b;
  }
}

// pi+ p: u joins the proton's diquark and anti-d its quark, in that order.
// Without new diquarks and splits the proton's baryon is the last hadron
// of the first chain, whose charge is that of u and the diquark.
TEST_F(Cylinders, PionProtonTakesTheCrossedPairing) {
  PQQSTR = PQQCLU = 0;
  PDQSPL = 1;
  pair(120, 1120, 10);
  for (int k = 0; k < 200; ++k) {
    hhlist.NPTCL = 0;
    int iret;
    cylin(iret);
    ASSERT_EQ(iret, 0);
    const HhList& hh = hhlist;
    int baryon = 0;
    for (int i = 1; i <= hh.NPTCL; ++i)
      if (ib(hh.ident(i)) != 0) {
        ASSERT_EQ(baryon, 0);
        ASSERT_EQ(ib(hh.ident(i)), 1);
        baryon = i;
      }
    ASSERT_GT(baryon, 0);
    const Totals first = totals(1, baryon), second = totals(baryon + 1, hh.NPTCL);
    ASSERT_GE(hh.NPTCL, baryon + 1);
    // u ud and anti-d u, or u uu and anti-d d.
    ASSERT_TRUE((std::abs(first.q - 1) < 1e-9 && std::abs(second.q - 1) < 1e-9) ||
                (std::abs(first.q - 2) < 1e-9 && std::abs(second.q) < 1e-9))
        << first.q << " " << second.q;
  }
}

TEST_F(Cylinders, TooLightChainsOfMesonsAndBaryons) {
  // Two mesons: a chain too light to fragment becomes one hadron.
  pair(120, -120, 0.9);
  int twos = 0;
  for (int k = 0; k < 300; ++k) {
    hhlist.NPTCL = 0;
    int iret;
    cylin(iret);
    EXPECT_EQ(IXCREJ, 0);
    if (iret == 0) twos += hhlist.NPTCL == 2;
  }
  EXPECT_GT(twos, 5);
  // A baryon takes part: such chains are refused, each chain gives two
  // hadrons or more.
  pair(120, 1120, 2.5);
  int made = 0;
  for (int k = 0; k < 300; ++k) {
    hhlist.NPTCL = 0;
    int iret;
    cylin(iret);
    EXPECT_EQ(IXCREJ, 1);
    if (iret != 0) continue;
    ++made;
    ASSERT_GE(hhlist.NPTCL, 4);
  }
  EXPECT_GT(made, 150);
  // Below its threshold, or without tries, the diagram refuses at once.
  pair(120, 1120, amassf(120) + amassf(1120) + 0.3);
  int iret;
  cylin(iret);
  EXPECT_EQ(iret, 1);
  pair(120, 1120, 10);
  NTRIES = 1;
  cylin(iret);
  EXPECT_EQ(iret, 1);
}

// The hadrons of valence chains carry end weights; those of sea chains
// (made first) none.
int weighted(int& first_weighted) {
  const HhList& hh = hhlist;
  int n = 0;
  first_weighted = 0;
  for (int i = 1; i <= hh.NPTCL; ++i)
    if (plider(i) > 0) {
      ++n;
      if (first_weighted == 0) first_weighted = i;
    }
  return n;
}

// Sea chains between small fractions are often lighter than a pion, and
// fail the try: several cut pomerons need high energies.
TEST_F(Cylinders, SeveralCutPomerons) {
  struct Case {
    double w;
    int ncyl, least;  // successes of 100 at least
  } cases[] = {{19.4, 1, 95}, {19.4, 2, 90}, {19.4, 3, 15}, {100, 3, 95}, {100, 6, 30}};
  for (const Case& c : cases) {
    pair(1120, 1120, c.w);
    records(c.ncyl);
    int most = 0, made = 0;
    for (int k = 0; k < 100; ++k) {
      int iret;
      hhlist.NPTCL = 5;
      chains(iret);
      EXPECT_EQ(DOUFLG, 0);
      if (iret != 0) {
        ASSERT_EQ(hhlist.NPTCL, 0);
        continue;
      }
      ++made;
      expect_event(10 * c.ncyl + 7);
      EXPECT_EQ(qsidea.NPOM, c.ncyl);
      EXPECT_EQ(qsideb.NPOM, c.ncyl);
      int first;
      const int n = weighted(first);
      most = std::max(most, n);
      ASSERT_LE(n, 4);  // two valence chains
      // Sea chains come first and carry no weights.
      if (c.ncyl > 1) { ASSERT_GT(first, 2 * (c.ncyl - 1)); }
    }
    EXPECT_GE(made, c.least) << c.w << " " << c.ncyl;
    EXPECT_EQ(most, 4);
  }
  // Annihilation mode: three valence chains between the quarks of the
  // antiproton and those of the proton.
  pair(-1120, 1120, 10);
  ANNFLG = 1;
  int most = 0, made = 0;
  for (int ncyl : {1, 2}) {
    records(ncyl);
    for (int k = 0; k < 200; ++k) {
      int iret;
      chains(iret);
      if (iret != 0) continue;
      ++made;
      expect_event(10 * ncyl + 25);
      int first;
      if (ncyl == 1) most = std::max(most, weighted(first));
    }
  }
  EXPECT_GT(made, 300);
  EXPECT_EQ(most, 6);
}

TEST_F(Cylinders, ChainsRefuse) {
  pair(1120, 1120, 20);
  int iret;
  for (int n : {0, 14, 101}) {
    records(std::min(n, 100));
    chainrecs.NCYL = n;
    chains(iret);
    EXPECT_EQ(iret, 1) << n;
  }
  records(1);
  pair(1120, 1120, 2 * 0.93828 + 0.9);
  chains(iret);
  EXPECT_EQ(iret, 1);
}

// Records the run never writes: a hadron that gives only a sea pair, its
// remnant kept whole, and hadrons that are new again in a later record.
TEST_F(Cylinders, OtherChainRecords) {
  pair(120, 1120, 15);
  records(1);
  chainrecs.nac(3, 1) = 1;  // A gives a sea pair
  int made = 0;
  for (int k = 0; k < 100; ++k) {
    int iret;
    chains(iret);
    if (iret != 0) continue;
    ++made;
    expect_event(17);
    int remnant = 0;
    for (int i = 1; i <= hhlist.NPTCL; ++i)
      if (hhlist.ident(i) == 120 && plider(i) == 0 && hhlist.pptcl(3, i) > 0) remnant = i;
    ASSERT_GT(remnant, 0);
  }
  EXPECT_GT(made, 50);
  pair(120, 1120, 100);
  records(3);
  chainrecs.nac(1, 2) = 2;  // A new again in record 2: no sea chain there
  chainrecs.nac(1, 3) = 2;
  made = 0;
  for (int k = 0; k < 100; ++k) {
    int iret;
    chains(iret);
    if (iret != 0) continue;
    ++made;
    expect_event(37);
    EXPECT_EQ(qsidea.NPOM, 2);
    EXPECT_EQ(qsideb.NPOM, 3);
  }
  EXPECT_GT(made, 50);
}

// Meson pairs through the collision and the decays, from threshold to
// 100 GeV: every event complete and conserved.
TEST_F(Cylinders, MesonMesonCollisions) {
  const int pairs[][2] = {{120, -120}, {110, 120}, {130, -120}};
  const double above[] = {0.001, 0.01, 0.05, 0.1, 0.25, 0.4, 0.7, 1.0, 2.0, 4.0};
  const double roots[] = {5.0, 10.0, 20.0, 30.0, 50.0, 100.0};
  int events = 0, cylinders = 0;
  for (const auto& pr : pairs) {
    const double m1 = amassf(pr[0]), m2 = amassf(pr[1]);
    std::vector<double> grid;
    for (double d : above) grid.push_back(m1 + m2 + d);
    for (double w : roots) grid.push_back(w);
    for (double w : grid) {
      // pr[0] on pr[1] at rest.
      const double e = (w * w - m1 * m1 - m2 * m2) / (2 * m2);
      const double pz = std::sqrt(e * e - m1 * m1);
      double st, sa, se;
      crosec(1, pr[0], pr[1], 0, 0, pz, m1, 0, 0, 0, m2, st, 0);
      crosec(3, pr[0], pr[1], 0, 0, pz, m1, 0, 0, 0, m2, sa, 0);
      crosec(0, pr[0], pr[1], 0, 0, pz, m1, 0, 0, 0, m2, se, 0);
      for (int k = 0; k < 200; ++k) {
        ierrev = 0;
        collhh(pr[0], m1, 0, 0, pz, pr[1], m2, 0, 0, 0, st, sa, se);
        ASSERT_EQ(ierrev, 0) << pr[0] << " " << pr[1] << " " << w;
        cylinders += gh1h2(7);
        HhList& hh = hhlist;
        for (int i = 1; i <= hh.NPTCL; ++i) {
          int iret;
          decay(i, iret);
        }
        const Totals t = totals(1, hh.NPTCL, true);
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(t.p[c], 0, 1e-9 * w) << pr[0] << " " << w;
        ASSERT_NEAR(t.p[3], w, 1e-5 * w) << pr[0] << " " << pr[1] << " " << w;
        ASSERT_NEAR(t.q, charge(pr[0]) + charge(pr[1]), 1e-9) << pr[0] << " " << w;
        ASSERT_EQ(t.b, 0);
        ASSERT_EQ(t.s, is(pr[0]) + is(pr[1])) << pr[0] << " " << w;
        ++events;
      }
    }
  }
  EXPECT_EQ(events, 3 * 16 * 200);
  EXPECT_GT(cylinders, 2000);
  for (const std::string& l : g_lines) ADD_FAILURE() << l;  // no STOP lines
}

}  // namespace
