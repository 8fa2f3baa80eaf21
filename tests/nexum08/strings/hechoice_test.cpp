// The high-energy diagram choice: the list of diagram cross sections and the
// draw of one diagram.
#include "nexum08/strings/hechoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/hepair.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

struct Entry {
  int type;
  double sig;
};

class HeChoice : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    crosd = Crosd{};  // as a collision left them: a cascade run before may not
    init_ran(99);
    g_lines.clear();
    set_unit_sink(keep_line);
    crosd = Crosd{};  // earlier collisions leave their split behind
  }
  void TearDown() override {
    set_unit_sink(nullptr);
    IELAS = 0;
    lprnt = 0;
    MULTCH = 1;
    ANNFLG = 0;
    gh1h2.fill(1);
    crosd = Crosd{};
  }
  // The pair at sqrt(s) = w with the collision's cross sections, every word
  // on as the collision leaves them, and the list of sigin.
  static std::vector<Entry> list_for(int ida, int idb, double w, double sigtot, double sigel,
                                     double sigan) {
    kvtest::set_pair(ida, idb, w);
    SIGTOT = sigtot;
    SIGEL = sigel;
    SIGAN = sigan;
    MULTCH = 1;
    gh1h2.fill(1);
    sigin();
    std::vector<Entry> l;
    for (int k = 1; k <= diaglist.NLIST; ++k) l.push_back({diaglist.ltype(k) % 10000, diaglist.sigs(k)});
    return l;
  }
  static void expect_list(const std::vector<Entry>& got, const std::vector<Entry>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].type, want[k].type) << what << " entry " << k + 1;
      EXPECT_NEAR(got[k].sig, want[k].sig, 1e-12) << what << " entry " << k + 1;
    }
    double sum = 0;
    for (const Entry& e : got) sum += e.sig;
    EXPECT_NEAR(diaglist.SUM, sum, 1e-12) << what;
    // The listed words are on (a word may stay on unlisted above 30 GeV).
    for (const Entry& e : got) EXPECT_EQ(gh1h2(e.type), 1) << what << " word " << e.type;
  }
};

TEST_F(HeChoice, DiagramListsOfThePairKinds) {
  // Antiproton on proton at 10 GeV: no binary reaction; the planar diagram
  // by the u of the proton and the anti-u of the antiproton.
  auto l = list_for(-1120, 1120, 10, 45, 9, 5);
  expect_list(l,
              {{2, 4.9}, {4, 9}, {5, 5}, {1, 0.375 * 9}, {10, 1.2}, {11, 0.33 * 9}, {6, 0.325 * 9},
               {3, 1.226}, {7, 45 - (4.9 + 9 + 5 + 0.375 * 9 + 1.2 + 0.33 * 9 + 0.325 * 9 + 1.226)}},
              "pbar p 10");
  EXPECT_EQ(MULTCH, 1);
  EXPECT_EQ(diaglist.lcode(1), 1120 + 10000 * 1120);
  EXPECT_EQ(diaglist.ltype(1), 2 + 10000 * 2);  // only A negative
  EXPECT_EQ(flvrec(1), -2);                     // no mixed meson decoded

  // pi+ pi- at 5 GeV: the couplings of a meson pair, small-mass diffraction
  // times 1.9; at 40 GeV no planar diagram.
  const double planar = 49 * static_cast<double>(0.4f) / 5, smd = 0.325 * 6 * 1.9;
  l = list_for(120, -120, 5, 25, 6, 0);
  expect_list(l, {{2, planar}, {4, 6}, {6, smd}, {7, 25 - 6 - planar - smd}}, "pi+ pi- 5");
  EXPECT_EQ(MULTCH, 0);
  EXPECT_EQ(diaglist.ltype(1), 2 + 10000 * 3);
  l = list_for(120, -120, 40, 25, 6, 0);
  expect_list(l, {{4, 6}, {6, smd}, {7, 25 - 6 - smd}}, "pi+ pi- 40");
  for (int w : {1, 3, 5, 8, 10, 11}) EXPECT_EQ(gh1h2(w), 0) << w;
  // pi+ pi+ share no quark-antiquark pair.
  l = list_for(120, 120, 5, 25, 6, 0);
  expect_list(l, {{4, 6}, {6, smd}, {7, 25 - 6 - smd}}, "pi+ pi+ 5");

  // Below the switch energy from the low-energy partial cross sections.
  for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = 10 * k;
  l = list_for(-1120, 1120, 3, 100, 20, 30);
  expect_list(l, {{2, 30}, {4, 20}, {5, 30}, {1, 20}, {6, 10}}, "pbar p 3");
  EXPECT_EQ(MULTCH, 0);
  // A meson and a baryon there: diffraction split by FSPLIT.
  l = list_for(120, 1120, 4, 100, 20, 0);
  expect_list(l, {{2, 40}, {4, 20}, {1, 0.5 * 20}, {6, 0.5 * 20}}, "pi+ p 4");

  // Two baryons at 20 GeV: no planar, no annihilation.
  l = list_for(1120, 1120, 20, 40, 7, 0);
  const double b = 3.787 / 400, tr = 12.0 / 20, unc = 12.26 / 20;
  expect_list(l,
              {{8, b}, {4, 7}, {1, 0.375 * 7}, {10, tr}, {11, 0.33 * 7}, {6, 0.325 * 7}, {3, unc},
               {7, 40 - (b + 7 + 0.375 * 7 + tr + 0.33 * 7 + 0.325 * 7 + unc)}},
              "p p 20");

  // K- pi+ just above threshold: elastic scattering alone, chosen even when
  // it may not be.
  l = list_for(-130, 120, amassf(-130) + amassf(120) + 0.3, 20, 5, 0);
  expect_list(l, {{4, 5}}, "K- pi+");
  IELAS = 0;
  MULTCH = 0;
  reactl();
  EXPECT_EQ(gh1h2(4), 1);
  EXPECT_EQ(SIGEVT, 5);

  // The cylinder takes the rest, never less than 0.
  l = list_for(-1120, 1120, 10, 5, 9, 5);
  EXPECT_EQ(l.back().type, 7);
  EXPECT_EQ(l.back().sig, 0);
}

