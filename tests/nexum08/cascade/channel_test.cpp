/*
 * Checks how a collision of a pion or nucleon with a nucleon is turned into a final state, from
 * the choice of channel down to the charges of single products. Pair builds the two colliding
 * records and sets the global codes in ipair; the tests then call typnew through Channel::choose,
 * or call elex, binel and chinel directly. The results are read from shared state: products in
 * memagt above slot m, the chosen channel in ichtyp. Random tests check conservation laws and
 * compare frequencies with croseg ratios, while scripted draws force single outcomes. Since the
 * globals hold just the latest collision, each result must be read before the next call.
 */
#include "nexum08/cascade/channel.h"

#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "fixture.h"
#include "main/parlev.h"
#include "nexum08/agtfixture.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pionprod.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/cascade/xsect.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/react.h"
#include "nexum08/strings/codes.h"
#include "support/draws.h"
#include "support/kvtest.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;
using kvtest::ScriptedRndmd;

struct Hadron {
  const char* name;
  int code, q, b;
  double m;
};
// The masses are float literals widened to double, so that exact comparisons such as pme(9) ==
// double(0.94f) hold; a plain 0.94 would differ in the last digits.
const Hadron kPip{"pi+", 120, 1, 0, 0.14f}, kPi0{"pi0", 110, 0, 0, 0.14f},
    kPim{"pi-", -120, -1, 0, 0.14f}, kP{"p", 1120, 1, 1, 0.94f}, kN{"n", 1220, 0, 1, 0.94f};

ImeRec quanta(const Hadron& h) { return cascade_test::quanta(h.q, 0, h.b); }

// A colliding pair: particle 1 of kinetic energy t in the rest frame of
// particle 2, both then moving with velocity u.
struct Pair {
  PmeRec r1, r2;
  ImeRec i1, i2;
  double v[3], sqrts, t;
  // Sets up the momentum along the direction (ct, phi) with particle 2 at rest, moves both records
  // by u, and lets tinvu derive sqrts, v and t from the moved records. It also overwrites the
  // global ipair, so with several Pairs alive typnew sees the codes of the one built last.
  Pair(const Hadron& a, const Hadron& b, double tk, const double* u = nullptr, double ct = 1,
       double phi = 0)
      : i1(quanta(a)), i2(quanta(b)) {
    // From E = T + m follows p = sqrt(T (T + 2m)): a pion of 0.6 GeV has sqrt(0.6 * 0.88) = 0.727
    // GeV/c.
    const double p = std::sqrt(tk * (tk + 2 * a.m)), st = std::sqrt(1 - ct * ct);
    const double pa[3] = {p * st * std::cos(phi), p * st * std::sin(phi), p * ct}, pb[3] = {0, 0, 0};
    const double zero[3] = {0, 0, 0};
    fill(r1, pa, a.m, u ? u : zero);
    fill(r2, pb, b.m, u ? u : zero);
    tinvu(r1, r2, sqrts, v, t);
    ipair(1) = a.code;
    ipair(2) = b.code;
  }
  // Boosts momentum p of mass m by u and stores it in slots 4 to 6, with the kinetic energy in 8
  // and the mass in 9. The position slots 1 to 3 stay zero, so both particles sit at the origin.
  static void fill(PmeRec& r, const double* p, double m, const double* u) {
    double pp[3], ct, st, cf, sf, tp;
    kinema(p, u, pp, ct, st, cf, sf, tp, m);
    for (int k = 1; k <= 9; ++k) r(k) = 0;
    for (int k = 0; k < 3; ++k) r(4 + k) = pp[k];
    r(8) = tp;
    r(9) = m;
  }
};

