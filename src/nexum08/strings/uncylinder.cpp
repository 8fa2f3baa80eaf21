/*
 * Splits each hadron of the incoming pair into two partons, joins one parton of each into a hadron
 * and turns the other two into a string or cluster. Both entry points run diagram, which repeats
 * one_pass until a pass is done, the list is full or NTRIES passes are spent. A pass reads hhpair
 * and checks flavours, masses and momenta before it fragments anything. The string's products then
 * go into hhlist, are boosted and marked, and the single hadron is appended last with the opposite
 * momentum.
 */
#include "nexum08/strings/uncylinder.h"

#include <cmath>
#include <cstdlib>

#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/hekit.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

double sq(double v) { return v * v; }
// The sign does not matter, so 1200 and -1200 both pass; 0 needs its own test because 0 % 100 is
// also 0.
bool diquark(int c) { return c != 0 && c % 100 == 0; }

// A massless parton: code, transverse momentum and longitudinal momentum.
struct Parton {
  int f;
  double t[2];
  double z;
  double e() const { return std::sqrt(sq(t[0]) + sq(t[1]) + z * z); }
};

// Invariant mass squared of two massless partons. With no transverse momentum and z of 3 and -2 it
// is 5^2 - 1^2 = 24.
double mass2(const Parton& a, const Parton& b) {
  return sq(a.e() + b.e()) - sq(a.t[0] + b.t[0]) - sq(a.t[1] + b.t[1]) - sq(a.z + b.z);
}

// What a pass chose: the hadron and the two ends of the string.
struct Choice {
  int h = 0;
  double mh = 0;
  Parton s1{}, s2{};
};

// The hadron of a light pair (mass within 0.2 of its hadron's), else 0.
bool light(const Parton& a, const Parton& b, Choice& c) {
  // Flavours are tested before idpars is asked for a code. c is written only on success, so a
  // failed trial leaves it clean for the next pairing.
  if (!makes_hadron(a.f, b.f)) return false;
  const int k = idpars(a.f, b.f, 0, 0);
  const double m = amass(k);
  if (mass2(a, b) > sq(m + 0.2)) return false;
  c.h = k;
  c.mh = m;
  return true;
}

constexpr const char* kFull[2] = {
    "(//10X,'...STOP IN UNCYLI..ENERGY TOO LOW SCM=',E11.4/     10X,26H..OR NPTCL TOO HIGH NPTCL=,I5)",
    "(//10X,'...STOP IN REGTRI..ENERGY TOO LOW SCM=',E11.4/     10X,26H..OR NPTCL TOO HIGH NPTCL=,I5)"};

// After rejected, diagram tries another pass; after full it gives up at once.
enum class Pass { done, rejected, full };

