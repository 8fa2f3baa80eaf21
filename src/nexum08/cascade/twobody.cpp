/*
 * Kinematics and channel numbers for the final states of a cascade collision. tinvu gives the
 * pair's velocity and invariant mass, which abel and direct use to build product momenta in the
 * pair's c.m. frame, with angles measured from particle 1's direction there. abel returns a
 * two-body state to its caller, while direct works in place on the memory slots above m. For
 * direct, field 8 of those slots must already hold each product's momentum modulus, not its
 * kinetic energy.
 */
#include "nexum08/cascade/twobody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nexum08/cascade/angles.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/genserv.h"

namespace kv {

namespace {

double norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Particle 1's momentum in the pair frame: the polar axis of the final state.
void pair_axis(CRec r1, const double* vp, double* axis) {
  const double p[3] = {r1(4), r1(5), r1(6)};
  const double mv[3] = {-vp[0], -vp[1], -vp[2]};
  double ct, st, cf, sf, t;
  cinema(p, mv, axis, ct, st, cf, sf, t, r1(9));
}

// Channel index of a strange pair: kaon-nucleon and hyperon-nucleon.
int strange_channel(CIrec i1, CIrec i2, int s, int b) {
  const bool first = i1(3) != 0;
  CIrec st = first ? i1 : i2;  // the strange one
  CIrec nu = first ? i2 : i1;
  // Channel 0 means no channel: the partner must be a non-strange baryon, and neither of the two a
  // resonance.
  if (nu(3) != 0 || nu(4) != 1 || nu(2) != 0 || st(2) != 0) return 0;
  const int qs = st(1), qn = nu(1);
  if (qn != 0 && qn != 1) return 0;
  if (st(4) == 0 && b == 1) {
    const int q = qs + qn;
    // K+ p (charge 2) and K0 n (0) share channel 1, and the mixed charge 1 is channel 2. For S =
    // -1 the mixed total is 0, so K- p gives 2 and K- n gives 1.
    if (s == 1 && (qs == 0 || qs == 1)) return q == 1 ? 2 : 1;
    if (s == -1 && (qs == 0 || qs == -1)) return q == 0 ? 2 : 1;
    return 0;
  }
  if (st(4) != 1 || b != 2) return 0;
  switch (s) {
    case -1:
      if (qs == 1) return qn == 1 ? 1 : 4;
      if (qs == -1) return qn == 1 ? 2 : 5;
      if (qs == 0) return qn == 1 ? 3 : 6;
      return 0;
    case -2:
      if (qs == -1) return qn == 1 ? 1 : 3;
      if (qs == 0) return qn == 1 ? 2 : 4;
      return 0;
    case -3:
      return qs == -1 ? (qn == 1 ? 1 : 2) : 0;
    default:
      return 0;
  }
}

}  // namespace

void tinvu(CRec r1, CRec r2, double& sqrts, double* vp, double& t) {
  const double e = (r1(8) + r1(9)) + (r2(8) + r2(9));
  for (int i = 0; i < 3; ++i) vp[i] = (r1(4 + i) + r2(4 + i)) / e;
  sqrts = e * std::sqrt(1.0 - (vp[0] * vp[0] + vp[1] * vp[1] + vp[2] * vp[2]));
  const double m = r1(9) + r2(9);
  // Kinetic energy of particle 1 with particle 2 at rest, so particle 2 must have a mass: two
  // masses of 0.94 at sqrts 2.0 give (4 - 3.5344) / 1.88 = 0.248.
  t = (sqrts * sqrts - m * m) / (2.0 * r2(9));
}

void slqek(int& l, int& s, int& b, int& ich, int& q, CIrec i1, CIrec i2) {
  l = i1(2) + i2(2);
  s = i1(3) + i2(3);
  b = i1(4) + i2(4);
  q = i1(1) + i2(1);
  const int q1 = i1(1), q2 = i2(1);
  if (i1(5) != 0 && i1(4) == 1 && i1(3) == 0) {
    // With a nucleon second this gives 3 to 6, unchanged when each charge q becomes 1 - q: charges
    // (2, 1) and (-1, 0) both give 6, (2, 0) and (-1, 1) both give 3.
    ich = q1 * (q2 - 1) + q2 * (q1 - 1) + 5;
  } else if (s != 0) {
    ich = strange_channel(i1, i2, s, b);
  } else if (l > 0) {
    ich = 1;
  } else if (b < 2) {
    // The meson has to be particle 1, since q1 decides the channel: pi- p gives 2 and pi0 n gives
    // 3, but the proton put first with a pi- would give 3.
    if (q == 0) ich = q1 == -1 ? 2 : 3;
    else if (q == 2 || q == -1) ich = 1;
    else ich = q1 == 1 ? 2 : 3;
  } else if (b == 2) {
    ich = q == 1 ? 2 : 1;
  } else {
    ich = 1;
  }
}

void abel(CRec r1, const double* vp, const double& sqrts, double* pa, double* pb, const double& ct,
          const double& phi, const double& ma, const double& mb) {
  double axis[3];
  pair_axis(r1, vp, axis);
  const double s = sqrts * sqrts;
  const double ea = (s + ma * ma - mb * mb) / (2.0 * sqrts);
  // At threshold rounding can put ea just below ma; fabs keeps the root real. Two masses of 0.94
  // at sqrts 2.0 give ea 1.0, ta 0.06 and p = sqrt(1.94 * 0.06) = 0.341.
  const double ta = std::fabs(ea - ma);
  const double p = std::sqrt((2.0 * ma + ta) * ta);
  const double st = std::sqrt(std::max(1.0 - ct * ct, 0.0));
  const double q[3] = {std::cos(phi) * st * p, std::sin(phi) * st * p, ct * p};
  rotor(axis, vp, q, pa);
  for (int i = 0; i < 3; ++i) pb[i] = -pa[i];
}

void store_product(const int& s, const double* p, const double& m, const int& q, const int& st,
                   const int& b, const int& life) {
  // Field 8 is not written here.
  Rec r = memagt.rec(s);
  Irec i = memagt.irec(s);
  r(1) = r(2) = r(3) = 0.0;
  for (int k = 0; k < 3; ++k) r(4 + k) = p[k];
  r(7) = 0.0;
  r(9) = m;
  i(1) = q;
  i(2) = 0;
  i(3) = st;
  i(4) = b;
  i(5) = life;
}

int jtypb(const int& ionepi, const int& b, const int& i) {
  if (b >= 2) {
    const bool nucleon = i == 1 || i == 3;
    if (ionepi != 0) return nucleon ? 1 : 2;
    return nucleon ? 3 : 4;
  }
  if (ionepi != 0) return i == 1 ? 5 : 6;
  return i == 1 ? 7 : 8;
}

int jtypa(const int& ionepi, const int& b, const int& i) { return jtypb(ionepi, b, i) + 13; }

void direct(const double* vp, const double& t, const int& b, const int& m, const int& np, CRec r1,
            int& fail, const int& ionepi) {
  fail = 0;
  memagt.mark(m + np);
  // The two products that close the balance.
  int ic, ib;
  // The favoured pair, 1 and 3 for two baryons and otherwise 2 and 3, is taken half of the time,
  // the other two pairs a quarter each. The second random number is drawn only when the first
  // choice fails.
  const bool first = rndmd(0) < 0.5f;
  if (b >= 2) {
    if (first) ic = 1, ib = 3;
    else if (rndmd(0) < 0.5f) ic = 2, ib = 3;
    else ic = 1, ib = 2;
  } else {
    if (first) ic = 2, ib = 3;
    else if (rndmd(0) < 0.5f) ic = 1, ib = 3;
    else ic = 1, ib = 2;
  }
  const int sc = m + ic, sb = m + ib;
  const double pc = memagt.pme(8, sc), pb = memagt.pme(8, sb);
  double q[3] = {0.0, 0.0, 0.0};
  double qa = 0.0;
  bool found = false;
  for (int attempt = 1; attempt <= 100 && !found; ++attempt) {
    q[0] = q[1] = q[2] = 0.0;
    for (int i = 1; i <= np; ++i) {
      if (i == ic || i == ib) continue;
      const int s = m + i;
      const double ct = costa(jtypa(ionepi, b, i), t);
      const double phi = kTwoPiF * rndmd(0);
      const double st = std::sqrt(std::max(1.0 - ct * ct, 0.0));
      const double p = memagt.pme(8, s);
      memagt.pme(4, s) = std::cos(phi) * st * p;
      memagt.pme(5, s) = std::sin(phi) * st * p;
      memagt.pme(6, s) = ct * p;
      for (int w : {1, 2, 3, 7}) memagt.pme(w, s) = 0.0;
      for (int k = 0; k < 3; ++k) q[k] += memagt.pme(4 + k, s);
    }
    qa = norm(q);
    // Without a free momentum there is no axis to close about.
    if (qa <= 0.0) continue;
    // The three momenta must form a triangle: with qa 0.5 and pb 0.3, pc has to lie between 0.2
    // and 0.8. With three products qa is the modulus of the single free one at any angle, so a
    // redraw could not help.
    found = np == 3 || (pc < qa + pb && pc > std::fabs(qa - pb));
  }
  if (!found) {
    fail = 2;
    return;
  }
  double axis[3];
  pair_axis(r1, vp, axis);
  for (int i = 1; i <= np; ++i) {
    // The free products turn to the collision axis only now, after the last draw, so that each is
    // rotated once.
    if (i == ic || i == ib) continue;
    double* p = &memagt.pme(4, m + i);
    rotor(axis, vp, p, p);
  }
  double qc[3];
  rotor(axis, vp, q, qc);
  // Cosines against the sum q that make the three vectors add to zero: qa 0.5, pc 0.3 and pb 0.4
  // give -0.6 and -0.8, and 0.5 - 0.18 - 0.32 = 0. The sideways parts, 0.24 each, cancel because
  // the azimuths differ by pi.
  const double ctc = std::clamp((pb * pb - pc * pc - qa * qa) / (2.0 * qa * pc), -1.0, 1.0);
  const double ctb = std::clamp((pc * pc - pb * pb - qa * qa) / (2.0 * qa * pb), -1.0, 1.0);
  const double phi = kTwoPiF * rndmd(0);
  const struct {
    int slot;
    double p, ct, phi;
  } close[2] = {{sc, pc, ctc, phi}, {sb, pb, ctb, phi + kPiF}};
  for (const auto& c : close) {
    const double st = std::sqrt(std::max(1.0 - c.ct * c.ct, 0.0));
    const double loc[3] = {std::cos(c.phi) * st * c.p, std::sin(c.phi) * st * c.p, c.ct * c.p};
    rotor(qc, vp, loc, &memagt.pme(4, c.slot));
    for (int w : {1, 2, 3, 7}) memagt.pme(w, c.slot) = 0.0;
  }
}

}  // namespace kv