class Channel : public testing::Test {
 protected:
  void SetUp() override {
    cascade_test::generator_start();
    cascade_test::proton_on_carbon();
  }
  // The channel choice for the pair, without absorption.
  int choose(Pair& p, int m = kM) {
    // The outputs start at -1, so that the check of iabs proves typnew has set it. The 0.0 in the
    // call is what keeps absorption out; the absorption test passes 1e9 there.
    int np = -1, iabs = -1, k3 = -1;
    typnew(p.r1, p.i1, p.r2, p.i2, p.v, p.sqrts, p.t, 0.0, m, np, iabs, r3, i3, k3, 2, 1, 0, 12);
    EXPECT_EQ(iabs, 0);
    return np;
  }
  // Products are written above this slot, so a test finds them at 101 and up.
  static constexpr int kM = 100;
  PmeRec r3;
  ImeRec i3;
};

// The product slots of a final state of np above m.
std::vector<int> slots(int m, int np) {
  // A two-body state leaves slot m+2 unused: its products are in m+1 and m+3, while larger states
  // fill m+1 to m+np without a gap.
  if (np == 2) return {m + 1, m + 3};
  std::vector<int> s;
  for (int k = 1; k <= np; ++k) s.push_back(m + k);
  return s;
}

// Energy and momentum of the products against sqrt(s), relative.
double imbalance(const std::vector<int>& ss, double sqrts) {
  // The products are in the rest frame of the pair, so their energies must add up to sqrts and
  // each momentum component to zero. Energies are rebuilt from mass and momentum, so the stored
  // kinetic energy is not tested here.
  double e = 0, p[3] = {0, 0, 0};
  for (int s : ss) {
    double p2 = memagt.pme(9, s) * memagt.pme(9, s);
    for (int k = 0; k < 3; ++k) {
      p[k] += memagt.pme(4 + k, s);
      p2 += memagt.pme(4 + k, s) * memagt.pme(4 + k, s);
    }
    e += std::sqrt(p2);
  }
  return std::max({std::fabs(e - sqrts), std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}) / sqrts;
}

TEST_F(Channel, EveryFinalStateKeepsItsQuantumNumbersAndFourMomentum) {
  const Hadron firsts[] = {kPip, kPi0, kPim, kP, kN}, seconds[] = {kP, kN};
  std::map<int, int> routes;
  int deltas = 0, several = 0, etas = 0, hyperons = 0;
  for (int k = 0; k < 10000; ++k) {
    // The two indices run through all ten pairings, each 1000 times in 10000 rounds.
    const Hadron& a = firsts[k % 5];
    const Hadron& b = seconds[(k / 5) % 2];
    // Kinetic energies run from 5 MeV to 1.2 GeV, which reaches past the 1 GeV where nucleon pairs
    // change to the string model.
    const double tk = 0.005 + 1.195 * rndmd(0);
    // The pair moving as in a nucleus or a cascade frame.
    const double ub = 0.4 * rndmd(0), uc = 1 - 2 * rndmd(0), uf = 6.283185 * rndmd(0);
    const double us = std::sqrt(1 - uc * uc);
    const double u[3] = {ub * us * std::cos(uf), ub * us * std::sin(uf), ub * uc};
    Pair p(a, b, tk, u, 1 - 2 * rndmd(0), 6.283185 * rndmd(0));
    // The kinetic energy in the rest frame of particle 2 does not depend on the common motion, so
    // tinvu must give back tk whatever u was drawn.
    ASSERT_NEAR(p.t, tk, 1e-9 * (1 + tk));
    const std::string what = std::string(a.name) + " " + b.name + " T=" + std::to_string(tk);
    const int np = choose(p);
    ASSERT_EQ(ierrev, 0) << what;
    ASSERT_GE(np, 1) << what;
    ++routes[ichtyp];
    deltas += np == 1;
    several += np >= 4;
    EXPECT_EQ(ecmcol, p.sqrts);
    const std::vector<int> ss = slots(kM, np);
    int q = 0, s = 0, bar = 0;
    for (int sl : ss) {
      const int code = memagt.idpme(sl);
      etas += code == 220 && ichtyp == 2;
      hyperons += memagt.ime(3, sl) < 0 && ichtyp == 2;
      // The factor 1.001 keeps the cut to an integer from turning a charge of 0.99999 into 0.
      EXPECT_EQ(memagt.ime(1, sl), int(charge(code) * 1.001f)) << what << " code " << code;
      EXPECT_EQ(memagt.ime(3, sl), is(code)) << what << " code " << code;
      EXPECT_EQ(memagt.ime(4, sl), ib(code)) << what << " code " << code;
      EXPECT_EQ(memagt.ime(2, sl), 0) << what;
      q += memagt.ime(1, sl);
      s += memagt.ime(3, sl);
      bar += memagt.ime(4, sl);
    }
    EXPECT_EQ(q, a.q + b.q) << what;
    // The pairs start without strangeness, so a hyperon must come with a partner that cancels it.
    EXPECT_EQ(s, 0) << what;
    EXPECT_EQ(bar, a.b + b.b) << what;
    // The string model's high-mass diffraction rescales its energies to
    // sqrt(s) within 1e-5.
    const double tol = ichtyp == 4 ? 2e-5 : 1e-6;
    EXPECT_LT(imbalance(ss, p.sqrts), tol) << what << " channel " << ichtyp << " np " << np;
    // A leading baryon in slot m+1 or m+3.
    if (np == 1) EXPECT_EQ(memagt.ime(4, kM + 1), 1) << what;
    else EXPECT_TRUE(memagt.ime(4, kM + 1) != 0 || memagt.ime(4, kM + 3) != 0) << what;
    if (ichtyp != 4) { EXPECT_EQ(memagt.ime(4, kM + 1), 1) << what; }
  }
  EXPECT_EQ(routes[1], 0);
  EXPECT_GT(routes[2], 1000);
  EXPECT_GT(routes[3], 1000);
  // Four tenths of the pairs are nucleon on nucleon and 0.2 / 1.195 of the energies lie above 1
  // GeV, which alone gives about 670 string events.
  EXPECT_GT(routes[4], 300);
  EXPECT_GT(deltas, 10);
  EXPECT_GT(several, 10);
  // Eta and strangeness production above 1 GeV, a few in a hundred pion pairs.
  EXPECT_GT(etas, 5);
  EXPECT_GT(hyperons, 5);
}

