// The decay table and the decays of list entries.
#include "nexum08/strings/decay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decdat.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "support/draws.h"

namespace {

using namespace kv;

std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

int index_of(int id) {
  int f1, f2, f3, js, idx;
  flavor_nominal(id, f1, f2, f3, js, idx);
  return idx;
}

class HhDecay : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    init_ran(4711);
    g_lines.clear();
    set_unit_sink(keep_line);
    hhlist.NPTCL = 0;
  }
  void TearDown() override {
    set_unit_sink(nullptr);
    NOPI0 = 1;
    NOKA0 = 1;
    NOETA = 0;
    NODCAY = 0;
    lprnt = 0;
    dectab.NFORCE = 0;
    setdky(0);
  }
  // A new list entry moving with momentum p.
  static int put(int id, double m, double px = 0, double py = 0, double pz = 0) {
    HhList& hh = hhlist;
    const int i = ++hh.NPTCL;
    hh.ident(i) = id;
    hh.pptcl(1, i) = px;
    hh.pptcl(2, i) = py;
    hh.pptcl(3, i) = pz;
    hh.pptcl(4, i) = std::sqrt(px * px + py * py + pz * pz + m * m);
    hh.pptcl(5, i) = m;
    for (int c = 6; c <= 9; ++c) hh.pptcl(c, i) = 0;
    hh.idcay(i) = hh.iorig(i) = 0;
    plider(i) = 0;
    iordp(i) = 0;
    return i;
  }
  // Parent 1 decayed into a list of only itself.
  static int decay_one(int id, double m, double px = 0, double py = 0, double pz = 0) {
    hhlist.NPTCL = 0;
    put(id, m, px, py, pz);
    int iret;
    decay(1, iret);
    return iret;
  }
  // Forces every decay of `parent` into the products.
  static void force(int parent, std::initializer_list<int> products) {
    dectab.NFORCE = 1;
    dectab.iforce(1) = parent;
    int k = 1;
    for (int p : products) dectab.mforce(k++, 1) = p;
    for (; k <= 5; ++k) dectab.mforce(k, 1) = 0;
    setdky(0);
  }
  // The invariant mass of entries i and j together.
  static double pair_mass(int i, int j) {
    const double m1 = hhlist.pptcl(5, i), m2 = hhlist.pptcl(5, j);
    return std::sqrt(m1 * m1 + m2 * m2 + 2 * dot(i, j));
  }
};

TEST_F(HhDecay, TableLayout) {
  const DecTab& t = dectab;
  EXPECT_EQ(t.look(index_of(110)), 1);
  EXPECT_EQ(t.look(index_of(220)), 3);
  EXPECT_EQ(t.look(index_of(1230)), 151);
  EXPECT_EQ(t.look(index_of(1111)), 152);
  EXPECT_EQ(t.look(index_of(2331)), 169);
  EXPECT_EQ(decdat.parent(459), 3361);
  EXPECT_EQ(decdat.parent(460), 0);
  EXPECT_EQ(decdat.parent(171), 16);
  // The rows of a parent end with ratio 1.
  EXPECT_EQ(t.cbr(2), 1.0);
  EXPECT_EQ(t.cbr(1), static_cast<double>(0.9885f));
  EXPECT_EQ(t.mode(3, 4), 110);
  // Heavy flavours and the tau keep their rows but do not decay; neither do
  // the stable hadrons.
  for (int id : {16, 140, 150, 2140, 3361, 1120, 2130, 120, 130})
    EXPECT_EQ(t.look(index_of(id)), 0) << id;
  int parents = 0;
  for (int i = 1; i <= 460; ++i)
    if (decdat.parent(i) != 0 && (i == 1 || decdat.parent(i) != decdat.parent(i - 1))) ++parents;
  EXPECT_EQ(parents, 80);

  NODCAY = 1;
  setdky(0);
  for (int k = 1; k <= 400; ++k) ASSERT_EQ(t.look(k), 0);
}

