// String and cluster fragmentation, and the fragmentation of a chain.
#include "nexum08/strings/fragment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "support/draws.h"

namespace {

using namespace kv;

// Runs the string, cluster and chain routines many times and checks what they append to the shared
// particle list hhlist. A test sets hhlist.NPTCL first, then reads the entries behind that count,
// with IERRHH or ierr telling whether the call succeeded. Checks are either exact (sums of
// momentum, charge and flavour) or statistical, with fixed tolerances over a seeded random
// sequence. Parameters and switches are globals, so the fixture restores them after each test, and
// printed messages are caught in g_lines.
std::vector<std::string> g_lines;
void keep_line(int, std::string_view r) { g_lines.emplace_back(r); }

class Fragment : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    // Reseeding before each test makes its random sequence, and so its statistical checks,
    // independent of which tests ran earlier.
    init_ran(31337);
    g_lines.clear();
    set_unit_sink(keep_line);
    hhlist.NPTCL = 0;
  }
  // Runs even when an ASSERT has ended a test early, so a changed switch or parameter does not
  // leak into the next test.
  void TearDown() override {
    set_unit_sink(nullptr);
    ireswd = 1;
    DOUFLG = DIFFLG = IPLAN = IFPMOD = 0;
    IXCREJ = 0;
    AMQ2A = AMQ2B = 0;
    lprnt = 0;
    NTRIES = 20;
    // Widened to double, 0.08f is about 0.0799999982 and not the double 0.08; the cast keeps the
    // single-precision value.
    PQQSTR = PQQCLU = static_cast<double>(0.08f);
    PDQSPL = static_cast<double>(0.9f);
    hhpair = HhPair{};
  }
  // Sum of px, py, pz, E of entries first..last.
  static void sum4(int first, int last, double* t) {
    for (int c = 0; c < 4; ++c) t[c] = 0;
    // The list counts components from 1, so t[0] is px and t[3] the energy. With first > last the
    // sums stay 0.
    for (int i = first; i <= last; ++i)
      for (int c = 0; c < 4; ++c) t[c] += hhlist.pptcl(c + 1, i);
  }
};

// Antibaryons have a nonzero ib too, so they do not pass as mesons.
bool meson(int id) { return ib(id) == 0; }
// A self-conjugate meson made from a quark and its own antiquark.
bool mixed(int id) {
  // The sign is dropped and the hundreds and tens digits are compared: 110 gives 1 and 1, so true;
  // 120 gives 1 and 2, so false. The limit of 1000 keeps out baryons such as 1110, whose digits
  // would match too.
  const int a = std::abs(id);
  return a < 1000 && (a / 100) % 10 == (a / 10) % 10;
}

TEST_F(Fragment, ALightStringIsOneCluster) {
  ireswd = 0;  // table masses of the excited hadrons
  struct Case {
    int ifl1, ifl2;
    double excited, margin;
  } cases[] = {{1, -2, 0.776, 0.35}, {1, -3, 0.8881, 0.5}, {2, -4, 2.0086, 0.7}, {1, 1200, 1.232, 0.35}};
  for (const Case& c : cases) {
    // The first case has 0.776 + 0.35 = 1.126 of energy. At this size exactly two hadrons are
    // expected, entries 4 and 5 behind the three already counted.
    const double w = c.excited + c.margin;
    for (int k = 0; k < 200; ++k) {
      hhlist.NPTCL = 3;
      string(c.ifl1, c.ifl2, w);
      ASSERT_EQ(IERRHH, 0) << c.ifl1 << " " << c.ifl2;
      ASSERT_EQ(hhlist.NPTCL, 5) << c.ifl1 << " " << c.ifl2;
      double t[4];
      sum4(4, 5, t);
      for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], 0, 1e-12);
      ASSERT_NEAR(t[3], w, 1e-12);
      // Both from the first hadron.
      const double z = (w - 2 * hhlist.pptcl(4, 4)) / (2 * STRTEN);
      // With a single break, both hadrons get the same point: z follows from the energy of the
      // first hadron and t from its pz. A first hadron with half the energy, for example, puts the
      // break at z = 0.
      const double tt = (w - 2 * hhlist.pptcl(3, 4)) / (2 * STRTEN);
      for (int i = 4; i <= 5; ++i) {
        EXPECT_EQ(hhlist.pptcl(6, i), 0);
        EXPECT_EQ(hhlist.pptcl(7, i), 0);
        EXPECT_NEAR(hhlist.pptcl(8, i), z, 1e-12);
        EXPECT_NEAR(hhlist.pptcl(9, i), tt, 1e-12);
      }
    }
  }
}

