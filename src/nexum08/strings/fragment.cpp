#include "nexum08/strings/fragment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/array.h"
#include "common/fio.h"
#include "common/reentry.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/masses.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/quarkpairs.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

constexpr int kListMax = 499;  // entries of the particle list
constexpr int kSideMax = 200;  // hadrons of one string end

// The hadrons made at one end of a string, in production order: code and
// px, py, pz, E, mass.
template <Name Ids, Name Moms>
struct SideList {
  Arr<Ids, int, kSideMax> id;
  Arr<Moms, double, 5, kSideMax> p;
  int n = 0;
};
SideList<"identr", "pidentr"> side1;
SideList<"identl", "pidentl"> side2;

// Set when string or clustr found the particle list (or a side list) full:
// the caller's further tries would meet the same list.
bool list_full = false;

bool diquark(int code) { return code != 0 && code % 100 == 0; }
int sgn(int v) { return v < 0 ? -1 : 1; }
double sq(double v) { return v * v; }

// A new flavour: u and d with probability pud each, s for the rest.
int new_flavour(double pud, double ps) {
  int f = 1 + static_cast<int>(rndmd_below1() / pud);
  if (f == 3) f = 3 + static_cast<int>(rndmd_below1() / ps);
  return f;
}
// The diquark of two new flavours, smaller flavour first.
int new_diquark(double pud, double ps) {
  const int f1 = new_flavour(pud, ps), f2 = new_flavour(pud, ps);
  return 1000 * std::min(f1, f2) + 100 * std::max(f1, f2);
}
// The same for string, counted.
void count_flavour(int f) {
  if (f >= 1 && f <= 3) ++strcounts.flavours[f - 1];
}
int string_flavour() {
  const int f = new_flavour(PUDSTR, PSSTR);
  count_flavour(f);
  return f;
}
int string_diquark() {
  const int dq = new_diquark(PUDSTR, PSSTR);
  count_flavour(dq / 1000);
  count_flavour(dq / 100 % 10);
  ++strcounts.diquark_pairs;
  return dq;
}

// Mass of the hadron of a and b in its ground state (spin request 2) or
// excited state (1).
double mpair(int a, int b, int request) { return amass(idpars(a, b, 1, request)); }

bool either_is(const int* ifl, int a, int b = -1) {
  for (int k = 0; k < 2; ++k) {
    const int f = std::abs(ifl[k]);
    if (f == a || f == b) return true;
  }
  return false;
}

// The squared mass below which the string of ends ifl is too light: one
// hadron of the two ends plus margin, or for two diquark ends the baryon and
// antibaryon made with the quark q plus dqmargin.
double end_threshold(const int* ifl, int request, double margin, int q, double dqmargin) {
  if (!diquark(ifl[0]) || !diquark(ifl[1])) return sq(mpair(ifl[0], ifl[1], request) + margin);
  return sq(mpair(ifl[0], q, request) + mpair(ifl[1], -q, request) + dqmargin);
}
// The quark of the two-diquark threshold: u or d, signed as end 1.
int threshold_quark(const int* ifl) {
  const int q = rndmd() > 0.5 ? 2 : 1;
  return ifl[0] < 0 ? -q : q;
}

// Leading weights of the end hadrons i1 (end flavour ifl1) and i2 (ifl2):
// 0.667 for a baryon (0.333 at a quark end), 0.5 for a meson; none with
// DOUFLG; with DIFFLG only one end keeps its weight.
void mark_ends(int i1, int i2, int ifl1, int ifl2) {
  plider(i1) = plider(i2) = 0;
  if (DOUFLG != 0) return;
  const HhList& hh = hhlist;
  const bool b1 = ib(hh.ident(i1)) != 0, b2 = ib(hh.ident(i2)) != 0;
  auto weight = [](bool baryon, int ifl) {
    double w = baryon ? 0.667 : 0.5;
    if (w > 0.6 && !diquark(ifl)) w = 0.333;
    return w;
  };
  plider(i1) = weight(b1, ifl1);
  plider(i2) = weight(b2, ifl2);
  if (DIFFLG == 0) return;
  if (!b1 && !b2) {
    if (rndmd() > 0.5)
      plider(i1) = 0;
    else
      plider(i2) = 0;
  } else if (b1 != b2) {
    plider(b1 ? i2 : i1) = 0;
  }
}