TEST_F(HhDecay, Printout) {
  setdky(1);
  ASSERT_GE(g_lines.size(), 10u);
  EXPECT_EQ(g_lines[0], "1" + std::string(30, '*'));
  EXPECT_EQ(g_lines[2], " *     COLLI DECAY TABLE     *");
  EXPECT_EQ(g_lines[4], " " + std::string(30, '*'));
  EXPECT_EQ(g_lines[6], "      PART                  DECAY MODE                   CUM BR               "
                        "IDENT                 DECAY IDENT");
  EXPECT_EQ(g_lines[7], "");
  EXPECT_EQ(g_lines[8], "      PI0        GM     GM                              0.98850                 110"
                        "       10     10      0      0      0");
  EXPECT_EQ(g_lines.size(), 8u + 459u);
}

TEST_F(HhDecay, HeldBackAndStableEntriesAreNotDecayed) {
  kvtest::ScriptedRndmd none({});
  for (int id : {110, 230, -230, 1120, -1120, 2130, 120, 12, 20, 140, 1200, 0}) {
    hhlist.NPTCL = 0;
    put(id, 0.5);
    put(120, 0.13957, 0.1);
    int iret = 0;
    decay(1, iret);
    EXPECT_EQ(iret, -1) << id;
    EXPECT_EQ(hhlist.NPTCL, 2) << id;
    EXPECT_EQ(hhlist.idcay(1), 0) << id;
  }
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(HhDecay, EtaBranching) {
  const int n = 100000;
  int count[8] = {};
  for (int k = 0; k < n; ++k) {
    const int row = decay_one(220, 0.5488, 0.1, 0.0, 0.4);
    ASSERT_TRUE(row >= 3 && row <= 7) << row;
    ++count[row];
  }
  const double cbr[6] = {0, 0.38, 0.71, 0.946, 0.995, 1.0};
  for (int r = 3; r <= 7; ++r) {
    const double p = static_cast<double>(static_cast<float>(cbr[r - 2])) -
                     static_cast<double>(static_cast<float>(cbr[r - 3]));
    EXPECT_NEAR(count[r] / double(n), p, 4.5 * std::sqrt(p * (1 - p) / n)) << r;
  }
}

// Every light parent and its antiparticle, moving, over 1e4 decays: four-
// momentum and charge conserved, products on their mass shell.
TEST_F(HhDecay, LightParentsConserveFourMomentumAndCharge) {
  NOPI0 = 0;
  NOKA0 = 0;
  std::vector<int> parents;
  for (int i = 1; i <= 459; ++i) {
    const int id = decdat.parent(i);
    if (dectab.look(index_of(id)) != i) continue;
    parents.push_back(id);
    const int a = id % 1000;  // mesons with equal quark and antiquark are their own antiparticle
    if (id > 1000 || a / 100 != (a / 10) % 10) parents.push_back(-id);
  }
  ASSERT_EQ(parents.size(), 20u + 14u);
  for (int id : parents) {
    const double m = amassf(id);
    const double p[3] = {0.3, -0.2, 1.5};
    for (int k = 0; k < 10000; ++k) {
      const int row = decay_one(id, m, p[0], p[1], p[2]);
      ASSERT_GE(row, 1) << id;
      const HhList& hh = hhlist;
      ASSERT_EQ(hh.idcay(1), 10000 * 2 + hh.NPTCL);
      double sum[4] = {0, 0, 0, 0}, q = 0;
      for (int j = 2; j <= hh.NPTCL; ++j) {
        for (int c = 0; c < 4; ++c) sum[c] += hh.pptcl(c + 1, j);
        q += charge(hh.ident(j));
        const double* e = &hh.pptcl(1, j);
        ASSERT_NEAR(e[3] * e[3] - (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]), e[4] * e[4], 1e-9) << id;
      }
      const double e0 = hh.pptcl(4, 1);
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(sum[c], hh.pptcl(c + 1, 1), 1e-9 * e0) << id << " " << c;
      ASSERT_NEAR(q, charge(id), 1e-12) << id << " row " << row;
    }
  }
}

TEST_F(HhDecay, AntiparticlesDecayIntoConjugates) {
  struct Case {
    int id;
    float u;
    int row, p1, p2;
  } cases[] = {{-1121, 0.5f, 153, -1120, 110}, {-1121, 0.9f, 154, -1220, -120},
               {-131, 0.9f, 30, -130, 110},    {-131, 0.5f, 29, -230, -120},
               {-121, 0.5f, 13, -120, 110},    {331, 0.3f, 21, 130, -130}};
  for (const Case& c : cases) {
    kvtest::ScriptedRndmd d({c.u, 0.3f, 0.6f});
    EXPECT_EQ(decay_one(c.id, amassf(c.id) + 0.01), c.row) << c.id;
    EXPECT_EQ(hhlist.NPTCL, 3);
    EXPECT_EQ(hhlist.ident(2), c.p1) << c.id;
    EXPECT_EQ(hhlist.ident(3), c.p2) << c.id;
    EXPECT_EQ(d.used(), 3);
  }
}

