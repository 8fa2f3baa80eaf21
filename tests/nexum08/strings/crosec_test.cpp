// Hadron-hadron cross sections.
#include "nexum08/strings/crosec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/messages.h"
#include "microdhi/crosec.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/xstables.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

// s of a pair whose first particle, with representative mass mr, has lab
// kinetic energy t on a nucleon at rest (the inverse of the cross sections'
// own rule).
double s_of(double t, double mr) { return mr * mr + 0.8817210197010041 + 1.878 * (t + mr); }

// The cross section of particle 1 moving on particle 2 at rest at squared
// energy s.
double xs_s(int mode, int id1, double m1, int id2, double m2, double s, int iopt = 0) {
  const double e1 = (s - m1 * m1 - m2 * m2) / (2 * m2);
  const double p1 = std::sqrt(std::max(e1 * e1 - m1 * m1, 0.0));
  double sig = -1;
  crosec(mode, id1, id2, 0.0, 0.0, p1, m1, 0.0, 0.0, 0.0, m2, sig, iopt);
  return sig;
}
// ... with kinetic energy t of particle 1 in the lab.
double xs_t(int mode, int id1, int id2, double t) {
  const double m1 = amassf(id1), m2 = amassf(id2);
  return xs_s(mode, id1, m1, id2, m2, m1 * m1 + m2 * m2 + 2 * m2 * (t + m1));
}

constexpr double kMpi = 0.13957, kMp = 0.93828, kMn = 0.93957;

using Crosec = testing::Test;

TEST_F(Crosec, Sweep) {
  std::vector<int> codes;
  for (int k = 1; k <= 54; ++k)
    if (k <= 18 || k >= 37) codes.push_back(hadtable.hadcod(k));
  codes.push_back(-1120);
  codes.push_back(-1220);
  int bad = 0;
  for (int a : codes)
    for (int b : codes)
      for (double lt = -4; lt <= 4.0001; lt += 0.05) {
        const double t = std::pow(10.0, lt);
        double v[4];
        for (int m = 0; m < 4; ++m) v[m] = xs_t(m, a, b, t);
        bool ok = true;
        for (double x : v) ok = ok && std::isfinite(x) && x >= 0;
        ok = ok && v[0] <= v[1] * (1 + 1e-12);
        if (!ok && bad++ < 40)
          ADD_FAILURE() << a << " " << b << " T=" << t << ": " << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
      }
  EXPECT_EQ(bad, 0);
}


std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

TEST_F(Crosec, DrawsNoRandomNumbers) {
  kvtest::ScriptedRndmd none({});
  double sig;
  CroSwitch sw;
  SIGTOT = 40;
  SIGEL = 10;
  for (int a : {110, 220, 330, 111, 221, 120})
    for (int mode = 0; mode < 4; ++mode) {
      crosec(mode, a, 1120, 0, 0, 2.0, amassf(a), 0, 0, 0, kMp, sig, 0);
      crosec(mode, 1220, a, 0, 0, 0, kMn, 0, 0, 3.0, amassf(a), sig, 1);
      parcro(0, sw, 0, a, 1120, 0, 0, 1.0, amassf(a), 0, 0, 0, kMp);
    }
  EXPECT_EQ(none.used(), 0);
}