// One pass of either diagram (regge: the triple reggeon).
Pass one_pass(bool regge) {
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  const int orig = regge ? 10 : 3;
  int qa, qqa, qb, qqb;
  flavob(hp.IDA, qa, qqa);
  flavob(hp.IDB, qb, qqb);
  // Drawn only for regtri and ahead of the fractions; moving it would change which random numbers
  // the later draws receive.
  const double r = regge ? rndmd() : 0;
  const int iba = ib(hp.IDA), iza = is(hp.IDA), ibb = ib(hp.IDB);
  const double xb = xdist(XMIN, ibb, is(hp.IDB), qb);
  const double xa = xdist(XMIN, iba, iza, iba == 0 && iza != 0 && std::abs(qa) == 3 ? qqa : qa);
  double ta[2], tb[2];
  draw_pt(PTWID, ta);
  draw_pt(PTWID, tb);
  // Fixes the pairing for both diagrams. Crossed joins first parton with first and second with
  // second; otherwise the first parton of one hadron goes with the second of the other.
  const bool crossed = (ibb > 0 && ((qqa > 0 && !diquark(qqa)) || (diquark(qqa) && qqa < 0))) ||
                       (ibb < 0 && qqa < 0 && !diquark(qqa));
  const double pcm = hp.PCM;
  Choice c;
  if (!regge) {
    // The two partons of a hadron share its momentum and have opposite transverse parts, so their
    // sum stays along the axis. With xa 0.3 and PCM 2 they get 0.6 and 1.4; B's run the other way.
    const Parton pa{qa, {ta[0], ta[1]}, xa * pcm}, pqa{qqa, {-ta[0], -ta[1]}, (1 - xa) * pcm};
    const Parton pb{qb, {tb[0], tb[1]}, -xb * pcm}, pqb{qqb, {-tb[0], -tb[1]}, -(1 - xb) * pcm};
    if (!crossed) {
      // The first light pairing wins, so the second is tried only when this one fails.
      if (light(pa, pqb, c)) {
        c.s1 = pqa;
        c.s2 = pb;
      } else if (light(pqa, pb, c)) {
        c.s1 = pa;
        c.s2 = pqb;
      } else {
        return Pass::rejected;
      }
    } else if (light(pa, pb, c)) {
      c.s1 = pqa;
      c.s2 = pqb;
    } else if (diquark(qqa) && diquark(qqb)) {
      return Pass::rejected;
    } else if (light(pqa, pqb, c)) {
      c.s1 = pa;
      c.s2 = pb;
    } else {
      return Pass::rejected;
    }
  } else {
    // The ends and their fractions; the hadron of the other two partons.
    int h1, h2;
    double x1, x2;
    bool first_a, first_b;  // the ends are qA, qB (else QA, QB)
    if (!crossed) {
      if (r >= 0.5) {
        // Here qa and qqb make the hadron, while the string runs from qqa with the full PCM to qb
        // with its fraction xb.
        h1 = qa, h2 = qqb, first_a = false, x1 = 1, first_b = true, x2 = xb;
      } else {
        h1 = qqa, h2 = qb, first_a = true, x1 = xa, first_b = false, x2 = 1;
      }
    } else if (!diquark(qqa)) {
      if (r >= 0.5) {
        h1 = qa, h2 = qb, first_a = false, x1 = 1 - xa, first_b = false, x2 = 1;
      } else {
        h1 = qqa, h2 = qqb, first_a = true, x1 = 1, first_b = true, x2 = xb;
      }
    } else {
      h1 = qa, h2 = qb, first_a = false, first_b = false;
      // The hadron is qa with qb in either case, so r is not consulted; a further draw picks which
      // end takes the full momentum.
      if (rndmd() > 0.5) {
        x1 = 1 - xa, x2 = 1;
      } else {
        x1 = 1, x2 = 1 - xb;
      }
    }
    if (!makes_hadron(h1, h2)) return Pass::rejected;
    c.h = idpars(h1, h2, 0, 0);
    c.mh = amass(c.h);
    // The first parton of a hadron carries the drawn transverse momentum, the second its negative,
    // as in the other diagram.
    const double sa = first_a ? 1 : -1, sb = first_b ? 1 : -1;
    c.s1 = {first_a ? qa : qqa, {sa * ta[0], sa * ta[1]}, x1 * pcm};
    c.s2 = {first_b ? qb : qqb, {sb * tb[0], sb * tb[1]}, -x2 * pcm};
  }

  // The string's least mass and its string-or-cluster limit. Ends of a
  // meson pair whose flavours do not pair up are no string.
  const int e1 = c.s1.f, e2 = c.s2.f;
  if (!makes_string(e1, e2)) return Pass::rejected;
  double w, lim = 0;
  const bool dqdq = diquark(e1) && diquark(e2);
  if (dqdq) {
    // Two diquark ends need a light pair between them to make two hadrons. f is 1 or 2, and fp
    // takes the sign of e1 while e2 gets the opposite flavour.
    const int f = 1 + static_cast<int>(2 * rndmd_below1());
    const int fp = e1 > 0 ? f : -f;
    const int ka = idpars(e1, fp, 0, 0), ka1 = idpars(e1, fp, 0, 0);
    const int kb = idpars(e2, -fp, 0, 0), kb1 = idpars(e2, -fp, 0, 0);
    w = amass(ka) + amass(kb) + DMSTR;
    lim = amass(ka1) + amass(kb1) + DMSTR;
  } else {
    const double margin = std::abs(e1) == 3 || std::abs(e2) == 3 ? 0.3 : 0.2;
    w = amass(idpars(e1, e2, 1, 2)) + margin;
  }
  const double ms2 = mass2(c.s1, c.s2);
  if (ms2 <= w * w) return Pass::rejected;
  const double ms = std::sqrt(ms2);
  // The hadron and the string must fit into ECM together before pair_p2 works out their common
  // momentum.
  if (c.mh + ms >= hp.ECM) return Pass::rejected;
  const double t[2] = {c.s1.t[0] + c.s2.t[0], c.s1.t[1] + c.s2.t[1]};
  const double pp2 = pair_p2(hp.SCM, ms2, c.mh * c.mh);
  // The drawn z components now give only the direction; the size follows from energy conservation.
  // With pp2 1 and a transverse momentum of 0.6, pz is 0.8 or -0.8.
  const double pz2 = pp2 - sq(t[0]) - sq(t[1]);
  if (pz2 < 0) return Pass::rejected;
  const double pz = std::copysign(std::sqrt(pz2), c.s1.z + c.s2.z);
  const double es = std::sqrt(ms2 + pp2);
  const double beta[3] = {t[0] / es, t[1] / es, pz / es};
  if (!dqdq) lim = amass(idpars(e1, e2, 1, 1)) + DMSTR;
  // Taken before fragmentation, so that nf to NPTCL covers just the string's products.
  const int nf = hh.NPTCL + 1;
  const bool as_string = ms > lim;
  if (as_string)
    string(e1, e2, ms);
  else
    clustr(e1, e2, ms);
  if (IERRHH != 0) return Pass::rejected;
  if (!as_string) tifill(nf, hh.NPTCL, ms, e1, e2);
  const double p1[3] = {c.s1.t[0], c.s1.t[1], c.s1.z};
  orient_and_boost(beta, p1, c.s1.e(), nf, hh.NPTCL, as_string);
  // Must run before append_hadron, while NPTCL still ends at the string's products; the hadron
  // gets its origin through the call.
  for (int i = nf; i <= hh.NPTCL; ++i) {
    hh.iorig(i) = orig;
    iordp(i) = 0;
  }
  const double ph[3] = {-t[0], -t[1], -pz};
  if (append_hadron(c.h, ph, c.mh, orig, 0) == 0) {
    list_full_line(kFull[regge ? 1 : 0]);
    return Pass::full;
  }
  return Pass::done;
}

void diagram(bool regge, int& iret) {
  const HhPair& hp = hhpair;
  iret = 1;
  // iret is already 1 here, so too little energy or no allowed passes counts as failure.
  if (hp.ECM <= hp.AMA + hp.AMB + 0.3 || NTRIES < 1) return;
  for (int pass = 1; pass <= NTRIES; ++pass) {
    const Pass p = one_pass(regge);
    if (p == Pass::full) return;
    if (p == Pass::done) {
      iret = 0;
      return;
    }
  }
}

}  // namespace

void uncyli(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "UNCYLI");
  diagram(false, iret);
}

void regtri(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "REGTRI");
  diagram(true, iret);
}

}  // namespace kv