void set_point(int i, double z, double t) {
  HhList& hh = hhlist;
  hh.pptcl(6, i) = 0;
  hh.pptcl(7, i) = 0;
  hh.pptcl(8, i) = z;
  hh.pptcl(9, i) = t;
}

// Production points of the n hadrons from entry f + 1 of a string of mass w.
void string_points(int f, int n, double w) {
  const HhList& hh = hhlist;
  const double k2 = 2 * STRTEN;
  double se = 0, spz = 0;
  if (IFPMOD == 0) {
    // The break points B(k) behind hadron k; inner hadrons sit between two.
    double bz = 0, bt = 0;
    for (int k = 1; k <= n; ++k) {
      const int i = f + k;
      const double pz = bz, pt = bt;
      se += hh.pptcl(4, i);
      spz += hh.pptcl(3, i);
      bz = (w - 2 * se) / k2;
      bt = (w - 2 * spz) / k2;
      if (k == 1)
        set_point(i, bz, bt);
      else if (k < n)
        set_point(i, (pz + bz) / 2, (pt + bt) / 2);
      else
        set_point(i, pz, pt);
    }
    return;
  }
  for (int k = 1; k <= n; ++k) {
    const int i = f + k;
    const double e = hh.pptcl(4, i), pz = hh.pptcl(3, i);
    set_point(i, (w - 2 * se - e + pz) / k2, (w - 2 * spz + e - pz) / k2);
    se += e;
    spz += pz;
  }
}

enum class Try { done, rejected, full };

// The list cannot take hadron j: the line, and nothing of the string stays.
Try string_full(int j, int f) {
  qgsprint(fmt("(//10X,40H...STOP IN STRING..NPTCL TOO HIGH NPTCL=,I5)", {j}));
  hhlist.NPTCL = f;
  list_full = true;
  return Try::full;
}

template <class Side>
void side_append(Side& s, int i) {
  const HhList& hh = hhlist;
  s.id(s.n) = hh.ident(i);
  for (int c = 1; c <= 5; ++c) s.p(c, s.n) = hh.pptcl(c, i);
}

