/*
 * Turns the annihilation of the pair in hhpair into hadrons appended to hhlist. annih splits the
 * cross section with annih_parts, draws one of the parts and hands over to planar, twoshe, threes
 * or chains. twoshe and threes draw flavours, momentum fractions and transverse momenta, make one
 * string per sheet with chain, and let close_sheets rescale the result to the pair's total. The
 * parton masses go through the shared AMQ2A and AMQ2B, which are set before the strings that use
 * them. A pass that fails drops its hadrons and starts again with new draws.
 */
#include "nexum08/strings/annihilation.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/cylinders.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/hekit.h"
#include "nexum08/strings/parcro.h"
#include "nexum08/strings/partons.h"
#include "nexum08/strings/rzero.h"
#include "nexum08/strings/twobody.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

double sq(double v) { return v * v; }

struct Flavours {
  int f[3];
};
Flavours flavours(int id) {
  Flavours v;
  int js, idx;
  flavor(id, v.f[0], v.f[1], v.f[2], js, idx);
  return v;
}

// The pair's new entries: origin orig, no input particle, rescaled to the
// pair's four-momentum; false (and removed) when the rescaling failed.
bool close_sheets(int n0, int orig) {
  HhList& hh = hhlist;
  for (int i = n0 + 1; i <= hh.NPTCL; ++i) {
    hh.iorig(i) = orig;
    iordp(i) = 0;
  }
  // The target is the pair at rest in its c.m. frame: no momentum, and ECM as both energy and
  // mass.
  const double psum[5] = {0, 0, 0, hhpair.ECM, hhpair.ECM};
  int ifail;
  rescal(n0 + 1, hh.NPTCL, psum, ifail);
  if (ifail == 0) return true;
  hh.NPTCL = n0;
  return false;
}

// Makes the string between parton a of hadron A and parton b of hadron B; ta and tb are their
// transverse momenta, xa and xb their fractions. On false the caller has to give up the whole
// pass, since one string alone does not conserve the pair's flavours.
bool chain(int a, int b, const double* ta, const double* tb, double xa, double xb) {
  int n, err;
  xcorr(a, b, ta[0], ta[1], tb[0], tb[1], xa, xb, -1.0, n, err);
  return err == 0;
}

// Hadron id's three partons: the first drawn, the other two in index order,
// swapped by a draw (at 1/2 included when swap_at_half).
struct Three {
  int f[3];
  // Index i means the same parton in f, x and t, while m2 is shared by all three.
  double x[3], t[3][2], m2;
};
void three_order(int id, bool swap_at_half, Three& p) {
  const Flavours v = flavours(id);
  // The draw has to stay below 1, or k would be 3 and point past the flavours. A draw of 0.7 gives
  // k = 2, so the other two are 0 and 1.
  const int k = static_cast<int>(3 * rndmd_below1());
  int o1 = (k + 1) % 3, o2 = (k + 2) % 3;
  if (o1 > o2) std::swap(o1, o2);
  const double r = rndmd();
  if (swap_at_half ? r <= 0.5 : r < 0.5) std::swap(o1, o2);
  p.f[0] = v.f[k];
  p.f[1] = v.f[o1];
  p.f[2] = v.f[o2];
}
// Their fractions from x3dist with the common squared transverse mass m2 of
// the partons of a hadron of the given mass (fractions drawn again while no
// root is found; false when the draws run out), and transverse momenta
// adding up to zero.
bool three_momenta(double mass, Three& p) {
  Xi2Rec& in = xi2;
  const int limit = pass_limit();
  for (int n = 1;; ++n) {
    x3dist(p.x[0], p.x[1], p.x[2], p.f[0], p.f[1], p.f[2]);
    // The root search gets its parameters through the shared record xi2, which is therefore
    // refilled for each new set of fractions before rzero looks for m2 between 0 and 15.
    in.W0 = mass * mass;
    in.n = 3;
    for (int i = 0; i < 3; ++i) in.xi2(i + 1) = p.x[i] * p.x[i];
    double acc;
    rzero(0.0, 15.0, p.m2, acc, 0.001, 200, fmq2);
    if (acc >= 0) break;
    if (n >= limit) return false;
  }
  draw_pt(PTWID, p.t[0]);
  draw_pt(PTWID, p.t[1]);
  p.t[2][0] = -(p.t[0][0] + p.t[1][0]);
  p.t[2][1] = -(p.t[0][1] + p.t[1][1]);
  return true;
}

}  // namespace