TEST_F(HhDecay, BookKeeping) {
  put(1120, 0.93828, 0.2);
  put(120, 0.13957);
  const int ip = put(1121, 1.25, 0.1, 0.2, -0.3);
  put(110, 0.13496);
  HhList& hh = hhlist;
  const double point[4] = {0.5, -1.0, 2.0, 3.5};
  for (int c = 0; c < 4; ++c) hh.pptcl(6 + c, ip) = point[c];
  plider(ip) = 0.7;
  iordp(ip) = 2;
  hh.iorig(ip) = 8;
  int iret;
  decay(ip, iret);
  ASSERT_EQ(iret == 153 || iret == 154, true);
  ASSERT_EQ(hh.NPTCL, 6);
  EXPECT_EQ(hh.idcay(ip), 50006);
  EXPECT_EQ(hh.ident(ip), 1121);
  EXPECT_EQ(hh.iorig(ip), 8);
  for (int j = 5; j <= 6; ++j) {
    EXPECT_EQ(hh.idcay(j), 0);
    EXPECT_EQ(hh.iorig(j), ip);
    EXPECT_EQ(plider(j), 0.7);
    EXPECT_EQ(iordp(j), 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(hh.pptcl(6 + c, j), point[c]);
  }
  // The pi0 product of a Delta+ stays as it is; the entries before it too.
  EXPECT_EQ(hh.ident(4), 110);
  EXPECT_EQ(hh.idcay(1), 0);
}

// Dalitz pairs: the pair mass m between 2 m_e and M, with ln m distributed
// as (1 - x^2)^3 sqrt(1 - y^2) (1 + y^2 / 2), x = m / M, y = 2 m_e / m.
TEST_F(HhDecay, DalitzPairs) {
  NOPI0 = 0;
  force(110, {10, 12, -12});
  const double m = 0.13496, e2 = static_cast<double>(0.001022f);
  const double lo = std::log(e2), hi = std::log(m);
  const int nbin = 8, n = 40000;
  int hist[nbin] = {};
  for (int k = 0; k < n; ++k) {
    ASSERT_GE(decay_one(110, m, 0.0, 0.1, 0.2), 1);
    ASSERT_EQ(hhlist.ident(2), 10);
    const double mee = pair_mass(3, 4);
    ASSERT_GE(mee, e2 * (1 - 1e-9));
    ASSERT_LE(mee, m);
    ++hist[std::min(nbin - 1, static_cast<int>((std::log(mee) - lo) / (hi - lo) * nbin))];
  }
  auto w = [&](double t) {
    const double mm = std::exp(t), x = mm / m, y = e2 / mm;
    return std::pow(1 - x * x, 3) * std::sqrt(std::max(0.0, 1 - y * y)) * (1 + y * y / 2);
  };
  double expect[nbin] = {}, total = 0;
  for (int b = 0; b < nbin; ++b) {
    for (int i = 0; i < 1000; ++i) expect[b] += w(lo + (hi - lo) * (b + (i + 0.5) / 1000) / nbin);
    total += expect[b];
  }
  for (int b = 0; b < nbin; ++b) {
    const double p = expect[b] / total;
    EXPECT_NEAR(hist[b] / double(n), p, 4.5 * std::sqrt(p * (1 - p) / n) + 1e-4) << b;
  }
}

// omega and phi into three pions follow the square of the matrix element:
// the Dalitz-plot density is the phase-space density times W, the Gram
// determinant of the three four-momenta.
TEST_F(HhDecay, OmegaAndPhiThreePionMatrixElement) {
  for (int parent : {221, 331}) {
    force(parent, {120, -120, 110});
    const double m = amassf(parent), m1 = 0.13957, m2 = 0.13957, m3 = 0.13496;
    auto gram = [](double a, double b, double c, double p12, double p13, double p23) {
      return a * a * b * b * c * c - a * a * p23 * p23 - b * b * p13 * p13 - c * c * p12 * p12 +
             2 * p12 * p23 * p13;
    };
    const double wmax = std::pow(m, 6) / 108;
    const int nbin = 5, n = 20000;
    int hist[nbin] = {};
    for (int k = 0; k < n; ++k) {
      ASSERT_GE(decay_one(parent, m, 0.2, 0.0, -0.4), 1);
      const double w = gram(m1, m2, m3, dot(2, 3), dot(2, 4), dot(3, 4));
      ASSERT_GE(w, -1e-12);
      ASSERT_LE(w, wmax);
      ++hist[std::min(nbin - 1, static_cast<int>(w / wmax * nbin))];
    }
    // The expected shape from points drawn uniformly over the Dalitz plot
    // (s12, s23) and weighted by W.
    double expect[nbin] = {}, total = 0;
    const double s12lo = (m1 + m2) * (m1 + m2), s12hi = (m - m3) * (m - m3);
    const double s23lo = (m2 + m3) * (m2 + m3), s23hi = (m - m1) * (m - m1);
    const int grid = 800;
    for (int a = 0; a < grid; ++a)
      for (int b = 0; b < grid; ++b) {
        const double s12 = s12lo + (s12hi - s12lo) * (a + 0.5) / grid;
        const double s23 = s23lo + (s23hi - s23lo) * (b + 0.5) / grid;
        const double s13 = m * m + m1 * m1 + m2 * m2 + m3 * m3 - s12 - s23;
        const double w = gram(m1, m2, m3, (s12 - m1 * m1 - m2 * m2) / 2, (s13 - m1 * m1 - m3 * m3) / 2,
                              (s23 - m2 * m2 - m3 * m3) / 2);
        if (w <= 0) continue;  // outside the plot
        expect[std::min(nbin - 1, static_cast<int>(w / wmax * nbin))] += w;
        total += w;
      }
    for (int b = 0; b < nbin; ++b) {
      const double p = expect[b] / total;
      EXPECT_NEAR(hist[b] / double(n), p, 4.5 * std::sqrt(p * (1 - p) / n) + 2e-3) << parent << " " << b;
    }
  }
}

// A table shaped like a heavy parent whose modes end in a parton: a mode of
// partons only is drawn again, the partons of the others are dropped, the
// charge of the hadrons left is repaired and they take the parent's mass.
TEST_F(HhDecay, PartonsAreDroppedWithChargeRepairAndRescaling) {
  DecTab& t = dectab;
  const int idx = index_of(150);
  t.look(idx) = 113;
  const int rows[3][3] = {{-2, 1, -4}, {120, 120, -4}, {-12, 11, -4}};
  const double cbr[3] = {0.2, 0.5, 1.0};
  for (int r = 0; r < 3; ++r) {
    t.cbr(113 + r) = cbr[r];
    for (int k = 1; k <= 5; ++k) t.mode(k, 113 + r) = k <= 3 ? rows[r][k - 1] : 0;
  }
  const double m = amassf(150);
  int seen[2] = {};
  for (int k = 0; k < 4000; ++k) {
    const int row = decay_one(150, m, 1.0, 0.5, 2.0);
    ASSERT_TRUE(row == 114 || row == 115) << row;
    const HhList& hh = hhlist;
    ASSERT_EQ(hh.NPTCL, 3);
    if (row == 114) {
      // pi+ pi+ carry charge 2 for a parent of charge 1: the first becomes a pi0.
      EXPECT_EQ(hh.ident(2), 110);
      EXPECT_EQ(hh.ident(3), 120);
      EXPECT_EQ(hh.pptcl(5, 2), amassf(110));
    } else {
      EXPECT_EQ(hh.ident(2), -12);
      EXPECT_EQ(hh.ident(3), 11);
    }
    ++seen[row - 114];
    // The rescaling stops within 1e-5 of the parent's mass.
    ASSERT_NEAR(pair_mass(2, 3), m, 2e-5 * m);
    for (int c = 1; c <= 3; ++c) ASSERT_NEAR(hh.pptcl(c, 2) + hh.pptcl(c, 3), hh.pptcl(c, 1), 2e-5 * m);
    EXPECT_EQ(hh.idcay(1), 20003);
  }
  EXPECT_NEAR(seen[0] / 4000.0, 0.3 / 0.8, 0.04);
}

TEST_F(HhDecay, ModesHeavierThanTheParentLeaveItUndecayed) {
  hhlist.NPTCL = 0;
  put(121, 0.2);
  int iret = 0;
  decay(1, iret);
  EXPECT_EQ(iret, -1);
  EXPECT_EQ(hhlist.NPTCL, 1);
  EXPECT_EQ(hhlist.pptcl(5, 1), 0.2);
  EXPECT_EQ(hhlist.idcay(1), 0);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], " ERROR IN DECAY:  SUMM > MD   0.275   0.200");
}

