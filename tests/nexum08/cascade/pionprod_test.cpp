/*
 * Checks pion production and absorption in the cascade, from the shape of the Delta resonance to
 * complete final states. vmnsp writes momentum magnitudes and masses into the slots above m,
 * direct gives them directions, and disob may then merge a nucleon and a pion into a Delta. pindel
 * forms a Delta directly from a pion and a nucleon, and absorp turns a pion or a Delta on two
 * nucleons into two nucleons. The routines hand their products over in the global particle memory,
 * so the tests read the slots back and compare energy, momentum and charge. Scripted draws fix
 * single outcomes; repeated random runs cover the rest.
 */
#include "nexum08/cascade/pionprod.h"

#include <cmath>
#include <vector>

#include "fixture.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/hhstate.h"
#include "support/draws.h"
#include "support/kvtest.h"

namespace {

using namespace kv;
using cascade_test::particle;
using cascade_test::quanta;
using kvtest::ScriptedRndmd;

// Worked out from the momentum components and the mass in word 9, independently of the kinetic
// energy in word 8.
double energy(int s) {
  const Memagt& g = memagt;
  return std::sqrt(g.pme(4, s) * g.pme(4, s) + g.pme(5, s) * g.pme(5, s) +
                   g.pme(6, s) * g.pme(6, s) + g.pme(9, s) * g.pme(9, s));
}

// Sum of energies and largest momentum component over the slots.
struct Balance {
  double e = 0, p = 0;
};
// Takes a list of slots instead of a range, because two-body states occupy m+1 and m+3 and skip
// the slot between.
Balance balance(const std::vector<int>& slots) {
  Balance b;
  double p[3] = {0, 0, 0};
  for (int s : slots) {
    b.e += energy(s);
    for (int k = 0; k < 3; ++k) p[k] += memagt.pme(4 + k, s);
  }
  b.p = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
  return b;
}

// Width of a Delta of mass dm from the weight's denominator at the peak.
double width_at_peak() {
  double tau, w;
  ScriptedRndmd d({0.5f});
  // At the peak mass 1.232 the distance term vanishes and the denominator is a quarter of the
  // squared width. wmd also draws a lifetime, hence the scripted number.
  return 2 * std::sqrt(wmd(1.232, tau, w));
}

TEST(Wmd, DeltaWidthLifetimeAndWeight) {
  const double g = width_at_peak();
  EXPECT_NEAR(g, 0.1075, 5e-5);
  double tau, w;
  {
    // -ln r = 1: the mean life.
    ScriptedRndmd d({static_cast<float>(std::exp(-1.0))});
    wmd(1.232, tau, w);
    EXPECT_EQ(w, 1.0);
    EXPECT_NEAR(tau, 1.839, 1e-3);
    // The factor 5.06 turns an inverse width into fm/c: 1 / (5.06 * 0.1075) = 1.84.
    EXPECT_NEAR(tau, 1.0 / (5.06f * g), 1e-6);
  }
  {
    ScriptedRndmd d({1e-11f});
    wmd(1.232, tau, w);
    // The result is -ln(1e-10) = 23.03 over the width, not the 25.3 of the number drawn: the draw
    // is limited from below at 1e-10, which keeps the logarithm finite.
    EXPECT_DOUBLE_EQ(tau, 23.025850929940457 / (5.06f * g));
  }
  {
    // A lifetime of at most 0.001 fm/c becomes 0.0011.
    ScriptedRndmd d({0.99999994f});
    wmd(1.232, tau, w);
    EXPECT_EQ(tau, double(0.0011f));
  }
  {
    ScriptedRndmd d({0.5f});
    const double den = wmd(1.4, tau, w);
    EXPECT_GT(w, 0.0);
    EXPECT_LT(w, 1.0);
    // The weight is the width term's share of the denominator, so w * den gives that term back and
    // the squared distance from the peak is the rest.
    EXPECT_NEAR(den, (1.4 - 1.232) * (1.4 - 1.232) + w * den, 1e-15);
  }
}

TEST(Pindel, FormsADeltaAtRestBelowItsLimits) {
  const int m = 40;
  struct Case {
    double t, sqrts;
    bool forms;
    int draws;
  } cases[] = {
      {0.5, 1.232, true, 2},          // the test is t > 0.5
      {0.50001, 1.232, false, 0},     //
      {0.2, double(1.082f), false, 0},  // the test is sqrts > 1.082
      {0.2, 1.12, true, 2},
  };
  for (const Case& c : cases) {
    // A mass of -1 here and the sevens below are marks: a refused pair must leave the slot and np
    // as they were.
    memagt.pme(9, m + 1) = -1;
    // The first draw goes to the lifetime, the second is held against the weight; 1e-6 is small
    // enough to be accepted.
    ScriptedRndmd d({0.5f, 1e-6f});
    int np = 7, flag = 7;
    pindel(c.t, c.sqrts, m, 1, 1, np, flag);
    EXPECT_EQ(flag, c.forms ? 1 : 0) << c.t << " " << c.sqrts;
    EXPECT_EQ(d.used(), c.draws) << c.t << " " << c.sqrts;
    if (!c.forms) {
      EXPECT_EQ(np, 7);
      EXPECT_EQ(memagt.pme(9, m + 1), -1);
      continue;
    }
    EXPECT_EQ(np, 1);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(memagt.pme(k, m + 1), 0.0);
    // At rest the Delta takes the whole energy of the pair as its mass. Its charge is the sum of
    // the two given, 1 + 1 = 2.
    EXPECT_EQ(memagt.pme(9, m + 1), c.sqrts);
    EXPECT_EQ(memagt.ime(1, m + 1), 2);
    EXPECT_EQ(memagt.ime(4, m + 1), 1);
    EXPECT_GE(memagt.ime(5, m + 1), 1);
  }
  // The weight decides: a draw above it forms nothing.
  ScriptedRndmd d({0.5f, 0.9f});
  int np = 0, flag = 0;
  // At 1.45 the mass is far above the peak, so the weight lies below the second draw of 0.9.
  pindel(0.3, 1.45, m, 0, 1, np, flag);
  EXPECT_EQ(flag, 0);
}

TEST(Pmom, InverseCumulativeForm) {
  // Distribution 5 with its printed coefficients (pion-nucleon, the nucleon).
  const double b5[4][4] = {{0.63054, 2.1801, -1.2886, 0.20915},
                           {-3.7333, 1.5163, -2.457, 0.52279},
                           {13.464, -16.38, 15.129, -2.8687},
                           {-18.594, 27.944, -23.295, 4.2688}};
  const double t = 0.7;
  double a[4];
  // Each coefficient is a cubic in t; for the first, 0.63054 + 1.52607 - 0.63141 + 0.07174 = 1.597
  // at t = 0.7.
  for (int n = 0; n < 4; ++n) a[n] = b5[n][0] + b5[n][1] * t + b5[n][2] * t * t + b5[n][3] * t * t * t;
  const double pend = 0.092852 + 0.53886 * t - 0.054493 * t * t;
  auto expected = [&](double x) {
    // The last coefficient is one minus the sum of the others. The bracket is therefore 1 at x =
    // 1, and the largest momentum is pend, 0.443 here.
    return pend * std::sqrt(x) *
           (a[0] + a[1] * x + a[2] * x * x + a[3] * x * x * x + (1 - a[0] - a[1] - a[2] - a[3]) * x * x * x * x);
  };
  for (float x : {0.04f, 0.25f, 0.6f, 1.0f}) {
    ScriptedRndmd d({x});
    EXPECT_NEAR(pmom(5, t), expected(x), 2e-6 * pend) << x;
  }
  {
    ScriptedRndmd d({1.0f});
    EXPECT_NEAR(pmom(5, t), pend, 2e-6 * pend);
  }
  // Drawn momenta: the fraction below the momentum at x is x.
  for (auto [j, tt] : {std::pair{3, 0.9}, std::pair{8, 0.5}}) {
    const int n = 100000;
    std::vector<double> p(n);
    for (double& v : p) v = pmom(j, tt);
    for (float x : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      double px;
      {
        ScriptedRndmd d({x});
        px = pmom(j, tt);
      }
      // With 100000 draws the fraction scatters by at most about 0.0016, so the tolerance of 0.005
      // is some three standard deviations.
      const double f = std::count_if(p.begin(), p.end(), [&](double v) { return v <= px; }) / double(n);
      EXPECT_NEAR(f, x, 0.005) << j << " " << x;
    }
  }
}

TEST(Vmnsp, MagnitudesOfOneAndSeveralPions) {
  const int m = 60;
  struct Case {
    const char* what;
    PmeRec r1;
    ImeRec i1;
    int b;
    double t, sqrts;
  } cases[] = {
      {"p p 1.0", particle(0, 0, 1.7, 0.94f), quanta(1, 0, 1), 2, 1.0, 2.32},
      {"pi- p 0.8", particle(0, 0, 0.9, 0.14f), quanta(-1, 0, 0), 1, 0.8, 1.6},
      {"D+ p 0.8", particle(0, 0, 1.4, 1.232), quanta(1, 0, 1, 300), 2, 0.8, 2.5},
  };
  for (const Case& c : cases) {
    for (int ionepi : {1, 0}) {
      int fails = 0;
      for (int k = 0; k < 300; ++k) {
        int np = -5, fail = -5;
        vmnsp(c.r1, c.i1, c.sqrts, m, np, ionepi, c.b, c.t, fail);
        // A fail of 2 means that no fitting magnitudes were found. It is an allowed outcome,
        // counted and bounded after the loop.
        if (fail == 2) {
          ++fails;
          continue;
        }
        ASSERT_EQ(fail, 0) << c.what;
        if (ionepi) EXPECT_EQ(np, 3) << c.what;
        else EXPECT_GE(np, 4) << c.what;
        double e = 0, big = 0, sum = 0;
        for (int s = m + 1; s <= m + np; ++s) {
          const double p = memagt.pme(8, s), mass = memagt.pme(9, s);
          e += std::sqrt(p * p + mass * mass);
          big = std::max(big, p);
          sum += p;
        }
        EXPECT_NEAR(e, c.sqrts, 1e-12) << c.what;
        // Vectors can only add up to zero if the longest is no longer than the others together,
        // big <= sum - big. Without this direct could not close the momenta.
        EXPECT_LE(2 * big - sum, 0.0) << c.what;
        // A nucleon first, the leading particle third (a Delta leaves as a
        // nucleon), pions elsewhere.
        EXPECT_EQ(memagt.pme(9, m + 1), double(0.94f));
        EXPECT_EQ(memagt.ime(4, m + 1), 1);
        EXPECT_EQ(memagt.pme(9, m + 3), c.r1(9) > 1 ? double(0.94f) : c.r1(9)) << c.what;
        EXPECT_EQ(memagt.ime(4, m + 3), c.i1(4));
        EXPECT_EQ(memagt.ime(5, m + 3), 0);
        // Visits m+2, m+4, m+5 and so on, stepping over the leading particle in m+3.
        for (int s = m + 2; s <= m + np; s += s == m + 2 ? 2 : 1) {
          EXPECT_EQ(memagt.pme(9, s), double(0.14f));
          EXPECT_EQ(memagt.ime(4, s), 0);
        }
      }
      // Two pions near their threshold often find no magnitudes that close.
      if (ionepi) EXPECT_LT(fails, 30) << c.what;
      else EXPECT_LT(fails, 290) << c.what;
    }
  }
  // A slot beyond the memory: np 0 at once.
  int np = 3, fail = 3;
  // The smallest final state needs slots up to m+3, here one past the end of the memory.
  vmnsp(cases[0].r1, cases[0].i1, 2.3, kMemagt - 2, np, 0, 2, 0.9, fail);
  EXPECT_EQ(np, 0);
  EXPECT_EQ(fail, 0);
}

// The single-pion final state of the pair (r1 on a nucleon at rest) in slots
// m+1..m+3, with directions and charges.
void single_pion(CRec r1, CIrec i1, int b, double t, double sqrts, int m) {
  PmeRec nuc = particle(0, 0, 0, 0.94f);
  double s, v[3], tt;
  tinvu(r1, nuc, s, v, tt);
  // Either step can refuse. Magnitudes that direct cannot use are thrown away and drawn again, so
  // on return the three slots hold a complete state.
  for (;;) {
    int np = 0, fail = 0;
    vmnsp(r1, i1, sqrts, m, np, 1, b, t, fail);
    if (fail) continue;
    direct(v, t, b, m, np, r1, fail, 1);
    if (!fail) break;
  }
  // The charges are set by hand: a proton, a neutral pion and the leading particle with its own
  // charge, together i1(1) + 1.
  memagt.ime(1, m + 1) = 1;
  memagt.ime(1, m + 2) = 0;
  memagt.ime(1, m + 3) = i1(1);
}

TEST(Disob, IsobarLayouts) {
  const int m = 80;
  struct Case {
    const char* what;
    // The members delta and other name the slots where the two bodies must end up: the Delta comes
    // first behind a pion, and in m+3 behind a nucleon.
    double mass, t;
    ImeRec i1;
    int b, delta, other;
  } cases[] = {
      {"pi+ p", 0.14f, 0.7, quanta(1, 0, 0), 1, m + 1, m + 3},
      {"p p", 0.94f, 1.0, quanta(1, 0, 1), 2, m + 3, m + 1},
  };
  for (const Case& c : cases) {
    const double p = std::sqrt(c.t * (c.t + 2 * c.mass));
    const PmeRec r1 = particle(0, 0, p, c.mass);
    const PmeRec nuc = particle(0, 0, 0, 0.94f);
    double sqrts, v[3], t;
    tinvu(r1, nuc, sqrts, v, t);
    int formed = 0;
    // Whether an isobar forms is left to chance, so both outcomes are checked over 400 states, and
    // more than 40 must form one.
    for (int k = 0; k < 400; ++k) {
      single_pion(r1, c.i1, c.b, t, sqrts, m);
      int np = 3, row = -1;
      disob(m, sqrts, row, np, c.b);
      if (row == 0) {
        EXPECT_EQ(np, 3);
        // The three products stay, perhaps in another order.
        const Balance bl = balance({m + 1, m + 2, m + 3});
        EXPECT_NEAR(bl.e, sqrts, 1e-6 * sqrts);
        continue;
      }
      ++formed;
      EXPECT_EQ(np, 2) << c.what;
      EXPECT_EQ(row, c.delta) << c.what;
      EXPECT_EQ(memagt.ime(4, c.delta), 1);
      EXPECT_GE(memagt.ime(5, c.delta), 1);
      EXPECT_GE(memagt.pme(9, c.delta), double(1.082f));
      EXPECT_EQ(memagt.ime(5, c.other), 0);
      EXPECT_EQ(memagt.ime(4, c.other), c.b == 2 ? 1 : 0) << c.what;
      // Charge is conserved when the pion in m+2 is absorbed into the Delta: for pi+ p the two
      // remaining bodies carry 2.
      EXPECT_EQ(memagt.ime(1, m + 1) + memagt.ime(1, m + 3), c.i1(1) + 1);
      const Balance bl = balance({m + 1, m + 3});
      EXPECT_NEAR(bl.e, sqrts, 1e-6 * sqrts) << c.what;
      EXPECT_LT(bl.p, 1e-6 * sqrts) << c.what;
    }
    EXPECT_GT(formed, 40) << c.what;
  }
  // Without the resonance widths nothing happens and nothing is drawn.
  ireswd = 0;
  {
    ScriptedRndmd d({0.5f});
    int np = 3, row = -1;
    disob(m, 1.6, row, np, 1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(np, 3);
    EXPECT_EQ(d.used(), 0);
  }
  // The switch is global, so it goes back to 1 for the tests that follow.
  ireswd = 1;
}

TEST(Absorp, TwoNucleonsFromAPionAndANucleonPair) {
  const int m = 100;
  const PmeRec pion = particle(0.1, 0.05, 0.25, 0.14f);
  PmeRec n2 = particle(-0.1, 0.15, 0.02, 0.9), n3 = particle(0.12, -0.05, -0.1, 0.9);
  n2(8) = 0.02;  // a bound nucleon: its kinetic energy beside its effective mass
  n3(8) = 0.03;
  double v[3] = {9, 9, 9}, sqrts = 0;
  int np = 0;
  // The two numbers behind the nucleons are the charges given to the products, as slots m+1 and
  // m+3 show below.
  absorp(pion, quanta(1, 0, 0), n2, n3, 1, 0, m, np, v, sqrts);
  ASSERT_EQ(np, 2);
  // The pion with the pair as one body of twice the second nucleon's mass.
  const double bp[3] = {n2(4) + n3(4), n2(5) + n3(5), n2(6) + n3(6)};
  const double bm = 2 * 0.9;
  const double e = pion(8) + pion(9) + std::sqrt(bp[0] * bp[0] + bp[1] * bp[1] + bp[2] * bp[2] + bm * bm);
  const double p[3] = {pion(4) + bp[0], pion(5) + bp[1], pion(6) + bp[2]};
  // The invariant mass of the whole system; the velocity of its centre is the total momentum over
  // the total energy.
  EXPECT_NEAR(sqrts, std::sqrt(e * e - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]), 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], p[k] / e, 1e-14);
  EXPECT_EQ(memagt.ime(1, m + 1), 1);
  EXPECT_EQ(memagt.ime(1, m + 3), 0);
  for (int s : {m + 1, m + 3}) {
    EXPECT_EQ(memagt.pme(9, s), double(0.94f));
    EXPECT_EQ(memagt.ime(4, s), 1);
    EXPECT_EQ(memagt.pme(7, s), 0.0);
  }
  const Balance bl = balance({m + 1, m + 3});
  EXPECT_NEAR(bl.e, sqrts, 1e-6 * sqrts);
  EXPECT_LT(bl.p, 1e-12);

