/*
 * Draws the final states of inelastic pion-nucleon collisions and pion absorption into the scratch
 * slots above entry m. Magnitudes come first: pmom samples them, and vmnsp repeats whole sets
 * until energy and momentum can both close. Charges and directions are not set there, yet disob
 * reads them, so they must be filled in between the two. Both Delta routes, pindel and disob,
 * share the lifetime and acceptance weight of wmd. While these states are built, word 8 of a slot
 * holds a momentum magnitude, not a kinetic energy.
 */
#include "nexum08/cascade/pionprod.h"

#include <algorithm>
#include <cmath>

#include "nexum08/cascade/angles.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/coefdata.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"

namespace kv {

namespace {

constexpr double kNucleon = 0.94f;
constexpr double kPion = 0.14f;

// Product i of an attempt in slot s: its mass and the quantum numbers other
// than the charge; the leading particle (i = 3) takes particle 1's
// strangeness and baryon number.
double place_product(int i, int s, CIrec i1, double ml) {
  Irec q = memagt.irec(s);
  Rec r = memagt.rec(s);
  q(2) = 0;
  q(5) = 0;
  if (i == 1) {
    q(3) = 0;
    q(4) = 1;
    r(9) = kNucleon;
  } else if (i == 3) {
    q(3) = i1(3);
    q(4) = i1(4);
    r(9) = ml;
  } else {
    q(3) = 0;
    q(4) = 0;
    r(9) = kPion;
  }
  return r(9);
}

// The lifetime code of a Delta of lifetime tau: never 0.
int delta_code(double tau) { return std::max(1, idintg(1000.0 * tau)); }

}  // namespace

double pmom(const int& j, const double& t) {
  const double t2 = t * t, t3 = t2 * t;
  double a[4];
  for (int n = 1; n <= 4; ++n)
    a[n - 1] = bnkj(n, 1, j) + bnkj(n, 2, j) * t + bnkj(n, 3, j) * t2 + bnkj(n, 4, j) * t3;
  const double pend = ckj(1, j) + ckj(2, j) * t + ckj(3, j) * t2;
  const double x = rndmd(0);
  const double x2 = x * x, x3 = x2 * x, x4 = x3 * x;
  // The four coefficients and this remainder add up to 1, so x = 1 gives exactly pend, while the
  // factor sqrt(x) gives 0 at x = 0.
  const double rest = 1.0 - a[0] - a[1] - a[2] - a[3];
  return pend * std::sqrt(x) * (a[0] + a[1] * x + a[2] * x2 + a[3] * x3 + rest * x4);
}

void vmnsp(CRec r1, CIrec i1, const double& sqrts, const int& m, int& np, const int& ionepi,
           const int& b, const double& t, int& fail) {
  // Running out of slots also returns with fail 0, so np 0 has to be tested separately.
  fail = 0;
  const double ml = i1(5) != 0 && i1(4) == 1 ? kNucleon : r1(9);
  Memagt& g = memagt;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    double e = sqrts;
    for (int i = 1;; ++i) {
      const int s = m + i;
      if (s > kMemagt) {
        np = 0;
        return;
      }
      const double mass = place_product(i, s, i1, ml);
      const double p = pmom(jtypb(ionepi, b, i), t);
      g.pme(8, s) = p;
      const double ei = std::sqrt(p * p + mass * mass);
      // e is the energy still to be shared; it may turn negative, which the tests below catch.
      e -= ei;
      if (i == 2) {
        if (e - ml <= 0.0) break;
        if (ionepi == 0) continue;
        // The leading particle takes the rest of the energy.
        if (m + 3 > kMemagt) {
          np = 0;
          return;
        }
        place_product(3, m + 3, i1, ml);
        const double p1 = g.pme(8, m + 1), p2 = g.pme(8, m + 2);
        const double p3 = std::sqrt(e * e - ml * ml);
        g.pme(8, m + 3) = p3;
        // Three momenta can add up to zero only if they form a triangle: p1 at most p2 + p3 and
        // above their difference.
        if (p1 - p2 - p3 <= 0.0 && p1 - std::fabs(p2 - p3) > 0.0) {
          np = 3;
          return;
        }
        break;
      }
      if (e - kPion > 0.0) continue;
      // The leading particle is never the last one.
      if (i == 1 || i == 3) break;
      np = i;
      // ef is the energy left before this pion was drawn. The previous pass went on only with more
      // than a pion mass left, so the root is real.
      const double ef = ei + e;
      g.pme(8, s) = std::sqrt(ef * ef - mass * mass);
      double sum = 0.0, big = 0.0;
      for (int k = m + 1; k <= s; ++k) {
        sum += g.pme(8, k);
        big = std::max(big, g.pme(8, k));
      }
      // The polygon closes only if the largest magnitude is below the sum of the others: 0.5, 0.3,
      // 0.3 and 0.2 give 1.0 - 1.3 < 0, accepted.
      if (2.0 * big - sum < 0.0) return;
      break;
    }
  }
  fail = 2;
}