// One try of string: hadrons from both ends until the rest is a cluster.
Try string_try(int ifl1, int ifl2, double w, int f) {
  HhList& hh = hhlist;
  hh.NPTCL = f;
  side1.n = side2.n = 0;
  int ifl[2] = {ifl1, ifl2};
  double ept[2][2] = {{0, 0}, {0, 0}};  // transverse momentum of each end parton
  double wpm[2] = {w, w};               // W+ of end 1, W- of end 2
  double amcl = w, ecl = w, pcl[3] = {0, 0, 0};

  double a0;
  if (!diquark(ifl[0]) || !diquark(ifl[1])) {
    const double d0 = either_is(ifl, 4, 5) ? 0.7 : either_is(ifl, 3) ? 0.5 : 0.35;
    a0 = end_threshold(ifl, 1, d0, 0, 0);
  } else {
    a0 = end_threshold(ifl, 1, 0, threshold_quark(ifl), DMSTR);
  }
  if (a0 < w * w) {
    for (;;) {
      const int j = hh.NPTCL + 1;
      if (j > kListMax) return string_full(j, f);
      const int side = static_cast<int>(2 * rndmd_below1()) + 1;
      const int e = side - 1, o = 2 - side;  // this end and the opposite one
      if (side == 1) ++side1.n; else ++side2.n;
      if (side1.n > kSideMax || side2.n > kSideMax) return string_full(j, f);

      // The flavour created at the break.
      int s = ifl[e], ifln, keep = 0;
      bool split = false;
      double t1c[2] = {0, 0}, saved[2] = {0, 0};
      if (!diquark(s)) {
        ++strcounts.quark_end_breaks;
        if (rndmd() < PQQSTR)
          ifln = sgn(s) * string_diquark();
        else
          ifln = -sgn(s) * string_flavour();
      } else if (rndmd() <= PDQSPL) {
        ifln = sgn(s) * string_flavour();
      } else {
        // One quark of the diquark leaves with the new antiquark; the other
        // stays to form a new diquark with the new quark.
        split = true;
        int fa, fb, f3, js, idx;
        flavor(s, fa, fb, f3, js, idx);
        if (rndmd() < PDQSWP) {
          s = fa;
          keep = fb;
        } else {
          s = fb;
          keep = fa;
        }
        ifl[e] = s;
        double t1;
        gauspt(t1, PTWSTR);
        const double phi1 = 2 * qgcons.PI * rndmd();
        t1c[0] = t1 * std::cos(phi1);
        t1c[1] = t1 * std::sin(phi1);
        saved[0] = ept[e][0];
        saved[1] = ept[e][1];
        ept[e][0] = -t1c[0];
        ept[e][1] = -t1c[1];
        ifln = -sgn(s) * string_flavour();
      }

      // The hadron and its share of the light-cone momentum of its end.
      const int code = idpars(s, ifln, 0, 0);
      const double m = amass(code);
      double t2;
      gauspt(t2, PTWSTR);
      const double phi2 = 2 * qgcons.PI * rndmd();
      const double t2c[2] = {t2 * std::cos(phi2), t2 * std::sin(phi2)};
      const double px = ept[e][0] + t2c[0], py = ept[e][1] + t2c[1];
      const double mt2 = m * m + px * px + py * py;
      const double mo2 = sq(amass(std::abs(ifl[o])));
      const double wpw = wpm[0] * wpm[1];
      if (mt2 + mo2 >= FMSTR * wpw) return Try::rejected;
      const double z = zfrags(s, ifln, px * px + py * py, mt2 / wpw, 1 - mo2 / wpw);
      const double p = z * wpm[e], pp = mt2 / p;
      const double en = (p + pp) / 2, pz = side == 1 ? (p - pp) / 2 : -(p - pp) / 2;
      hh.NPTCL = j;
      hh.ident(j) = code;
      hh.pptcl(1, j) = px;
      hh.pptcl(2, j) = py;
      hh.pptcl(3, j) = pz;
      hh.pptcl(4, j) = en;
      hh.pptcl(5, j) = m;
      hh.idcay(j) = 0;
      if (side == 1)
        side_append(side1, j);
      else
        side_append(side2, j);

      // The new end.
      if (!split) {
        ifl[e] = -ifln;
        ept[e][0] = -t2c[0];
        ept[e][1] = -t2c[1];
      } else {
        ifl[e] = sgn(keep) * (1000 * std::abs(keep) + 100 * std::abs(ifln));
        ept[e][0] = saved[0] + t1c[0] - t2c[0];
        ept[e][1] = saved[1] + t1c[1] - t2c[1];
      }
      wpm[0] -= en + pz;
      wpm[1] -= en - pz;

      // Is the rest a cluster?
      const double ptx = ept[0][0] + ept[1][0], pty = ept[0][1] + ept[1][1];
      const double r2 = wpm[0] * wpm[1] - ptx * ptx - pty * pty;
      double a1, a2;
      if (!diquark(ifl[0]) || !diquark(ifl[1])) {
        const double d1 = either_is(ifl, 3) ? 0.5 : either_is(ifl, 4, 5) ? 0.7 : 0.2;
        a1 = end_threshold(ifl, 2, d1, 0, 0);
        if (a1 > r2) return Try::rejected;
        const double d2 = either_is(ifl, 4, 5) ? 0.7 : either_is(ifl, 3) ? 0.5 : 0.2;
        a2 = end_threshold(ifl, 1, d2, 0, 0);
      } else {
        const int q = threshold_quark(ifl);
        a1 = end_threshold(ifl, 2, 0, q, 0.2);
        if (a1 > r2) return Try::rejected;
        a2 = end_threshold(ifl, 1, 0, q, 0.2);
      }
      if (wpm[0] * wpm[1] < a2) {
        amcl = std::sqrt(r2);
        ecl = (wpm[0] + wpm[1]) / 2;
        pcl[0] = ptx;
        pcl[1] = pty;
        pcl[2] = (wpm[0] - wpm[1]) / 2;
        break;
      }
    }
  }

  // The final cluster, boosted by its velocity.
  clustr(ifl[0], ifl[1], amcl);
  if (list_full) {
    hh.NPTCL = f;
    return Try::full;
  }
  if (IERRHH != 0) return Try::rejected;
  const double beta[3] = {pcl[0] / ecl, pcl[1] / ecl, pcl[2] / ecl};
  lortr(beta, hh.NPTCL - 1, hh.NPTCL, 1);
  if (side1.n + 1 > kSideMax || side2.n + 1 > kSideMax) return string_full(hh.NPTCL + 1, f);
  ++side1.n;
  side_append(side1, hh.NPTCL - 1);
  ++side2.n;
  side_append(side2, hh.NPTCL);

  // Along the string: end 1 in production order, then end 2 backwards.
  int i = f;
  auto put = [&hh, &i](int code, const double* p) {
    ++i;
    hh.ident(i) = code;
    for (int c = 1; c <= 5; ++c) hh.pptcl(c, i) = p[c - 1];
    hh.idcay(i) = 0;
  };
  for (int k = 1; k <= side1.n; ++k) put(side1.id(k), &side1.p(1, k));
  for (int k = side2.n; k >= 1; --k) put(side2.id(k), &side2.p(1, k));
  return Try::done;
}

}  // namespace

