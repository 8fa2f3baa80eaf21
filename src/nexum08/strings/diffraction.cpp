/*
 * Makes the diffractive collisions, in which one hadron or both turn into an excited system, or
 * both survive beside two chains made between them. Below the switch energy a system's mass comes
 * from the hadron's own two partons; at high energy it comes from sampled sea fractions, and
 * hadrons are made in chains with sea quarks. A routine checks the energy, draws masses and
 * momenta until they fit the pair, appends and marks the hadrons and, except in difsma, rescales
 * them to the pair's energy. The routines share hhpair, hhlist and global sampling settings, which
 * Restore objects put back on return; iret 1 asks for another try.
 */
#include "nexum08/strings/diffraction.h"

#include <cmath>
#include <cstdlib>

#include "common/reentry.h"
#include "common/restore.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/cylinders.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/hekit.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

constexpr double kExchangeWidth = 0.23;  // transverse momentum between the hadrons

// In these formats the number before H counts the characters of text that follow, blanks included.
// A changed text needs a changed count, or the rest of the format is misread.
constexpr const char* kFullDifsma =
    "(//10X,38H....STOP IN DIFSMA..ENRGY TOO LOW SCM=,E11.4/     10X,26H..OR NPTCL TOO HIGH "
    "NPTCL=,I5)";
constexpr const char* kFullDiftri =
    "(//10X,38H...STOP IN DIFTRI..ENERGY TOO LOW SCM=,E11.4/     10X,26H..OR NPTCL TOO HIGH "
    "NPTCL=,I5)";
constexpr const char* kFullDouby =
    "(//10X,38H...STOP IN DOUBY ..ENERGY TOO LOW SCM=,E11.4/     10X,26H..OR NPTCL TOO HIGH "
    "NPTCL=,I5)";

double sq(double v) { return v * v; }

// Width of the pomeron's transverse momentum at the pair's energy.
double pomeron_width() { return std::sqrt(1 / (0.6 * std::log(hhpair.SCM / 2) + 4.938271866577327)); }

// A sea fraction on [xl, 1].
double sea_fraction(double xl) {
  double x, xmax = 1;
  xsdis(x, xl, xmax);
  return x;
}

// One pass of the two-chain system of hadron h with mass m, made in its rest
// frame (PCM = m / 2 meanwhile): its quark and diquark (or antiquark) each
// join one parton of a sea pair. The hadron's partons are the first of each
// chain when first is set. False, with the list as before, when a chain
// failed.
bool two_chain_pass(int h, double m, bool first) {
  HhList& hh = hhlist;
  const int n0 = hh.NPTCL;
  const int q = sea_flavour();
  const QuarkSplit v = quark_split(h);
  double y, y2;
  xdist2(y, y2);
  Restore<double> pcm(hhpair.PCM, m / 2);
  // Each chain must join a colour triplet to an antitriplet. When f2 is the antitriplet, f1 takes
  // the sea antiquark and f2 the sea quark; otherwise the two are exchanged.
  const bool anti = antitriplet(v.f2);
  const int s1 = anti ? -q : q;
  // The fraction y stays with the sea quark and 1 - y with the antiquark, whichever chain they
  // land in. With y = 0.3 and f2 an antitriplet, f1 meets -q at 0.7 and f2 meets q at 0.3.
  const double y1 = anti ? 1 - y : y, y2b = anti ? y : 1 - y;
  auto chain = [first](int hf, double hx, int sf, double sx) {
    int n, err;
    if (first)
      xcorr(hf, sf, 0, 0, 0, 0, hx, sx, -1.0, n, err);
    else
      xcorr(sf, hf, 0, 0, 0, 0, sx, hx, -1.0, n, err);
    return err == 0;
  };
  // The second chain is tried only after the first has succeeded. If it fails, the first chain's
  // hadrons are already in the list, so the length is set back to n0.
  if (chain(v.f1, v.x, s1, y1) && chain(v.f2, 1 - v.x, -s1, y2b)) return true;
  hh.NPTCL = n0;
  return false;
}

