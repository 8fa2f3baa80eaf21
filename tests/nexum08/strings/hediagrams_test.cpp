// The diffraction, undeveloped-cylinder, triple-reggeon, annihilation,
// planar, binary and elastic diagrams, each driven alone on a pair record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/hepair.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/twobody.h"
#include "nexum08/strings/uncylinder.h"
#include "nexum08/strings/xsamplers.h"
#include "random/ranshi.h"
#include "support/draws.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

using kvtest::Totals;
using kvtest::totals;

using Diagram = void (*)(int&);

class HeDiagrams : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    init_ran(4711);
    g_lines.clear();
    set_unit_sink(keep_line);
    hhlist.NPTCL = 0;
    iordab(1) = 1;
    iordab(2) = 2;
    flvrec(1) = -2;
    ANNFLG = 0;  // an earlier collision may have left annihilation mode on
    crosd = Crosd{};
  }
  void TearDown() override {
    set_unit_sink(nullptr);
    ANNFLG = 0;
    DOUFLG = DIFFLG = 0;
    IXCREJ = 0;
    IPLAN = 0;
    NTRIES = 20;
    MULTCH = 1;
    lprnt = 0;
    SIGAN = SIGEL = SIGTOT = 0;
    chainrecs = ChainRecs{};
    hhpair = HhPair{};
  }
  static void pair(int ida, int idb, double w) { kvtest::set_pair(ida, idb, w); }
  // Runs d once; on success the list carries the pair's four-momentum and
  // quantum numbers, and origin orig (-1: any) on every entry.
  static int run(Diagram d, int orig = -1, bool survivors = true) {
    hhlist.NPTCL = 0;
    IERRHH = 0;
    int iret = -1;
    d(iret);
    EXPECT_TRUE(iret == 0 || iret == 1);
    if (iret != 0) return iret;
    const HhList& hh = hhlist;
    const HhPair& hp = hhpair;
    EXPECT_GE(hh.NPTCL, 1);
    const Totals t = totals(1, hh.NPTCL);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(t.p[c], 0, 1e-9 * hp.ECM) << c;
    // rescal stops within 1e-5 of the energy.
    EXPECT_NEAR(t.p[3], hp.ECM, 2e-5 * hp.ECM);
    EXPECT_NEAR(t.q, charge(hp.IDA) + charge(hp.IDB), 1e-9);
    EXPECT_EQ(t.b, ib(hp.IDA) + ib(hp.IDB));
    EXPECT_EQ(t.s, is(hp.IDA) + is(hp.IDB));
    for (int i = 1; i <= hh.NPTCL; ++i) {
      if (orig >= 0) { EXPECT_EQ(hh.iorig(i), orig) << i; }
      // Only hadrons that keep their identity (and those of a system
      // excited from one hadron) belong to an incoming particle.
      if (!survivors) { EXPECT_EQ(iordp(i), 0) << i; }
      EXPECT_TRUE(iordp(i) >= 0 && iordp(i) <= 2);
      const double* p = &hh.pptcl(1, i);
      EXPECT_NEAR(p[3], std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[4] * p[4]),
                  1e-9 * hp.ECM);
    }
    return 0;
  }
};