void string(const int& ifl1, const int& ifl2, const double& amstr) {
  static bool busy = false;
  NoReentry guard(busy, "STRING");
  const int f1 = ifl1, f2 = ifl2;
  const double w = amstr;
  HhList& hh = hhlist;
  const int f = hh.NPTCL;
  IERRHH = 0;
  list_full = false;
  int nrep = 1;
  if (NTRIES > 1) {
    for (;;) {
      const Try t = string_try(f1, f2, w, f);
      if (t == Try::full) {
        IERRHH = 1;
        return;
      }
      if (t == Try::done) {
        const int n = hh.NPTCL - f;
        string_points(f, n, w);
        for (int i = f + 1; i <= hh.NPTCL; ++i) plider(i) = 0;
        mark_ends(f + 1, hh.NPTCL, f1, f2);
        IERRHH = 0;
        return;
      }
      hh.NPTCL = f;
      if (++nrep >= NTRIES) break;
    }
  }
  IERRHH = 1;
  if (lprnt != 0) qgsprint(fmt("(3X,' IN STRING NREP GT ',I8)", {nrep}));
}

void clustr(const int& ifl1, const int& ifl2, const double& amcl) {
  static bool busy = false;
  NoReentry guard(busy, "CLUSTR");
  const int f1 = ifl1, f2 = ifl2;
  const double m = amcl;
  HhList& hh = hhlist;
  IERRHH = 0;
  list_full = false;
  if (hh.NPTCL + 2 > kListMax) {
    qgsprint(fmt("(//10X,40H...STOP IN CLUSTR..NPTCL TOO HIGH NPTCL=,I5)", {hh.NPTCL + 2}));
    IERRHH = 1;
    list_full = true;
    return;
  }
  for (int t = 1; t <= NTRIES; ++t) {
    int ifln;
    if (diquark(f1))
      ifln = sgn(f1) * new_flavour(PUDCLU, PSCLU);
    else if (diquark(f2))
      ifln = -sgn(f1) * new_flavour(PUDCLU, PSCLU);
    else if (rndmd() < PQQCLU)
      ifln = sgn(f1) * new_diquark(PUDCLU, PSCLU);
    else
      ifln = -sgn(f1) * new_flavour(PUDCLU, PSCLU);
    const int k1 = idparc(f1, ifln, 0, 0), k2 = idparc(f2, -ifln, 0, 0);
    const double m1 = amass(k1), m2 = amass(k2);
    if (m <= m1 + m2) continue;
    // Two hadrons back to back in an isotropic direction.
    const double q = dblpcm(m, m1, m2);
    const double c = cosdd(0);
    const double phi = 2 * qgcons.PI * rndmd();
    const double s = std::sqrt(1 - c * c);
    const double dir[3] = {s * std::cos(phi), s * std::sin(phi), c};
    const int ks[2] = {k1, k2};
    const double ms[2] = {m1, m2};
    for (int h = 0; h < 2; ++h) {
      const int i = hh.NPTCL + 1 + h;
      const double sg = h == 0 ? 1.0 : -1.0;
      for (int k = 0; k < 3; ++k) hh.pptcl(k + 1, i) = sg * q * dir[k];
      hh.pptcl(4, i) = std::sqrt(q * q + ms[h] * ms[h]);
      hh.pptcl(5, i) = ms[h];
      hh.ident(i) = ks[h];
      hh.idcay(i) = 0;
    }
    hh.NPTCL += 2;
    return;
  }
  IERRHH = 1;
  if (lprnt != 0)
    qgsprint(fmt("(3X,' IN CLUSTR NREP GT ',3I8,' AMCTR=',F12.4)", {NTRIES, f1, f2, m}));
}