// Mesons only: each hadron holds the antiquark of its left neighbour's pair,
// from end 1 (u) to end 2 (anti-d); the points of the inner hadrons lie
// midway between the break points.
TEST_F(Fragment, TheListFollowsTheString) {
  PQQSTR = PQQCLU = 0;
  const double w = 10;
  int longest = 0;
  for (int k = 0; k < 300; ++k) {
    hhlist.NPTCL = 0;
    string(1, -2, w);
    // A string that was given up has no hadrons to follow. The check on longest after the loop
    // makes sure that enough strings were made, and long ones among them.
    if (IERRHH != 0) continue;
    const HhList& hh = hhlist;
    const int n = hh.NPTCL;
    longest = std::max(longest, n);
    // left is the flavour the next hadron has to contain. If hadron 1 holds 1 and -3, right is -3
    // and left becomes 3, the partner created at the same break.
    int left = 1;
    for (int i = 1; i <= n; ++i) {
      int f1, f2, f3, js, idx;
      flavor_nominal(hh.ident(i), f1, f2, f3, js, idx);
      ASSERT_TRUE(meson(hh.ident(i)));
      int right;
      // The code of such a meson need not name the quarks it was made from, since mixing can turn
      // an s and anti-s pair into 110 or 220. It is taken as left with its own antiquark, which
      // leaves left unchanged.
      if (mixed(hh.ident(i)))
        right = -left;
      else if (f2 == left)
        right = f3;
      else {
        // Either of the two flavours may be the one shared with the left neighbour, so the second
        // is tried before the chain counts as broken.
        ASSERT_EQ(f3, left) << "hadron " << i << " of " << n;
        right = f2;
      }
      left = -right;
    }
    EXPECT_EQ(left, 2);  // the last hadron holds the anti-d of end 2

    // se and spz are running sums from end 1, so bz[i] and bt[i] describe the break to the right
    // of hadron i. The values at i = n lie at the string's end and are not used below.
    double se = 0, spz = 0, bz[500], bt[500];
    for (int i = 1; i <= n; ++i) {
      se += hh.pptcl(4, i);
      spz += hh.pptcl(3, i);
      bz[i] = (w - 2 * se) / (2 * STRTEN);
      bt[i] = (w - 2 * spz) / (2 * STRTEN);
    }
    for (int i = 1; i <= n; ++i) {
      // An end hadron touches one break and takes its point. With n = 3 the hadrons get bz[1],
      // (bz[1] + bz[2]) / 2 and bz[2].
      const double z = i == 1 ? bz[1] : i == n ? bz[n - 1] : (bz[i - 1] + bz[i]) / 2;
      const double t = i == 1 ? bt[1] : i == n ? bt[n - 1] : (bt[i - 1] + bt[i]) / 2;
      ASSERT_NEAR(hh.pptcl(8, i), z, 1e-12);
      ASSERT_NEAR(hh.pptcl(9, i), t, 1e-12);
      ASSERT_EQ(hh.pptcl(6, i), 0);
    }
  }
  EXPECT_GT(longest, 6);
}