// Repeats two_chain_pass until it succeeds; false when the counter reaches
// NTRIES first.
bool two_chain_system(int h, double m, bool first) {
  // Makes at most NTRIES - 1 passes, each with a new sea flavour, quark split and sea fraction but
  // the same mass m.
  for (int n = 1; n < NTRIES; ++n)
    if (two_chain_pass(h, m, first)) return true;
  return false;
}

// Entries first..last: origin orig and input particle from.
void mark_entries(int first, int last, int orig, int from) {
  for (int i = first; i <= last; ++i) {
    hhlist.iorig(i) = orig;
    iordp(i) = from;
  }
}

// Brings the entries from first to the end of the list to total momentum zero and energy ECM. It
// fails, leaving them unchanged, when there are fewer than two, when their masses already add up
// to ECM, or when the scaling does not converge.
bool rescale_to_pair(int first) {
  const double psum[5] = {0, 0, 0, hhpair.ECM, hhpair.ECM};
  int ifail;
  rescal(first, hhlist.NPTCL, psum, ifail);
  return ifail == 0;
}

// The lightest hadrons of a flavour pair: spin 0 (k0) and spin 1 (k1).
struct Lightest {
  int k0, k1;
};
// The mass of k0 sets the lower limit for an excited system. The mass of k1 goes into the
// threshold test and, in difsma, into the choice between string and cluster.
Lightest lightest(int f1, int f2) { return {idpars(f1, f2, 1, 2), idpars(f1, f2, 1, 1)}; }

// Appends a hadron that keeps its identity; false, after the list-full line,
// when there is no room.
bool append_survivor(int id, const double* p, double m, int orig, int from, const char* full) {
  if (append_hadron(id, p, m, orig, from) != 0) return true;
  list_full_line(full);
  return false;
}

}  // namespace

void difsma(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DIFSMA");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.21) {
    iret = 1;
    return;
  }
  Restore<double> keep_width(PTWID), keep_xmin(XMIN);
  // Counts new sides and new momenta together, so the two loops share one budget of NTRIES.
  int n = 0;
  for (;;) {
    // A new excited side.
    if (++n > NTRIES) {
      iret = 1;
      return;
    }
    PTWID = 0.3;
    XMIN = 0;
    iret = 0;
    const bool a_excited = rndmd() > 0.5;
    const int kh = a_excited ? hp.IDA : hp.IDB;
    const int idr = a_excited ? hp.IDB : hp.IDA;
    const double mr = a_excited ? hp.AMB : hp.AMA;
    // The excited system moves along -sigma z and the survivor along +sigma z, so A keeps going
    // forward and B backward whichever is excited.
    const double sigma = a_excited ? -1 : 1;
    const int from_x = iordab(a_excited ? 1 : 2), from_r = iordab(a_excited ? 2 : 1);
    const QuarkSplit v = quark_split(kh);
    for (;;) {
      // Transverse momenta and the system's mass.
      if (++n > NTRIES) {
        iret = 1;
        return;
      }
      double p1[2], p2[2];
      draw_pt(PTWID, p1);
      const double pt2 = draw_pt(kExchangeWidth, p2);
      // The hadron's two partons carry v.x and 1 - v.x of PCM and the transverse momenta p2 - p1
      // and p1. Their sum is p2 across and PCM along the axis, which is what mx2 subtracts from
      // the squared energy.
      const double q1[3] = {p2[0] - p1[0], p2[1] - p1[1], -sigma * v.x * hp.PCM};
      const double e1 = std::sqrt(sq(q1[0]) + sq(q1[1]) + sq(v.x * hp.PCM));
      const double e2 = std::sqrt(sq(p1[0]) + sq(p1[1]) + sq((1 - v.x) * hp.PCM));
      const double mx2 = sq(e1 + e2) - sq(hp.PCM) - sq(pt2);
      const Lightest k = lightest(v.f1, v.f2);
      // The margin is wider when f1 or f2 is itself a strange quark or antiquark. For a lightest
      // hadron of 0.94 without one, the system needs at least 1.14.
      const double margin = std::abs(v.f1) == 3 || std::abs(v.f2) == 3 ? 0.3 : 0.2;
      // A system that is too light gives up this side and quark split, whereas the tests below
      // keep them and draw only new transverse momenta.
      if (mx2 < sq(amass(k.k0) + margin)) break;
      const double mx = std::sqrt(mx2);
      if (mx + mr >= hp.ECM) continue;
      if (threshold_rejects(mx, kh, k.k1)) continue;
      // The squared momentum of a two-body state with masses mx and mr. The transverse part has to
      // fit into it, and pz is what remains.
      const double pp2 = pair_p2(hp.SCM, mx2, mr * mr);
      if (pp2 - sq(pt2) < 0) continue;
      const double pz = std::sqrt(pp2 - sq(pt2));
      const double ex = std::sqrt(pp2 + mx2);
      const double beta[3] = {p2[0] / ex, p2[1] / ex, -sigma * pz / ex};

      const int nf = hh.NPTCL + 1;
      const bool as_string = mx > amass(k.k1) + DMSTR;
      if (as_string)
        string(v.f1, v.f2, mx);
      else
        clustr(v.f1, v.f2, mx);
      if (IERRHH != 0) break;
      if (!as_string) tifill(nf, hh.NPTCL, mx, v.f1, v.f2);
      orient_and_boost(beta, q1, e1, nf, hh.NPTCL, as_string);
      mark_entries(nf, hh.NPTCL, 6, from_x);
      // Exactly opposite to the system's momentum, beta times ex, so the pair stays at rest
      // without a final rescaling.
      const double pr[3] = {-p2[0], -p2[1], sigma * pz};
      if (!append_survivor(idr, pr, mr, 6, from_r, kFullDifsma)) iret = 1;
      return;
    }
  }
}