void tifill(const int& i1, const int& i2, const double& w, const int& ifl1, const int& ifl2) {
  const HhList& hh = hhlist;
  const double k2 = 2 * STRTEN;
  const double e1 = hh.pptcl(4, i1), pz1 = hh.pptcl(3, i1);
  if (IFPMOD == 0) {
    const double z = (w - 2 * e1) / k2, t = (w - 2 * pz1) / k2;
    set_point(i1, z, t);
    set_point(i2, z, t);
  } else {
    const double e2 = hh.pptcl(4, i2), pz2 = hh.pptcl(3, i2);
    set_point(i1, (w - e1 + pz1) / k2, (w + e1 - pz1) / k2);
    set_point(i2, (w - 2 * e1 - e2 + pz2) / k2, (w - 2 * pz1 + e2 - pz2) / k2);
  }
  mark_ends(i1, i2, ifl1, ifl2);
}

void xcorr(const int& ifl1, const int& ifl2, const double& px1, const double& py1,
           const double& px2, const double& py2, const double& x1, const double& x2,
           const double& dir, int& nhad, int& ierr) {
  static bool busy = false;
  NoReentry guard(busy, "XCORR");
  struct KeepDmstr {
    double v = DMSTR;
    ~KeepDmstr() { DMSTR = v; }
  } keep;
  // The arguments may be words of records the fragmentation rewrites.
  const int f1 = ifl1, f2 = ifl2;
  const double pcm = hhpair.PCM;
  const double p1[3] = {px1, py1, x1 * pcm}, p2[3] = {px2, py2, dir * x2 * pcm};
  HhList& hh = hhlist;
  nhad = 0;
  ierr = 0;
  for (int t = 1; t <= NTRIES - 1; ++t) {
    XCMFLG = 0;
    nhad = 0;
    ierr = 0;
    const int f = hh.NPTCL;
    const double e1s = sp(p1, p1) + AMQ2A, e2s = sp(p2, p2) + AMQ2B;
    if (e1s < 0 || e2s < 0) {
      ierr = 1;
      return;
    }
    const double e1 = std::sqrt(e1s), e2 = std::sqrt(e2s);
    const double p[3] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]};
    double e = e1 + e2;
    double m2 = e * e - sp(p, p);
    bool as_string;
    if (!diquark(f1) || !diquark(f2)) {
      const int k0 = idpars(f1, f2, 1, 2);
      const double m0 = amass(k0), mx = mpair(f1, f2, 1);
      const double d = IPLAN != 0 ? 0.01 : 0.31;
      if (m2 <= m0 * m0) {
        ierr = 1;
        return;
      }
      if (m2 < sq(m0 + d)) {
        if (IXCREJ == 1) {
          ierr = 1;
          return;
        }
        // The chain is one hadron.
        XCMFLG = 1;
        if (hh.NPTCL >= kListMax) {
          qgsprint(fmt("(//10X,39H...STOP IN XCORR..NPTCL TOO HIGH NPTCL=,I5)", {kListMax + 1}));
          IERRHH = 1;
          ierr = 1;
          return;
        }
        const int j = ++hh.NPTCL;
        hh.ident(j) = k0;
        for (int k = 0; k < 3; ++k) hh.pptcl(k + 1, j) = p[k];
        hh.pptcl(4, j) = e;
        hh.pptcl(5, j) = m0;
        set_point(j, e / STRTEN, std::sqrt(2.0) * std::sqrt(sp(p, p)) * e / (STRTEN * m0));
        hh.idcay(j) = 0;
        plider(j) = DOUFLG != 0 || DIFFLG != 0 ? 0 : 1;
        nhad = 1;
        return;
      }
      as_string = std::sqrt(m2) >= mx + DMSTR;
    } else {
      // Two diquark ends: at least a baryon and an antibaryon.
      int q = rndmd() > 0.5 ? 2 : 1;
      if (f1 <= 0) q = -q;
      if (IPLAN != 0) DMSTR = 0;
      const double t0 = sq(mpair(f1, q, 2) + mpair(f2, -q, 2) + DMSTR);
      if (m2 < t0) {
        if (IXCREJ == 1) {
          ierr = 1;
          return;
        }
        XCMFLG = 1;
        e = std::sqrt(sp(p, p) + t0);
        m2 = t0;
      }
      const double t1 = sq(mpair(f1, q, 1) + mpair(f2, -q, 1) + DMSTR);
      as_string = m2 > t1;
    }
    const double m = std::sqrt(m2);
    const double beta[3] = {p[0] / e, p[1] / e, p[2] / e};
    list_full = false;
    if (as_string) {
      string(f1, f2, m);
    } else {
      clustr(f1, f2, m);
      if (IERRHH == 0) tifill(f + 1, hh.NPTCL, m, f1, f2);
    }
    if (list_full) {
      ierr = 1;
      return;
    }
    if (IERRHH != 0) continue;

    // From the chain's rest frame, with end 1 along parton 1, into the
    // collision frame.
    orient_and_boost(beta, p1, e1, f + 1, hh.NPTCL, as_string);
    nhad = hh.NPTCL - f;
    return;
  }
  ierr = 1;
}