  // A Delta absorbed on a nucleon keeps the caller's frame and energy.
  const PmeRec delta = particle(0.1, 0.0, 0.4, 1.232);
  // These values are chosen freely and do not follow from the records, so finding them unchanged
  // shows that they were not worked out again.
  double v2[3] = {0.01, 0.02, 0.2}, s2 = 2.3;
  absorp(delta, quanta(1, 0, 1, 500), n2, n3, 1, 1, m, np, v2, s2);
  EXPECT_EQ(s2, 2.3);
  EXPECT_EQ(v2[2], 0.2);
  EXPECT_NEAR(balance({m + 1, m + 3}).e, 2.3, 1e-12);

  // Three free slots are enough; with fewer nothing is written.
  absorp(pion, quanta(1, 0, 0), n2, n3, 1, 0, kMemagt - 3, np, v, sqrts);
  EXPECT_EQ(np, 2);
  EXPECT_EQ(memagt.ime(4, kMemagt), 1);
  np = 5;
  // A mark in the first slot absorp would use. With m two below the end, m+3 no longer fits, and
  // the refusal must come before any writing.
  memagt.pme(9, kMemagt - 1) = -1;
  absorp(pion, quanta(1, 0, 0), n2, n3, 1, 0, kMemagt - 2, np, v, sqrts);
  EXPECT_EQ(np, 0);
  EXPECT_EQ(memagt.pme(9, kMemagt - 1), -1);
}

}  // namespace