void diftri(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DIFTRI");
  HhPair& hp = hhpair;
  HhList& hh = hhlist;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.3) {
    iret = 1;
    return;
  }
  IXCREJ = 0;
  AMQ2A = AMQ2B = 0;
  Restore<double> keep_pcm(hp.PCM), keep_xmin(XMIN, 0.0);
  const double pcm = hp.PCM, wpt = pomeron_width();
  const int n0 = hh.NPTCL;
  int ns = 0;  // sampling counter
  for (;;) {
    iret = 0;
    const bool a_excited = rndmd() > 0.5;
    const int kh = a_excited ? hp.IDA : hp.IDB;
    const double mh = a_excited ? hp.AMA : hp.AMB;
    const double eh = std::sqrt(mh * mh + pcm * pcm);
    const int idr = a_excited ? hp.IDB : hp.IDA;
    const double mr = a_excited ? hp.AMB : hp.AMA;
    const int from_r = iordab(a_excited ? 2 : 1);
    const double sigma = a_excited ? -1 : 1;
    // The smallest sea fraction still gives a mass clearly above the hadron's. At high energy mx2
    // is close to mh^2 + x SCM, so mh = 0.94 at x = xl gives about 0.88 + 1.19 = 2.07, a mass near
    // 1.44.
    const double xl = sq(mh + 0.15) / hp.SCM;
    if (++ns >= NTRIES) {
      iret = 1;
      return;
    }
    double t[2], pp2, mx, mx2, pt;
    for (;;) {
      const double x = sea_fraction(xl);
      pt = draw_pt(wpt, t);
      // The hadron, with energy eh and momentum pcm, absorbs a massless parton of momentum x pcm
      // coming the other way: the energies add and the momenta subtract.
      mx2 = sq(eh + x * pcm) - sq(pcm - x * pcm);
      mx = std::sqrt(mx2);
      pp2 = pair_p2(hp.SCM, mx2, mr * mr);
      if (hp.ECM > mx + mr && pp2 >= pt * pt) break;
      if (++ns >= NTRIES) {
        iret = 1;
        return;
      }
    }
    const double pz = sigma * std::sqrt(pp2 - pt * pt);
    const double ex = std::sqrt(mx2 + pp2);
    const double beta[3] = {-t[0] / ex, -t[1] / ex, -pz / ex};

    const int nf = hh.NPTCL + 1;
    // Only the chains are made again here; the mass and momenta already accepted stay as they are.
    int nc = 0;
    bool made = false;
    while (!made && ++nc < NTRIES) made = two_chain_pass(kh, mx, sigma < 0);
    if (!made) {
      iret = 1;
      return;
    }
    // The chains were made in the system's rest frame. Both transformations must run before the
    // survivor is appended, because their range ends at NPTCL and the survivor's momentum is
    // already in the pair's frame.
    lortr(beta, nf, hh.NPTCL, 1);
    lorco(beta, nf, hh.NPTCL, 1);
    mark_entries(nf, hh.NPTCL, 1, 0);
    const double pr[3] = {t[0], t[1], pz};
    if (!append_survivor(idr, pr, mr, 1, from_r, kFullDiftri)) {
      iret = 1;
      return;
    }
    // The range starts at the system's first hadron and so takes in the survivor as well. On
    // failure both are dropped and a new excited side is drawn.
    if (rescale_to_pair(nf)) return;
    hh.NPTCL = n0;
    ns = nc;
  }
}