void orient_and_boost(const double* beta, const double* p1, double e1, int first, int last,
                      bool turn_momenta) {
  HhList& hh = hhlist;
  double q1[3] = {p1[0], p1[1], p1[2]};
  lorlc(beta, q1, e1, 0);
  double ct, st, cf, sf;
  angle(q1, ct, st, cf, sf);
  for (int i = first; i <= last; ++i) {
    if (turn_momenta) rotr(ct, st, cf, sf, &hh.pptcl(1, i), &hh.pptcl(1, i), 0);
    rotr(ct, st, cf, sf, &hh.pptcl(6, i), &hh.pptcl(6, i), 0);
  }
  lortr(beta, first, last, 1);
  lorco(beta, first, last, 1);
}

double zfrags(const int&, const int& ifln, const double&, const double& zmin, const double& zmax) {
  double e = 0;  // power of (1 - z) of the acceptance
  if (!diquark(ifln)) {
    const int f = std::abs(ifln);
    e = f == 3 ? 0.5 : f == 4 ? 2.5 : 0;
  } else {
    int fa, fb, f3, js, idx;
    flavor(ifln, fa, fb, f3, js, idx);
    fa = std::abs(fa);
    fb = std::abs(fb);
    if ((fa == 1 || fa == 2) && fb == 3)
      e = 2.5;
    else if ((fa == 1 || fa == 2) && fb == 4)
      e = 4.5;
    else if (fa == 3 && fb == 3)
      e = 3;
    else if ((fa == 3 || fa == 4) && fb == 4)
      e = 5;
    else
      e = 2;
  }
  // The acceptance is at least about 1e-4 on the intervals string passes.
  constexpr int kPasses = 1000000;
  double z = zmin;
  for (int pass = 1; pass <= kPasses; ++pass) {
    z = zmin + (zmax - zmin) * rndmd();
    const double w = e == 0 ? 1.0 : std::pow(1 - z, e);
    if (rndmd() <= w) break;
  }
  return z;
}

double cosdd(const int& mode) {
  for (;;) {
    const double x = 2 * rndmd() - 1;
    if (mode == 0 || rndmd() <= 0.25 + 0.75 * x * x) return x;
  }
}

}  // namespace kv