// Compares flavours by magnitude, so that a quark matches its antiquark. A common flavour opens
// the two-sheet part and a common flavour pair the one-sheet part as well; with neither, all of
// sigan goes to three sheets.
void annih_parts(const double& sigan, double& sig1, double& sig2, double& sig3) {
  const HhPair& hp = hhpair;
  Flavours a = flavours(hp.IDA), b = flavours(hp.IDB);
  for (int i = 0; i < 3; ++i) {
    a.f[i] = std::abs(a.f[i]);
    b.f[i] = std::abs(b.f[i]);
  }
  bool common = false;
  for (int i : a.f)
    for (int j : b.f) common = common || i == j;
  sig1 = sig2 = 0;
  if (common) {
    // Codes the three flavour pairs like diquarks. An antiproton (magnitudes 1, 1, 2) gives 1100,
    // 1200, 1200 and a neutron (1, 2, 2) gives 1200, 2200, 1200, so they match on 1200.
    auto pairs = [](const Flavours& v, int* c) {
      c[0] = 1000 * v.f[0] + 100 * v.f[1];
      c[1] = 1000 * v.f[1] + 100 * v.f[2];
      c[2] = 1000 * v.f[0] + 100 * v.f[2];
    };
    int ca[3], cb[3];
    pairs(a, ca);
    pairs(b, cb);
    bool match = false;
    for (int i : ca)
      for (int j : cb) match = match || i == j;
    const bool low = hp.ECM < ecmsw;
    const Arr<"CROSD", double, 5>& cd = crosd.CROSD;
    if (match) {
      // The one-sheet part falls faster with energy: where the power laws apply, SCM = 100 gives
      // 0.3 mb here and 1 mb for two sheets.
      sig1 = low ? cd(4) : 300 * std::pow(hp.SCM, -1.5);
      sig2 = low ? cd(5) : 100 / hp.SCM;
    } else {
      sig2 = low ? cd(5) : 100 / hp.SCM;
    }
  }
  sig3 = sigan - sig1 - sig2;
}

void annih(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "ANNIH");
  iret = 0;
  const int calls = ++annih_calls;
  ANNFLG = 1;
  double s1, s2, s3;
  annih_parts(SIGAN, s1, s2, s3);
  if (calls == 1 && lprnt != 0)
    qgsprint(fmt("(//10X,' ANNIHILATION CROSS SECTION CONSISTS OF'/              10X,' ONE SHEET "
                 "DIAGRAMM WITH CR.SEC.=',E13.3,' MB'/              10X,' TWO SHEET DIAGRAMM WITH "
                 "CR.SEC.=',E13.3,' MB'/              9X,'THREE SHEET DIAGRAMM WITH CR.SEC.=',E13.3,"
                 "' MB'//)",
                 {s1, s2, s3}));
  // One draw is held against the running sum of the parts. With s1 = 2, s2 = 8 and SIGAN = 40,
  // draws up to 0.05 give one sheet, up to 0.25 two sheets, and the rest three.
  const double r = rndmd();
  if (r <= s1 / SIGAN) {
    planar(iret);
  } else if (r <= (s1 + s2) / SIGAN) {
    twoshe(iret);
  } else if (MULTCH != 0) {
    const double r2 = rndmd();
    // poagen is read as a cumulative distribution: the first i whose value exceeds r2 is the
    // number of cylinders. If none does, k stays at NPOMX; if NPOMX is not positive, k is -1 and
    // no column of nac is filled.
    int k = NPOMX > 0 ? NPOMX : -1;
    for (int i = 1; i <= NPOMX; ++i)
      if (poagen(i) > r2) {
        k = i;
        break;
      }
    ChainRecs& c = chainrecs;
    c.NCYL = k;
    for (int i = 1; i <= k; ++i) {
      const int w[8] = {1, hhpair.IDA, 0, 0, 1, hhpair.IDB, 0, 0};
      for (int j = 1; j <= 8; ++j) c.nac(j, i) = w[j - 1];
    }
    chains(iret);
  } else {
    threes(iret);
  }
}

