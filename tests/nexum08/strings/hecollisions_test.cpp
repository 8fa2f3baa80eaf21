// Whole collisions through collhh and the decays for the pairs of the
// string model from threshold to 100 GeV, and the model against measured
// averages of proton-proton and antiproton-proton collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/collhh.h"
#include "nexum08/strings/crosec.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "random/ranshi.h"
#include "transport/nuclear.h"

namespace {

using namespace kv;

// Discards each line written to the print unit, which keeps long runs of collisions quiet.
void drop_line(int, std::string_view) {}

class HeCollisions : public testing::Test {
 protected:
  void SetUp() override {
    setcon();
    setdky(0);
    // The fixed seed makes each test repeat the same sequence of collisions, so the statistical
    // limits below do not flicker from run to run.
    init_ran(1993);
    set_unit_sink(drop_line);
  }
  void TearDown() override {
    // The sink and the switches are globals shared with other tests, so they are put back here.
    set_unit_sink(nullptr);
    IELAS = 0;
    icmout = 1;
  }
};

// A on B at rest at sqrt(s) = w, with the pair's cross sections.
struct Shot {
  int a, b;
  double ma, mb, pz, sigtot, sigan, sigel;
};
Shot shot(int a, int b, double w) {
  Shot s{a, b, amassf(a), amassf(b), 0, 0, 0, 0};
  // From w² = ma² + mb² + 2·mb·e with B at rest. Two protons of 0.93828 at w = 10 give e of about
  // 52.35 and pz of about 52.34.
  const double e = (w * w - s.ma * s.ma - s.mb * s.mb) / (2 * s.mb);
  // At threshold rounding can make the difference slightly negative; the clamp gives pz = 0
  // instead of a NaN.
  s.pz = std::sqrt(std::fmax(e * e - s.ma * s.ma, 0.0));
  // The first argument selects the cross section: 1 total, 3 annihilation, 0 elastic.
  crosec(1, a, b, 0, 0, s.pz, s.ma, 0, 0, 0, s.mb, s.sigtot, 0);
  crosec(3, a, b, 0, 0, s.pz, s.ma, 0, 0, 0, s.mb, s.sigan, 0);
  crosec(0, a, b, 0, 0, s.pz, s.ma, 0, 0, 0, s.mb, s.sigel, 0);
  return s;
}

// One collision and its decays until only stable hadrons are left;
// false when the collision gave up.
bool collide(const Shot& s) {
  // Cleared first so that a nonzero value after collhh belongs to this collision.
  ierrev = 0;
  collhh(s.a, s.ma, 0, 0, s.pz, s.b, s.mb, 0, 0, 0, s.sigtot, s.sigan, s.sigel);
  if (ierrev != 0) return false;
  // NPTCL is read again on each pass, so products that decay appends are themselves decayed later
  // in the same loop.
  for (int i = 1; i <= hhlist.NPTCL; ++i) {
    int iret;
    decay(i, iret);
  }
  return true;
}

TEST_F(HeCollisions, ConserveFromThresholdTo100GeV) {
  const int pairs[][2] = {{120, 1120},   {-120, 1120}, {1120, 1120}, {1220, 1120}, {-1120, 1120},
                          {130, 1120},   {-130, 1120}, {120, -120},  {2130, 1120}};
  const double above[] = {0.001, 0.3};
  const double roots[] = {2.0, 3.0, 4.5, 6.0, 10.0, 20.0, 30.0, 50.0, 100.0};
  constexpr int kShots = 1000;
  std::string report;
  for (const auto& pr : pairs) {
    std::vector<double> grid;
    const double thr = amassf(pr[0]) + amassf(pr[1]);
    for (double d : above) grid.push_back(thr + d);
    // Roots too near or below threshold are dropped. For two protons (threshold 1.87656) 2.0 goes,
    // and the grid starts 1.87756, 2.17656, 3.0.
    for (double w : roots)
      if (w > thr + 0.3) grid.push_back(w);
    for (double w : grid) {
      const Shot s = shot(pr[0], pr[1], w);
      icmout = 1;
      int gave_up = 0;
      for (int k = 0; k < kShots; ++k) {
        if (!collide(s)) {
          ++gave_up;
          // A collision that gave up must leave no hadrons in the list.
          ASSERT_EQ(hhlist.NPTCL, 0);
          continue;
        }
        const HhList& hh = hhlist;
        double p[4] = {0, 0, 0, 0}, q = 0;
        int b = 0, st = 0;
        for (int i = 1; i <= hh.NPTCL; ++i) {
          // A nonzero idcay marks a hadron that has decayed; counting it beside its products would
          // count its momentum and charge twice.
          if (hh.idcay(i) != 0) continue;
          for (int c = 0; c < 4; ++c) p[c] += hh.pptcl(c + 1, i);
          q += charge(hh.ident(i));
          b += ib(hh.ident(i));
          st += is(hh.ident(i));
        }
        // The shot is given with B at rest, but the list is in the centre-of-mass frame: momenta
        // add up to 0 and energies to w.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], 0, 1e-9 * w) << pr[0] << " " << pr[1] << " " << w;
        // Diagrams rescale their hadrons to within 1e-5 of the energy.
        ASSERT_NEAR(p[3], w, 2e-5 * w) << pr[0] << " " << pr[1] << " " << w;
        ASSERT_NEAR(q, charge(pr[0]) + charge(pr[1]), 1e-9) << pr[0] << " " << pr[1] << " " << w;
        ASSERT_EQ(b, ib(pr[0]) + ib(pr[1])) << pr[0] << " " << pr[1] << " " << w;
        // Taken after the decays, so this also requires that decay changes no strangeness with the
        // set-up used here.
        ASSERT_EQ(st, is(pr[0]) + is(pr[1])) << pr[0] << " " << pr[1] << " " << w;
      }
      if (gave_up > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "  %6d %6d at %8.3f GeV: %d of %d gave up\n", pr[0], pr[1], w,
                      gave_up, kShots);
        report += line;
      }
      // Integer division: at most 10 of the 1000 collisions at each energy may give up.
      EXPECT_LE(gave_up, kShots / 100) << pr[0] << " " << pr[1] << " " << w;
    }
  }
  std::printf("%s", report.c_str());
}

