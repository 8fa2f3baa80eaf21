/*
 * Checks cross sections and final states of eta production, hyperon-kaon production and
 * strangeness exchange. spinet, sig and sst are tested as plain functions of energy and charges,
 * while pineta and pinsex take a Pair whose invariants tinvu has filled and leave two products in
 * the global memagt, which energy and expect_closed read back. ScriptedRndmd supplies the random
 * numbers, so a test picks the branch and can count the draws. memagt and SIGSPR outlive a call,
 * so a test sees what the previous one left there.
 */
#include "nexum08/cascade/etastrange.h"

#include <cmath>
#include <tuple>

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

// A meson of kinetic energy t (mass m1) on a baryon at rest (mass m2).
struct Pair {
  // r1 and r2 are built in the initializer list because tinvu, called in the body, needs both to
  // fill v, sqrts and t.
  PmeRec r1, r2;
  double v[3], sqrts, t;
  Pair(double tk, double m1, double m2)
      : r1(particle(0, 0, std::sqrt(tk * (tk + 2 * m1)), m1)), r2(particle(0, 0, 0, m2)) {
    tinvu(r1, r2, sqrts, v, t);
  }
};

// Total energy of slot s from its momentum words 4 to 6 and its mass word 9. The kinetic energy in
// word 8 is not used, so a stale word 8 would not show here.
double energy(int s) {
  const Memagt& g = memagt;
  double p2 = 0;
  for (int k = 4; k <= 6; ++k) p2 += g.pme(k, s) * g.pme(k, s);
  return std::sqrt(p2 + g.pme(9, s) * g.pme(9, s));
}

// The products stand in slots m + 1 and m + 3 in the c.m. frame: their energies add up to sqrts
// within a relative 1e-6, but their momenta must cancel exactly, so one has to be the bitwise
// negation of the other.
void expect_closed(int m, double sqrts) {
  EXPECT_NEAR(energy(m + 1) + energy(m + 3), sqrts, 1e-6 * sqrts);
  for (int k = 4; k <= 6; ++k) EXPECT_EQ(memagt.pme(k, m + 1) + memagt.pme(k, m + 3), 0.0);
}

TEST(Spinet, EtaProductionCrossSection) {
  // sqrt(s) = sqrt(1.1664 + 1.88 t) of a pion on a nucleon at rest.
  EXPECT_EQ(spinet(0.55), 0.0);
  EXPECT_EQ(spinet(0.0), 0.0);
  // The threshold is 0.549 + 0.94 = 1.489 GeV. t = 0.55 gives sqrt(s) = 1.4834, still closed, and
  // t = 0.56 gives 1.4897, just open.
  EXPECT_GT(spinet(0.56), 0.0);
  EXPECT_NEAR(spinet(0.7), 2.1365, 5e-5);
  EXPECT_NEAR(spinet(1.0), 1.1654, 5e-5);
}

TEST(Sig, StrangenessChannels) {
  EXPECT_NEAR(sig(1.0, 19), 0.59897, 5e-6);
  // Below every threshold every channel is exactly 0; just above the Lambda
  // threshold only the pion-nucleon Lambda channels are open.
  for (int ch = 1; ch <= 28; ++ch) {
    // 0.759f itself counts as closed, so the lower bound is exclusive.
    EXPECT_EQ(sig(0.759f, ch), 0.0) << ch;
    const bool lambda = ch == 18 || ch == 19 || ch == 23 || ch == 26;
    if (lambda) EXPECT_GT(sig(0.8, ch), 0.0) << ch;
    else EXPECT_EQ(sig(0.8, ch), 0.0) << ch;
  }
  EXPECT_EQ(sig(1.5, 1), 0.0);
  EXPECT_GT(sig(1.6, 1), 0.0);
  EXPECT_EQ(sig(1.78f, 5), 0.0);
  EXPECT_GT(sig(1.8, 5), 0.0);
  // Numbers outside 1-28 give channel 1.
  EXPECT_EQ(sig(3.0, 0), sig(3.0, 1));
  EXPECT_EQ(sig(3.0, 29), sig(3.0, 1));
  // Exact equality: channel 3 has to be channel 4 times 5, not a fit of its own.
  EXPECT_EQ(sig(3.0, 3), 5 * sig(3.0, 4));
  // Channels 24, 25 and 28 are differences of forms that turn slightly
  // negative; 8 to 11 stay positive.
  EXPECT_GT(sig(5.2, 24), 0.0);
  EXPECT_LT(sig(5.5, 24), 0.0);
  EXPECT_GT(sig(6.6, 25), 0.0);
  EXPECT_LT(sig(6.8, 25), 0.0);
  EXPECT_EQ(sig(6.8, 28), sig(6.8, 25));
  // Steps of 0.5 are exact in binary, so the scan does reach 30. The bound of -0.01 limits how far
  // the three differences may dip.
  for (double t = 2; t <= 30; t += 0.5) {
    for (int ch : {24, 25, 28}) EXPECT_GT(sig(t, ch), -0.01) << ch << " " << t;
    for (int ch = 8; ch <= 11; ++ch) EXPECT_GT(sig(t, ch), 0.0) << ch << " " << t;
  }
}

