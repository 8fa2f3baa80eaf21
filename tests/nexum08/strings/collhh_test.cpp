// The collision driver, with the diagram stand-ins and with doubles in their
// place.
#include "nexum08/strings/collhh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/hadtab.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "nexum08/strings/logged.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;
using kvtest::logged;

struct Hadron {
  int id;
  double m;
  double p[3];
  double e() const { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m); }
};

double sqrt_s(const Hadron& a, const Hadron& b) {
  const double e = a.e() + b.e();
  double p2 = 0;
  for (int k = 0; k < 3; ++k) p2 += (a.p[k] + b.p[k]) * (a.p[k] + b.p[k]);
  return std::sqrt(e * e - p2);
}

// Hadron id with the lab momentum along z that gives sqrt(s) = w on b at rest.
Hadron beam(int id, int target, double w) {
  const double m = amassf(id), mt = amassf(target);
  const double e = (w * w - m * m - mt * mt) / (2 * mt);
  return {id, m, {0, 0, std::sqrt(e * e - m * m)}};
}
Hadron at_rest(int id) { return {id, amassf(id), {0, 0, 0}}; }

void collide(const Hadron& a, const Hadron& b, double sigtot = 30, double sigan = 0,
             double sigel = 12) {
  collhh(a.id, a.m, a.p[0], a.p[1], a.p[2], b.id, b.m, b.p[0], b.p[1], b.p[2], sigtot, sigan, sigel);
}

// Calls of the doubles, and the answers of the reaction-choice double.
struct Calls {
  int typre = 0, sigin = 0, elast = 0, cylle = 0, planle = 0;
  int k1 = 0, k2 = 0;
  std::vector<char> answers;  // per try: e elastic, b binary, p planar, d diffraction, u, c
  int word = 4;               // the high-energy word the reaction-choice double switches on
};
Calls calls;

void typre_count(const int& k1, const double& am1, const int& k2, const double& am2, const double& ecm,
                 int& iel, int& idif, int& iunc, int& iplan, int& ibin, double& st, double& se) {
  ++calls.typre;
  calls.k1 = k1;
  calls.k2 = k2;
  typre(k1, am1, k2, am2, ecm, iel, idif, iunc, iplan, ibin, st, se);
}
// Answers calls.answers in turn, the last one again and again.
void typre_scripted(const int& k1, const double&, const int& k2, const double&, const double&, int& iel,
                    int& idif, int& iunc, int& iplan, int& ibin, double&, double&) {
  const std::size_t n = calls.answers.size();
  const char a = calls.answers[std::min<std::size_t>(calls.typre, n - 1)];
  ++calls.typre;
  calls.k1 = k1;
  calls.k2 = k2;
  iel = a == 'e';
  ibin = a == 'b';
  iplan = a == 'p';
  idif = a == 'd';
  iunc = a == 'u';
}
void sigin_count() {
  ++calls.sigin;
  sigin();
}
void reactl_word() {
  gh1h2.fill(0);
  gh1h2(calls.word) = 1;
}
void elast_fails(int& iret) {
  ++calls.elast;
  iret = 1;
}
void cylle_errs(const int&, const int&, const double&, const int&, const int&, const double&,
                const double*, int&) {
  ++calls.cylle;
  IERRHH = 1;
}
void cylle_no_reaction(const int&, const int&, const double&, const int&, const int&, const double&,
                       const double*, int& iret) {
  ++calls.cylle;
  iret = 1;
}
void binale_none(const double*, const double&, const double&, const int&, const int&, int& iret) {
  iret = 1;
}
// Appends hadrons k1 (mass m1, along +z) and k2 (m2) with momentum p each,
// from the incoming particles iordab(1) and iordab(2).
void le_pair(int k1, double m1, int k2, double m2, double p) {
  LeList& le = lelist;
  const int ks[2] = {k1, k2};
  const double ms[2] = {m1, m2};
  for (int j = 0; j < 2; ++j) {
    const int n = ++le.NPR;
    for (int c = 1; c <= 8; ++c) le.pr(c, n) = 0;
    le.pr(3, n) = j == 0 ? p : -p;
    le.pr(4, n) = std::sqrt(ms[j] * ms[j] + p * p);
    le.ipr(n) = ks[j];
    prmas(n) = ms[j];
    plder(n) = 1;
    iord(n) = iordab(j + 1);
  }
}
// A planar diagram that gives the incoming pair back.
void planle_pair(const int& ik1, const int&, const int& ik2, const int&, const double& s, int&) {
  ++calls.planle;
  IERRHH = 0;
  const double m1 = amasf(ik1), m2 = amasf(ik2);
  const double x = s - m1 * m1 - m2 * m2;
  le_pair(ik1, m1, ik2, m2, std::sqrt(x * x - 4 * m1 * m1 * m2 * m2) / (2 * std::sqrt(s)));
}
// Diffraction diagrams that count their calls and scatter the pair.
int difsca_calls = 0, diftle_calls = 0;
void difsca_count(const int&, const int&, const int&, const int& ik1, const double& am1, const int&,
                  const int&, const int&, const int& ik2, const double& am2, const double* p, int&) {
  ++difsca_calls;
  IERRHH = 0;
  le_pair(ik1, am1, ik2, am2, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
}
void diftle_count(const int&, const int&, const int&, const int& ik1, const double& am1, const int&,
                  const int&, const int&, const int& ik2, const double& am2, const double* p, int&) {
  ++diftle_calls;
  IERRHH = 0;
  le_pair(ik1, am1, ik2, am2, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
}
void planle_back(const int&, const int&, const int&, const int&, const double&, int& iback) {
  ++calls.planle;
  iback = 1;
}

class Collhh : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    init_ran(2024);
    calls = Calls{};
    hhdiagrams = HhDiagrams{};
    hhdiagrams.typre = typre_count;
    hhdiagrams.sigin = sigin_count;
    hhdiagrams.reactl = reactl_word;  // the driver's tests: elastic scattering
    ierrev = 0;
  }
  void TearDown() override {
    hhdiagrams = HhDiagrams{};
    NTRIES = 20;
    ecmsw = 4.4;
    icmout = 1;
    KEEPSW = 0;
    MULTCH = 1;
    ierrev = 0;
    IERRHH = 0;
  }
  static bool low_branch() { return calls.typre > 0 && calls.sigin == 0; }
  static bool high_branch() { return calls.typre == 0 && calls.sigin > 0; }
};

