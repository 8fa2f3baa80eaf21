#include "nexum08/strings/cylinders.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/array.h"
#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/annihilation.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/diffraction.h"
#include "nexum08/strings/fragment.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/hechoice.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/partons.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

constexpr int kListMax = 499;
constexpr int kSeaMax = 12;  // sea pairs a parton record holds per side

bool positive_diquark(int c) { return c > 0 && c % 100 == 0; }
bool antiquark(int c) { return c < 0 && c % 100 != 0; }
bool positive_quark(int c) { return c > 0 && c % 100 != 0; }

// The mass square that makes the energies of two partons of a hadron of mass
// m, fractions x and 1 - x of the momentum p and transverse momenta of size
// t, add up to the hadron's energy.
double pair_mass2(double m, double x, double p, double t) {
  const double m2 = m * m, p2 = p * p;
  return m2 * (4 * x * (1 - x) * p2 + m2) / (4 * (m2 + p2)) - t * t;
}

// A transverse momentum of width PTWID: the azimuth, then the size.
void transverse(double* t, double& size) {
  const double phi = 2 * qgcons.PI * rndmd();
  gauspt(size, PTWID);
  t[0] = size * std::cos(phi);
  t[1] = size * std::sin(phi);
}

// One parton at the end of a chain.
struct Parton {
  int ifl;
  double px, py, x, amq2;
};

// The chain between a of A and b of B; its hadron count is added to made.
// False when it gave none.
bool chain(const Parton& a, const Parton& b, int& made) {
  AMQ2A = a.amq2;
  AMQ2B = b.amq2;
  int n, err;
  xcorr(a.ifl, b.ifl, a.px, a.py, b.px, b.py, a.x, b.x, -1.0, n, err);
  if (err != 0) return false;
  made += n;
  return true;
}

// Sea flavours and the order of the sea pairs of each side.
Arr<"iflas", int, kSeaMax> iflas;
Arr<"iflbs", int, kSeaMax> iflbs;
Arr<"jsa0", int, kSeaMax> jsa0;
Arr<"jsb0", int, kSeaMax> jsb0;
// Per chain record: the repeat number of A and of B in it (0 when the
// hadron is new there).
Arr<"repa", int, 100> repa;
Arr<"repb", int, 100> repb;

// The valence flavours of a hadron new in a chain record.
void new_side(QSide& q, int code, bool side_a) {
  int first, last;
  flavob(code, first, last);
  int middle = 0;
  if (side_a && ib(code) == 0 && std::abs(first) == 3) std::swap(first, last);
  if (ANNFLG != 0 && last != 0 && last % 100 == 0) {
    int f3, js, idx;
    flavor(last, middle, last, f3, js, idx);
    if (rndmd() < 0.5) std::swap(middle, last);
  }
  q.iflval(1) = first;
  q.iflval(2) = middle;
  q.iflval(3) = last;
}

// A hadron's part in the chain records: the participation number, code and
// flag of the last record in which it was new, and its repeats since.
struct Side {
  int last, repeats, code, flag;
};
// Record k for the hadron whose words begin at w0 (1 for A, 5 for B): a
// repeat adds a pomeron and a sea pair, a new hadron gets its flavours.
template <class Rep>
void take_part(Side& s, QSide& q, Rep& rep, int k, int w0, bool side_a) {
  const ChainRecs& cr = chainrecs;
  if (k > 1 && cr.nac(w0, k) == s.last) {
    ++q.NPOM;
    rep(k) = ++s.repeats;
    return;
  }
  rep(k) = 0;
  s.last = cr.nac(w0, k);
  s.code = cr.nac(w0 + 1, k);
  s.flag = cr.nac(w0 + 2, k);
  new_side(q, s.code, side_a);
}

// The valence partons of a side as they enter the chains: first, middle
// (annihilation mode) and last; a side in participation mode gives a sea
// pair of flavour sea instead.
void valence(const QSide& q, bool part, int sea, Parton* v) {
  for (int k = 1; k <= 3; ++k) v[k - 1] = {q.iflval(k), q.ptval(1, k), q.ptval(2, k), q.xval(k), q.amqval(k)};
  if (part) {
    v[0].ifl = sea;
    v[2] = {-sea, q.ptval(1, 2), q.ptval(2, 2), q.xval(2), q.amqval(2)};
  } else if (ANNFLG == 0) {
    v[2].x = 1 - q.xval(3);
  }
}

// One try of chains; false when a chain or the rescaling failed, or the
// list is full.
enum class Try { done, failed, refused };