TEST_F(Channel, PionAbsorptionOnANucleonPair) {
  // Nucleon 1 struck, nucleon 2 its nearest neighbour, the others far.
  for (int i = 1; i <= 12; ++i)
    for (int c = 1; c <= 3; ++c) xc(2, i, c) = c == 2 ? 3.0 + i : 0.0;
  // Nucleon 2 ends up 1 fm from nucleon 1, and the nearest of the others is at y = 6, so the
  // search for a partner has one clear answer.
  xc(2, 1, 2) = 0;
  xc(2, 2, 1) = 1;
  xc(2, 2, 2) = 0;
  struct Case {
    const Hadron& pion;
    int z1, z2;
    bool absorbed;
    int qa, qb;
  } cases[] = {
      {kPip, 1, 1, false, 0, 0}, {kPip, 1, 0, true, 1, 1}, {kPip, 0, 1, true, 1, 1},
      {kPip, 0, 0, true, 1, 0},  {kPi0, 1, 0, true, 1, 0}, {kPi0, 0, 0, true, 0, 0},
      {kPim, 1, 1, true, 0, 1},  {kPim, 1, 0, true, 0, 0}, {kPim, 0, 1, true, 0, 0},
      {kPim, 0, 0, false, 0, 0},
  };
  // Two nucleons can carry a charge of 0 to 2. A pi+ on two protons would need 3 and a pi- on two
  // neutrons -1, so these two cases must fall through to another channel.
  for (const Case& c : cases) {
    iz(2, 1) = c.z1;
    iz(2, 2) = c.z2;
    PmeRec r1, r2;
    ImeRec i1 = quanta(c.pion), i2;
    partn(2, 1, r2, i2);
    r1(6) = std::sqrt(0.15 * (0.15 + 2 * c.pion.m));
    r1(8) = 0.15;
    r1(9) = c.pion.m;
    double v[3], sqrts, t;
    tinvu(r1, r2, sqrts, v, t);
    // No Pair is built here, so the codes typnew reads have to be set by hand.
    ipair(1) = c.pion.code;
    ipair(2) = c.z1 ? 1120 : 1220;
    const std::string what = std::string(c.pion.name) + " " + std::to_string(c.z1) + std::to_string(c.z2);
    int np = 0, iabs = -1, k3 = -1;
    typnew(r1, i1, r2, i2, v, sqrts, t, 1e9, kM, np, iabs, r3, i3, k3, 2, 1, 0, 12);
    if (!c.absorbed) {
      EXPECT_EQ(iabs, 0) << what;
      EXPECT_TRUE(ichtyp == 2 || ichtyp == 3) << what;
      continue;
    }
    ASSERT_EQ(iabs, 1) << what;
    EXPECT_EQ(ichtyp, 1);
    EXPECT_EQ(np, 2);
    // The partner is reported as nucleon 2, and r3 holds its record: its x is the 1.0 placed
    // above.
    EXPECT_EQ(k3, 2);
    EXPECT_EQ(i3(1), c.z2);
    EXPECT_EQ(r3(1), 1.0);
    EXPECT_EQ(r3(9), r2(9));
    EXPECT_EQ(memagt.ime(1, kM + 1), c.qa) << what;
    EXPECT_EQ(memagt.ime(1, kM + 3), c.qb) << what;
    EXPECT_EQ(memagt.idpme(kM + 1), c.qa ? 1120 : 1220);
    EXPECT_EQ(memagt.idpme(kM + 3), c.qb ? 1120 : 1220);
    // The pion with the pair as one body of twice the struck nucleon's mass.
    double bp[3], p[3];
    for (int k = 0; k < 3; ++k) {
      bp[k] = r2(4 + k) + r3(4 + k);
      p[k] = r1(4 + k) + bp[k];
    }
    const double bm = 2 * r2(9);
    const double e = r1(8) + r1(9) + std::sqrt(bp[0] * bp[0] + bp[1] * bp[1] + bp[2] * bp[2] + bm * bm);
    // typnew replaces the sqrts that tinvu gave for pion and struck nucleon by that of the pion
    // with both nucleons, and the products are balanced against this new value.
    EXPECT_NEAR(sqrts, std::sqrt(e * e - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]), 1e-12);
    EXPECT_LT(imbalance({kM + 1, kM + 3}, sqrts), 1e-6) << what;
  }
}