// Averages over n collisions of A on B at rest with lab momentum plab.
struct Averages {
  // Sums while the events run, means at the end: pion_pt per pion, lead_x per leading nucleon, the
  // other three per accepted event.
  double charged = 0, pions = 0, charged_pions = 0, lead_x = 0, pion_pt = 0;
  int events = 0;
};
Averages averages(int a, int b, double plab, int n, bool annihilations_only) {
  const double ma = amassf(a), mb = amassf(b);
  // The inverse of the kinematics in shot: protons at plab = 200 give w of about 19.42.
  const double w = std::sqrt(ma * ma + mb * mb + 2 * mb * std::sqrt(plab * plab + ma * ma));
  Shot s = shot(a, b, w);
  Averages av;
  int pions = 0, leads = 0;
  for (int k = 0; k < n; ++k) {
    // Collisions that gave up are not replaced, so events can be smaller than n.
    if (!collide(s)) continue;
    const HhList& hh = hhlist;
    int baryons = 0;
    for (int i = 1; i <= hh.NPTCL; ++i) baryons += hh.idcay(i) == 0 && ib(hh.ident(i)) != 0;
    // An annihilation is recognised by its final state, with no baryon or antibaryon left among
    // the undecayed hadrons.
    if (annihilations_only && baryons != 0) continue;
    ++av.events;
    // Both start at 0, so a hemisphere without a nucleon stays at 0 and is left out of the mean
    // below.
    double top = 0, bottom = 0;
    for (int i = 1; i <= hh.NPTCL; ++i) {
      if (hh.idcay(i) != 0) continue;
      const int id = hh.ident(i);
      // The components of one entry lie next to each other, so p[0] to p[2] are its momentum.
      const double* p = &hh.pptcl(1, i);
      if (std::fabs(charge(id)) > 0.1) av.charged += 1;
      const bool pion = id == 120 || id == -120 || id == 110;
      if (pion) {
        av.pions += 1;
        if (id != 110) av.charged_pions += 1;
        av.pion_pt += std::sqrt(p[0] * p[0] + p[1] * p[1]);
        ++pions;
      }
      if (id == 1120 || id == 1220) {
        top = std::fmax(top, p[2]);
        bottom = std::fmin(bottom, p[2]);
      }
    }
    // Feynman x of the leading nucleon of each hemisphere.
    for (double pz : {top, -bottom})
      if (pz > 0) {
        av.lead_x += 2 * pz / w;
        ++leads;
      }
  }
  av.charged /= av.events;
  av.pions /= av.events;
  av.charged_pions /= av.events;
  av.pion_pt /= pions > 0 ? pions : 1;
  av.lead_x /= leads > 0 ? leads : 1;
  return av;
}

// Only prints: tol decides the remark at the end of the line, and the expectations in the test
// decide failure.
void compare(const char* what, double model, double measured, double tol) {
  const double r = model / measured;
  std::printf("  %-46s model %6.3f, measured %6.3f, ratio %4.2f%s\n", what, model, measured, r,
              std::fabs(r - 1) > tol ? "  (off by more than the tolerance)" : "");
}

// The model as it stands against bubble-chamber averages; a miss is
// reported, a gross one (a factor 1.5) fails.
TEST_F(HeCollisions, AgainstMeasuredAverages) {
  // At 0 the diagram draw refuses elastic scattering while other diagrams have a share; elastic
  // events would pull the multiplicities down.
  IELAS = 0;
  icmout = 1;
  const struct {
    double plab, nch;
  } pp[] = {{100, 6.3}, {200, 7.7}, {400, 9.0}};
  for (const auto& c : pp) {
    const Averages av = averages(1120, 1120, c.plab, 2000, false);
    char what[64];
    std::snprintf(what, sizeof what, "pp %3.0f GeV/c: charged multiplicity", c.plab);
    compare(what, av.charged, c.nch, 0.1);
    // Passes for ratios from 0.5 to 1.5, so for a measured 6.3 the model may give 3.15 to 9.45.
    EXPECT_NEAR(av.charged / c.nch, 1, 0.5);
    if (c.plab == 200) {
      compare("pp 200 GeV/c: Feynman x of the leading nucleon", av.lead_x, 0.5, 0.1);
      compare("pp 200 GeV/c: mean pion pt (GeV/c)", av.pion_pt, 0.35, 0.1);
      EXPECT_NEAR(av.lead_x / 0.5, 1, 0.5);
      EXPECT_NEAR(av.pion_pt / 0.35, 1, 0.5);
    }
  }
  // A momentum of 0.1 stands in for rest: w is about 1.879, just above the threshold of 1.87656.
  const Averages an = averages(-1120, 1120, 0.1, 3000, true);
  compare("pbar p at rest: pions per annihilation", an.pions, 5.0, 0.15);
  compare("pbar p at rest: charged pions per annihilation", an.charged_pions, 3.0, 0.15);
  // Guards the means against resting on too few annihilations among the 3000 collisions tried.
  EXPECT_GT(an.events, 1000);
  EXPECT_NEAR(an.pions / 5.0, 1, 0.5);
}

}  // namespace