TEST_F(Crosec, PionNucleon) {
  // pi+ p at T = 0.175: within 0.2 GeV of threshold, so the total is answered
  // by the elastic value; both are the table's 195 mb.
  const double s175 = s_of(0.175, 0.139);
  EXPECT_NEAR(xs_s(1, 120, kMpi, 1120, kMp, s175), 195, 1e-9);
  EXPECT_NEAR(xs_s(0, 120, kMpi, 1120, kMp, s175), 195, 1e-9);
  EXPECT_NEAR(xs_s(0, 1120, kMp, 120, kMpi, s175), 195, 1e-9);  // either order
  EXPECT_EQ(xs_s(3, -120, kMpi, 1120, kMp, s175), 0.0);
  const double s1 = s_of(1.0, 0.139);
  const double tp = xs_s(1, 120, kMpi, 1120, kMp, s1), tm = xs_s(1, -120, kMpi, 1120, kMp, s1);
  EXPECT_NEAR(tp, hhxs.sigma(22, 1), 1e-9);
  EXPECT_NEAR(tm, hhxs.sigma(22, 3), 1e-9);
  EXPECT_NEAR(xs_s(1, 110, 0.13496, 1120, kMp, s1), 0.5 * (tp + tm), 1e-9);
  EXPECT_NEAR(xs_s(2, -120, kMpi, 1120, kMp, s1), hhxs.sigma(22, 5), 1e-9);
  EXPECT_NEAR(xs_s(2, 120, kMpi, 1220, kMn, s1), hhxs.sigma(22, 5), 1e-9);  // pi+ n like pi- p
  EXPECT_EQ(xs_s(2, 120, kMpi, 1120, kMp, s1), 0.0);
  // Below threshold nothing.
  EXPECT_EQ(xs_s(1, 120, kMpi, 1120, kMp, s_of(0.00005, 0.139)), 0.0);
}

TEST_F(Crosec, MesonMesonAndTwoPions) {
  const double s = 25;
  EXPECT_NEAR(xs_s(0, 120, kMpi, -120, kMpi, s), 4.6669 * 0.667, 1e-12);
  EXPECT_NEAR(xs_s(1, 120, kMpi, -120, kMpi, s), 26.0013 * 0.667, 1e-12);
  EXPECT_NEAR(xs_s(1, 120, kMpi, 130, 0.49367, s), 26.0013 * 0.667 * double(0.81f), 1e-12);
  EXPECT_NEAR(xs_s(1, 130, 0.49367, -130, 0.49367, s), 26.0013 * 0.667 * double(0.81f), 1e-12);
  EXPECT_EQ(xs_s(2, 120, kMpi, -120, kMpi, s), 0.0);
  EXPECT_EQ(xs_s(3, 120, kMpi, -120, kMpi, s), 0.0);
  for (double w : {0.5, 1.5, 2.07}) {
    EXPECT_EQ(xs_s(0, 120, kMpi, 110, 0.13496, w * w), 30.0) << w;
    EXPECT_EQ(xs_s(1, 120, kMpi, -120, kMpi, w * w), 30.0) << w;
    EXPECT_EQ(xs_s(2, 120, kMpi, -120, kMpi, w * w), 0.0) << w;
  }
  EXPECT_NEAR(xs_s(1, 120, kMpi, -120, kMpi, 2.09 * 2.09), 26.0013 * 0.667, 1e-12);
}

TEST_F(Crosec, NucleonNucleon) {
  // Near threshold both modes are answered elastic, and the trace says so.
  const double s = s_of(0.2, 0.939);
  g_lines.clear();
  set_unit_sink(keep_line);
  lprnt = 1;
  const double tot = xs_s(1, 1120, kMp, 1120, kMp, s);
  const double pcx = xs_s(2, 1120, kMp, 1120, kMp, s);  // no line for charge exchange
  lprnt = 0;
  set_unit_sink(nullptr);
  EXPECT_NEAR(tot, 22.4, 1e-9);
  EXPECT_NEAR(pcx, 22.4, 1e-9);
  EXPECT_EQ(tot, xs_s(0, 1120, kMp, 1120, kMp, s));
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].substr(0, 27), "  SIGMA ELASTIC =   22.4000");
  EXPECT_EQ(g_lines[0].substr(27, 12), "  1120  1120");
  EXPECT_EQ(g_lines[0].size(), 27 + 12 + 72u);
  // pp total: the table up to its last point, the pp fit beyond point 29 and
  // above 220 GeV.
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s_of(100, 0.939)), 38.5, 1e-12);
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s_of(25, 0.939)), ppcrse(50, 1), 1e-9);
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s_of(300, 0.939)), ppcrse(600, 1), 1e-9);
  EXPECT_NEAR(xs_s(0, 1120, kMp, 1120, kMp, s_of(300, 0.939)), ppelse(600, 1), 1e-9);
  EXPECT_NEAR(xs_s(1, 1220, kMn, 1120, kMp, s_of(2, 0.939)), 40.5, 1e-9);  // np
  EXPECT_NEAR(xs_s(1, 1220, kMn, 1220, kMn, s_of(2, 0.939)), 45.0, 1e-9);  // nn like pp
}