TEST_F(Channel, OwnModelEdgeCases) {
  // Nucleon-nucleon pairs above 1 GeV go to the string model.
  for (const Hadron* a : {&kP, &kN}) {
    for (int k = 0; k < 20; ++k) {
      Pair p(*a, kP, 1.2);
      choose(p);
      EXPECT_EQ(ichtyp, 4);
    }
  }
  // Two-body neutron-proton final states are elastic.
  int twobody = 0;
  for (double t : {0.05, 0.3, 0.7, 1.0}) {
    for (int k = 0; k < 200; ++k) {
      // The order alternates so that both charge assignments are tested: m+1 succeeds particle 2
      // and m+3 particle 1.
      const bool np_first = k % 2 == 0;
      Pair p(np_first ? kN : kP, np_first ? kP : kN, t);
      const int np = choose(p);
      if (ichtyp != 2) continue;
      ++twobody;
      ASSERT_EQ(np, 2);
      EXPECT_EQ(memagt.ime(1, kM + 1), p.i2(1));
      EXPECT_EQ(memagt.ime(1, kM + 3), p.i1(1));
    }
  }
  EXPECT_GT(twobody, 300);
  // With 5998 entries a two-body state does not fit.
  Pair p(kP, kP, 0.1);
  // The state would need slot m+3 = 6001. np comes back as 0, though ichtyp still names the
  // channel that was picked.
  EXPECT_EQ(choose(p, 5998), 0);
  EXPECT_EQ(ichtyp, 2);
}