TEST_F(Fragment, StringsConserveFourMomentumAndGiveUpRarely) {
  const struct {
    int ifl1, ifl2;
    double w;
  } cases[] = {{1, -2, 10}, {1, -2, 3}, {1, 1200, 10}, {-2, -1100, 25}, {1200, -2100, 8}, {3, -1, 5}};
  for (const auto& c : cases) {
    int fails = 0;
    for (int k = 0; k < 500; ++k) {
      hhlist.NPTCL = 2;
      string(c.ifl1, c.ifl2, c.w);
      if (IERRHH != 0) {
        // A failed call has to put the count back, or the caller would take hadrons of an
        // abandoned try as real ones.
        ASSERT_EQ(hhlist.NPTCL, 2);
        ++fails;
        continue;
      }
      double t[4];
      sum4(3, hhlist.NPTCL, t);
      // Rounding errors grow with the energies summed, so the tolerance scales with the string's
      // energy.
      for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], 0, 1e-9 * c.w);
      ASSERT_NEAR(t[3], c.w, 1e-9 * c.w);
      double b = 0, q = 0;
      for (int i = 3; i <= hhlist.NPTCL; ++i) {
        b += ib(hhlist.ident(i));
        q += charge(hhlist.ident(i));
        ASSERT_EQ(hhlist.idcay(i), 0);
      }
      ASSERT_EQ(b, (ib(c.ifl1) + ib(c.ifl2)));
      ASSERT_NEAR(q, charge(c.ifl1) + charge(c.ifl2), 1e-12);
    }
    // Fewer than 25 failures in 500 calls means that under 5 percent of the strings are given up.
    EXPECT_LT(fails, 25) << c.ifl1 << " " << c.ifl2 << " " << c.w;
  }
}

TEST_F(Fragment, EndWeights) {
  // u - anti-d: mesons weigh 0.5 at both ends; a baryon made first at the
  // quark end 0.333.
  for (int flag : {0, 1, 2}) {
    // Flag 0 leaves both end weights on, flag 1 turns both off through DOUFLG, and flag 2 keeps
    // just one of them through DIFFLG.
    DOUFLG = flag == 1;
    DIFFLG = flag == 2;
    int kept1 = 0, kept2 = 0;
    for (int k = 0; k < 400; ++k) {
      hhlist.NPTCL = 0;
      string(1, -2, 10);
      if (IERRHH != 0) continue;
      const int n = hhlist.NPTCL;
      for (int i = 2; i < n; ++i) ASSERT_EQ(plider(i), 0);
      const bool m1 = meson(hhlist.ident(1)), m2 = meson(hhlist.ident(n));
      const double w1 = m1 ? 0.5 : 0.333, w2 = m2 ? 0.5 : 0.333;
      if (flag == 1) {
        ASSERT_EQ(plider(1), 0);
        ASSERT_EQ(plider(n), 0);
      } else if (flag == 0) {
        ASSERT_EQ(plider(1), w1);
        ASSERT_EQ(plider(n), w2);
      } else if (m1 && m2) {
        // Exactly one of two mesons keeps its weight.
        ASSERT_TRUE((plider(1) == 0.5 && plider(n) == 0) || (plider(1) == 0 && plider(n) == 0.5));
        (plider(1) > 0 ? kept1 : kept2)++;
      } else if (m1 != m2) {
        // With one meson and one baryon there is no random choice: the meson loses its weight and
        // the baryon keeps 0.333.
        ASSERT_EQ(plider(m1 ? 1 : n), 0);
        ASSERT_EQ(plider(m1 ? n : 1), m1 ? w2 : w1);
      }
    }
    if (flag == 2) {
      // Both ends must win often, which a fixed choice of one end would fail.
      EXPECT_GT(kept1, 100);
      EXPECT_GT(kept2, 100);
    }
  }
  DOUFLG = DIFFLG = 0;
  // u - ud: a baryon at the diquark end (last) 0.667, at the quark end
  // (first) 0.333; mesons 0.5.
  int last_baryons = 0, first_baryons = 0, first_mesons = 0;
  for (int k = 0; k < 2000; ++k) {
    hhlist.NPTCL = 0;
    string(1, 1200, 10);
    if (IERRHH != 0) continue;
    const int n = hhlist.NPTCL;
    const bool b1 = !meson(hhlist.ident(1)), bn = !meson(hhlist.ident(n));
    ASSERT_EQ(plider(1), b1 ? 0.333 : 0.5);
    ASSERT_EQ(plider(n), bn ? 0.667 : 0.5);
    last_baryons += bn;
    first_baryons += b1;
    first_mesons += !b1;
  }
  // The weight checks above pass trivially for a kind of hadron that never turns up, so these
  // counts make sure that each kind was seen.
  EXPECT_GT(last_baryons, 500);
  EXPECT_GT(first_baryons, 10);
  EXPECT_GT(first_mesons, 1000);
}