TEST_F(HeChoice, MixedNeutralMesonsAreRecorded) {
  hhpair.IDA = 110;
  list_for(110, 120, 10, 25, 6, 0);
  EXPECT_EQ(flvrec(1), 110);
  EXPECT_EQ(flvrec(4), -flvrec(3));
  EXPECT_TRUE(flvrec(3) == 1 || flvrec(3) == 2);
}

TEST_F(HeChoice, DrawsFollowTheList) {
  IELAS = 1;
  const auto l = list_for(-1120, 1120, 10, 45, 9, 5);
  MULTCH = 0;
  const int n = 100000;
  int count[12] = {};
  for (int k = 0; k < n; ++k) {
    ANNFLG = 1;
    reactl();
    EXPECT_EQ(ANNFLG, 0);
    int on = 0, word = 0;
    for (int w = 1; w <= 11; ++w)
      if (gh1h2(w) != 0) {
        ++on;
        word = w;
      }
    ASSERT_EQ(on, 1);
    ++count[word];
    EXPECT_EQ(chainrecs.NCYL, 0);
  }
  double sum = 0;
  for (const Entry& e : l) sum += e.sig;
  for (const Entry& e : l) {
    const double p = e.sig / sum;
    EXPECT_NEAR(count[e.type] / double(n), p, 4 * std::sqrt(p * (1 - p) / n)) << e.type;
  }

  // With several chains the cylinder also draws its number of cut pomerons.
  int ncyl[NPOMX + 1] = {}, cylinders = 0;
  for (int k = 0; k < n; ++k) {
    MULTCH = 1;
    reactl();
    if (gh1h2(7) == 0) {
      ASSERT_EQ(chainrecs.NCYL, 0);
      continue;
    }
    ++cylinders;
    const int nc = chainrecs.NCYL;
    ASSERT_GE(nc, 1);
    ASSERT_LE(nc, NPOMX);
    ++ncyl[nc];
    for (int j = 1; j <= nc; ++j) {
      const int want[8] = {1, -1120, 0, 0, 1, 1120, 0, 0};
      for (int w = 1; w <= 8; ++w) ASSERT_EQ(chainrecs.nac(w, j), want[w - 1]);
    }
  }
  double prev = 0;
  for (int j = 1; j <= NPOMX; ++j) {
    const double p = pomgen(j) - prev;
    prev = pomgen(j);
    EXPECT_NEAR(ncyl[j] / double(cylinders), p, 4 * std::sqrt(p * (1 - p) / cylinders) + 1e-4) << j;
  }
  EXPECT_NEAR(pomgen(NPOMX), 1, 1e-15);
}

