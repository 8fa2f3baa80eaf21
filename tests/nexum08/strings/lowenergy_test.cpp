// Low-energy hadron-nucleon collisions through the collision driver and the
// decays, as the event generator runs them, from threshold to the switch
// energy: completion, conservation laws, the diagrams chosen and realised,
// and a comparison with the measured partial cross sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/lechoice.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

// The reaction of the first try of a collision: 0 elastic, 1 binary, 2
// planar, 3 diffraction, 4 undeveloped cylinder, 5 cylinder.
int first_choice = -1;
void typre_first(const int& k1, const double& am1, const int& k2, const double& am2, const double& ecm,
                 int& iel, int& idif, int& iunc, int& iplan, int& ibin, double& st, double& se) {
  typre(k1, am1, k2, am2, ecm, iel, idif, iunc, iplan, ibin, st, se);
  if (first_choice >= 0 || ierrev != 0) return;
  first_choice = iel ? 0 : ibin ? 1 : iplan ? 2 : idif ? 3 : iunc ? 4 : 5;
}

class LowEnergyCollisions : public testing::Test {
 protected:
  void SetUp() override {
    init_ran(31415);
    setcon();
    setdky(0);
    ierrev = 0;
    IELAS = 0;
  }
  void TearDown() override {
    hhdiagrams = HhDiagrams{};
    IELAS = 0;
    ierrev = 0;
    IERRHH = 0;
  }
  // Particle a with lab momentum pl on b at rest, with the pair's cross
  // sections; the products decayed until only stable ones (pi0 and K0 kept)
  // are left. False when the collision was given up.
  static bool collide(int a, int b, double pl) {
    const double m1 = amassf(a), m2 = amassf(b);
    double sig[4];
    for (int mode = 0; mode < 4; ++mode) crosec(mode, a, b, 0, 0, pl, m1, 0, 0, 0, m2, sig[mode], 0);
    ierrev = 0;
    collhh(a, m1, 0, 0, pl, b, m2, 0, 0, 0, sig[1], sig[3], sig[0]);
    return ierrev == 0;
  }
  static void decay_all() {
    HhList& hh = hhlist;
    for (int i = 1; i <= hh.NPTCL; ++i)
      if (hh.idcay(i) == 0) {
        int iret;
        decay(i, iret);
      }
  }
  static double lab_momentum(int a, int b, double w) {
    const double m1 = amassf(a), m2 = amassf(b);
    const double e = (w * w - m1 * m1 - m2 * m2) / (2 * m2);
    return std::sqrt(e * e - m1 * m1);
  }
};

TEST_F(LowEnergyCollisions, FromThresholdToTheSwitchEnergy) {
  hhdiagrams.typre = typre_first;
  const int pairs[][2] = {{120, 1120}, {-120, 1120}, {1120, 1120}, {1220, 1120},
                          {130, 1120}, {-130, 1120}, {2130, 1120}, {1111, 1120}};
  // The diagram words a first choice may end in: its own, the binary
  // reaction a diagram hands over to, elastic scattering after a failed try.
  const int own[6][2] = {{4, 4}, {8, 8}, {2, 2}, {6, 1}, {3, 3}, {7, 7}};
  const int n = 1000;
  for (const auto& pr : pairs) {
    const double m1 = amassf(pr[0]), m2 = amassf(pr[1]);
    const double w0 = m1 + m2 + 0.001;
    for (int g = 0; g < 8; ++g) {
      const double w = w0 + (ecmsw - w0) * g / 7;
      const double pl = lab_momentum(pr[0], pr[1], w);
      const std::string what = std::to_string(pr[0]) + " " + std::to_string(pr[1]) + " at " + std::to_string(w);
      int stops = 0, chosen[6] = {0}, realised[6] = {0};
      for (int k = 0; k < n; ++k) {
        first_choice = -1;
        if (!collide(pr[0], pr[1], pl)) {
          ++stops;
          continue;
        }
        const HhList& hh = hhlist;
        ASSERT_GE(hh.NPTCL, 1) << what;
        // The products before the decays carry (0, 0, 0, sqrt(s)); the
        // energies of high-mass diffraction are rescaled to 1e-5.
        double t0[4] = {0, 0, 0, 0};
        for (int i = 1; i <= hh.NPTCL; ++i)
          for (int c = 0; c < 4; ++c) t0[c] += hh.pptcl(c + 1, i);
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(t0[c], 0, 1e-9 * w) << what;
        ASSERT_NEAR(t0[3], w, 1e-4 * w) << what;
        // The diagram recorded is the one chosen, or one it hands over to.
        ASSERT_GE(first_choice, 0) << what;
        ++chosen[first_choice];
        int word = 0;
        for (int v : {1, 2, 3, 4, 6, 7, 8})
          if (gh1h2(v)) word = v;
        const int* mine = own[first_choice];
        const bool kept = word == mine[0] || word == mine[1];
        realised[first_choice] += kept;
        if (first_choice != 2) {  // a planar try that gives the pair back is drawn again
          ASSERT_TRUE(kept || word == 8 || word == 4) << what << " choice " << first_choice << " word " << word;
        }

        decay_all();
        double t[4] = {0, 0, 0, 0}, q = 0;
        int b = 0, s = 0;
        for (int i = 1; i <= hh.NPTCL; ++i) {
          if (hh.idcay(i) != 0) continue;
          for (int c = 0; c < 4; ++c) t[c] += hh.pptcl(c + 1, i);
          q += charge(hh.ident(i));
          b += ib(hh.ident(i));
          s += is(hh.ident(i));
        }
        for (int c = 0; c < 4; ++c) ASSERT_NEAR(t[c], t0[c], 1e-9 * w) << what;
        ASSERT_EQ(std::lround(q), std::lround(charge(pr[0]) + charge(pr[1]))) << what;
        ASSERT_EQ(b, ib(pr[0]) + ib(pr[1])) << what;
        ASSERT_EQ(s, is(pr[0]) + is(pr[1])) << what;
      }
      EXPECT_EQ(stops, 0) << what;

      // The first choices follow the partial cross sections, except near
      // threshold, where a meson-baryon pair moves the shares to the
      // cylinder, and where there is no inelastic cross section.
      const Arr<"CROSD", double, 5>& c = crosd.CROSD;
      const double inel = c(1) + c(2) + c(3) + c(4) + c(5);
      const bool meson = pr[0] < 1000 && pr[0] > -1000;
      if (inel > 0.001 && !(meson && w - m1 - m2 <= 0.3)) {
        const double share[6] = {0, c(1) / inel, c(4) / inel, c(2) / inel, c(3) / inel, c(5) / inel};
        for (int r = 1; r <= 5; ++r) {
          const double sd = std::sqrt(std::fmax(share[r] * (1 - share[r]), 0.0) / n);
          EXPECT_NEAR(chosen[r] / double(n), share[r], 4 * sd + 0.01) << what << " reaction " << r;
        }
      }
      // Well above threshold the diagrams chosen are the diagrams realised.
      if (w - m1 - m2 >= 1.5)
        for (int r = 2; r <= 5; ++r) {
          EXPECT_GE(realised[r], 0.85 * chosen[r]) << what << " reaction " << r;
        }
      std::printf("  %-26s chosen/realised: binary %4d/%4d planar %4d/%4d diffraction %4d/%4d "
                  "undeveloped %4d/%4d cylinder %4d/%4d elastic %4d\n",
                  what.c_str(), chosen[1], realised[1], chosen[2], realised[2], chosen[3], realised[3],
                  chosen[4], realised[4], chosen[5], realised[5], chosen[0]);
    }
  }
}