TEST_F(Crosec, AntiprotonProton) {
  const double m = kMp;
  EXPECT_EQ(xs_s(3, -1120, m, 1120, m, s_of(0.01, 0.939)), 162.0);
  // At rest the annihilation and the total stay, elastic and charge exchange vanish.
  const double s0 = (2 * m) * (2 * m);
  EXPECT_EQ(xs_s(3, -1120, m, 1120, m, s0), 162.0);
  EXPECT_EQ(xs_s(1, -1120, m, 1120, m, s0), 246.0);
  EXPECT_EQ(xs_s(0, -1120, m, 1120, m, s0), 0.0);
  for (double t : {0.021, 0.1, 0.5}) {
    const double p = std::sqrt(t * (1.88 + t));
    EXPECT_NEAR(xs_s(3, 1120, m, -1120, m, s_of(t, 0.939)), 61.6 / std::pow(p, 0.6), 1e-9) << t;
  }
  // Above 0.9 GeV: the pbar-p total less the pp total, also between the
  // table's last points (22-30 GeV), where pp takes its fit.
  for (double t : {2.0, 25.0, 1000.0}) {
    smark(1120, 1120);
    const double pp = crint(t, 7);
    smark(-1120, 1120);
    EXPECT_NEAR(xs_s(3, -1120, m, 1120, m, s_of(t, 0.939)), std::max(crint(t, 20) - pp, 0.0), 1e-9) << t;
  }
  EXPECT_GT(xs_s(3, -1120, m, 1120, m, s_of(25, 0.939)), 5.0);
  // Strange antibaryons are scaled by 0.81 per strange quark, as an antiproton.
  EXPECT_NEAR(xs_s(1, -2130, 1.1156, 1120, m, s_of(1.0, 1.1156)),
              double(0.81f) * xs_s(1, -1120, m, 1120, m, s_of(1.0, 0.939)), 1e-9);
}

TEST_F(Crosec, DeltaNucleon) {
  const double s = 2.5 * 2.5, t = (s - 0.8817210197010041 * 2) / 1.878 - 0.939;
  const double md = 1.232, p = std::sqrt((2 * kMp + t) * t);
  smark(1121, 1120);
  const double np = sigmat(t, 1, 1121);
  smark(1111, 1120);
  const double pp = sigmat(t, 1, 1111);
  EXPECT_NEAR(crndnn(s, 1), 2 * crndnn(s, 2), 1e-12);
  EXPECT_GT(crndnn(s, 2), 0.0);
  EXPECT_NEAR(xs_s(1, 1121, md, 1120, kMp, s), np - cross(p, 1, 5) + crndnn(s, 2), 1e-6);  // g = 4
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1221, md, s), np - cross(p, 1, 5) + crndnn(s, 1), 1e-6);  // g = 2
  EXPECT_NEAR(xs_s(1, 1111, md, 1120, kMp, s), pp, 1e-6);   // n = 3: none
  EXPECT_NEAR(xs_s(1, 2221, md, 1220, kMn, s), pp, 1e-6);   // n = -1: none
  EXPECT_NEAR(xs_s(1, -1121, md, 1120, kMp, s), xs_s(1, -1120, kMp, 1120, kMp, s), 1e-6);  // antidelta
  EXPECT_NEAR(xs_s(0, 1121, md, 1120, kMp, s), xs_s(0, 1220, kMn, 1120, kMp, s), 1e-6);    // elastic as np
  // Above 3 GeV no correction.
  const double s4 = 16;
  smark(1121, 1120);
  EXPECT_NEAR(xs_s(1, 1121, md, 1120, kMp, s4), sigmat((s4 - 2 * 0.8817210197010041) / 1.878 - 0.939, 1, 1121), 1e-6);
  // A Delta lighter than its pole, below the N Delta(1232) threshold: the
  // total stays finite and above the elastic value.
  for (double w = 2.08; w < 2.17; w += 0.002) {
    const double tot = xs_s(1, 1121, 1.1, 1120, kMp, w * w), el = xs_s(0, 1121, 1.1, 1120, kMp, w * w);
    EXPECT_TRUE(std::isfinite(tot) && tot >= el) << w << " " << tot << " " << el;
  }
}

