#include "nexum08/strings/lestrings.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/fio.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/letables.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

// Slope of the light-quark law of zdist away from the string ends.
constexpr double kZSlope = 0.12;
// The light-cone share of a hadron at a diquark end is flat but for a rise
// towards z = 1, normalised by 1 - exp(-25).
constexpr double kZNorm = 0.9999999999861121;

constexpr int kSideMax = 50;

// The hadrons one end of a string has made in a try: row, px, py, pz, E and
// mass each.
struct SideList {
  Arr<"strile side rows", int, kSideMax> k;
  Arr<"strile side momenta", double, 5, kSideMax> p;
  int n = 0;
};
SideList sides[2];

int diquark(int a, int b) { return static_cast<int>(letables.dqq(a, b)); }

// Leading weights of the two end hadrons i1 and i2 of a system; while a
// diffraction diagram runs, a meson end loses its weight.
void end_weights(int i1, int i2) {
  const LeList& le = lelist;
  const bool meson1 = le.ipr(i1) <= 36, meson2 = le.ipr(i2) <= 36;
  plder(i1) = meson1 ? 0.5 : 0.667;
  plder(i2) = meson2 ? 0.5 : 0.667;
  if (DIFFLG == 0) return;
  if (meson2) {
    if (!meson1)
      plder(i2) = 0;
    else if (rndmd() > 0.5)
      plder(i1) = 0;
    else
      plder(i2) = 0;
  } else if (meson1) {
    plder(i1) = 0;
  }
}

// Production points of the n hadrons of a string of mass w from entry first
// on, in their order along it: the break point after hadron i lies at z =
// (w - 2 sum E)/(2 kappa), t = (w - 2 sum pz)/(2 kappa) over the hadrons up
// to i; an end hadron takes its one break point, a hadron between the mean
// of the two.
void break_points(int first, int n, double w) {
  LeList& le = lelist;
  const double kappa2 = 2 * STRTEN;
  double bz[kSideMax + 1], bt[kSideMax + 1];
  double se = 0, sz = 0;
  for (int i = 1; i < n; ++i) {
    se += le.pr(4, first + i - 1);
    sz += le.pr(3, first + i - 1);
    bz[i] = (w - 2 * se) / kappa2;
    bt[i] = (w - 2 * sz) / kappa2;
  }
  for (int i = 1; i <= n; ++i) {
    const int e = first + i - 1;
    le.pr(5, e) = 0;
    le.pr(6, e) = 0;
    if (i == 1) {
      le.pr(7, e) = bz[1];
      le.pr(8, e) = bt[1];
    } else if (i == n) {
      le.pr(7, e) = bz[n - 1];
      le.pr(8, e) = bt[n - 1];
    } else {
      le.pr(7, e) = (bz[i - 1] + bz[i]) / 2;
      le.pr(8, e) = (bt[i - 1] + bt[i]) / 2;
    }
  }
}

void put_entry(int e, int k, const double* p) {
  LeList& le = lelist;
  le.ipr(e) = k;
  for (int c = 1; c <= 4; ++c) le.pr(c, e) = p[c - 1];
  prmas(e) = p[4];
}