TEST_F(Channel, ElasticScatteringChargeExchangeAndDelta) {
  struct Case {
    const Hadron &a, &b;
    int q1, q3;  // charges of the successors of particle 2 (m+1) and 1 (m+3)
  } cases[] = {{kPim, kP, 0, 0}, {kPi0, kP, 0, 1}, {kPi0, kN, 1, -1}, {kPip, kN, 1, 0}};
  for (const Case& c : cases) {
    Pair p(c.a, c.b, 0.6);
    int l, s, b, ich, q;
    slqek(l, s, b, ich, q, p.i1, p.i2);
    // With these draws every case ends in charge exchange; pi- p, for example, leaves as a neutron
    // and a pi0.
    ScriptedRndmd d({1e-6f, 0.5f, 0.5f});
    int np = 0;
    elex(p.v, p.sqrts, p.t, p.r1, p.i1, p.i2, kM, np, l, s, b, ich, q);
    EXPECT_EQ(np, 2);
    EXPECT_EQ(memagt.ime(1, kM + 1), c.q1) << c.a.name << " " << c.b.name;
    EXPECT_EQ(memagt.ime(1, kM + 3), c.q3) << c.a.name << " " << c.b.name;
    EXPECT_EQ(memagt.pme(9, kM + 1), double(0.94f));
    EXPECT_EQ(memagt.pme(9, kM + 3), double(0.14f));
    EXPECT_LT(imbalance({kM + 1, kM + 3}, p.sqrts), 1e-9);
  }
  // A pi+ p pair near the Delta peak forms it, at rest in the pair frame.
  Pair p(kPip, kP, 0.19);
  // Here s = (0.14 + 0.94)^2 + 2 * 0.94 * 0.19 = 1.524, so sqrts is about 1.234 GeV. The single
  // product takes all of it as its mass.
  int l, s, b, ich, q;
  slqek(l, s, b, ich, q, p.i1, p.i2);
  ScriptedRndmd d({0.5f, 0.5f, 1e-6f});
  int np = 0;
  elex(p.v, p.sqrts, p.t, p.r1, p.i1, p.i2, kM, np, l, s, b, ich, q);
  EXPECT_EQ(np, 1);
  EXPECT_EQ(memagt.ime(1, kM + 1), 2);
  EXPECT_EQ(memagt.pme(9, kM + 1), p.sqrts);
  EXPECT_EQ(d.used(), 3);
}

TEST_F(Channel, PionProductionBelowThresholdIsRepeated) {
  for (const Hadron* a : {&kP, &kPim}) {
    const double w = a->m + 1.10;
    Pair below(*a, kP, 0.1);
    int l, s, b, ich, q;
    slqek(l, s, b, ich, q, below.i1, below.i2);
    // The sqrts handed to binel is made up from the limit w, 2.04 GeV for p p, and not taken from
    // the pair, which supplies the quantum numbers and the motion. An np still at -3 shows that
    // binel left it alone.
    for (double sqrts : {w - 1e-4, w - 0.2}) {
      for (int k = 0; k < 50; ++k) {
        int np = -3, irep = 0;
        binel(below.r1, below.i1, below.i2, l, s, b, ich, q, below.v, sqrts, 1.0, kM, np, irep);
        EXPECT_EQ(irep, 2) << a->name;
        EXPECT_EQ(np, -3);
      }
    }
  }
}