Try chains_try(int orig) {
  HhList& hh = hhlist;
  const HhPair& hp = hhpair;
  const ChainRecs& cr = chainrecs;
  const int ncyl = cr.NCYL;
  QSide& qa = qsidea;
  QSide& qb = qsideb;
  hh.NPTCL = 0;

  // Which hadron takes part in which pomeron.
  qa.NPOM = qb.NPOM = 1;
  jsa0.fill(0);
  jsb0.fill(0);
  Side sa{0, 0, hp.IDA, 0}, sb{0, 0, hp.IDB, 0};
  for (int k = 1; k <= ncyl; ++k) {
    take_part(sa, qa, repa, k, 1, true);
    take_part(sb, qb, repb, k, 5, false);
  }
  if (sa.repeats > kSeaMax || sb.repeats > kSeaMax) return Try::refused;
  for (int j = 1; j <= sa.repeats; ++j) jsa0(j) = j;
  for (int j = 1; j <= sb.repeats; ++j) jsb0(j) = j;
  const int codea = sa.code, codeb = sb.code;

  // Fractions, transverse momenta and mass squares of all partons.
  const double xmin = 0.015 / hp.ECM;
  if (xquark(0, xmin, XMAXQ, ALFQ, BETQ, ib(codea)) != 0) return Try::refused;
  if (xquark(1, xmin, XMAXQ, ALFQ, BETQ, ib(codeb)) != 0) return Try::refused;
  if (ptquar(0) != 0 || ptquar(1) != 0) return Try::refused;

  // Sea chains of the pomerons both hadrons repeat in.
  for (int k = 1; k <= ncyl; ++k) {
    if (repa(k) == 0 || repb(k) == 0) continue;
    const int fa = sea_flavour(), fb = sea_flavour();
    DOUFLG = 1;
    DIFFLG = 0;
    const int i = jsa0(repa(k)), j = jsb0(repb(k));
    iflas(i) = fa;
    iflbs(j) = fb;
    const int first = hh.NPTCL + 1;
    int made = 0;
    if (!chain({fa, qa.ptsea1(1, i), qa.ptsea1(2, i), qa.xsea1(i), qa.amqsea1(i)},
               {-fb, qb.ptsea2(1, j), qb.ptsea2(2, j), qb.xsea2(j), qb.amqsea2(j)}, made))
      return Try::failed;
    if (!chain({-fa, qa.ptsea2(1, i), qa.ptsea2(2, i), qa.xsea2(i), qa.amqsea2(i)},
               {fb, qb.ptsea1(1, j), qb.ptsea1(2, j), qb.xsea1(j), qb.amqsea1(j)}, made))
      return Try::failed;
    for (int n = first; n <= hh.NPTCL; ++n) {
      hh.iorig(n) = orig;
      iordp(n) = 0;
    }
  }

  // Valence chains of the first record, where both hadrons are new.
  DOUFLG = 0;
  const bool parta = qa.NPOM == 1 && sa.flag == 1, partb = qb.NPOM == 1 && sb.flag == 1;
  const int seaa = parta ? sea_flavour() : 0, seab = partb ? sea_flavour() : 0;
  Parton va[3], vb[3];
  valence(qa, parta, seaa, va);
  valence(qb, partb, seab, vb);
  const int first = hh.NPTCL + 1;
  int made = 0;
  if (ANNFLG != 0) {
    for (int k = 0; k < 3; ++k)
      if (!chain(va[k], vb[k], made)) return Try::failed;
  } else if ((va[0].ifl < 0) != (vb[0].ifl < 0)) {
    if (!chain(va[0], vb[0], made) || !chain(va[2], vb[2], made)) return Try::failed;
  } else {
    if (!chain(va[0], vb[2], made) || !chain(va[2], vb[0], made)) return Try::failed;
  }
  for (int n = first; n <= hh.NPTCL; ++n) hh.iorig(n) = orig;

  // The remnant of a side that gave only a sea pair, whole.
  for (int s = 0; s < 2; ++s) {
    if (s == 0 ? !parta : !partb) continue;
    if (hh.NPTCL >= kListMax) {
      qgsprint(fmt("(//10X,'...STOP IN CHAINS..ENERGY TOO LOW SCM=',E11.4/      10X,26H..OR NPTCL TOO "
                   "HIGH NPTCL=,I5)",
                   {hp.SCM, hh.NPTCL}));
      return Try::refused;
    }
    const QSide& q = s == 0 ? qa : qb;
    const int code = s == 0 ? codea : codeb;
    const int n = ++hh.NPTCL;
    const double m = amass(code);
    hh.ident(n) = code;
    hh.pptcl(1, n) = q.ptval(1, 3);
    hh.pptcl(2, n) = q.ptval(2, 3);
    hh.pptcl(3, n) = (s == 0 ? 1 : -1) * (1 - q.xval(3)) * hp.PCM;
    hh.pptcl(4, n) = std::sqrt(sp(&hh.pptcl(1, n), &hh.pptcl(1, n)) + m * m);
    hh.pptcl(5, n) = m;
    for (int c = 6; c <= 9; ++c) hh.pptcl(c, n) = 0;
    hh.idcay(n) = 0;
    hh.iorig(n) = 10 * cr.NCYL + 7;
    plider(n) = 0;
  }

  for (int n = 1; n <= hh.NPTCL; ++n) iordp(n) = 0;
  const double psum[5] = {0, 0, 0, hp.ECM, hp.ECM};
  int ifail;
  rescal(1, hh.NPTCL, psum, ifail);
  return ifail == 0 ? Try::done : Try::failed;
}

}  // namespace