// Every diagram on the pairs it serves, from near its threshold up.
TEST_F(HeDiagrams, ConserveWhatThePairCarries) {
  const struct {
    Diagram d;
    const char* name;
    int orig;
    bool survivors;
    std::vector<std::vector<int>> pairs;
  } diagrams[] = {
      {difsma, "difsma", 6, true, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}, {120, -120}}},
      {diftri, "diftri", 1, true, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 1120}, {120, -120}}},
      {douby, "douby", 11, true, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}}},
      {doublo, "doublo", 11, false, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 2130}}},
      {doubsm, "doubsm", 11, false, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1220}}},
      {uncyli, "uncyli", 3, false, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {-130, 1120}, {120, 110}}},
      {regtri, "regtri", 10, false, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {130, 1120}, {120, 110}}},
      {twoshe, "twoshe", 25, false, {{-1120, 1120}, {-1120, 1220}, {-2130, 1120}}},
      {threes, "threes", 35, false, {{-1120, 1120}, {-1120, 1220}, {-2130, 1120}}},
      {planar, "planar", 2, false, {{120, 1120}, {-120, 1120}, {-1120, 1120}, {120, -120}, {-130, 1120}}},
      {binar, "binar", 8, false, {{120, 1120}, {1120, 1120}, {120, -120}, {-130, 1120}, {120, -1120}}},
      {elast, "elast", -1, true, {{120, 1120}, {1120, 1120}, {-1120, 1120}, {120, -120}, {130, 1120}}},
  };
  for (const auto& dg : diagrams)
    for (const auto& pr : dg.pairs)
      for (double w : {3.0, 6.0, 20.0, 60.0}) {
        pair(pr[0], pr[1], w);
        int made = 0;
        const bool before = HasFailure();
        for (int k = 0; k < 50; ++k) {
          made += run(dg.d, dg.orig, dg.survivors) == 0;
          if (HasFailure() && !before) FAIL() << dg.name << " " << pr[0] << " " << pr[1] << " " << w;
        }
        // Several diagrams want room above the pair's masses; uncyli's light
        // pair grows rare at high energies.
        if (w == 6) { EXPECT_GT(made, 10) << dg.name << " " << pr[0] << " " << pr[1]; }
      }
}

}  // namespace