void doubdi(int& iret) {
  // An energy exactly at the switch still goes to doubsm, and no random number is used up there
  // for the choice.
  if (hhpair.ECM > EDIFSW) {
    if (rndmd() > 0.5)
      douby(iret);
    else
      doublo(iret);
  } else {
    doubsm(iret);
  }
}

void douby(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DOUBY");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  IXCREJ = 0;
  AMQ2A = AMQ2B = 0;
  DOUFLG = 1;
  DIFFLG = 0;
  iret = 0;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.63 || NTRIES < 2) {
    iret = 1;
    return;
  }
  Restore<double> keep_xmin(XMIN, 0.0);
  const double xla = sq(hp.AMA + 0.3) / hp.SCM, xlb = sq(hp.AMB + 0.3) / hp.SCM;
  const double wpt = pomeron_width(), pcm = hp.PCM;
  const int n0 = hh.NPTCL;
  // A hadron's two sea partons: fractions x1, x2 (their sum x) and the
  // transverse momenta t1 and t - t1.
  struct Sea {
    double x, x1, x2, t[2], t1[2], t2[2];
  };
  auto sea = [wpt](double xl) {
    Sea s;
    s.x = sea_fraction(xl);
    // x1 lies between xl and x, so the first parton keeps the minimum fraction while the second
    // may come close to zero. With xl = 0.01, x = 0.11 and a random number of 0.5, x1 is 0.06 and
    // x2 is 0.05.
    s.x1 = xl + (s.x - xl) * rndmd();
    s.x2 = s.x - s.x1;
    draw_pt(wpt, s.t);
    // The two components are split by separate random numbers, so t1 is in general not parallel to
    // t; t2 takes the rest, which keeps the sum at t.
    s.t1[0] = rndmd() * s.t[0];
    s.t1[1] = rndmd() * s.t[1];
    s.t2[0] = s.t[0] - s.t1[0];
    s.t2[1] = s.t[1] - s.t1[1];
    return s;
  };
  // Invariant mass of massless partons (t, z) and (u, w).
  auto mass = [](const double* t, double z, const double* u, double w) {
    const double e = std::sqrt(sq(t[0]) + sq(t[1]) + z * z) + std::sqrt(sq(u[0]) + sq(u[1]) + w * w);
    // For nearly parallel partons the exact result is close to zero and rounding can make it
    // negative, hence the floor before the root.
    return std::sqrt(std::fmax(0.0, e * e - sq(t[0] + u[0]) - sq(t[1] + u[1]) - sq(z + w)));
  };
  for (int att = 1; att < NTRIES; ++att) {
    // Every attempt starts from the old length, so the rejections below can simply continue
    // without removing a chain already made.
    hh.NPTCL = n0;
    const Sea a = sea(xla), b = sea(xlb);
    // The chains are crossed: A's first parton meets B's second and A's second meets B's first.
    // The same pairing must be kept in the xcorr calls below.
    const double m1 = mass(a.t1, a.x1 * pcm, b.t2, -b.x2 * pcm);
    const double m2 = mass(a.t2, a.x2 * pcm, b.t1, -b.x1 * pcm);
    // The fixed 2.0 leaves room for the two surviving hadrons; two of mass 0.94 need 1.88 of it.
    if (m1 + m2 + 2.0 >= hp.ECM) continue;
    // Each hadron gives a quark and its own antiquark, q1 and -q1 from A, -q2 and q2 from B, so
    // both can survive with their identity unchanged.
    const int q1 = sea_flavour(), q2 = sea_flavour();
    int n, err;
    xcorr(q1, -q2, a.t1[0], a.t1[1], b.t2[0], b.t2[1], a.x1, b.x2, -1.0, n, err);
    if (err != 0) continue;
    xcorr(-q1, q2, a.t2[0], a.t2[1], b.t1[0], b.t1[1], a.x2, b.x1, -1.0, n, err);
    if (err != 0) continue;
    mark_entries(n0 + 1, hh.NPTCL, 11, 0);
    // The survivors keep the fraction 1 - x and recoil against t, so the parton and survivor
    // momenta cancel in total. The energies do not yet add up to ECM, which the rescaling below
    // puts right.
    const double pa[3] = {-a.t[0], -a.t[1], (1 - a.x) * pcm};
    const double pb[3] = {-b.t[0], -b.t[1], -(1 - b.x) * pcm};
    if (!append_survivor(hp.IDA, pa, hp.AMA, 11, iordab(1), kFullDouby) ||
        !append_survivor(hp.IDB, pb, hp.AMB, 11, iordab(2), kFullDouby)) {
      iret = 1;
      return;
    }
    if (rescale_to_pair(n0 + 1)) return;
  }
  hh.NPTCL = n0;
  iret = 1;
}