TEST_F(Crosec, StrangeBaryonsAndKaons) {
  EXPECT_TRUE(hh_swapped(1120, 2130));
  EXPECT_FALSE(hh_swapped(2130, 1120));
  EXPECT_TRUE(hh_swapped(1120, 120));
  EXPECT_FALSE(hh_swapped(120, 1120));
  EXPECT_TRUE(hh_swapped(1120, -1120));
  EXPECT_TRUE(hh_swapped(-1120, 120));
  EXPECT_FALSE(hh_swapped(120, -130));
  const double s = s_of(3.0, 1.1156), t = 3.0;
  const double tot = xs_s(1, 1120, kMp, 2130, 1.1156, s);
  EXPECT_EQ(xspair.cls, 3);
  EXPECT_EQ(xspair.kind, 2);
  EXPECT_EQ(xspair.charge, 1);
  EXPECT_EQ(xspair.strange, -1);
  smark(1120, 1120);
  const double pp = crint(t, 7);
  smark(1220, 1120);
  EXPECT_NEAR(tot, double(0.81) * 0.5 * (pp + crint(t, 9)), 1e-6);
  // Xi- p like pp with 0.66, Xi- n like np; Omega- n like pp with 0.53.
  smark(2330, 1120);
  EXPECT_EQ((std::vector{xspair.cls, xspair.strange}), (std::vector{1, -2}));
  EXPECT_NEAR(sbcri(t, 1), 0.66 * crint(t, 7), 1e-12);
  smark(2330, 1220);
  EXPECT_EQ(xspair.cls, 2);
  EXPECT_NEAR(sbcri(t, 2), 0.66 * crint(t, 10), 1e-12);
  smark(3331, 1220);
  EXPECT_EQ(xspair.cls, 1);
  EXPECT_NEAR(sbcri(t, 1), 0.53 * crint(t, 7), 1e-12);
  // A hyperon as second particle keeps the constant, scaled by 0.81 per strange quark.
  EXPECT_NEAR(xs_s(1, 120, kMpi, 2130, 1.1156, 9.0), 26.0013 * double(0.81f), 1e-12);
  EXPECT_NEAR(xs_s(0, 2130, 1.1156, 2130, 1.1156, 9.0), 7.0 * double(0.81f), 1e-12);
  // Kaon classes.
  struct K {
    int a, b, cls;
  };
  for (const K& k : {K{130, 1120, 1}, K{130, 1220, 1}, K{230, 1120, 3}, K{-130, 1120, 2}, K{-230, 1220, 2},
                     K{-130, 1220, 4}, K{-230, 1120, 4}, K{-131, 1120, 2}, K{130, -1120, 2}, K{331, 1120, 3}}) {
    smark(k.a, k.b);
    EXPECT_EQ(xspair.cls, k.cls) << k.a << " " << k.b;
  }
  smark(-230, 1120);  // K-bar0 p: elastic capped at the total where the fit passes it
  for (double tk : {5.0, 7.0, 20.0, 49.0, 100.0}) EXPECT_LE(scrik(tk, 2), scrik(tk, 1)) << tk;
  EXPECT_EQ(scrik(7.0, 2), scrik(7.0, 1));
  smark(230, 1120);
  EXPECT_NEAR(scrik(10, 3), 0.9487 - 1.76 + 0.84, 1e-12);
  EXPECT_EQ(scrik(20, 3), 0.0);
  EXPECT_EQ(scrik(5, 4), 0.0);
  // phi p: the pi0 p row times 0.62.
  smark(331, 1120);
  const double phi = sigmat(2.0, 1, 331);
  smark(110, 1120);
  EXPECT_NEAR(phi, 0.62 * sigmat(2.0, 1, 110), 1e-12);
}