double wmd(const double& dm, double& tau, double& w) {
  // Nucleon energy in the Delta's rest frame; 0.8836 and 0.0196 are the squared nucleon and pion
  // masses. For dm = 1.232, en is about 0.967, q 0.225 and the width 0.107 GeV.
  const double en = (dm * dm + 0.8836f - 0.0196f) / (2.0 * dm);
  // Below the nucleon-pion threshold the Delta has no width.
  const double q = std::sqrt(std::max(en * en - 0.8836f, 0.0));
  const double x = q / kPion;
  const double width = 0.47f * q * x * x / (1.0 + 0.6f * x * x);
  const double r = rndmd(0);
  // The floor is ln(1e-10), which keeps a zero draw away from the logarithm.
  const double lnr = r < 1e-10 ? -23.025850929940457 : std::log(r);
  tau = -lnr / (5.06f * width);
  if (tau <= 0.001f) tau = 0.0011f;
  const double g4 = width * width / 4.0;
  const double d = (dm - 1.232) * (dm - 1.232) + g4;
  w = g4 / d;
  return d;
}

void pindel(const double& t, const double& sqrts, const int& m, const int& q1, const int& q2,
            int& np, int& flag) {
  flag = 0;
  if (t > 0.5f || sqrts <= 1.082f) return;
  // No free slot: the caller's own final state, which does not fit either,
  // is then dropped.
  if (m + 1 > kMemagt) return;
  double tau, w;
  wmd(sqrts, tau, w);
  // w is 1 at dm = 1.232, so a pair at the peak is practically always accepted.
  if (rndmd(0) > w) return;
  Rec r = memagt.rec(m + 1);
  for (int k = 1; k <= 7; ++k) r(k) = 0.0;
  r(9) = sqrts;
  Irec i = memagt.irec(m + 1);
  i(1) = q1 + q2;
  i(2) = 0;
  i(3) = 0;
  i(4) = 1;
  i(5) = delta_code(tau);
  np = 1;
  flag = 1;
}

void disob(const int& m, const double& sqrts, int& isorow, int& np, const int& b) {
  isorow = 0;
  if (ireswd != 1) return;
  Memagt& g = memagt;
  const int kb = b >= 2 ? 2 : 1;
  // The exchange partner; the pair that may form the Delta and the spectator.
  const int partner = kb == 1 ? m + 2 : m + 1;
  const int pair = m + kb, lead = m + 3, spect = m + 3 - kb;
  const bool swap_first = rndmd(0) <= 0.5f;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    // The first attempt exchanges at random and the second always does, so both pairings are
    // tried, in random order.
    if (attempt == 2 || swap_first) g.swap(partner, lead);
    if (g.ime(4, pair) + g.ime(4, lead) != 1) continue;
    const double ps = g.pme(8, spect), ms = g.pme(9, spect);
    const double es = std::sqrt(ps * ps + ms * ms);
    // Mass recoiling against the spectator, (sqrts - es)^2 - ps^2 multiplied out. With sqrts 2.2,
    // ps 0.3 and ms 0.94 it is about 1.18 GeV.
    const double mp = std::sqrt(std::max((sqrts - 2.0 * es) * sqrts + ms * ms, 0.0));
    if (mp < 1.082f) continue;
    double tau, w;
    wmd(mp, tau, w);
    if (rndmd(0) > w) continue;
    Rec d = g.rec(pair);
    for (int k = 4; k <= 6; ++k) d(k) = -g.pme(k, spect);
    d(9) = mp;
    Irec q = g.irec(pair);
    q(1) += g.ime(1, lead);
    q(2) = 0;
    q(3) = 0;
    q(4) = 1;
    q(5) = delta_code(tau);
    np -= 1;
    isorow = m + 2 * kb - 1;
    // One copy serves both cases: it moves the spectator when the Delta is in m+1, and the Delta
    // itself when it was built in m+2.
    g.copy(m + 3, m + 2);
    return;
  }
}

void absorp(CRec r1, CIrec i1, CRec r2, CRec r3, const int& qa, const int& qb, const int& m,
            int& np, double* vp, double& sqrts) {
  double ct;
  if (i1(5) != 0 && i1(4) == 1) {
    ct = 1.0 - 2.0 * rndmd(0);
  } else {
    // The two nucleons as one body.
    PmeRec body;
    for (int k = 1; k <= 3; ++k) body(k) = 0.0;
    for (int k = 4; k <= 6; ++k) body(k) = r2(k) + r3(k);
    body(7) = 0.0;
    body(9) = 2.0 * r3(9);
    const double p2 = body(4) * body(4) + body(5) * body(5) + body(6) * body(6);
    body(8) = std::sqrt(p2 + body(9) * body(9)) - body(9);
    double t;
    tinvu(r1, body, sqrts, vp, t);
    if (i1(2) != 0 && t <= 0.455f) ct = costa(19, t);
    else ct = 1.0 - 2.0 * rndmd(0);
  }
  const double phi = kTwoPiF * rndmd(0);
  double pa[3], pb[3];
  abel(r1, vp, sqrts, pa, pb, ct, phi, kNucleon, kNucleon);
  // Slot m+3 must exist.
  if (m + 3 > kMemagt) {
    np = 0;
    return;
  }
  // Slot m+2 stays unused although np is 2, the same layout disob leaves.
  store_product(m + 3, pa, kNucleon, qb, 0, 1, 0);
  store_product(m + 1, pb, kNucleon, qa, 0, 1, 0);
  np = 2;
}

}  // namespace kv