// One try of strile; true when the string was made into hadrons.
bool strile_try(int ifl1, int ifl2, int isp, double w, int n0) {
  LeList& le = lelist;
  int f[2] = {ifl1, ifl2};
  double t[2][2], pop[2][2];  // transverse momenta of the ends, and of a diquark end
  double wp = w, wm = w;      // light-cone momenta of end 1 (along +z) and end 2
  int ks = isp;
  int qa = 0, qb = 0;  // the quarks of the diquark end
  if (isp != 0) flavd(ifl2 > 3 ? ifl2 : ifl1, qa, qb);
  double px, py;
  ptdget(px, py, 1e-6);
  t[0][0] = pop[0][0] = px;
  t[0][1] = pop[0][1] = py;
  t[1][0] = pop[1][0] = -px;
  t[1][1] = pop[1][1] = -py;
  sides[0].n = sides[1].n = 0;
  int made = 0;

  const double w0 = wmx(ks, f[0], f[1], WMXM, WMXB);
  bool closing = w0 * w0 >= w * w;
  double tx, ty, rest;
  for (;;) {
    if (!closing) {
      // One break-up at a drawn end.
      const int b = static_cast<int>(2 * rndmd() + 1) - 1;
      SideList& side = sides[b];
      if (side.n >= kSideMax || n0 + made + 1 > kSideMax) return false;
      ++side.n;
      ++made;
      int fe = f[b];
      bool popcorn = false;
      int spin = 0, sign;
      double tp[2] = {0, 0};
      if (fe > 3) {
        if (rndmd() <= 0.1) {
          // Popcorn: a meson of one quark of the diquark.
          popcorn = true;
          ptdget(tp[0], tp[1], PTSTR);
          f[b] = fe = qa;
          t[b][0] = -tp[0];
          t[b][1] = -tp[1];
          sign = -1;
        } else {
          sign = 1;
          spin = ks;
        }
      } else {
        sign = fe > 0 ? -1 : 1;
      }
      const int fn = sign * (static_cast<int>(rndmd() / PUD) + 1);
      const int h = ki2(fe, fn, spin, 0);
      if (spin != 0) ks = 0;
      double tq[2];
      ptdget(tq[0], tq[1], PTSTR);
      const double hx = t[b][0] + tq[0], hy = t[b][1] + tq[1];
      const double m = amas(h);
      const double mt2 = m * m + hx * hx + hy * hy;
      const double w2 = wp * wm;
      // The other end is given a transverse mass squared of 0.6.
      if (mt2 + 0.6 >= 0.9 * w2) return false;
      const double zmin = mt2 / w2, zmax = 1 - 0.6 / w2;
      if (zmin >= zmax) return false;
      const double z = zdist(fe, fn, zmin, zmax, popcorn ? 1 : 0);
      const double zw = z * (b == 0 ? wp : wm);
      const double pz = (b == 0 ? 1 : -1) * (zw - mt2 / zw) / 2;
      const double e = (zw + mt2 / zw) / 2;
      side.k(side.n) = h;
      const double row[5] = {hx, hy, pz, e, m};
      for (int c = 1; c <= 5; ++c) side.p(c, side.n) = row[c - 1];
      if (popcorn) {
        const int q = std::abs(fn);
        f[b] = diquark(q, qb);
        qa = q;
        for (int c = 0; c < 2; ++c) t[b][c] = pop[b][c] = pop[b][c] + tp[c] - tq[c];
        if (f[b] == 4 || f[b] == 5 || f[b] == 9) ks = 2;
      } else {
        f[b] = -fn;
        t[b][0] = -tq[0];
        t[b][1] = -tq[1];
      }
      wp -= e + pz;
      wm -= e - pz;
    }
    closing = false;
    // What is left must hold the lightest hadron of the ends with a margin.
    const int l = ki2(f[0], f[1], ks, 2);
    const double delta = std::abs(f[0]) == 3 || std::abs(f[1]) == 3 ? 0.5 : 0.2;
    tx = t[0][0] + t[1][0];
    ty = t[0][1] + t[1][1];
    rest = wp * wm - (tx * tx + ty * ty);
    const double ml = amas(l) + delta;
    if (ml * ml > rest) return false;
    const double wx = wmx(ks, f[0], f[1], WMXM, WMXB);
    if (wp * wm < wx * wx) break;
  }

  // The rest is a cluster moving along the string.
  if (sides[0].n >= kSideMax || sides[1].n >= kSideMax) return false;
  const double ec = (wp + wm) / 2;
  const double v[3] = {tx / ec, ty / ec, (wp - wm) / (wp + wm)};
  le.NPR = n0 + made;
  clusle(f[0], f[1], ks, std::sqrt(rest));
  if (IERRHH != 0) {
    IERRHH = 0;
    return false;
  }
  lorple(v, le.NPR - 1, le.NPR, -1);
  for (int j = 0; j < 2; ++j) {
    SideList& side = sides[j];
    const int e = le.NPR - 1 + j;
    ++side.n;
    side.k(side.n) = le.ipr(e);
    for (int c = 1; c <= 4; ++c) side.p(c, side.n) = le.pr(c, e);
    side.p(5, side.n) = prmas(e);
  }

  // End 1 to end 2: side 1 in the order made, then side 2 backwards.
  int e = n0;
  for (int k = 1; k <= sides[0].n; ++k) put_entry(++e, sides[0].k(k), &sides[0].p(1, k));
  for (int k = sides[1].n; k >= 1; --k) put_entry(++e, sides[1].k(k), &sides[1].p(1, k));
  le.NPR = e;
  break_points(n0 + 1, e - n0, w);
  for (int i = n0 + 1; i <= e; ++i) plder(i) = 0;
  end_weights(n0 + 1, e);
  return true;
}

}  // namespace