// The last argument of sst selects the mode: 0 returns the sum over the channels of a kind, 1
// draws one of them. Kinds 0, -3 and 9 are expected to give the K+ list, the same list that kind 1
// draws from below. Combinations without a channel give 0.
TEST(Sst, SumsAndDrawsOverAKind) {
  const double t = 3.0;
  struct Case {
    int b1, b2, q1, q2, kind;
    double sum;
  } cases[] = {
      {1, 1, 0, 1, 0, sig(t, 2) + sig(t, 9) + sig(t, 11)},   // np, K+
      {1, 1, 1, 1, -3, sig(t, 1) + sig(t, 5) + sig(t, 7)},   // pp, K+
      {1, 1, 0, 0, 2, sig(t, 4) + sig(t, 14) + sig(t, 12)},  // nn, K0
      {1, 1, 1, 1, 4, sig(t, 5) + sig(t, 6)},                // pp, Sigma+
      {0, 1, -1, 1, 2, sig(t, 19) + sig(t, 20)},             // pi- p, K0
      {0, 1, 0, 1, 9, sig(t, 23) + sig(t, 25)},              // pi0 p, K+
      {0, 1, 0, 0, 5, sig(t, 27)},                           // pi0 n, Sigma-
      {0, 1, 1, 0, 3, sig(t, 18)},                           // pi+ n, Lambda
      {0, 1, 1, 1, 6, 0.0},                                  // pi+ p, Sigma0
      {0, 1, 1, 1, 7, 0.0},                                  // kind 7
      {1, 1, 2, 1, 0, 0.0},                                  // charge sum 3
      {0, 1, 2, 0, 0, 0.0},                                  // no such pion
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(sst(c.b1, c.b2, c.q1, c.q2, c.kind, t, 0), c.sum)
        << c.b1 << c.b2 << " " << c.q1 << c.q2 << " " << c.kind;
  // Draw mode: the drawn channel's cross section, by its share.
  const double v[3] = {sig(t, 2), sig(t, 9), sig(t, 11)};
  const double s = v[0] + v[1] + v[2];
  for (int k = 0; k < 3; ++k) {
    // The scripted number lies in the middle of channel k's share of the sum, for k = 1 at (v[0] +
    // v[1] / 2) / s, so rounding at the borders cannot select a neighbour.
    const double before = k == 0 ? 0 : k == 1 ? v[0] : v[0] + v[1];
    ScriptedRndmd d({static_cast<float>((before + 0.5 * v[k]) / s)});
    EXPECT_EQ(sst(1, 1, 0, 1, 1, t, 1), v[k]) << k;
  }
  // A list of one channel is its value, without a draw.
  ScriptedRndmd d({0.5f});
  EXPECT_EQ(sst(0, 1, 1, 0, 3, t, 1), sig(t, 18));
  EXPECT_EQ(d.used(), 0);
}

// m = 200 is passed as the last occupied entry, so the products land in scratch slots 201 and 203.
// IELAS is a global and is set again before each test.
class EtaStrange : public testing::Test {
 protected:
  void SetUp() override { IELAS = 1; }
  const int m = 200;
};

TEST_F(EtaStrange, EtaNucleonFinalState) {
  const Pair p(1.0, 0.14f, 0.94f);
  // Reference test, angle, azimuth, eta lifetime.
  ScriptedRndmd d({1e-6f, 0.5f, 0.3f, 0.5f});
  int np = 0, flag = 0;
  // The tiny first draw makes eta production win against the total; the 0.9 at the end of this
  // test makes it lose.
  pineta(-120, 1120, p.v, p.sqrts, p.r1, quanta(-1, 0, 0), p.r2, quanta(1, 0, 1), m, np, flag);
  ASSERT_EQ(flag, 1);
  EXPECT_EQ(np, 2);
  EXPECT_EQ(d.used(), 4);
  // The masses are float constants widened to double, so exact comparison needs the same widening;
  // a plain 0.549 would not be equal.
  EXPECT_EQ(memagt.pme(9, m + 3), double(0.549f));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(memagt.ime(k, m + 3), 0);
  EXPECT_GT(memagt.ime(5, m + 3), 0);
  EXPECT_EQ(memagt.pme(9, m + 1), double(0.94f));
  // The eta is neutral, so the nucleon takes the whole charge of the pair: -1 + 1 = 0, a neutron.
  EXPECT_EQ(memagt.ime(1, m + 1), 0);
  EXPECT_EQ(memagt.ime(4, m + 1), 1);
  expect_closed(m, p.sqrts);

  // Never from pi+ p or pi- n; never when the total wins the draw.
  for (auto [id1, q1, id2, q2] : {std::tuple{120, 1, 1120, 1}, std::tuple{-120, -1, 1220, 0}}) {
    // With a neutral eta the nucleon would need charge 2 or -1, so pineta refuses before it draws.
    // In the first pass flag still holds 1 from the accepted call, which shows that a refusal
    // writes it.
    ScriptedRndmd none({1e-6f});
    pineta(id1, id2, p.v, p.sqrts, p.r1, quanta(q1, 0, 0), p.r2, quanta(q2, 0, 1), m, np, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(none.used(), 0);
  }
  ScriptedRndmd lost({0.9f});
  // 7 is a marker: a refused call must leave np alone.
  np = 7;
  pineta(110, 1220, p.v, p.sqrts, p.r1, quanta(0, 0, 0), p.r2, quanta(0, 0, 1), m, np, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(np, 7);
}

TEST_F(EtaStrange, HyperonKaonFinalStates) {
  int np = 0, flag = 0;
  {
    // pi+ p: only Sigma+ K+.
    const Pair p(1.2, 0.14f, 0.94f);
    ScriptedRndmd d({1e-6f, 0.2f, 0.5f, 0.5f});
    pinsex(120, 1120, p.v, p.sqrts, p.r1, quanta(1, 0, 0), p.r2, quanta(1, 0, 1), m, np, flag);
    ASSERT_EQ(flag, 1);
    // SIGSPR holds the summed cross section of the open channels, which for pi+ p is channel 15
    // alone.
    EXPECT_DOUBLE_EQ(SIGSPR, sig(p.t, 15));
    EXPECT_EQ(memagt.ime(1, m + 1), 1);
    EXPECT_EQ(memagt.ime(3, m + 1), -1);
    EXPECT_EQ(memagt.pme(9, m + 1), double(1.189f));
    EXPECT_EQ(memagt.ime(1, m + 3), 1);
    EXPECT_EQ(memagt.ime(3, m + 3), 1);
    EXPECT_EQ(memagt.ime(5, m + 3), 0);
    EXPECT_EQ(memagt.pme(9, m + 3), double(0.494f));
    expect_closed(m, p.sqrts);
  }
  {
    // pi- n has no strangeness channel.
    const Pair p(1.2, 0.14f, 0.94f);
    ScriptedRndmd d({0.5f});
    // A stale value, to show that pinsex resets SIGSPR even when the pair has no channel.
    SIGSPR = 5;
    pinsex(-120, 1220, p.v, p.sqrts, p.r1, quanta(-1, 0, 0), p.r2, quanta(0, 0, 1), m, np, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SIGSPR, 0.0);
  }
  {
    // The test is t > 0.759; just above it only Lambda K0 is open for pi- p.
    const Pair below(0.755, 0.14f, 0.94f), above(0.77, 0.14f, 0.94f);
    // One script serves both calls. The closed one must leave the 1e-6 for the second, and 0.9
    // still ends in Lambda K0 since no other channel is open.
    ScriptedRndmd d({1e-6f, 0.9f, 0.5f, 0.5f});
    pinsex(-120, 1120, below.v, below.sqrts, below.r1, quanta(-1, 0, 0), below.r2, quanta(1, 0, 1),
           m, np, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SIGSPR, 0.0);
    pinsex(-120, 1120, above.v, above.sqrts, above.r1, quanta(-1, 0, 0), above.r2, quanta(1, 0, 1),
           m, np, flag);
    ASSERT_EQ(flag, 1);
    EXPECT_EQ(memagt.pme(9, m + 1), double(1.116f));
    EXPECT_EQ(memagt.ime(1, m + 1), 0);
    EXPECT_EQ(memagt.ime(1, m + 3), 0);
    expect_closed(m, above.sqrts);
  }
  {
    // With a Delta in the pair the kaon is a K*(892) with a lifetime.
    const Pair p(1.0, 0.14f, 1.232);
    ScriptedRndmd d({1e-6f, 0.01f, 0.5f, 0.5f, 0.5f});
    pinsex(-120, 1121, p.v, p.sqrts, p.r1, quanta(-1, 0, 0), p.r2, quanta(1, 0, 1, 400), m, np, flag);
    ASSERT_EQ(flag, 1);
    EXPECT_EQ(memagt.pme(9, m + 3), double(0.896f));
    EXPECT_GT(memagt.ime(5, m + 3), 0);
    EXPECT_EQ(d.used(), 5);
    expect_closed(m, p.sqrts);
  }
}

TEST_F(EtaStrange, StrangenessReplacesAnEta) {
  const Pair p(1.1, 0.14f, 0.94f);
  // The first four numbers are for pineta, the last four for pinsex.
  ScriptedRndmd d({1e-6f, 0.5f, 0.3f, 0.5f, 1e-6f, 0.01f, 0.5f, 0.5f});
  int np = 0, fe = 0, fs = 0;
  pineta(-120, 1120, p.v, p.sqrts, p.r1, quanta(-1, 0, 0), p.r2, quanta(1, 0, 1), m, np, fe);
  // Both calls write slots m + 1 and m + 3, so pinsex must run second for its products to stand.
  // The strangeness words -1 and 1 show that they do.
  pinsex(-120, 1120, p.v, p.sqrts, p.r1, quanta(-1, 0, 0), p.r2, quanta(1, 0, 1), m, np, fs);
  EXPECT_EQ(fe, 1);
  EXPECT_EQ(fs, 1);
  EXPECT_EQ(memagt.ime(3, m + 1), -1);
  EXPECT_EQ(memagt.ime(3, m + 3), 1);
  expect_closed(m, p.sqrts);
}

TEST(Strex, ExchangeFinalStates) {
  // Inputs are the kaon's charge and strangeness, the nucleon's charge and the draw r; a is the
  // outgoing meson, b the baryon. Each row keeps charge and strangeness, so a new row can be
  // checked by hand: K- n to pi0 Sigma- has -1 + 0 = 0 - 1.
  struct Case {
    const char* what;
    int q1, s1, q2;
    float r;
    int qa, qb, sa, sb;
    double ma, mb;
  } cases[] = {
      {"K+ n", 1, 1, 0, 0.5f, 0, 1, 1, 0, 0.492f, 0.94f},
      {"K0 p", 0, 1, 1, 0.5f, 1, 0, 1, 0, 0.492f, 0.94f},
      {"K- p pi0 L", -1, -1, 1, 0.1f, 0, 0, 0, -1, 0.14f, 1.116f},
      {"K- p pi0 S0", -1, -1, 1, 0.3f, 0, 0, 0, -1, 0.14f, 1.189f},
      {"K- p pi- S+", -1, -1, 1, 0.5f, -1, 1, 0, -1, 0.14f, 1.189f},
      {"K- p pi+ S-", -1, -1, 1, 0.7f, 1, -1, 0, -1, 0.14f, 1.189f},
      {"K- p aK0 n", -1, -1, 1, 0.9f, 0, 0, -1, 0, 0.492f, 0.94f},
      {"aK0 n K- p", 0, -1, 0, 0.9f, -1, 1, -1, 0, 0.492f, 0.94f},
      {"K- n pi- L", -1, -1, 0, 0.1f, -1, 0, 0, -1, 0.14f, 1.116f},
      {"K- n pi0 S-", -1, -1, 0, 0.3f, 0, -1, 0, -1, 0.14f, 1.189f},
      {"K- n pi- S0", -1, -1, 0, 0.6f, -1, 0, 0, -1, 0.14f, 1.189f},
      {"K- n K- n", -1, -1, 0, 0.9f, -1, 0, -1, 0, 0.492f, 0.94f},
      {"aK0 p pi+ L", 0, -1, 1, 0.1f, 1, 0, 0, -1, 0.14f, 1.116f},
      {"aK0 p pi0 S+", 0, -1, 1, 0.3f, 0, 1, 0, -1, 0.14f, 1.189f},
      {"aK0 p pi+ S0", 0, -1, 1, 0.6f, 1, 0, 0, -1, 0.14f, 1.189f},
      {"aK0 p aK0 p", 0, -1, 1, 0.9f, 0, 1, -1, 0, 0.492f, 0.94f},
  };
  for (const Case& c : cases) {
    ScriptedRndmd d({c.r});
    double ma = 0, mb = 0;
    // No row expects 9, so an sa, sb or qb that strex does not write fails.
    int sa = 9, sb = 9, qa = 0, qb = 9;
    strex(c.s1, quanta(c.q1, c.s1, 0), quanta(c.q2, 0, 1), ma, mb, sa, sb, qa, qb);
    EXPECT_EQ(qa, c.qa) << c.what;
    EXPECT_EQ(qb, c.qb) << c.what;
    EXPECT_EQ(sa, c.sa) << c.what;
    EXPECT_EQ(sb, c.sb) << c.what;
    EXPECT_EQ(ma, c.ma) << c.what;
    EXPECT_EQ(mb, c.mb) << c.what;
    // Positive strangeness has a single outcome here and takes no draw; negative strangeness takes
    // one to choose among several.
    EXPECT_EQ(d.used(), c.s1 < 0 ? 1 : 0) << c.what;
  }
}

}  // namespace