TEST_F(Collhh, LowAndHighEnergyBranches) {
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_TRUE(low_branch());
  EXPECT_GE(hhlist.NPTCL, 1);
  EXPECT_EQ(hhlist.iorig(1), 0);
  int words = 0;  // the low-energy diagram chosen is recorded
  for (int w : {1, 2, 3, 4, 6, 7, 8}) words += gh1h2(w);
  EXPECT_EQ(words, 1);

  struct Case {
    int a, b;
    double w, sw;
    bool low;
  } cases[] = {{120, 1120, 4.0, 4.4, true},   {120, 1120, 4.0, 3.8, false}, {-1120, 1120, 2.0, 4.4, false},
               {1120, -2130, 2.5, 4.4, false}, {-130, 1120, 2.0, 4.4, true}, {1111, -120, 2.0, 4.4, true},
               {2130, 1220, 3.0, 4.4, true},   {1120, 1120, 4.5, 4.4, false}, {1120, 1220, 4.399, 4.4, true}};
  for (const Case& c : cases) {
    calls = Calls{};
    ecmsw = c.sw;
    collide(beam(c.a, c.b, c.w), at_rest(c.b));
    EXPECT_EQ(low_branch(), c.low) << c.a << " " << c.b << " " << c.w;
    EXPECT_EQ(high_branch(), !c.low) << c.a << " " << c.b << " " << c.w;
    if (c.low)
      EXPECT_GE(hhlist.NPTCL, 1);
    else
      EXPECT_EQ(hhlist.NPTCL, 2);  // the stand-ins of the high-energy diagrams
    EXPECT_EQ(hhlist.iorig(1), c.low ? 0 : 4);
  }
  ecmsw = 4.4;
  for (int i = 1; i <= 18; ++i)
    for (int j = 1; j <= 18; ++j) {
      calls = Calls{};
      const int a = hadtable.hadcod(i), b = hadtable.hadcod(j);
      collide(beam(a, b, 2.5), at_rest(b));
      ASSERT_TRUE(high_branch()) << a << " " << b;
    }
}