void ptdget(double& px, double& py, const double& pt0) {
  const double pt = static_cast<double>(1.6976527f) * pt0 *
                    std::sqrt(std::pow(rndmd(), static_cast<double>(-0.33333334f)) - 1);
  const double phi = 2 * qgcons.PI * rndmd();
  px = pt * std::cos(phi);
  py = pt * std::sin(phi);
}

double zdist(const int& ifl1, const int& ifl2, const double& zmin, const double& zmax,
             const int& ilead) {
  const int limit = pass_limit();
  double z;
  for (int pass = 1;; ++pass) {
    z = zmin + (zmax - zmin) * rndmd();
    const double r = rndmd();
    bool ok;
    if (ifl1 <= 3 && ilead == 1)
      ok = r <= (1 - z) * (1 - z);
    else if (ifl1 <= 3 && ilead == 0)
      ok = std::abs(ifl2) == 3 ? r <= std::sqrt(1 - z)
                               : 2 * r <= 1 - kZSlope + 2 * kZSlope * (1 - z);
    else
      ok = r <= 0.8 + 0.2 * std::exp(-25 * (1 - z)) / kZNorm;
    if (ok || pass >= limit) break;
  }
  return z;
}

void flavd(const int& kf, int& f1, int& f2) {
  int a, b;
  switch (kf) {
    case 5: a = b = 2; break;
    case 6: a = 1, b = 2; break;
    case 7: a = 1, b = 3; break;
    case 8: a = 2, b = 3; break;
    case 9: a = b = 3; break;
    default: a = b = 1; break;
  }
  if (a != b && rndmd() <= 0.5) std::swap(a, b);
  f1 = a;
  f2 = b;
}

double wmx(const int& ks, const int& ifl1, const int& ifl2, const double& d1, const double& d2) {
  return qmas(std::abs(ifl1)) + qmas(std::abs(ifl2)) + (ks <= 0 ? d1 : d2);
}

void strile(const int& ifl1, const int& ifl2, const int& isp, const double& w) {
  IERRHH = 0;
  const int n0 = lelist.NPR;
  const int f1 = ifl1, f2 = ifl2, spin = isp;
  const double m = w;
  for (int ntry = 1; ntry < NTRIES; ++ntry) {
    if (strile_try(f1, f2, spin, m, n0)) return;
    lelist.NPR = n0;
  }
  lelist.NPR = n0;
  IERRHH = 1;
}

void clusle(const int& ifl1, const int& ifl2, const int& isp, const double& amctr) {
  IERRHH = 0;
  const int f1 = ifl1, f2 = ifl2, spin = isp;
  const double mc = amctr;
  LeList& le = lelist;
  if (le_room(2)) {
    const int n1 = le.NPR + 1, n2 = le.NPR + 2;
    for (int nrep = 1; nrep <= NTRIES; ++nrep) {
      int f = static_cast<int>(rndmd() / PUD) + 1;
      int s1 = 0, s2 = 0;
      if (spin == 0) {
        if (f1 > 0) f = -f;
      } else if (f1 > 3) {
        s1 = spin;
      } else {
        f = -f;
        s2 = spin;
      }
      for (int inner = 1; inner <= 10; ++inner) {
        le.ipr(n1) = ki2(f1, f, s1, 0);
        le.ipr(n2) = ki2(f2, -f, s2, 0);
        const double m1 = amas(le.ipr(n1)), m2 = amas(le.ipr(n2));
        if (m1 + m2 >= mc) continue;
        const double x = mc * mc - m1 * m1 - m2 * m2, y = 2 * m1 * m2;
        const double p = std::sqrt(x * x - y * y) / (2 * mc);
        const double ct = 2 * rndmd() - 1, phi = 2 * qgcons.PI * rndmd();
        const double st = std::sqrt(1 - ct * ct);
        const double d[3] = {st * std::cos(phi), st * std::sin(phi), ct};
        for (int c = 1; c <= 3; ++c) {
          le.pr(c, n1) = p * d[c - 1];
          le.pr(c, n2) = -p * d[c - 1];
        }
        le.pr(4, n1) = std::sqrt(m1 * m1 + p * p);
        le.pr(4, n2) = std::sqrt(m2 * m2 + p * p);
        prmas(n1) = m1;
        prmas(n2) = m2;
        le.NPR = n2;
        return;
      }
    }
  }
  IERRHH = 1;
  if (lprnt != 0)
    qgsprint(fmt("(3X,' IN CLUSLE NREP GT ',3I8,' AMCTR=',F12.4)", {NTRIES, f1, f2, mc}));
}