// Counted over all tries: the flavours created at the breaks and the share
// of breaks at a quark end that create a diquark pair.
TEST_F(Fragment, CreatedFlavoursFollowTheParameters) {
  // A copy, because strcounts goes on counting across calls and tests; now is a reference and
  // shows the totals after the loop. Their difference belongs to this test alone.
  const StrCounts before = strcounts;
  for (int k = 0; k < 10000; ++k) {
    hhlist.NPTCL = 0;
    string(1, -2, 10);
  }
  const StrCounts& now = strcounts;
  double n[3], total = 0;
  for (int f = 0; f < 3; ++f) total += n[f] = now.flavours[f] - before.flavours[f];
  const double want[3] = {0.42, 0.42, 0.16};
  for (int f = 0; f < 3; ++f) {
    const double p = n[f] / total;
    // The margin is three standard deviations of a binomial share: for 0.42 and 100000 created
    // flavours it is 3 * sqrt(0.42 * 0.58 / 100000), about 0.0047.
    EXPECT_NEAR(p, want[f], 3 * std::sqrt(want[f] * (1 - want[f]) / total)) << "flavour " << f + 1;
  }
  const double breaks = now.quark_end_breaks - before.quark_end_breaks;
  const double pairs = now.diquark_pairs - before.diquark_pairs;
  EXPECT_GT(breaks, 50000);
  // With 50000 breaks the same three-deviation margin is about 0.0036 around a share of 0.08.
  EXPECT_NEAR(pairs / breaks, PQQSTR, 3 * std::sqrt(PQQSTR * (1 - PQQSTR) / breaks));
}

// The generator can give exactly 1: the end and flavour picks stay among
// their cases.
TEST_F(Fragment, ADrawOfOnePicksTheLastCase) {
  kvtest::ScriptedRndmd d({1.0f, 0.5f});
  const double r = rndmd_below1();
  EXPECT_LT(r, 1.0);
  // For r just below 1, 2 * r truncates to 1 and the pick is 2. A raw 1 would give 3, which is no
  // end of the string.
  EXPECT_EQ(static_cast<int>(2 * r) + 1, 2);
  EXPECT_EQ(1 + static_cast<int>(r / PUDSTR), 3);
  EXPECT_EQ(3 + static_cast<int>(r / PSSTR), 3);
  // The second scripted value is still waiting, so a draw of 1 is lowered in place and not
  // replaced by a new draw.
  EXPECT_EQ(rndmd_below1(), 0.5);
}

TEST_F(Fragment, FullListsFailTheString) {
  // The hadrons of a long string do not fit behind 497 entries.
  hhlist.NPTCL = 497;
  string(1, -2, 20);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(hhlist.NPTCL, 497);
  ASSERT_FALSE(g_lines.empty());
  // Just the text is compared, because the count at which the list overflows depends on the
  // hadrons drawn.
  EXPECT_NE(g_lines.back().find("NPTCL TOO HIGH NPTCL=  "), std::string::npos) << g_lines.back();

  g_lines.clear();
  hhlist.NPTCL = 498;
  // Two hadrons behind 498 entries would make 500, which is already refused; 499 is the highest
  // count that fits.
  clustr(1, -2, 1.0);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(hhlist.NPTCL, 498);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[2], "          ...STOP IN CLUSTR..NPTCL TOO HIGH NPTCL=  500");
}