TEST_F(Channel, AChoiceThatNeverEndsIsDroppedAfter1000Restarts) {
  // A p p pair just below the pion-production threshold of the own model,
  // every draw choosing pion production: it is repeated each time.
  Pair p(kP, kP, 0.32);
  // At 0.32 GeV s = 1.88^2 + 1.88 * 0.32 = 4.136, so sqrts is 2.034 GeV, just under the limit of
  // 2.04.
  ASSERT_LT(p.sqrts, 0.94f + 1.1f);
  int l, s, b, ich, q;
  slqek(l, s, b, ich, q, p.i1, p.i2);
  auto x = [&](int kind) { return croseg(l, s, b, ich, kind, p.t, p.r1(9), 0); };
  // Kinds 1 and 2 together must stay below this share of the total, or a draw of 0.9999 would not
  // reach pion production.
  ASSERT_LT((x(1) + x(2)) / x(0), 0.999);
  // Each try uses two draws, and the first try plus 1000 restarts makes 1001 tries.
  const std::vector<float> draws(2 * 1001, 0.9999f);
  rndmd_script = {draws.data(), int(draws.size()), 0};
  int np = -1;
  const nexum_test::Logged lg = nexum_test::logged([&] { np = choose(p); });
  // The count has to be read before the script is cleared, and the script must be cleared before
  // draws goes away, because it points into that vector.
  const int used = rndmd_script.used;
  rndmd_script = {};
  EXPECT_EQ(lg.status, -1);
  EXPECT_EQ(np, 0);
  EXPECT_EQ(used, 2 * 1001);
  ASSERT_EQ(lg.lines.size(), 1u);
  EXPECT_NE(lg.lines[0].find("TYPNEW DIAGNOSTIC: NO FINAL STATE AFTER 1000 RESTARTS FOR  1120  1120"),
            std::string::npos)
      << lg.lines[0];
}

TEST_F(Channel, OnePionFractionOfPionProduction) {
  for (auto [a, b, t] : {std::tuple{kN, kP, 0.95}, std::tuple{kPim, kP, 0.9}}) {
    Pair p(a, b, t);
    int l, s, bb, ich, q;
    slqek(l, s, bb, ich, q, p.i1, p.i2);
    auto x = [&](int kind) { return croseg(l, s, bb, ich, kind, p.t, p.r1(9), 0); };
    // Kind 0 is the total; taking off kinds 1 and 2 leaves pion production, of which kind 7 is the
    // one-pion part.
    const double f = x(7) / (x(0) - x(1) - x(2));
    ASSERT_GT(f, 0.05);
    ASSERT_LT(f, 0.95);
    const int n = 100000;
    int one = 0;
    for (int k = 0; k < n; ++k) {
      int np = 0, irep = 0;
      binel(p.r1, p.i1, p.i2, l, s, bb, ich, q, p.v, p.sqrts, p.t, kM, np, irep);
      one += ionepi;
    }
    // For a fraction of 0.5 the statistical error of 100000 events is 0.0016, well inside the
    // allowed 0.01.
    EXPECT_NEAR(one / double(n), f, 0.02 * f) << a.name << " " << b.name;
  }
}

TEST_F(Channel, SinglePionChargesComeInTheRatiosOfTheirCrossSections) {
  struct Case {
    const Hadron &a, &b;
    double t;
    int c[3][3];  // charges of m+1, m+2, m+3 per branch
  } cases[] = {
      {kPim, kP, 0.8, {{1, 0, -1}, {0, 1, -1}, {0, 0, 0}}},
      {kN, kP, 1.0, {{1, 0, 0}, {0, 1, 0}, {1, -1, 1}}},
  };
  for (const Case& c : cases) {
    Pair p(c.a, c.b, c.t);
    int l, s, b, ich, q;
    slqek(l, s, b, ich, q, p.i1, p.i2);
    auto x = [&](int kind) { return croseg(l, s, b, ich, kind, p.t, p.r1(9), 0); };
    // The last branch takes the remainder, so the three shares add up to one.
    const double share[3] = {x(4) / x(7), x(5) / x(7), 1 - (x(4) + x(5)) / x(7)};
    const int n = 100000;
    int count[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      chinel(p.i1, l, s, b, ich, 3, kM, p.t, q, p.i2(1), p.r1(9));
      const int got[3] = {memagt.ime(1, kM + 1), memagt.ime(1, kM + 2), memagt.ime(1, kM + 3)};
      int branch = -1;
      for (int j = 0; j < 3; ++j)
        if (got[0] == c.c[j][0] && got[1] == c.c[j][1] && got[2] == c.c[j][2]) branch = j;
      // Each listed triple adds up to the charge of the pair; a combination outside the list fails
      // at once.
      ASSERT_GE(branch, 0) << c.a.name << " " << got[0] << got[1] << got[2];
      ++count[branch];
    }
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(count[j] / double(n), share[j], 0.006) << c.a.name << " branch " << j;
  }
}

}  // namespace