TEST_F(HeChoice, PomeronNumbers) {
  // (1 + 3.5 j^2) exp(-j z), with the step of z at 30 GeV.
  for (double w : {10.0, 29.9, 30.0, 100.0}) {
    list_for(-1120, 1120, w, 45, 9, 5);
    const double z = w < 30 ? 2.731 - 0.45 * std::log(w) : 2.84 - 0.215 * std::log(w);
    const double za = 2.35 - 0.25 * std::log(w);
    double s = 0, sa = 0, c[11], ca[11];
    for (int j = 1; j <= NPOMX; ++j) {
      s += (1 + 3.5 * j * j) * std::exp(-j * z);
      sa += (1 + 3.5 * j * j) * std::exp(-j * za);
      c[j] = s;
      ca[j] = sa;
    }
    for (int j = 1; j <= NPOMX; ++j) EXPECT_NEAR(pomgen(j), c[j] / s, 1e-14) << w << " " << j;
    if (w <= 30) {
      for (int j = 1; j <= NPOMX; ++j) EXPECT_NEAR(poagen(j), ca[j] / sa, 1e-14) << w << " " << j;
    }
  }
}

TEST_F(HeChoice, ElasticScatteringRefusedIsDrawnAgainBounded) {
  // Elastic scattering carries nearly all of the list: it is never chosen,
  // and the others keep their shares.
  for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = 0;
  crosd.CROSD(1) = 1;
  crosd.CROSD(3) = 3;
  list_for(-1120, 1120, 3, 1000, 996, 0);  // planar 3, elastic 996, diffraction 1
  IELAS = 0;
  MULTCH = 0;
  int planar = 0, smd = 0;
  for (int k = 0; k < 20000; ++k) {
    reactl();
    ASSERT_EQ(gh1h2(4), 0);
    planar += gh1h2(2);
    smd += gh1h2(6);
    ASSERT_EQ(SIGEVT, gh1h2(2) ? 3 : 1);
  }
  EXPECT_EQ(planar + smd, 20000);
  EXPECT_NEAR(planar / 20000.0, 0.75, 0.02);

  // The others add up to 0: elastic scattering after all (reactl and reacth).
  for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = 0;
  for (int multi : {0, 1}) {
    list_for(-1120, 1120, 3, 30, 10, 0);
    ASSERT_GT(diaglist.NLIST, 1);
    MULTCH = multi;
    reactl();
    EXPECT_EQ(gh1h2(4), 1);
    EXPECT_EQ(SIGEVT, 10);
  }
}

TEST_F(HeChoice, EmptyListsAndPrintouts) {
  // Every word off: nothing listed, nothing chosen.
  HhPair& hp = hhpair;
  hp.IDA = 120;
  hp.IDB = 1120;
  hp.ECM = 10;
  hp.SCM = 100;
  gh1h2.fill(0);
  sigin();
  EXPECT_EQ(diaglist.NLIST, 0);
  MULTCH = 0;
  reactl();
  for (int w = 1; w <= 11; ++w) EXPECT_EQ(gh1h2(w), 0);
  EXPECT_EQ(SIGEVT, 0);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[1], "          ..STOP IN REACTL.. CHECK YOUR INPUT...SIGEVT= 0.0000E+00");
  g_lines.clear();
  MULTCH = 1;
  reactl();
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[2], "          ...CHECK YOUR INPUT..SIGEVT= 0.0000E+00");

  // The list and the draw with the print switch.
  g_lines.clear();
  lprnt = 1;
  list_for(-1120, 1120, 10, 45, 9, 5);
  ASSERT_EQ(g_lines.size(), 9u);
  EXPECT_EQ(g_lines[0],
            "          REACTION TYPE I3= 2  REACTION CROSS SECTION= 0.4900E+01MB - PLANAR (ONE REGGEON) DIAGRAM"
            "            ");
  EXPECT_EQ(g_lines[8],
            "          REACTION TYPE I3= 9  REACTION CROSS SECTION= 0.1440E+02MB - MULTI POMERON SCATTER.(CHAINS  ) "
            "DIAGRAM");
  g_lines.clear();
  IELAS = 1;
  MULTCH = 0;
  reactl();
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0].substr(0, 19), " RL:   9  0.490E+01");
  EXPECT_EQ(g_lines[1].substr(0, 19), " RL: ITLIS,SUM,TRY=");
  EXPECT_EQ(g_lines[2].substr(0, 33), " RL: INITYP,IREATY= -1120   1120 ");
}

TEST_F(HeChoice, TwoMesonExclusion) {
  Arr<"gh1h2", int, 11> g;
  g.fill(1);
  diaglist.ipos.fill(1);
  ghgh00(g);
  for (int w = 1; w <= 11; ++w) {
    const bool off = w == 1 || w == 3 || w == 5 || w == 8 || w == 10 || w == 11;
    EXPECT_EQ(g(w), off ? 0 : 1) << w;
    EXPECT_EQ(diaglist.ipos(w), off ? 0 : 1) << w;
  }
}

}  // namespace