void twoshe(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "TWOSHE");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  IXCREJ = 0;
  const int n0 = hh.NPTCL;
  const int limit = pass_limit();
  for (int pass = 1; pass <= limit; ++pass) {
    iret = 0;
    // A failed pass may have left the hadrons of its first string behind, so each pass goes back
    // to the length found on entry.
    hh.NPTCL = n0;
    const Flavours a = flavours(hp.IDA), b = flavours(hp.IDB);
    // A flavour of A whose magnitude is a flavour of B annihilates with it.
    auto in_b = [&b](int f) {
      for (int j = 0; j < 3; ++j)
        if (b.f[j] == f) return j;
      return -1;
    };
    bool any = false;
    // Without a flavour that can annihilate no further pass could succeed, so the loop ends at
    // once and iret becomes 1.
    for (int f : a.f) any = any || (f != 0 && in_b(std::abs(f)) >= 0);
    if (!any) break;
    int k, jb, draws = 0;
    do {
      k = static_cast<int>(3 * rndmd_below1());
      jb = in_b(std::abs(a.f[k]));
    } while (jb < 0 && ++draws < limit);
    if (jb < 0) break;
    const int ff = std::abs(a.f[k]);
    // ia is the first slot with this flavour, which need not be the drawn k. Equal flavours are
    // interchangeable, so the two left over are the same.
    int ia = 0;
    while (std::abs(a.f[ia]) != ff) ++ia;
    // Returns the two flavours left after slot drop is taken out, in random order, so that either
    // one may join either string. Dropping slot 1 leaves slots 0 and 2.
    auto others = [](const Flavours& v, int drop, int& x, int& y) {
      x = v.f[drop == 0 ? 1 : 0];
      y = v.f[drop == 2 ? 1 : 2];
      if (rndmd() < 0.5) std::swap(x, y);
    };
    int b1, b2, a1, a2;
    others(b, jb, b1, b2);
    others(a, ia, a1, a2);
    double xb1, xb2, xa1, xa2;
    x2dist(xb1, xb2, b1, b2);
    x2dist(xa1, xa2, a1, a2);
    double p1[2], p2[2];
    const double t1 = draw_pt(PTWID, p1), t2 = draw_pt(PTWID, p2);
    const double ma = hp.AMA, mb = hp.AMB, pcm = hp.PCM;
    // p2 belongs to A and p1 to B, hence t2 here and t1 below. With xa1 = xa2 = 0.5 the first term
    // is ma * ma / 4 whatever pcm is; at large pcm it tends to xa1 * xa2 * ma * ma.
    AMQ2A = ma * ma * (4 * xa1 * xa2 * pcm * pcm + ma * ma) / (4 * (ma * ma + pcm * pcm)) - t2 * t2;
    AMQ2B = mb * mb * (4 * xb1 * xb2 * pcm * pcm + mb * mb) / (4 * (mb * mb + pcm * pcm)) - t1 * t1;
    // The second parton of each hadron takes the opposite transverse momentum, so that the hadron
    // as a whole has none.
    const double m1[2] = {-p1[0], -p1[1]}, m2[2] = {-p2[0], -p2[1]};
    if (!chain(a1, b1, p2, p1, xa1, xb1)) continue;
    if (!chain(a2, b2, m2, m1, xa2, xb2)) continue;
    if (close_sheets(n0, 25)) return;
  }
  hh.NPTCL = n0;
  iret = 1;
}

void threes(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "THREES");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  IXCREJ = 0;
  const int n0 = hh.NPTCL;
  // Set ahead of the test so that the early return for a meson reports failure.
  iret = 1;
  if (ib(hp.IDA) == 0 || ib(hp.IDB) == 0) return;
  const int limit = pass_limit();
  for (int pass = 1; pass <= limit; ++pass) {
    iret = 0;
    hh.NPTCL = n0;
    Three a, b;
    three_order(hp.IDA, true, a);
    three_order(hp.IDB, false, b);
    // three_momenta has already used its own full allowance of draws when it fails, so this ends
    // the diagram instead of starting another pass.
    if (!three_momenta(hp.AMA, a) || !three_momenta(hp.AMB, b)) break;
    bool made = true;
    for (int i = 0; i < 3 && made; ++i) {
      // Takes each parton's own transverse momentum off the common m2: with m2 = 0.3 and t = (0.3,
      // 0.4) this leaves 0.05. It differs from sheet to sheet and so is set again before each
      // chain.
      AMQ2A = a.m2 - sq(a.t[i][0]) - sq(a.t[i][1]);
      AMQ2B = b.m2 - sq(b.t[i][0]) - sq(b.t[i][1]);
      made = chain(a.f[i], b.f[i], a.t[i], b.t[i], a.x[i], b.x[i]);
    }
    if (made && close_sheets(n0, 35)) return;
  }
  hh.NPTCL = n0;
  iret = 1;
}

}  // namespace kv