TEST_F(Collhh, PairOrder) {
  hhdiagrams.typre = typre_scripted;  // elastic: the products in the order of A and B
  calls.answers = {'e'};
  collide(at_rest(1120), beam(120, 1120, 2.0));
  EXPECT_EQ(iordab(1), 2);
  EXPECT_EQ(iordab(2), 1);
  EXPECT_EQ(calls.k1, 1);  // A = pi+
  EXPECT_EQ(calls.k2, 37);
  EXPECT_EQ(hhpair.IDA, 1120);  // the low-energy branch names the pair in the caller's order
  EXPECT_EQ(hhlist.ident(1), 120);
  EXPECT_EQ(iordp(1), 2);

  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(iordab(1), 1);
  EXPECT_EQ(iordab(2), 2);
  EXPECT_EQ(calls.k1, 1);

  collide(at_rest(1120), beam(120, 1120, 10.0));
  EXPECT_EQ(iordab(1), 2);
  EXPECT_EQ(hhpair.IDA, 120);
  EXPECT_EQ(hhpair.IDB, 1120);
  EXPECT_NEAR(hhpair.ECM, 10.0, 1e-12);
  EXPECT_NEAR(hhpair.HECM, 5.0, 1e-12);
  EXPECT_EQ(hhlist.ident(1), 120);
  EXPECT_EQ(iordp(1), 2);
  EXPECT_EQ(iordp(2), 1);

  collide(at_rest(1120), beam(-1120, 1120, 10.0));  // of a baryon and an antibaryon, A is the antibaryon
  EXPECT_EQ(hhpair.IDA, -1120);
  EXPECT_EQ(iordab(1), 2);
}

TEST_F(Collhh, AFailedLowEnergyDiagramIsFollowedByElasticScattering) {
  hhdiagrams.typre = typre_scripted;
  hhdiagrams.cylle = cylle_errs;
  calls.answers = {'c'};
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(calls.typre, 2);
  EXPECT_EQ(calls.cylle, 1);
  EXPECT_EQ(gh1h2(4), 1);
  EXPECT_EQ(gh1h2(7), 0);
  EXPECT_EQ(IELCOL, 1);
  EXPECT_EQ(IERRHH, 1);  // recovered by the elastic try, with a valid list
  EXPECT_EQ(hhlist.NPTCL, 2);
  EXPECT_EQ(ierrev, 0);

  // A binary reaction that finds none is a failed try too.
  calls = Calls{};
  calls.answers = {'b'};
  hhdiagrams.binale = binale_none;
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(calls.typre, 2);
  EXPECT_EQ(gh1h2(8), 0);
  EXPECT_EQ(gh1h2(4), 1);
  EXPECT_EQ(hhlist.NPTCL, 2);

  // A diagram that asks for the binary reaction gets it in the same try.
  calls = Calls{};
  calls.answers = {'c'};
  hhdiagrams.binale = binale;
  hhdiagrams.cylle = cylle_no_reaction;
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(calls.typre, 1);
  EXPECT_EQ(gh1h2(8), 1);
  EXPECT_EQ(gh1h2(7), 0);
  EXPECT_EQ(IERRHH, 0);
}

TEST_F(Collhh, APlanarResultEqualToTheIncomingPairIsDrawnAgain) {
  hhdiagrams.typre = typre_scripted;
  hhdiagrams.planle = planle_pair;
  calls.answers = {'p', 'c'};
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(calls.typre, 2);
  EXPECT_EQ(calls.planle, 1);
  EXPECT_EQ(gh1h2(2), 0);
  EXPECT_EQ(gh1h2(4), 0);  // not turned into elastic scattering
  EXPECT_EQ(gh1h2(7), 1);
  EXPECT_EQ(IERRHH, 0);

  // Too little energy for the planar final state: elastic in the same try.
  calls = Calls{};
  calls.answers = {'p'};
  hhdiagrams.planle = planle_back;
  collide(beam(120, 1120, 2.0), at_rest(1120));
  EXPECT_EQ(calls.typre, 1);
  EXPECT_EQ(gh1h2(4), 1);
  EXPECT_EQ(gh1h2(2), 0);
}