TEST_F(HhDecay, FullList) {
  // A rho at entry 497 decays into 498 and 499; one at 498 finds no room.
  hhlist.NPTCL = 496;
  put(121, 0.776, 0.1);
  int iret = 0;
  decay(497, iret);
  EXPECT_EQ(iret, 13);
  EXPECT_EQ(hhlist.NPTCL, 499);
  EXPECT_EQ(hhlist.idcay(497), 4980499);
  g_lines.clear();
  hhlist.NPTCL = 497;
  put(121, 0.776, 0.1);
  decay(498, iret);
  EXPECT_EQ(iret, -1);
  EXPECT_EQ(hhlist.NPTCL, 498);
  EXPECT_EQ(hhlist.idcay(498), 0);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[2], "     ERROR IN DECAY...NPTCL >   498");
}

TEST_F(HhDecay, Rescal) {
  HhList& hh = hhlist;
  put(120, 0.13957, 0.3, 0.1, 0.0);
  put(-120, 0.13957, -0.1, 0.0, 0.5);
  put(110, 0.13496, 0.0, -0.2, 0.1);
  HhList before = hh;
  int ifail = 0;
  const double one[5] = {0, 0, 0, 1.0, 1.0};
  rescal(2, 2, one, ifail);
  EXPECT_EQ(ifail, 1);
  const double light[5] = {0, 0, 0, 0.40, 0.40};  // below 0.41410
  rescal(1, 3, light, ifail);
  EXPECT_EQ(ifail, 1);
  for (int i = 1; i <= 3; ++i)
    for (int c = 1; c <= 5; ++c) ASSERT_EQ(hh.pptcl(c, i), before.pptcl(c, i));
  const double psum[5] = {0.5, 0.0, 2.0, std::sqrt(0.25 + 4.0 + 1.0), 1.0};
  rescal(1, 3, psum, ifail);
  EXPECT_EQ(ifail, 0);
  double t[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 3; ++i)
    for (int c = 0; c < 4; ++c) t[c] += hh.pptcl(c + 1, i);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(t[c], psum[c], 1e-5) << c;
  EXPECT_NEAR(std::sqrt(t[3] * t[3] - t[0] * t[0] - t[1] * t[1] - t[2] * t[2]), 1.0, 1e-5);

  // Two slow heavy entries far below the mass asked for: the scaling of
  // their momenta gains too little per pass to get there in 500 passes, a
  // failure that leaves them as they were.
  hh.NPTCL = 0;
  put(1120, 0.93828, 0.0, 0.0, 0.001);
  put(1220, 0.93957, 0.0, 0.0, -0.001);
  before = hh;
  const double heavy[5] = {0, 0, 0, 1.9, 1.9};
  rescal(1, 2, heavy, ifail);
  EXPECT_EQ(ifail, 1);
  for (int i = 1; i <= 2; ++i)
    for (int c = 1; c <= 5; ++c) ASSERT_EQ(hh.pptcl(c, i), before.pptcl(c, i));
  // With momenta to scale, the same mass is reached.
  hh.pptcl(3, 1) = 0.3;
  hh.pptcl(3, 2) = -0.3;
  rescal(1, 2, heavy, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(hh.pptcl(4, 1) + hh.pptcl(4, 2), 1.9, 2e-5);
}

TEST_F(HhDecay, KinematicHelpers) {
  EXPECT_NEAR(dblpcm(1.232, 0.93828, 0.13957), 0.2271, 1e-4);
  EXPECT_EQ(dblpcm(1.0, 0.6, 0.5), 0.0);
  EXPECT_EQ(wprop(3.0), 9.0);
  put(120, 0.13957, 0.3, 0.0, 0.0);
  EXPECT_NEAR(dot(1, 1), 0.13957 * 0.13957, 1e-15);
}

}  // namespace