void tifile(const int& i1, const int& i2, const double& w) {
  LeList& le = lelist;
  const int a = i1, b = i2;
  const double z = (w - 2 * le.pr(4, a)) / (2 * STRTEN);
  const double t = (w - 2 * le.pr(3, a)) / (2 * STRTEN);
  for (int e : {a, b}) {
    le.pr(5, e) = 0;
    le.pr(6, e) = 0;
    le.pr(7, e) = z;
    le.pr(8, e) = t;
  }
  end_weights(a, b);
}

void xcorle(const int& ifl1, const int& ifl2, const int& isp, const double& px1,
            const double& py1, const double& px2, const double& py2, const double& x1,
            const double& x2, const double& s, int& nhad, int& iret) {
  IERRHH = 0;
  nhad = 0;
  iret = 0;
  LeList& le = lelist;
  const int n0 = le.NPR;
  const int f1 = ifl1, f2 = ifl2, spin = isp;
  double p1[3] = {px1, py1, x1 * hhpair.PCM};
  const double p2[3] = {px2, py2, x2 * s * hhpair.PCM};
  const double e1 = std::sqrt(sp(p1, p1)), e2 = std::sqrt(sp(p2, p2));
  const double e = e1 + e2;
  const double p[3] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]};
  const double m2 = e * e - sp(p, p);
  const int ka = ki2(f1, f2, spin, 2), kg = ki2(f1, f2, spin, 1);
  const double delta = std::abs(f1) == 3 || std::abs(f2) == 3 ? 0.3 : 0.2;
  const double ma = amas(ka);

  if (m2 < (ma + delta) * (ma + delta)) {
    // Too light for two hadrons: the lightest one.
    if (!le_room(1)) {
      IERRHH = 1;
      iret = 1;
      return;
    }
    const int n = n0 + 1;
    le.ipr(n) = ka;
    for (int c = 1; c <= 3; ++c) le.pr(c, n) = p[c - 1];
    le.pr(4, n) = m2 < ma * ma ? std::sqrt(sp(p, p) + ma * ma) : e;
    prmas(n) = ma;
    le.pr(5, n) = 0;
    le.pr(6, n) = 0;
    le.pr(7, n) = e / STRTEN;
    le.pr(8, n) = qgcons.SQRT2 * std::sqrt(p[0] * p[0] + p[1] * p[1] + ma * ma) * e /
                  (STRTEN * ma);
    plder(n) = DIFFLG != 0 ? 0 : 1;
    le.NPR = n;
    nhad = 1;
    return;
  }

  const double w = std::sqrt(m2);
  const double v[3] = {p[0] / e, p[1] / e, p[2] / e};
  const bool is_string = w >= amas(kg) + DMCLU;
  if (is_string) {
    strile(f1, f2, spin, w);
  } else {
    clusle(f1, f2, spin, w);
    if (IERRHH == 0) tifile(n0 + 1, le.NPR, w);
  }
  if (IERRHH != 0) {
    iret = 1;
    return;
  }
  // Onto the direction of the first parton, and into the partons' frame.
  lorlle(v, p1, e1, 1);
  double ct, st, cf, sf;
  angle(p1, ct, st, cf, sf);
  for (int i = n0 + 1; i <= le.NPR; ++i) {
    rotam(ct, st, cf, sf, &le.pr(5, i), &le.pr(5, i), 1);
    if (is_string) rotam(ct, st, cf, sf, &le.pr(1, i), &le.pr(1, i), 1);
  }
  lorple(v, n0 + 1, le.NPR, -1);
  lorcle(v, n0 + 1, le.NPR, -1);
  nhad = le.NPR - n0;
}

}  // namespace kv