TEST_F(Fragment, Clusters) {
  // Back to back, isotropic, at rest.
  double cz = 0;
  for (int k = 0; k < 2000; ++k) {
    hhlist.NPTCL = 1;
    clustr(1, 1200, 2.5);
    ASSERT_EQ(IERRHH, 0);
    ASSERT_EQ(hhlist.NPTCL, 3);
    double t[4];
    sum4(2, 3, t);
    for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], 0, 1e-12);
    ASSERT_NEAR(t[3], 2.5, 1e-12);
    ASSERT_EQ(ib(hhlist.ident(2)) + ib(hhlist.ident(3)), 1);
    ASSERT_EQ(hhlist.idcay(2), 0);
    const double p = std::sqrt(hhlist.pptcl(1, 2) * hhlist.pptcl(1, 2) + hhlist.pptcl(2, 2) * hhlist.pptcl(2, 2) +
                               hhlist.pptcl(3, 2) * hhlist.pptcl(3, 2));
    cz += hhlist.pptcl(3, 2) / p;
  }
  // For an isotropic direction the cosine has mean 0 and variance 1/3, so the mean of 2000 has a
  // deviation of about 0.013 and 0.05 is nearly four of them.
  EXPECT_NEAR(cz / 2000, 0, 0.05);

  // Below the two lightest hadrons: 20 tries, then the error flag.
  lprnt = 1;
  hhlist.NPTCL = 4;
  // An energy of 0.25 is less than two charged pion masses, about 0.279, so no choice of flavours
  // at the break can succeed.
  clustr(1, -2, 0.25);
  EXPECT_EQ(IERRHH, 1);
  EXPECT_EQ(hhlist.NPTCL, 4);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "    IN CLUSTR NREP GT       20       1      -2 AMCTR=      0.2500");
}

TEST_F(Fragment, FractionAndAngleSamplers) {
  const int n = 100000;
  struct Case {
    int ifln;
    double lo, hi, mean;
  } cases[] = {// uniform for u and d; (1 - z)^e on [0, 1] has the mean 1 / (e + 2)
               {1, 0.2, 0.7, 0.45}, {-2, 0.1, 0.9, 0.5}, {3, 0, 1, 1 / 2.5}, {1100, 0, 1, 1 / 4.0},
               {1300, 0, 1, 1 / 4.5}, {-3300, 0, 1, 1 / 5.0}};
  // The means listed for [0, 1] correspond to e = 0.5 for code 3, 2 for 1100, 2.5 for 1300 and 3
  // for -3300.
  for (const Case& c : cases) {
    double s = 0, s2 = 0;
    for (int k = 0; k < n; ++k) {
      const double z = zfrags(1, c.ifln, 0.3, c.lo, c.hi);
      ASSERT_GE(z, c.lo);
      ASSERT_LE(z, c.hi);
      s += z;
      s2 += z * z;
    }
    EXPECT_NEAR(s / n, c.mean, 0.004) << c.ifln;
    if (std::abs(c.ifln) <= 2) {  // uniform
      // The mean alone would also fit other symmetric shapes, so the variance is held to width
      // squared over 12, about 0.021 for the range 0.2 to 0.7.
      EXPECT_NEAR(s2 / n - (s / n) * (s / n), (c.hi - c.lo) * (c.hi - c.lo) / 12, 0.002) << c.ifln;
    }
  }
  {
    kvtest::ScriptedRndmd d({0.25f, 0.9f});
    // The first draw sets the fraction, 0.2 + 0.4 * 0.25 = 0.3. The second is consumed as well,
    // and dropping it would shift every later draw of a seeded run.
    EXPECT_NEAR(zfrags(1, 2, 0.0, 0.2, 0.6), 0.2 + 0.4 * static_cast<double>(0.25f), 1e-15);
    EXPECT_EQ(d.used(), 2);
  }
  double u2 = 0, c2 = 0;
  for (int k = 0; k < n; ++k) {
    const double a = cosdd(0), b = cosdd(1);
    u2 += a * a;
    c2 += b * b;
  }
  EXPECT_NEAR(u2 / n, 1.0 / 3, 0.005);
  // The expected value is the mean square of a cosine with density (1 + 3c^2) / 4 on [-1, 1],
  // about 0.467, against 1/3 for the flat case.
  EXPECT_NEAR(c2 / n, 1.0 / 6 + 3.0 / 10, 0.005);
}