int sea_flavour() { return static_cast<int>(rndmd_below1() / PUDHE) + 1; }

void cylin(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "CYLIN");
  const HhPair& hp = hhpair;
  HhList& hh = hhlist;
  IXCREJ = 1;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.3 || NTRIES <= 1) {
    iret = 1;
    return;
  }
  iret = 0;
  const int f = hh.NPTCL;
  const double psum[5] = {0, 0, 0, hp.ECM, hp.ECM};
  for (int t = 1; t < NTRIES; ++t) {
    hh.NPTCL = f;
    AMQ2A = AMQ2B = 0;
    int a1, a2, b1, b2;
    flavob(hp.IDA, a1, a2);
    flavob(hp.IDB, b1, b2);
    const int iba = ib(hp.IDA), ibb = ib(hp.IDB);
    const double xa = xdist(XMIN, iba, is(hp.IDA), a1);
    const double xb = xdist(XMIN, ibb, is(hp.IDB), b1);
    if (iba == 0 && ibb == 0) IXCREJ = 0;
    double ta[2], tb[2], sa, sb;
    transverse(ta, sa);
    AMQ2A = pair_mass2(hp.AMA, xa, hp.PCM, sa);
    transverse(tb, sb);
    AMQ2B = pair_mass2(hp.AMB, xb, hp.PCM, sb);

    // Colour-neutral chains: the crossed pairing joins a1 with b2.
    const bool crossed = (ibb > 0 && (positive_diquark(a2) || antiquark(a2))) ||
                         (ibb == 0 && iba == 0 && a1 * b1 > 0) ||
                         (ibb < 0 && (iba < 0 || positive_quark(a2)));
    int n1, n2, e1, e2;
    if (!crossed) {
      xcorr(a1, b1, ta[0], ta[1], tb[0], tb[1], xa, xb, -1.0, n1, e1);
      if (e1 != 0) continue;
      xcorr(a2, b2, -ta[0], -ta[1], -tb[0], -tb[1], 1 - xa, 1 - xb, -1.0, n2, e2);
    } else {
      xcorr(a1, b2, ta[0], ta[1], -tb[0], -tb[1], xa, 1 - xb, -1.0, n1, e1);
      if (e1 != 0) continue;
      xcorr(a2, b1, -ta[0], -ta[1], tb[0], tb[1], 1 - xa, xb, -1.0, n2, e2);
    }
    if (e2 != 0) continue;
    for (int i = f + 1; i <= hh.NPTCL; ++i) {
      hh.iorig(i) = 7;
      iordp(i) = 0;
    }
    int ifail;
    rescal(f + 1, hh.NPTCL, psum, ifail);
    if (ifail == 0) return;
  }
  hh.NPTCL = f;
  iret = 1;
}

void chains(int& iret) {
  static bool busy = false;
  NoReentry guard(busy, "CHAINS");
  const HhPair& hp = hhpair;
  iret = 0;
  if (hp.ECM <= hp.AMA + hp.AMB + 0.9) {
    iret = 1;
    return;
  }
  IXCREJ = 0;
  hhlist.NPTCL = 0;
  DOUFLG = 0;
  const int ncyl = chainrecs.NCYL;
  if (NTRIES < 1 || ncyl < 1 || ncyl > 100) {
    iret = 1;
    return;
  }
  const int orig = 10 * ncyl + (ANNFLG != 0 ? 25 : 7);
  for (int t = 1; t <= NTRIES; ++t) {
    const Try r = chains_try(orig);
    if (r == Try::done) return;
    hhlist.NPTCL = 0;
    DOUFLG = 0;
    if (r == Try::refused) break;
  }
  iret = 1;
}

}  // namespace kv