TEST_F(Crosec, PublishedData) {
  auto plab = [](double p, double m) { return std::sqrt(p * p + m * m) - m; };
  auto pp = [&](int mode, double t) { return xs_s(mode, 1120, kMp, 1120, kMp, s_of(t, 0.939)); };
  for (double p : {1.5, 2.0, 3.0}) EXPECT_NEAR(pp(1, plab(p, kMp)), 47, 4.7) << p;
  EXPECT_NEAR(pp(1, plab(10, kMp)), 40, 4.0);
  const double tpeak = 0.19;
  EXPECT_NEAR(xs_s(1, 120, kMpi, 1120, kMp, s_of(tpeak, 0.139)), 200, 20);
  smark(-120, 1120);
  EXPECT_NEAR(sigmat(tpeak, 1, -120), 70, 7);  // the table; crosec answers this close to threshold as elastic
  for (double p : {20.0, 50.0, 100.0}) {
    const double tpi = plab(p, kMpi), tk = plab(p, 0.49367);
    EXPECT_NEAR(xs_s(1, 120, kMpi, 1120, kMp, s_of(tpi, 0.139)), 23.5, 2.35) << p;
    EXPECT_NEAR(xs_s(1, -120, kMpi, 1120, kMp, s_of(tpi, 0.139)), 25, 2.5) << p;
    EXPECT_NEAR(xs_s(1, 130, 0.49367, 1120, kMp, s_of(tk, 0.497)), 17.5, 1.75) << p;
    EXPECT_NEAR(xs_s(1, -130, 0.49367, 1120, kMp, s_of(tk, 0.497)), 21, 2.1) << p;
  }
  struct Isr {
    double w, tot, el;
  };
  for (const Isr& d : {Isr{23.5, 39, 6.8}, Isr{52.8, 42.4, 7.4}, Isr{62.5, 43.6, 7.6}}) {
    const double s = d.w * d.w;
    EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s), d.tot, 0.1 * d.tot) << d.w;
    EXPECT_NEAR(xs_s(0, 1120, kMp, 1120, kMp, s), d.el, 0.1 * d.el) << d.w;
  }
}

// The hydrogen records of the hadron-nucleus table come from the same tables
// and fits: total and inelastic at every point of the pion, antinucleon and
// kaon records.
TEST_F(Crosec, HydrogenRecordsOfTheNuclearTable) {
  struct Slot {
    int slot, a, b, ch_tot, ch_el;  // ch 0: the kaon fits
  };
  const Slot slots[] = {{3, -120, 1120, 3, 4}, {4, 120, 1120, 1, 2}, {5, -1220, 1120, 20, 21},
                        {6, -1120, 1120, 20, 21}, {7, -130, 1120, 0, 0}, {8, 130, 1120, 0, 0},
                        {9, 230, 1120, 0, 0}, {10, -230, 1120, 0, 0}};
  const auto& c = hadtab.crosec;
  for (const Slot& sl : slots) {
    const int n = static_cast<int>(c(51, 1, 1, sl.slot));
    ASSERT_GT(n, 30) << sl.slot;
    for (int i = 1; i <= n; ++i) {
      const double t = c(i, 1, 1, sl.slot) / 1000.0;
      smark(sl.a, sl.b);
      const double tot = sl.ch_tot ? crint(t, sl.ch_tot) : scrik(t, 1);
      const double el = sl.ch_el ? crint(t, sl.ch_el) : scrik(t, 2);
      EXPECT_NEAR(c(i, 2, 1, sl.slot), tot, 6e-6 * tot) << sl.slot << " " << t;
      EXPECT_NEAR(c(i, 3, 1, sl.slot), std::max(tot - el, 0.0), 6e-6 * tot + 1e-6) << sl.slot << " " << t;
    }
  }
}