namespace {

// Runs d with no draws allowed: a diagram that refuses at once draws nothing.
int refused_at_once(Diagram d) {
  kvtest::ScriptedRndmd none({});
  int iret = -1;
  d(iret);
  return iret;
}

TEST_F(HeDiagrams, DiffractionThresholds) {
  // Two nucleons of 0.93828 at 2.1 GeV: only small-mass diffraction has room.
  pair(1120, 1120, 2.1);
  ASSERT_NEAR(hhpair.AMA, 0.93828, 1e-12);
  for (Diagram d : {diftri, doubsm, douby}) EXPECT_EQ(refused_at_once(d), 1);
  int made = 0;
  for (int k = 0; k < 200; ++k) made += run(difsma, 6) == 0;
  EXPECT_GT(made, 0);
  // Double diffraction: doubsm up to 30 GeV (it refuses xcorr's single
  // hadrons), douby or doublo above (they set the leading-weight switches).
  for (double w : {30.0, 30.0001}) {
    pair(1120, 1120, w);
    int big = 0;
    for (int k = 0; k < 40; ++k) {
      DOUFLG = DIFFLG = 0;
      IXCREJ = 0;
      run(doubdi, 11);
      const bool high = DOUFLG == 1 || DIFFLG == 1;
      big += high;
      EXPECT_EQ(IXCREJ, high ? 0 : 1) << w;
    }
    if (w == 30.0)
      EXPECT_EQ(big, 0);
    else
      EXPECT_EQ(big, 40);
  }
}

TEST_F(HeDiagrams, DiffractionPutsItsParametersBack) {
  const double pcm = [] {
    pair(120, 1120, 2.5);
    return hhpair.PCM;
  }();
  for (int ntries : {20, 2, 1}) {
    NTRIES = ntries;
    for (double w : {1.3, 2.5, 10.0, 50.0}) {
      pair(120, 1120, w);
      for (Diagram d : {difsma, doubsm, diftri, doublo, douby}) {
        for (int k = 0; k < 20; ++k) {
          run(d);
          ASSERT_EQ(PTWID, 0.6) << w;
          ASSERT_EQ(XMIN, 0.0);
          ASSERT_EQ(hhpair.PCM, w == 2.5 ? pcm : hhpair.PCM);
        }
      }
    }
  }
  // The pair record's momentum, exactly.
  pair(1120, 1120, 40);
  const double p = hhpair.PCM;
  for (Diagram d : {diftri, doublo})
    for (int k = 0; k < 20; ++k) {
      run(d);
      ASSERT_EQ(hhpair.PCM, p);
    }
}

// A diagram leaves the entries before its own alone and never takes the
// list below them; a failed pass takes back exactly its own hadrons.
TEST_F(HeDiagrams, EntriesBeforeTheDiagramStay) {
  for (Diagram d : {doubsm, douby, doublo, diftri, twoshe, threes, planar}) {
    pair(-1120, 1120, 8);
    for (int k = 0; k < 30; ++k) {
      HhList& hh = hhlist;
      hh.NPTCL = 3;
      for (int i = 1; i <= 3; ++i) hh.ident(i) = 7770 + i;
      int iret;
      d(iret);
      ASSERT_GE(hh.NPTCL, 3);
      if (iret != 0) { ASSERT_EQ(hh.NPTCL, 3); }
      for (int i = 1; i <= 3; ++i) ASSERT_EQ(hh.ident(i), 7770 + i);
      if (iret == 0) {
        const Totals t = totals(4, hh.NPTCL);
        ASSERT_NEAR(t.p[3], hhpair.ECM, 2e-5 * hhpair.ECM);
        ASSERT_EQ(t.b, 0);
      }
    }
  }
}

// The hadrons that keep their identity carry the word of their incoming
// particle; the others carry the excited hadron's (small-mass diffraction)
// or none.
TEST_F(HeDiagrams, DiffractionWordsOfTheEntries) {
  iordab(1) = 2;
  iordab(2) = 1;
  pair(120, 1120, 12);
  for (int k = 0; k < 100; ++k) {
    if (run(difsma, 6) != 0) continue;
    const HhList& hh = hhlist;
    const int n = hh.NPTCL;
    const int recoil = iordp(n);
    ASSERT_TRUE(recoil == 1 || recoil == 2);
    ASSERT_EQ(hh.ident(n), recoil == 2 ? 120 : 1120);
    ASSERT_EQ(plider(n), 1);
    for (int i = 1; i < n; ++i) ASSERT_EQ(iordp(i), 3 - recoil);
  }
  for (int k = 0; k < 100; ++k) {
    if (run(douby, 11) != 0) continue;
    const HhList& hh = hhlist;
    const int n = hh.NPTCL;
    ASSERT_EQ(hh.ident(n - 1), 120);
    ASSERT_EQ(iordp(n - 1), 2);
    ASSERT_EQ(hh.ident(n), 1120);
    ASSERT_EQ(iordp(n), 1);
    for (int i = 1; i < n - 1; ++i) ASSERT_EQ(iordp(i), 0);
  }
}

// A full list: the line on the print unit, and no collision without the
// hadron that keeps its identity.
TEST_F(HeDiagrams, FullListRefusesTheSurvivor) {
  pair(1120, 1120, 20);
  int lines = 0;
  for (Diagram d : {difsma, diftri, douby}) {
    for (int k = 0; k < 20; ++k) {
      g_lines.clear();
      hhlist.NPTCL = 497;
      int iret;
      d(iret);
      bool stop = false;
      for (const std::string& l : g_lines)
        stop = stop || l.find("STOP IN DIFSMA") != std::string::npos ||
               l.find("STOP IN DIFTRI") != std::string::npos || l.find("STOP IN DOUBY") != std::string::npos;
      if (stop) {
        ++lines;
        EXPECT_EQ(iret, 1);
      }
      EXPECT_EQ(PTWID, 0.6);
    }
  }
  EXPECT_GT(lines, 0);
}

// Turned and boosted entries of a cluster keep their momenta in the
// cluster's frame: only the production points follow the end parton.
TEST_F(HeDiagrams, ClusterKeepsItsMomenta) {
  HhList& hh = hhlist;
  hh.NPTCL = 2;
  const double q[2][5] = {{0.3, -0.1, 0.2, 0, 0.14}, {-0.3, 0.1, -0.2, 0, 0.94}};
  for (int i = 1; i <= 2; ++i) {
    for (int c = 1; c <= 5; ++c) hh.pptcl(c, i) = q[i - 1][c - 1];
    hh.pptcl(4, i) = std::sqrt(0.14 + q[i - 1][4] * q[i - 1][4]);
    for (int c = 6; c <= 9; ++c) hh.pptcl(c, i) = 0.5 * c;
  }
  const double beta[3] = {0.1, 0.2, 0.5}, p1[3] = {1.0, 0.5, 3.0};
  orient_and_boost(beta, p1, std::sqrt(10.25), 1, 2, false);
  const double back[3] = {-0.1, -0.2, -0.5};
  lortr(back, 1, 2, 1);
  for (int i = 1; i <= 2; ++i)
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(hh.pptcl(c, i), q[i - 1][c - 1], 1e-12);
}

TEST_F(HeDiagrams, UndevelopedCylinderArrangements) {
  // Two mesons: the straight arrangement, the only one whose pairs are
  // hadrons for pi+ pi0.
  pair(120, 110, 3);
  int made = 0;
  for (int k = 0; k < 100; ++k) made += run(uncyli, 3) == 0;
  EXPECT_GT(made, 30);
  // Antiproton on proton: a meson of the two quarks leaves a string of the
  // antidiquark and the diquark, an antibaryon and a baryon.
  pair(-1120, 1120, 8);
  int mesons = 0;
  for (int k = 0; k < 400; ++k) {
    if (run(uncyli, 3) != 0) continue;
    const HhList& hh = hhlist;
    const int h = hh.ident(hh.NPTCL);
    if (ib(h) != 0) continue;
    ++mesons;
    int bar = 0, anti = 0;
    for (int i = 1; i < hh.NPTCL; ++i) {
      bar += ib(hh.ident(i)) > 0;
      anti += ib(hh.ident(i)) < 0;
    }
    ASSERT_GE(bar, 1);
    ASSERT_EQ(anti, bar);
  }
  EXPECT_GT(mesons, 10);
  // Below its threshold, or without passes, neither diagram draws.
  pair(120, 1120, amassf(120) + amassf(1120) + 0.3);
  EXPECT_EQ(refused_at_once(uncyli), 1);
  EXPECT_EQ(refused_at_once(regtri), 1);
  pair(120, 1120, 10);
  NTRIES = 0;
  EXPECT_EQ(refused_at_once(uncyli), 1);
}

TEST_F(HeDiagrams, AnnihilationCrossSections) {
  pair(-1120, 1120, 10);
  double s1, s2, s3;
  annih_parts(40, s1, s2, s3);
  EXPECT_NEAR(s1, 0.3, 1e-12);
  EXPECT_NEAR(s2, 1.0, 1e-12);
  EXPECT_NEAR(s3, 38.7, 1e-12);
  // Below ecmsw the low-energy partial cross sections.
  crosd.CROSD(4) = 7;
  crosd.CROSD(5) = 3;
  pair(-1120, 1120, 4);
  annih_parts(40, s1, s2, s3);
  EXPECT_EQ(s1, 7);
  EXPECT_EQ(s2, 3);
  // No common flavour: all three-sheet; an antilambda and a proton share
  // only u (no common pair), so one sheet is missing.
  pair(-3331, 1120, 10);
  annih_parts(40, s1, s2, s3);
  EXPECT_EQ(s1 + s2, 0);
  pair(-2130, 1120, 10);
  annih_parts(40, s1, s2, s3);
  EXPECT_EQ(s1, 0);
  EXPECT_NEAR(s2, 1.0, 1e-12);
  crosd = Crosd{};
}

TEST_F(HeDiagrams, AnnihilationPrintoutOnTheFirstCallOnly) {
  pair(-1120, 1120, 10);
  SIGAN = 40;
  MULTCH = 0;
  lprnt = 1;
  annih_calls = 0;
  int printed = 0;
  for (int k = 0; k < 3; ++k) {
    g_lines.clear();
    int iret;
    annih(iret);
    EXPECT_EQ(ANNFLG, 1);
    for (const std::string& l : g_lines) printed += l.find("ANNIHILATION CROSS SECTION") != std::string::npos;
  }
  EXPECT_EQ(printed, 1);
  lprnt = 0;
  annih_calls = 0;
  g_lines.clear();
  int iret;
  annih(iret);
  for (const std::string& l : g_lines) EXPECT_EQ(l.find("ANNIHILATION"), std::string::npos);
  // Through the cylinders of several chains: the chain records of A and B.
  MULTCH = 1;
  poagen.fill(0);
  poagen(2) = 1;
  annih_parts(SIGAN, SIGTOT, SIGEL, SIGAN);  // sigma3 = 38.7 of 40
  SIGAN = 40;
  int multi = 0;
  for (int k = 0; k < 50; ++k) {
    if (run(annih) != 0) continue;
    if (hhlist.iorig(1) % 10 == 5 && hhlist.iorig(1) >= 45) {
      ++multi;
      ASSERT_EQ(chainrecs.NCYL, 2);
      ASSERT_EQ(chainrecs.nac(2, 2), -1120);
      ASSERT_EQ(chainrecs.nac(6, 1), 1120);
    }
  }
  EXPECT_GT(multi, 20);
}

TEST_F(HeDiagrams, TwoSheetsBalanceEachHadronsPartons) {
  pair(-1120, 1120, 10);
  for (int k = 0; k < 50; ++k) ASSERT_EQ(run(twoshe, 25), 0);
  // No quark of B for an antiquark of A: refused at once.
  pair(-3331, 1120, 10);
  EXPECT_EQ(refused_at_once(twoshe), 1);
}

TEST_F(HeDiagrams, PlanarStringEnds) {
  // pi+ pi-: u with anti-u, or anti-d with d, each at 1/2.
  pair(120, -120, 5);
  int opt1 = 0, n = 4000;
  for (int k = 0; k < n; ++k) {
    int e1, e2;
    ASSERT_TRUE(planar_ends(e1, e2));
    ASSERT_TRUE((e1 == -2 && e2 == 2) || (e1 == 1 && e2 == -1)) << e1 << " " << e2;
    opt1 += e1 == -2;
  }
  EXPECT_NEAR(opt1, n / 2, 4 * std::sqrt(n / 4.0));
  // Antiproton on proton: the antidiquark and the diquark that remain; in
  // annihilation mode an antiquark and a quark.
  pair(-1120, 1120, 5);
  for (int k = 0; k < 200; ++k) {
    int e1, e2;
    ASSERT_TRUE(planar_ends(e1, e2));
    ASSERT_TRUE(e1 < 0 && e1 % 100 == 0 && e2 > 0 && e2 % 100 == 0) << e1 << " " << e2;
    ANNFLG = 1;
    ASSERT_TRUE(planar_ends(e1, e2));
    ASSERT_TRUE(e1 < 0 && e1 % 100 != 0 && e2 > 0 && e2 % 100 != 0) << e1 << " " << e2;
    ANNFLG = 0;
  }
  EXPECT_EQ(IXCREJ, 0);  // not set by the choice of ends
  // No shared quark-antiquark pair: no ends, and planar refuses.
  for (const auto& pr : {std::pair{120, 120}, std::pair{-1120, 3331}, std::pair{130, 1120}}) {
    pair(pr.first, pr.second, 5);
    int e1, e2;
    EXPECT_FALSE(planar_ends(e1, e2)) << pr.first << " " << pr.second;
    int iret;
    planar(iret);
    EXPECT_EQ(iret, 1);
  }
}

// A planar pass that gives the incoming pair again is repeated; the
// annihilation mode writes origin 15.
TEST_F(HeDiagrams, PlanarNeverGivesThePairBack) {
  pair(120, -120, 1.2);
  int singles = 0;
  for (int k = 0; k < 500; ++k) {
    if (run(planar, 2) != 0) continue;
    const HhList& hh = hhlist;
    EXPECT_EQ(IPLAN, 1);
    singles += hh.NPTCL == 1;
    if (hh.NPTCL == 2) {
      const int a = hh.ident(1), b = hh.ident(2);
      ASSERT_FALSE((a == 120 && b == -120) || (a == -120 && b == 120));
    }
  }
  pair(-1120, 1120, 3);
  ANNFLG = 1;
  for (int k = 0; k < 50; ++k) run(planar, 15);
}

TEST_F(HeDiagrams, BinaryNeverGivesThePairBack) {
  for (const auto& pr : {std::pair{120, 1120}, std::pair{1120, 1220}, std::pair{120, -120}}) {
    pair(pr.first, pr.second, 3);
    for (int k = 0; k < 300; ++k) {
      if (run(binar, 8) != 0) continue;
      const HhList& hh = hhlist;
      ASSERT_EQ(hh.NPTCL, 2);
      ASSERT_FALSE(hh.ident(1) == pr.first && hh.ident(2) == pr.second);
    }
  }
  pair(120, 1120, amassf(120) + amassf(1120) + 0.2);
  EXPECT_EQ(refused_at_once(binar), 1);
  pair(-1120, 1120, 5);  // an antibaryon on a baryon exchanges no quarks into two hadrons
  EXPECT_EQ(refused_at_once(binar), 1);
}

TEST_F(HeDiagrams, ElasticScattering) {
  // pi+ pi- at T = 1 GeV: sometimes one resonance at rest.
  const double ma = amassf(120), mb = amassf(-120);
  const double w = std::sqrt(ma * ma + mb * mb + 2 * mb * (1 + ma));
  pair(120, -120, w);
  SIGEL = 10;
  int res = 0, two = 0;
  for (int k = 0; k < 500; ++k) {
    ASSERT_EQ(run(elast), 0);
    const HhList& hh = hhlist;
    if (hh.NPTCL == 1) {
      ++res;
      EXPECT_EQ(hh.iorig(1), 0);
      EXPECT_EQ(charge(hh.ident(1)), 0);
    } else {
      ++two;
      ASSERT_EQ(hh.NPTCL, 2);
      EXPECT_EQ(hh.iorig(1), 4);
      EXPECT_EQ(hh.ident(1), 120);
      EXPECT_EQ(iordp(1), iordab(1));
      EXPECT_EQ(iordp(2), iordab(2));
    }
  }
  EXPECT_GT(res, 0);
  EXPECT_GT(two, 0);
}

TEST_F(HeDiagrams, AngularSamplers) {
  // cos theta of antinucleon-nucleon scattering at T = 0.05 follows
  // e^(1.67 cos theta): mean coth(b) - 1/b.
  EXPECT_EQ(angint(0.05, 1), 1.67);
  EXPECT_EQ(angint(0.01, 1), 1.13);
  EXPECT_EQ(angint(8.0, 3), 0.913);
  const int n = 40000;
  double mean = 0;
  for (int k = 0; k < n; ++k) {
    const double c = cosan(0.05);
    ASSERT_GE(c, -1 - 1e-12);
    ASSERT_LE(c, 1 + 1e-12);
    mean += c / n;
  }
  const double b = 1.67;
  EXPECT_NEAR(mean, 1 / std::tanh(b) - 1 / b, 0.01);
  // Interpolated between the table energies: within the neighbours.
  const double v = angint(0.3, 1);
  EXPECT_GT(v, 4.46);
  EXPECT_LT(v, 4.71);
  for (double t : {0.1, 0.2, 0.5, 2.0, 60.0})
    for (int k = 0; k < 200; ++k) {
      const double c = cosan(t);
      ASSERT_TRUE(c >= -1 - 1e-9 && c <= 1 + 1e-9) << t;
    }
  EXPECT_EQ(width(0), 0);
  for (int k = 0; k < 200; ++k) ASSERT_LE(std::fabs(width(0.1)), 0.1);
  EXPECT_EQ(alamb(10, 1, 2), 49 - 8);
  EXPECT_NEAR(app(1, 0.938), std::sqrt(2.876), 1e-12);
  // The angular classes.
  int km;
  const struct {
    int a, b, km;
  } marks[] = {{120, 1120, 1}, {-120, 1120, 2}, {110, 1120, 3}, {1120, 1120, 1},
               {1120, 1220, 2}, {-1120, -1120, 1}, {120, -1120, 2}};
  for (const auto& m : marks) {
    mark(m.a, m.b, km);
    EXPECT_EQ(km, m.km) << m.a << " " << m.b;
  }
}

}  // namespace