void doublo(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DOUBLO");
  HhPair& hp = hhpair;
  HhList& hh = hhlist;
  DIFFLG = 1;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.63) {
    iret = 1;
    return;
  }
  IXCREJ = 0;
  AMQ2A = AMQ2B = 0;
  Restore<double> keep_pcm(hp.PCM), keep_xmin(XMIN, 0.0);
  const double pcm = hp.PCM, wpt = pomeron_width();
  const double xla = sq(hp.AMA + 0.3) / hp.SCM, xlb = sq(hp.AMB + 0.3) / hp.SCM;
  const int n0 = hh.NPTCL;
  for (int n = 1; n < NTRIES; ++n) {
    hh.NPTCL = n0;
    iret = 0;
    const double xa = sea_fraction(xla);
    double t[2];
    const double pt = draw_pt(wpt, t);
    const double xb = sea_fraction(xlb);
    // The squared mass e1^2 - pz1^2 equals 4 xa (1 - xb) pcm^2, and the second system has xa and
    // xb exchanged. With xa = 0.01, xb = 0.02 and pcm = 10, e1 is 9.9, pz1 is -9.7 and m1sq is
    // 3.92, a mass near 1.98.
    const double e1 = (xa + 1 - xb) * pcm, pz1 = (xa - (1 - xb)) * pcm;
    const double e2 = (xb + 1 - xa) * pcm, pz2 = ((1 - xa) - xb) * pcm;
    const double m1sq = e1 * e1 - pz1 * pz1, m2sq = e2 * e2 - pz2 * pz2;
    const double m1 = std::sqrt(std::fmax(m1sq, 0.0)), m2 = std::sqrt(std::fmax(m2sq, 0.0));
    const double pp2 = pair_p2(hp.SCM, m1sq, m2sq);
    if (m1 + m2 >= hp.ECM || pp2 < pt * pt) continue;
    const double pz = std::sqrt(pp2 - pt * pt);
    // The velocities are momenta over the parton energy sums; a system
    // that would move at the speed of light fails the pass.
    if (pp2 >= e1 * e1 || pp2 >= e2 * e2) continue;
    const double beta1[3] = {t[0] / e1, t[1] / e1, -pz / e1};
    const double beta2[3] = {-t[0] / e2, -t[1] / e2, pz / e2};

    // One diffracted hadron's system, made at rest and moved with beta.
    auto moving_system = [&hh](int id, double m, bool first, const double* beta) {
      const int nf = hh.NPTCL + 1;
      if (!two_chain_system(id, m, first)) return false;
      lortr(beta, nf, hh.NPTCL, 1);
      lorco(beta, nf, hh.NPTCL, 1);
      return true;
    };
    // B's system is not tried once A's has failed. Either has used up its own passes by then, so
    // the whole diagram gives up instead of drawing new masses.
    if (!moving_system(hp.IDA, m1, true, beta1) || !moving_system(hp.IDB, m2, false, beta2)) {
      hh.NPTCL = n0;
      iret = 1;
      return;
    }
    mark_entries(n0 + 1, hh.NPTCL, 11, 0);
    // No hadron survives here, so the range holds just the two systems; a failed rescaling goes on
    // to the next pass, which clears them.
    if (rescale_to_pair(n0 + 1)) return;
  }
  hh.NPTCL = n0;
  iret = 1;
}