TEST_F(Collhh, LowEnergyDiffractionIsSplitByADraw) {
  hhdiagrams.typre = typre_scripted;
  hhdiagrams.difsca = difsca_count;
  hhdiagrams.diftle = diftle_count;
  calls.answers = {'d'};
  for (float r : {0.7f, 0.3f}) {
    difsca_calls = diftle_calls = 0;
    // The flavours of the pion and the proton, the proton's diquark spin and
    // the split.
    kvtest::ScriptedRndmd d({0.3f, 0.3f, 0.5f, r});
    collide(beam(120, 1120, 2.0), at_rest(1120));
    ASSERT_EQ(crosd.FSPLIT, 0.5);
    EXPECT_EQ(gh1h2(6), r > 0.5f ? 1 : 0);
    EXPECT_EQ(gh1h2(1), r > 0.5f ? 0 : 1);
    EXPECT_EQ(difsca_calls, r > 0.5f ? 1 : 0);
    EXPECT_EQ(diftle_calls, r > 0.5f ? 0 : 1);
    EXPECT_EQ(d.used(), 4);
  }
}

TEST_F(Collhh, StopLinesAndGivingUp) {
  // No tries at all.
  NTRIES = 0;
  crokin.P0 = 1.6;
  for (int k = 1; k <= 5; ++k) crosd.CROSD(k) = k;
  hhlist.NPTCL = 5;
  auto low = logged([] { collide(beam(120, 1120, 1.9305045657675806), at_rest(1120)); });
  ASSERT_EQ(low.size(), 3u);
  EXPECT_EQ(low[0], "      STOP IN COLLHH :ID01,ID02,PX,Y,Z,1-2=   120  1120   0.000   0.000   1.500   0.000   0.000   0.000");
  EXPECT_EQ(low[1], " S= 0.3727E+01 P0= 0.1600E+01 SIGTOT= 0.3000E+02 SIGEL 0.1200E+02 SIGAN= 0.0000E+00");
  EXPECT_EQ(low[2], " CROSD(5)= 0.1000E+01 0.2000E+01 0.3000E+01 0.4000E+01 0.5000E+01");
  EXPECT_EQ(hhlist.NPTCL, 0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(ierrev, 1);

  // A high-energy diagram that always fails: 59 tries.
  NTRIES = 20;
  ierrev = 0;
  hhdiagrams.elast = elast_fails;
  auto high = logged([] { collide(beam(-1120, 1120, 2.254087), at_rest(1120)); });
  EXPECT_EQ(calls.elast, 59);
  ASSERT_EQ(high.size(), 2u);
  EXPECT_EQ(high[0], "      STOP IN COLLHH (HIGH EN.):ID01,ID02,PX,Y,Z,1-2= -1120  1120   0.000   0.000   1.500   0.000   0.000   0.000");
  EXPECT_EQ(high[1], " S= 0.5081E+01 P0= 0.1500E+01 SIGTOT= 0.3000E+02 SIGEL 0.1200E+02 SIGAN= 0.0000E+00");
  EXPECT_EQ(hhlist.NPTCL, 0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(ierrev, 1);

  // The low-energy branch has 60 tries: a planar diagram that always gives
  // the incoming pair back.
  ierrev = 0;
  hhdiagrams.typre = typre_scripted;
  hhdiagrams.planle = planle_pair;
  calls.answers = {'p'};
  auto planar = logged([] { collide(beam(120, 1120, 2.0), at_rest(1120)); });
  EXPECT_EQ(calls.planle, 60);
  ASSERT_EQ(planar.size(), 3u);
  EXPECT_EQ(planar[0].substr(0, 27), "      STOP IN COLLHH :ID01,");
  EXPECT_EQ(ierrev, 1);
}

TEST_F(Collhh, ABorderCaseOfTheLowEnergyTablesAbandonsTheEvent) {
  hhlist.NPTCL = 7;
  auto lines = logged([] { collide(beam(120, 1140, 3.0), at_rest(1140)); });  // no row for a charmed baryon
  EXPECT_EQ(ierrev, 1);
  EXPECT_EQ(hhlist.NPTCL, 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 26), " ISLE check border, K=   0");
}

// Total four-momentum of the products: (0, 0, 0, sqrt(s)) in the pair's
// frame, the pair's own in the caller's frame, for every diagram and for the
// diagram chosen. The cylinder's hadrons, and those of the low-energy
// high-mass diffraction, are rescaled to sqrt(s) within 1e-5.
TEST_F(Collhh, ProductsConserveFourMomentum) {
  const Hadron pairs[][2] = {
      {{120, 0.13957, {0.3, -0.2, 2.0}}, {1120, 0.93828, {-0.1, 0.4, -0.5}}},
      {{1120, 0.93828, {0.0, 0.0, 0.2}}, {1220, 0.93957, {0.1, 0.0, -0.1}}},
      {{1111, 1.25, {1.0, 1.0, 1.0}}, {-120, 0.13957, {0.0, -2.0, 0.0}}},
      {{-1120, 0.93828, {0.5, 0.0, 12.0}}, {1120, 0.93828, {0.0, 0.0, 0.0}}},
      {{120, 0.13957, {0.0, 0.0, 40.0}}, {-120, 0.13957, {0.0, 0.1, -3.0}}},
      {{-130, 0.49367, {0.2, 0.3, -6.0}}, {2130, 1.1156, {0.0, 0.0, 1.0}}},
      {{1120, 0.93828, {0.0, 0.0, 0.0}}, {120, 0.13957, {0.0, 0.0, 0.0}}},  // at rest together
  };
  // The low-energy answers, the high-energy words and the real choice.
  const char answers[] = {'e', 'b', 'd', 'u', 'c'};
  const int words[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  int checked = 0, refused = 0;
  for (const auto& pr : pairs)
    for (int cm : {1, 0})
      for (int v = 0; v < 5 + 11; ++v) {
        calls = Calls{};
        hhdiagrams = HhDiagrams{};
        hhdiagrams.sigin = sigin_count;
        if (v < 5) {
          hhdiagrams.typre = typre_scripted;
          calls.answers = {answers[v]};
        } else if (v < 15) {
          hhdiagrams.reactl = reactl_word;
          calls.word = words[v - 5];
          KEEPSW = v == 11;  // the cylinder once with one chain
          MULTCH = 0;
        }
        icmout = cm;
        const Hadron& a = pr[0];
        const Hadron& b = pr[1];
        // A forced diagram the pair or its energy does not allow gives up:
        // the event is abandoned with an empty list.
        const bool forced = v >= 5 && v < 15;
        for (int draw = 0; draw < 3; ++draw) {
          ierrev = 0;
          collide(a, b);
          const HhList& hh = hhlist;
          if (forced && ierrev == 1) {
            ASSERT_EQ(hh.NPTCL, 0);
            ++refused;
            continue;
          }
          ASSERT_GE(hh.NPTCL, 1) << v;
          ASSERT_EQ(ierrev, 0);
          double t[4] = {0, 0, 0, 0};
          for (int i = 1; i <= hh.NPTCL; ++i)
            for (int c = 0; c < 4; ++c) t[c] += hh.pptcl(c + 1, i);
          const double w = sqrt_s(a, b);
          const double want[4] = {cm ? 0 : a.p[0] + b.p[0], cm ? 0 : a.p[1] + b.p[1],
                                  cm ? 0 : a.p[2] + b.p[2], cm ? w : a.e() + b.e()};
          // Both branches' diagrams rescale their hadrons to within 1e-5.
          const double tol = 2e-5 * want[3];
          for (int c = 0; c < 4; ++c) ASSERT_NEAR(t[c], want[c], tol) << v << " " << c;
          if (forced && calls.sigin > 0) {
            // The origin of the diagram's family: annihilation 15, 25, 35
            // or 10 n + 25, the cylinders 10 n + 7, elastic scattering 0
            // for a resonance.
            const int o = hh.iorig(1), wd = calls.word;
            const bool ok = wd == 5   ? o % 10 == 5 && o >= 15
                            : wd == 7 ? o % 10 == 7
                            : wd == 4 ? o == 4 || (o == 0 && hh.NPTCL == 1)
                                      : o == wd;
            ASSERT_TRUE(ok) << v << " word " << wd << " origin " << o;
          }
          if (calls.sigin == 0) {
            ASSERT_EQ(hh.iorig(1), 0);
          }
          ++checked;
        }
      }
  EXPECT_EQ(checked + refused, 7 * 2 * 16 * 3);
  EXPECT_LT(refused, checked / 4);
}

// A product of no origin moving along A gets A's input number, one moving
// along B gets B's; products with little leading weight keep none.
void elasle_four(const double*, const double&, const double&, const int& k1, const int& k2) {
  const double dirs[4] = {1, -1, 1, -1};
  const double lead[4] = {0.5, 0.5, 0.2, 1.0};
  const int from[4] = {0, 0, 0, 1};
  LeList& le = lelist;
  le.NPR = 4;
  for (int n = 1; n <= 4; ++n) {
    le.pr(1, n) = 0.01;
    le.pr(2, n) = 0;
    le.pr(3, n) = 0.2 * dirs[n - 1];
    le.pr(4, n) = 1;
    for (int c = 5; c <= 8; ++c) le.pr(c, n) = 0;
    le.ipr(n) = n % 2 ? k1 : k2;
    prmas(n) = 0.5;
    plder(n) = lead[n - 1];
    iord(n) = from[n - 1];
  }
}
// A resonance formed at rest in the pair's frame.
void elasle_one(const double* p, const double& am1, const double& am2, const int&, const int&) {
  const double p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  const double w = std::sqrt(am1 * am1 + p2) + std::sqrt(am2 * am2 + p2);
  LeList& le = lelist;
  le.NPR = 1;
  for (int c = 1; c <= 8; ++c) le.pr(c, 1) = 0;
  le.pr(4, 1) = w;
  le.ipr(1) = 45;
  prmas(1) = w;
  plder(1) = 1;
  iord(1) = 0;
}

TEST_F(Collhh, OriginOfLeadingProducts) {
  hhdiagrams.typre = typre_scripted;
  calls.answers = {'e'};
  hhdiagrams.elasle = elasle_four;
  const Hadron p = {1120, 0.93828, {0.2, 0.1, -0.3}}, pi = {120, 0.13957, {-0.5, 0.8, 0.9}};
  collide(p, pi);  // A is the pion, input 2
  ASSERT_EQ(hhlist.NPTCL, 4);
  EXPECT_EQ(iordp(1), 2);
  EXPECT_EQ(iordp(2), 1);
  EXPECT_EQ(iordp(3), 0);
  EXPECT_EQ(iordp(4), 1);
  // Turned back off the axis: the first product moves along A's momentum in
  // the pair's frame (the pi+ against the proton).
  const double* m = &hhlist.pptcl(1, 1);
  const double rel[3] = {pi.p[0] - p.p[0], pi.p[1] - p.p[1], pi.p[2] - p.p[2]};
  EXPECT_GT(m[0] * rel[0] + m[1] * rel[1] + m[2] * rel[2], 0);

  // A single product is left as it is.
  hhdiagrams.elasle = elasle_one;
  icmout = 0;
  collide(p, pi);
  ASSERT_EQ(hhlist.NPTCL, 1);
  EXPECT_EQ(iordp(1), 0);
  EXPECT_EQ(hhlist.ident(1), 1111);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(hhlist.pptcl(c + 1, 1), p.p[c] + pi.p[c], 1e-12);
}

void elast_collides(int& iret) {
  iret = 0;
  collide(beam(120, 1120, 2.0), at_rest(1120));
}

TEST_F(Collhh, IsNotReentrant) {
  hhdiagrams.elast = elast_collides;
  const kvtest::Captured c = kvtest::capture_stdout([] { collide(beam(120, -120, 3.0), at_rest(-120)); });
  EXPECT_EQ(c.status, 70);
  EXPECT_NE(c.out.find("COLLHH entered again while it runs."), std::string::npos) << c.out;
}

TEST_F(Collhh, SwitchesOfTheCaller) {
  KEEPSW = 1;
  MULTCH = 0;
  DOUFLG = 1;
  collide(beam(1120, 1120, 10.0), at_rest(1120));
  EXPECT_EQ(MULTCH, 0);
  EXPECT_EQ(DOUFLG, 1);
  KEEPSW = 0;
  collide(beam(1120, 1120, 10.0), at_rest(1120));
  EXPECT_EQ(MULTCH, 1);
  EXPECT_EQ(DOUFLG, 0);
  EXPECT_EQ(IPLAN, 0);
}

}  // namespace