TEST_F(Crosec, InelasticOption) {
  const double s = s_of(2.0, 0.939);
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s, 1), 45.0 - 17.5, 1e-9);
  EXPECT_NEAR(xs_s(1, 120, kMpi, -120, kMpi, 25, 1), (26.0013 - 4.6669) * 0.667, 1e-9);
  EXPECT_NEAR(xs_s(1, 1120, kMp, 1120, kMp, s, 2), 39.0, 1e-12);  // the plain constant
  EXPECT_EXIT_STATUS(xs_s(4, 1120, kMp, 1120, kMp, s), 70);
}

TEST_F(Crosec, PartialCrossSections) {
  CroSwitch sw;
  struct Pair {
    int a, b;
    double ma, mb, w, mr;  // mr: the first particle's representative mass
  };
  const Pair pairs[] = {{120, 1120, kMpi, kMp, 1.6, 0.139},      {1120, -120, kMp, kMpi, 2.5, 0.139},
                        {110, 1220, 0.13496, kMn, 2.0, 0.139},   {1120, 1120, kMp, kMp, 2.6, 0.939},
                        {-1120, 1120, kMp, kMp, 2.3, 0.939},     {2130, 1120, 1.1156, kMp, 2.6, 1.1156},
                        {130, 1120, 0.49367, kMp, 2.0, 0.497},   {-130, 1220, 0.49367, kMn, 2.2, 0.497},
                        {331, 1120, 1.0196, kMp, 2.5, 0.139}};
  for (const Pair& p : pairs) {
    const double s = p.w * p.w;
    const double e1 = (s - p.ma * p.ma - p.mb * p.mb) / (2 * p.mb), p1 = std::sqrt(e1 * e1 - p.ma * p.ma);
    crosec(1, p.a, p.b, 0, 0, p1, p.ma, 0, 0, 0, p.mb, SIGTOT, 0);
    crosec(0, p.a, p.b, 0, 0, p1, p.ma, 0, 0, 0, p.mb, SIGEL, 0);
    crosec(3, p.a, p.b, 0, 0, p1, p.ma, 0, 0, 0, p.mb, SIGAN, 0);
    parcro(0, sw, 0, p.a, p.b, 0, 0, p1, p.ma, 0, 0, 0, p.mb);
    double sum = 0;
    for (int i = 1; i <= 5; ++i) {
      EXPECT_TRUE(std::isfinite(crosd.CROSD(i))) << p.a;
      sum += crosd.CROSD(i);
    }
    EXPECT_NEAR(sum, SIGTOT - SIGEL, 1e-9 * SIGTOT) << p.a << " " << p.b;
    EXPECT_NEAR(crokin.EXCESS, p.w - p.mr - 0.939, 1e-12) << p.a;
    EXPECT_EQ(crosd.FSPLIT, crokin.P0 >= 4 ? 0.75 : crokin.P0 < 1.5 ? 0.0 : 0.5);
  }
  // One switch only: unnormalised.
  const double s = 2.2 * 2.2, e1 = (s - 2 * kMp * kMp) / (2 * kMp), p1 = std::sqrt(e1 * e1 - kMp * kMp);
  parcro(1, sw, 4, 1120, 1120, 0, 0, p1, kMp, 0, 0, 0, kMp);
  EXPECT_EQ((std::vector(sw.begin(), sw.end())), (std::vector{0, 0, 0, 1, 0}));
  EXPECT_NEAR(crosd.CROSD(4), cross(crokin.P0, 4, 5), 1e-12);
  EXPECT_EQ(crosd.CROSD(1) + crosd.CROSD(2) + crosd.CROSD(3) + crosd.CROSD(5), 0.0);
  // Two mesons: the refusal line, nothing else.
  g_lines.clear();
  set_unit_sink(keep_line);
  const Crokin before = crokin;
  parcro(0, sw, 0, 120, -120, 0, 0, 1, kMpi, 0, 0, 0, kMpi);
  set_unit_sink(nullptr);
  EXPECT_EQ(crokin.P0, before.P0);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0], "          YOU CAN HADRON-NUCLEON CROSS SECTION TREAT");
  EXPECT_EQ(g_lines[1], " COLLIDING PARTICLES ARE    120 AND   -120");
}

}  // namespace