// A chain u - anti-d of given parton momenta (PCM 1).
struct Chain {
  double px1, py1, px2, py2, x1, x2;
  double p[3], e, m2;
};
// Parton 2 moves along -z, hence the minus before x2. Both partons are massless, so each energy is
// the length of its momentum, and m2 is the total energy squared minus the total momentum squared.
Chain chain(double px1, double py1, double px2, double py2, double x1, double x2) {
  Chain c{px1, py1, px2, py2, x1, x2, {}, 0, 0};
  const double p1[3] = {px1, py1, x1}, p2[3] = {px2, py2, -x2};
  double e1 = 0, e2 = 0;
  for (int k = 0; k < 3; ++k) {
    e1 += p1[k] * p1[k];
    e2 += p2[k] * p2[k];
    c.p[k] = p1[k] + p2[k];
  }
  c.e = std::sqrt(e1) + std::sqrt(e2);
  c.m2 = c.e * c.e - (c.p[0] * c.p[0] + c.p[1] * c.p[1] + c.p[2] * c.p[2]);
  return c;
}

TEST_F(Fragment, AChainJustAboveItsHadronIsThatHadron) {
  hhpair.PCM = 1;
  const Chain c = chain(0.05, 0, -0.02, 0.01, 0.3, 0.075);
  const double m0 = amassf(120);
  // These partons give a chain mass of about 0.308, above the pion's and below that mass plus
  // 0.31. The two guards keep the test in this window if the mass table changes.
  ASSERT_GT(c.m2, m0 * m0);
  ASSERT_LT(c.m2, (m0 + 0.31) * (m0 + 0.31));
  for (int flags = 0; flags < 2; ++flags) {
    DOUFLG = flags;
    hhlist.NPTCL = 7;
    int nhad, ierr;
    xcorr(1, -2, c.px1, c.py1, c.px2, c.py2, c.x1, c.x2, -1.0, nhad, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(nhad, 1);
    ASSERT_EQ(hhlist.NPTCL, 8);
    EXPECT_EQ(XCMFLG, 1);
    EXPECT_EQ(hhlist.ident(8), 120);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(hhlist.pptcl(k + 1, 8), c.p[k]);
    // Momentum and energy are the chain's own sums while entry 5 is the table mass, so the energy
    // is not recomputed from momentum and mass.
    EXPECT_DOUBLE_EQ(hhlist.pptcl(4, 8), c.e);
    EXPECT_EQ(hhlist.pptcl(5, 8), m0);
    EXPECT_DOUBLE_EQ(hhlist.pptcl(8, 8), c.e / STRTEN);
    const double pp = std::sqrt(c.p[0] * c.p[0] + c.p[1] * c.p[1] + c.p[2] * c.p[2]);
    EXPECT_DOUBLE_EQ(hhlist.pptcl(9, 8), std::sqrt(2.0) * pp * c.e / (STRTEN * m0));
    EXPECT_EQ(plider(8), flags ? 0 : 1);
  }
  DOUFLG = 0;
  // Refused with IXCREJ, and always below the hadron; a full list fails.
  IXCREJ = 1;
  int nhad, ierr;
  hhlist.NPTCL = 7;
  xcorr(1, -2, c.px1, c.py1, c.px2, c.py2, c.x1, c.x2, -1.0, nhad, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(nhad, 0);
  EXPECT_EQ(hhlist.NPTCL, 7);
  IXCREJ = 0;
  // Energy 0.1 + 0.04 = 0.14 and momentum 0.1 - 0.04 = 0.06 give a squared mass of 0.0196 - 0.0036
  // = 0.016. IXCREJ is 0 again, so the mass alone causes this refusal.
  xcorr(1, -2, 0.0, 0.0, 0.0, 0.0, 0.1, 0.04, -1.0, nhad, ierr);  // M = 0.126
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(hhlist.NPTCL, 7);
  hhlist.NPTCL = 499;
  xcorr(1, -2, c.px1, c.py1, c.px2, c.py2, c.x1, c.x2, -1.0, nhad, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(hhlist.NPTCL, 499);
  ASSERT_FALSE(g_lines.empty());
  EXPECT_EQ(g_lines.back(), "          ...STOP IN XCORR..NPTCL TOO HIGH NPTCL=  500");
}

// A heavier chain is fragmented in its rest frame and comes back with the
// chain's four-momentum, parton 1's end along parton 1.
TEST_F(Fragment, ChainsKeepTheirFourMomentum) {
  // The literal 5 in the parton momenta below has to match this value.
  hhpair.PCM = 5;
  struct Case {
    int ifl1, ifl2;
    double px1, py1, px2, py2, x1, x2;
    double amq2a, amq2b;
  } cases[] = {{1, 1200, 0.3, -0.2, -0.1, 0.4, 0.6, 0.7, 0.0, 0.0},
               {2, -1, 0.1, 0.1, 0.2, -0.3, 0.15, 0.1, 0.01, -0.02},
               {1100, -1200, 0.0, 0.5, 0.2, 0.0, 0.5, 0.5, 0.0, 0.0},
               {-3, 3, 0.2, 0.0, 0.0, 0.0, 0.3, 0.4, 0.0, 0.0}};
  for (const Case& c : cases) {
    AMQ2A = c.amq2a;
    AMQ2B = c.amq2b;
    for (int k = 0; k < 200; ++k) {
      hhlist.NPTCL = 1;
      int nhad, ierr;
      xcorr(c.ifl1, c.ifl2, c.px1, c.py1, c.px2, c.py2, c.x1, c.x2, -1.0, nhad, ierr);
      ASSERT_EQ(ierr, 0) << c.ifl1;
      ASSERT_EQ(nhad, hhlist.NPTCL - 1);
      const double p1[3] = {c.px1, c.py1, c.x1 * 5}, p2[3] = {c.px2, c.py2, -c.x2 * 5};
      double e = 0, p[3];
      // AMQ2A and AMQ2B enter as squared masses and may be negative. In the second case parton 2
      // has 0.04 + 0.09 + 0.25 - 0.02 = 0.36, so its energy is 0.6.
      double a = c.amq2a, b = c.amq2b;
      for (int i = 0; i < 3; ++i) {
        a += p1[i] * p1[i];
        b += p2[i] * p2[i];
        p[i] = p1[i] + p2[i];
      }
      e = std::sqrt(a) + std::sqrt(b);
      double t[4];
      sum4(2, hhlist.NPTCL, t);
      if (XCMFLG == 0) {  // not raised to a heavier pair
        for (int i = 0; i < 3; ++i) ASSERT_NEAR(t[i], p[i], 1e-9);
        ASSERT_NEAR(t[3], e, 1e-9);
      }
    }
  }
  // Two diquark ends while the planar diagram runs: the margin is 0 during
  // the call and back afterwards.
  IPLAN = 1;
  hhlist.NPTCL = 0;
  int nhad, ierr;
  xcorr(1100, -1200, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, -1.0, nhad, ierr);
  EXPECT_EQ(DMSTR, 0.35);
}

}  // namespace