// The fraction of collisions that end with exactly one pion beside two
// nucleons (p p, n p) and in pi0 n (pi- p), against the measured partial
// cross sections over the tabulated totals. Reported, not required.
TEST_F(LowEnergyCollisions, MeasuredPartialCrossSections) {
  IELAS = 1;
  struct Case {
    int a;
    double t;  // lab kinetic energy (GeV)
  } cases[] = {{1120, 1.0}, {1120, 1.5}, {1120, 2.0}, {1220, 1.0}, {1220, 1.5}, {1220, 2.0},
               {-120, 0.2}, {-120, 0.4}, {-120, 0.6}, {-120, 0.8}, {-120, 1.0}};
  const int n = 5000;
  for (const Case& c : cases) {
    const double m1 = amassf(c.a), e = c.t + m1, pl = std::sqrt(e * e - m1 * m1);
    int hits = 0;
    for (int k = 0; k < n; ++k) {
      ASSERT_TRUE(collide(c.a, 1120, pl));
      decay_all();
      const HhList& hh = hhlist;
      int pions = 0, pi0 = 0, nucleons = 0, neutrons = 0, other = 0;
      for (int i = 1; i <= hh.NPTCL; ++i) {
        if (hh.idcay(i) != 0) continue;
        const int id = hh.ident(i);
        if (id == 120 || id == -120 || id == 110) {
          ++pions;
          pi0 += id == 110;
        } else if (id == 1120 || id == 1220) {
          ++nucleons;
          neutrons += id == 1220;
        } else {
          ++other;
        }
      }
      if (c.a == -120)
        hits += pions == 1 && pi0 == 1 && nucleons == 1 && neutrons == 1 && other == 0;
      else
        hits += pions == 1 && nucleons == 2 && other == 0;
    }
    const double measured = c.a == 1120   ? (crint(c.t, 11) + crint(c.t, 12)) / crint(c.t, 7)
                            : c.a == 1220 ? (2 * crint(c.t, 13) + crint(c.t, 14)) / crint(c.t, 9)
                                          : crint(c.t, 5) / crint(c.t, 3);
    const double model = hits / double(n);
    const char* what = c.a == 1120 ? "p p -> N N pi" : c.a == 1220 ? "n p -> N N pi" : "pi- p -> pi0 n";
    std::printf("  %-15s T = %.1f GeV: model %.3f, measured %.3f, ratio %.2f%s\n", what, c.t, model,
                measured, model / measured, std::fabs(model / measured - 1) > 0.2 ? "  (off by more than 20 %)" : "");
    EXPECT_GT(model, 0) << what << " " << c.t;
  }
}

}  // namespace