void doubsm(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "DOUBSM");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.46) {
    iret = 1;
    return;
  }
  IXCREJ = 1;
  AMQ2A = AMQ2B = 0;
  Restore<double> keep_xmin(XMIN, 0.0), keep_width(PTWID, 0.3);
  const double pcm = hp.PCM;
  const int n0 = hh.NPTCL;
  int n = 0;
  // Energy of a massless parton (t, z).
  auto en = [](const double* t, double z) { return std::sqrt(sq(t[0]) + sq(t[1]) + z * z); };
  for (;;) {
    // New flavours.
    iret = 0;
    const QuarkSplit a = quark_split(hp.IDA), b = quark_split(hp.IDB);
    const Lightest ka = lightest(a.f1, a.f2), kb = lightest(b.f1, b.f2);
    for (;;) {
      // Resetting the length before the counter test removes hadrons of a rejected try and also
      // leaves the list as it was when the tries run out.
      hh.NPTCL = n0;
      if (++n >= NTRIES) {
        iret = 1;
        return;
      }
      double p0[2], p1[2], p2[2];
      const double pt0 = draw_pt(kExchangeWidth, p0);
      draw_pt(PTWID, p1);
      draw_pt(PTWID, p2);
      // A's partons add up to p0 and B's to -p0, so the two systems recoil against each other
      // across the axis.
      const double a2[2] = {p0[0] - p1[0], p0[1] - p1[1]};
      const double b2[2] = {-p0[0] - p2[0], -p0[1] - p2[1]};
      const double ma2 = sq(en(p1, a.x * pcm) + en(a2, (1 - a.x) * pcm)) - pcm * pcm - pt0 * pt0;
      const double mb2 = sq(en(p2, b.x * pcm) + en(b2, (1 - b.x) * pcm)) - pcm * pcm - pt0 * pt0;
      // Unlike in difsma, a system that is too light keeps its flavours and draws new momenta.
      if (ma2 < sq(amass(ka.k0) + 0.22)) continue;
      const double ma = std::sqrt(ma2);
      if (threshold_rejects(ma, hp.IDA, ka.k1)) continue;
      if (mb2 < sq(amass(kb.k0) + 0.22)) continue;
      const double mb = std::sqrt(mb2);
      if (threshold_rejects(mb, hp.IDB, kb.k1)) continue;
      if (hp.ECM <= ma + mb || pair_p2(hp.SCM, ma2, mb2) < pt0 * pt0) continue;

      int nh, err;
      // Both partons of a hadron move the same way, hence the 1.0 where the chains between
      // opposite partons pass -1.0; B's fractions are negative because it moves along -z.
      xcorr(a.f1, a.f2, p1[0], p1[1], a2[0], a2[1], a.x, 1 - a.x, 1.0, nh, err);
      if (err != 0) continue;
      xcorr(b.f1, b.f2, p2[0], p2[1], b2[0], b2[1], -b.x, -(1 - b.x), 1.0, nh, err);
      if (err != 0) continue;
      // Two hadrons that are A and B again are no diffraction: drawn again.
      if (hh.NPTCL == n0 + 2 && hh.ident(n0 + 1) == hp.IDA && hh.ident(n0 + 2) == hp.IDB) continue;
      // Leaves the inner loop for new flavours; the counter n goes on, so the limit on tries still
      // holds.
      if (!rescale_to_pair(n0 + 1)) break;
      mark_entries(n0 + 1, hh.NPTCL, 11, 0);
      return;
    }
  }
}

}  // namespace kv
