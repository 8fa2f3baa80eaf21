#include "nexum08/cascade/pointn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/reentry.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascade/cenum.h"
#include "nexum08/cascade/kinema.h"
#include "nexum08/cascade/nucleus.h"
#include "nexum08/cascade/pairlist.h"
#include "nexum08/cascade/twobody.h"
#include "nexum08/cascade/xsect.h"
#include "nexum08/genserv.h"
#include "nexum08/strings/crosec.h"

namespace kv {

namespace {

bool busy_pointn = false;

// Two doubles, for the pair search of nucleus against nucleus.
typedef double V2 __attribute__((vector_size(16)));

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Entry k is still forming at t fm/c ahead.
bool forming(const int k, const double t) {
  return memagt.pme(7, k) > t && (memagt.clider(k) < 0.3f || ksrch == 0);
}

// The pair (s, j) of this kind was the candidate last examined in the call.
bool last_examined(const int kind, const int s, const int j) {
  return reuse.flag == 1 && reuse.kind == kind && reuse.s == s && reuse.j == j;
}

// The current candidate of each kind as its search last returned it; it
// stays valid while reused, since every particle moves on a straight line.
struct NucleonPair {
  int i = 0, j = 0;
  double b = 0;
  PmeRec r1, r2;
  ImeRec q1, q2;
  // The struck nucleons' holes as the search drew them.
  double th[2] = {}, vh[2] = {}, xh[2][3] = {}, ph[2][3] = {};
};
struct EntryNucleon {
  int s = 0, j = 0;
  double b = 0;
  PmeRec r;
  ImeRec q;
};
NucleonPair cand1;
EntryNucleon cand23[2];
int cand4 = 0;
int cand5s = 0, cand5j = 0;

void hole_of(CRec r, const int k, NucleonPair& c) {
  c.th[k - 1] = r(8);
  c.vh[k - 1] = 0.94f - r(9) + r(8);
  for (int w = 0; w < 3; ++w) {
    c.xh[k - 1][w] = r(1 + w);
    c.ph[k - 1][w] = -r(4 + w);
  }
}

// A nucleon record of nucleus k as partn gave it, taken into the cascade
// frame at time t of the collision: its momentum rescaled to its kinetic
// energy and effective mass and boosted, its place x (in the cascade frame
// at the search) moved on to t.
void into_cascade_frame(Rec r, const int k, const double* x, const double t) {
  const double* v = &nucmot.vnuc(1, k);
  double p[3] = {r(4), r(5), r(6)};
  const double p2 = dot(p, p);
  if (p2 > 1e-10f) {
    const double f = std::sqrt(r(8) * (r(8) + 2.0 * r(9))) / std::sqrt(p2);
    for (double& c : p) c *= f;
  }
  double pp[3], ct, st, cf, sf, tp;
  kinema(p, v, pp, ct, st, cf, sf, tp, r(9));
  for (int w = 1; w <= 3; ++w) {
    r(w) = x[w - 1] + v[w - 1] * t;
    r(3 + w) = pp[w - 1];
  }
  r(7) = 0.0;
  r(9) = 0.94f;
  r(8) = std::sqrt(dot(pp, pp) + 0.8836f) - 0.94f;
}

// Nucleons of nucleus k in the cascade frame: Lorentz-contracted along its
// velocity, about its centre.
struct Contraction {
  NucleonPlaces x;
  double v[3], c[3], h;
  Contraction(const int k, const int n) : x(k, n) {
    for (int w = 0; w < 3; ++w) {
      v[w] = nucmot.vnuc(w + 1, k);
      c[w] = nucmot.xnuc(w + 1, k);
    }
    const double g = lorentz_gamma(v);
    h = g / (1.0 + g);
  }
  [[gnu::always_inline]] void place(const int i, double* r) const {
    double y[3];
    x.get(i, y);
    const double f = h * dot(v, y);
    for (int w = 0; w < 3; ++w) r[w] = c[w] + y[w] - f * v[w];
  }
};

// rapid2 and rapid3: the memory entries against the nucleons of nucleus k.
void rapid_nucleus(const int k, const int& nmem, const int& a, const double& dbmax, Rec rec1,
                   Irec irec1, int& s, int& j, double& t, double& bmax) {
  Memagt& g = memagt;
  const int kind = k + 1;
  const double* v = &nucmot.vnuc(1, k);
  const double v2 = dot(v, v);
  const double gam = 1.0 / std::sqrt(1.0 - v2);
  t = -0.1;
  bool have = false;
  double best_tp = 0, best_x[3] = {}, best_p[3] = {}, best_t = 0, best_m = 0, best_tk = 0;
  for (int kk = 1; kk <= nmem; ++kk) {
    std::int32_t& pairing = k == 1 ? g.myp(kk) : g.myt(kk);
    if (pairing < 1) continue;
    double dx[3];
    for (int w = 0; w < 3; ++w) dx[w] = g.pme(1 + w, kk) - nucmot.xnuc(w + 1, k);
    const double fx = gam * gam / (1.0 + gam) * dot(v, dx);
    const double m = g.pme(9, kk);
    const double p[3] = {g.pme(4, kk), g.pme(5, kk), g.pme(6, kk)};
    const double mv[3] = {-v[0], -v[1], -v[2]};
    PmeRec here;
    double pp[3], ct, st, cf, sf, tp;
    // gam is the gamma of -v too (the same bits: dot(-v, -v) is v2).
    cinema_gamma(p, mv, gam, pp, ct, st, cf, sf, tp, m);
    const double n[3] = {st * cf, st * sf, ct};
    const double pabs = std::sqrt((2.0 * m + tp) * tp);
    // A particle at rest in the nucleus meets nothing.
    if (!(pabs > 0.0)) continue;
    const double beta = pabs / (tp + m);
    const double b = 1.0 / (5.06f * pabs) + dbmax;
    for (int w = 1; w <= 3; ++w) {
      here(w) = dx[w - 1] + fx * v[w - 1];
      here(3 + w) = pp[w - 1];
    }
    const double vn = dot(v, n);
    // Nucleon jn as the entry's partner: usable when ahead, not the pair
    // last examined and reached after the entry has formed.
    double tau = 0, tpn = 0, tt = 0;
    auto usable = [&](const int jn) {
      double d[3];
      for (int w = 0; w < 3; ++w) d[w] = xc(k, jn, w + 1) - here(w + 1);
      tau = dot(d, n);
      if (tau <= 0.0 || last_examined(kind, kk, jn)) return false;
      tpn = tau / beta;
      tt = gam * tpn * (1.0 + beta * vn);
      return !forming(kk, tt);
    };
    int jn = 0;
    const int cached = kpartn(kk, k);
    if (reuse.flag == 1 && cached >= 1 && cached <= a && usable(cached)) {
      jn = cached;
    } else {
      int nl = 0, k1 = 0, full = 0;
      cenum1(a, here, g.irec(kk), b, nl, k1, full, 0, k);
      for (int l = 1; l <= nl && jn == 0; ++l)
        if (usable(nukc(l))) jn = nukc(l);
      if (jn == 0) {
        pairing = 0;
        continue;
      }
    }
    kpartn(kk, k) = jn;
    if (have && tpn >= best_tp) continue;
    have = true;
    best_tp = tpn;
    best_t = tt;
    best_m = m;
    best_tk = tp;
    s = kk;
    j = jn;
    bmax = b;
    for (int w = 0; w < 3; ++w) {
      best_x[w] = here(w + 1) + tau * n[w];
      best_p[w] = pp[w];
    }
  }
  if (!have) return;
  t = best_t;
  for (int w = 1; w <= 3; ++w) {
    rec1(w) = best_x[w - 1];
    rec1(3 + w) = best_p[w - 1];
  }
  rec1(7) = g.pme(7, s);
  rec1(8) = best_tk;
  rec1(9) = best_m;
  for (int w = 1; w <= 5; ++w) irec1(w) = g.ime(w, s);
}

// Step 2-5 of a pass for kind 2 (k = 1) or 3: the candidate time, reused
// when it is not yet due and its entry will have formed by then.
double nucleus_candidate(const int k, const int& nmem, const int& a, const double& dbmax) {
  EntryNucleon& c = cand23[k - 1];
  const double stored = k == 1 ? reuse.t2 : reuse.t3;
  double t = -0.1;
  auto search = [&] {
    if (k == 1) rapid2(nmem, a, dbmax, c.r, c.q, c.s, c.j, t, c.b);
    else rapid3(nmem, a, dbmax, c.r, c.q, c.s, c.j, t, c.b);
  };
  if (reuse.flag == 0) {
    search();
  } else if (stored <= 0.0) {
    return -0.1;
  } else if (stored - reuse.dt <= 1e-4f) {
    search();
  } else {
    t = stored - reuse.dt;
    if (forming(c.s, t)) search();
  }
  return t;
}

// Every entry, both nuclei and the pair list move on by dt.
void advance(const int& nmem, const double& dt, double& tc) {
  Memagt& g = memagt;
  {
    // The entries' words by pointer; past the list the first access fails
    // as a checked one would.
    const int n = std::min(nmem, kMemagt);
    double* pm = &g.pme(1, 1);
    std::int32_t* im = &g.ime(1, 1);
    double* cl = &g.clider(1);
    for (int k = 0; k < n; ++k) {
      double* r = pm + 9 * k;
      const double e = r[7] + r[8];
      for (int w = 0; w < 3; ++w) r[w] += r[3 + w] / e * dt;
      if (r[6] - dt > 0.0) {
        r[6] -= dt;
      } else {
        r[6] = 0.0;
        cl[k] = 1.0;
      }
      std::int32_t& life = im[5 * k + 4];
      if (life != 0) life = std::max(life - idintg(1000.0 * dt), 1);
    }
    if (nmem > kMemagt) (void)g.pme(8, kMemagt + 1);
  }
  tc += dt;
  if (nint4 >= 1) {
    // The pair times by pointer; past the list the first one beyond fails as
    // a checked access would.
    (void)tij4(std::min<int>(nint4, kPairs + 1));
    double* tp = &tij4(1);
    for (int n = 0; n < nint4; ++n) tp[n] -= dt;
  }
  for (int k = 1; k <= 2; ++k)
    for (int w = 1; w <= 3; ++w) nucmot.xnuc(w, k) += nucmot.vnuc(w, k) * dt;
}

void copy_entry(const int k, Rec r, Irec q) {
  for (int w = 1; w <= 9; ++w) r(w) = memagt.pme(w, k);
  for (int w = 1; w <= 5; ++w) q(w) = memagt.ime(w, k);
}

int nucleon_code(const int charge) { return charge != 0 ? 1120 : 1220; }

// Kind 2 or 3: the entry's record of the search, the struck nucleon drawn
// anew with its hole, and the potential energy the entry gains on entering.
void entry_meets_nucleon(const int k, Rec rec1, Rec rec2, Irec irec1, Irec irec2) {
  const EntryNucleon& c = cand23[k - 1];
  for (int w = 1; w <= 9; ++w) rec1(w) = c.r(w);
  for (int w = 1; w <= 5; ++w) irec1(w) = c.q(w);
  partn(k, c.j, rec2, irec2);
  holrec.th(k) = rec2(8);
  holrec.vh(k) = 0.94f - rec2(9) + rec2(8);
  rec2(9) = 0.94f;
  for (int w = 1; w <= 3; ++w) {
    holrec.xh(w, k) = rec2(w);
    holrec.ph(w, k) = -rec2(3 + w);
  }
  // A resonance or a strange hadron gains the potential of its baryon number
  // as a stable one does, since it climbs out of it when it is made.
  vinc = 0.0;
  switch (irec1(4)) {
    case 1: vinc = holrec.vh(k); break;
    case 0: vinc = nucagt.VPI; break;
    case -1:
      if (irec1(3) == 0 && irec1(5) == 0) vinc = potbar(k, rec2(1), rec2(2), rec2(3));
      break;
    default: break;
  }
  const double t = rec1(8), m = rec1(9), tn = t + vinc;
  const double f = std::sqrt(tn * (tn + 2.0 * m) / (t * (t + 2.0 * m)));
  for (int w = 4; w <= 6; ++w) rec1(w) *= f;
  rec1(8) = tn;
  ipair(1) = memagt.idpme(c.s);
  ipair(2) = nucleon_code(irec2(1));
}

bool is_pion(const int code) { return code == 120 || code == -120 || code == 110; }

}  // namespace

void rapid1(const int& a1, const int& a2, const double& dbmax, Rec rec1, Irec irec1, Rec rec2,
            Irec irec2, int& i, int& j, double& t, double& bmax) {
  bmax = 1.0 / (4.7564f * std::sqrt(nucmot.gamrel * nucmot.gamrel - 1.0)) + dbmax;
  t = -0.1;
  const double* b1 = &nucmot.vnuc(1, 1);
  const double* b2 = &nucmot.vnuc(1, 2);
  const double g1 = 1.0 / std::sqrt(1.0 - dot(b1, b1));
  const double g2 = 1.0 / std::sqrt(1.0 - dot(b2, b2));
  double p1[3], p2[3], db[3];
  for (int w = 0; w < 3; ++w) {
    p1[w] = 0.94f * g1 * b1[w];
    p2[w] = 0.94f * g2 * b2[w];
    db[w] = b1[w] - b2[w];
  }
  const double ps[3] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]};
  const double e = 0.94f * g1 + 0.94f * g2;
  const double s = e * e - dot(ps, ps);
  const double db2 = dot(db, db);
  const double bb = bmax * bmax;
  // The target's nucleons all, by axis (padded to an even number); the
  // projectile's only those that may still meet one (the others are not
  // looked at again).
  const Contraction c1(1, a1), c2(2, a2);
  double x2[3][kNucleons + 1];
  for (int jj = 1; jj <= a2; ++jj) {
    double r[3];
    c2.place(jj, r);
    for (int w = 0; w < 3; ++w) x2[w][jj - 1] = r[w];
  }
  if (a2 % 2 == 1)
    for (auto& x : x2) x[a2] = 0.0;
  const V2 dbv[3] = {{db[0], db[0]}, {db[1], db[1]}, {db[2], db[2]}};
  const V2 db2v = {db2, db2};
  int bi = 0, bj = 0;
  double bx1[3] = {};
  for (int ii = 1; ii <= a1; ++ii) {
    if (mpa(ii) != 1) continue;
    if (a2 < 1) {
      mpa(ii) = 0;
      continue;
    }
    double r1[3];
    c1.place(ii, r1);
    // c of every pair of ii, two at a time (the same operations lane by lane).
    double cs[kNucleons + 1];
    {
      const V2 r1v[3] = {{r1[0], r1[0]}, {r1[1], r1[1]}, {r1[2], r1[2]}};
      for (int jj = 0; jj < a2; jj += 2) {
        V2 x, y, z;
        __builtin_memcpy(&x, &x2[0][jj], sizeof x);
        __builtin_memcpy(&y, &x2[1][jj], sizeof y);
        __builtin_memcpy(&z, &x2[2][jj], sizeof z);
        const V2 dx = r1v[0] - x, dy = r1v[1] - y, dz = r1v[2] - z;
        const V2 c = (dbv[0] * dx + dbv[1] * dy + dbv[2] * dz) / db2v;
        __builtin_memcpy(&cs[jj], &c, sizeof c);
      }
    }
    bool any = false;
    for (int jj = 1; jj <= a2; ++jj) {
      const double c = cs[jj - 1];
      if (c >= 0.0) continue;
      // Once ii has a partner, a pair met later than the earliest so far
      // changes nothing.
      if (any && -c > t) continue;
      const double dr[3] = {r1[0] - x2[0][jj - 1], r1[1] - x2[1][jj - 1], r1[2] - x2[2][jj - 1]};
      const double q = dot(p1, dr), r = dot(p2, dr);
      const double qr = 0.94f * (q + r);
      const double b2ij = dot(dr, dr) + 4.0 * (q * r * s - qr * qr) / (s * (s - 3.5344f));
      if (b2ij > bb || last_examined(1, ii, jj)) continue;
      any = true;
      if (t < 0.0 || -c <= t) {
        t = -c;
        bi = ii;
        bj = jj;
        for (int w = 0; w < 3; ++w) bx1[w] = r1[w];
      }
    }
    if (!any) mpa(ii) = 0;
  }
  if (t < 0.0) return;
  i = bi;
  j = bj;
  partn(1, i, rec1, irec1);
  partn(2, j, rec2, irec2);
  hole_of(rec1, 1, cand1);
  hole_of(rec2, 2, cand1);
  const double bx2[3] = {x2[0][j - 1], x2[1][j - 1], x2[2][j - 1]};
  into_cascade_frame(rec1, 1, bx1, t);
  into_cascade_frame(rec2, 2, bx2, t);
}

void rapid2(const int& nmem, const int& a1, const double& dbmax, Rec rec1, Irec irec1, int& s,
            int& j, double& t, double& bmax) {
  rapid_nucleus(1, nmem, a1, dbmax, rec1, irec1, s, j, t, bmax);
}

void rapid3(const int& nmem, const int& a2, const double& dbmax, Rec rec1, Irec irec1, int& s,
            int& j, double& t, double& bmax) {
  rapid_nucleus(2, nmem, a2, dbmax, rec1, irec1, s, j, t, bmax);
}

void rapidd(const int& nmem, double& t, int& s) {
  const Memagt& g = memagt;
  const bool hold = agtmod.khold == 1 && tcasc > agtmod.TLIMIT;
  t = -0.1;
  for (int k = 1; k <= nmem; ++k) {
    if (g.ime(5, k) == 0) continue;
    const int id = g.idpme(k);
    if (hold && (id == 220 || id == 221 || id == 331)) continue;
    const double tk = g.ime(5, k) / 1000.0;
    if (t < 0.0 || tk <= t) {
      t = tk;
      s = k;
    }
  }
}

namespace {

// Scratch count of pairs per entry while the list is extended.
Arr<"nyy", std::int32_t, kMemagt> nyy;

bool is_nucleon(const int k) {
  const Memagt& g = memagt;
  return g.ime(2, k) == 0 && g.ime(3, k) == 0 && g.ime(4, k) == 1 && g.ime(5, k) == 0;
}

// The pairs of entries of which one is new.
void extend_pairs(const int& nmem) {
  Memagt& g = memagt;
  for (int k = 1; k <= nmem; ++k) nyy(k) = g.myc(k);
  for (int i = 2; i <= nmem; ++i) {
    const double ei = g.pme(8, i) + g.pme(9, i);
    for (int j = 1; j < i; ++j) {
      if (g.mvcoll(i) == g.mvcoll(j) || (g.myc(i) != 1 && g.myc(j) != 1)) continue;
      if (!is_nucleon(i) && !is_nucleon(j) && agtmod.kpoint == 1) continue;
      const double ej = g.pme(8, j) + g.pme(9, j);
      double dr[3], dv[3];
      for (int w = 1; w <= 3; ++w) {
        dr[w - 1] = g.pme(w, i) - g.pme(w, j);
        dv[w - 1] = g.pme(3 + w, i) / ei - g.pme(3 + w, j) / ej;
      }
      const double c = dot(dr, dv);
      if (c >= 0.0) continue;
      const double t = -c / dot(dv, dv);
      if (t < 1e-7f || tcasc + t > agtmod.TLIMIT || forming(i, t) || forming(j, t)) continue;
      if (nint4 >= kPairs) continue;
      double b2 = 0, sig = 0;
      b2ij(i, j, b2);
      sgij(i, j, sig);
      if (ksrch != 0) sig *= g.clider(i) * g.clider(j);
      if (b2 > sig / 31.41592f) continue;
      ++nint4;
      tij4(nint4) = t;
      int4(nint4) = i * 10000 + j;
      ++nyy(i);
      ++nyy(j);
    }
  }
  for (int k = 1; k <= nmem; ++k) {
    const int a = nyy(k), f = g.myc(k);
    if (a == f && f < 2) g.myc(k) = 0;
    else if (a == 1 && f == 0) g.myc(k) = 2;
    else g.myc(k) = a;
  }
}

}  // namespace

void rapid4(const int& nmem, int& s, int& j, double& t) {
  const Memagt& g = memagt;
  if (reuse.flag == 0 && iaccpt != 0) extend_pairs(nmem);
  t = -0.1;
  int n = 1;
  while (n <= nint4) {
    const double o = tij4(n);
    int i, k;
    pair_entries(int4(n), i, k);
    const bool last = last_examined(5, i, k) || last_examined(5, k, i);
    if (o < 0.01f || i == k || last || tcasc + o > agtmod.TLIMIT || forming(i, o) ||
        forming(k, o)) {
      int4(n) = int4(nint4);
      tij4(n) = tij4(nint4);
      --nint4;
      continue;
    }
    if (t < 0.0 || o <= t) {
      t = o;
      s = i;
      j = k;
    }
    ++n;
  }
  if (t < 0.0 || agtmod.kpoint > 1) return;
  if (g.ime(4, s) + g.ime(4, j) != 2 && g.ime(4, j) != 1) std::swap(s, j);
}

void b2ij(const int& i, const int& j, double& b2) {
  const Memagt& g = memagt;
  const double e1 = g.pme(8, i) + g.pme(9, i), e2 = g.pme(8, j) + g.pme(9, j);
  double dr[3], p1[3], p2[3], pt[3];
  for (int w = 1; w <= 3; ++w) {
    dr[w - 1] = g.pme(w, i) - g.pme(w, j);
    p1[w - 1] = g.pme(3 + w, i);
    p2[w - 1] = g.pme(3 + w, j);
    pt[w - 1] = p1[w - 1] + p2[w - 1];
  }
  const double e = e1 + e2;
  const double wm = std::sqrt(e * e - dot(pt, pt));
  const double fr = dot(pt, dr) / (wm * (e + wm));
  const double f1 = (dot(p1, pt) / (e + wm) - e1) / wm;
  const double f2 = (dot(p2, pt) / (e + wm) - e2) / wm;
  double rs[3], q[3];
  for (int w = 0; w < 3; ++w) {
    rs[w] = dr[w] + pt[w] * fr;
    q[w] = ((p1[w] + pt[w] * f1) - (p2[w] + pt[w] * f2)) / 2.0;
  }
  const double rq = dot(rs, q);
  b2 = dot(rs, rs) - rq * rq / dot(q, q);
}

double bim2(CRec rec1, CRec rec2) {
  const double m1 = rec1(9), m2 = rec2(9);
  const double e1 = rec1(8) + m1, e2 = rec2(8) + m2;
  double dr[3], pt[3], q[3];
  for (int w = 1; w <= 3; ++w) {
    dr[w - 1] = rec1(w) - rec2(w);
    pt[w - 1] = rec1(3 + w) + rec2(3 + w);
  }
  const double e = e1 + e2;
  const double wm = std::sqrt(e * e - dot(pt, pt));
  const double fr = dot(pt, dr) / (wm * (e + wm));
  // Particle 1's c.m. momentum from its c.m. energy.
  const double e1s = (m1 * m1 + wm * wm - m2 * m2) / (2.0 * wm);
  const double f1 = (e1s + e1) / (e + wm);
  double rs[3];
  for (int w = 0; w < 3; ++w) {
    rs[w] = dr[w] + pt[w] * fr;
    q[w] = rec1(4 + w) - pt[w] * f1;
  }
  const double rq = dot(rs, q);
  return dot(rs, rs) - rq * rq / dot(q, q);
}

void sgij(const int& i, const int& j, double& sig) {
  const Memagt& g = memagt;
  crosec(1, g.idpme(i), g.idpme(j), g.pme(4, i), g.pme(5, i), g.pme(6, i), g.pme(9, i),
         g.pme(4, j), g.pme(5, j), g.pme(6, j), g.pme(9, j), sig, 0);
}

double pointn(int& found, Rec rec1, Rec rec2, Irec irec1, Irec irec2, double* vpair, double& sqrts,
              double& tlab, double& sig, double& sigabs, double& tc, int& kind, int& s, int& j,
              const int& a1, const int& a2, const int& nmem, const double& dbmax, const double& x0,
              const double& y0, const double& z0) {
  NoReentry guard(busy_pointn, "POINTN");
  Memagt& g = memagt;
  const double t0 = tc;
  reuse = SearchReuse{};
  const double sep0 = std::sqrt(x0 * x0 + y0 * y0 + z0 * z0);
  for (;;) {
    double t1 = -0.1, t2 = -0.1, t3 = -0.1, t4 = -0.1, t5 = -0.1;
    double d[3];
    for (int w = 1; w <= 3; ++w) d[w - 1] = nucmot.xnuc(w, 1) - nucmot.xnuc(w, 2);
    if (std::sqrt(dot(d, d)) <= 1.01f * sep0 && a1 > 0 && a2 > 0) {
      NucleonPair& c = cand1;
      auto search = [&] { rapid1(a1, a2, dbmax, c.r1, c.q1, c.r2, c.q2, c.i, c.j, t1, c.b); };
      if (reuse.flag == 0) search();
      else if (reuse.t1 <= 0.0) t1 = -0.1;
      else if (reuse.t1 - reuse.dt <= 1e-4f) search();
      else t1 = reuse.t1 - reuse.dt;
    }
    if (nmem > 0) {
      if (a1 > 0) t2 = nucleus_candidate(1, nmem, a1, dbmax);
      if (a2 > 0) t3 = nucleus_candidate(2, nmem, a2, dbmax);
      rapidd(nmem, t4, cand4);
      if (nmem > 1 && agtmod.kpoint != 0 && tc <= agtmod.TLIMIT) {
        auto search = [&] { rapid4(nmem, cand5s, cand5j, t5); };
        if (reuse.flag == 0) {
          search();
        } else if (reuse.t5 <= 0.0) {
          t5 = -0.1;
        } else if (reuse.t5 - reuse.dt <= 1e-4f) {
          search();
        } else {
          t5 = reuse.t5 - reuse.dt;
          if (forming(cand5s, t5) || forming(cand5j, t5) || cand5s == cand5j) search();
        }
      }
    }

    // The earliest; on equal times 5 before 4 before 1 before 2 before 3.
    kind = 0;
    double dt = 0;
    if (t2 > 0.0 && (t3 <= 0.0 || t2 <= t3)) {
      kind = 2;
      dt = t2;
    } else if (t3 > 0.0) {
      kind = 3;
      dt = t3;
    }
    if (t1 > 0.0 && (kind == 0 || t1 <= dt)) {
      kind = 1;
      dt = t1;
    }
    if (t4 >= 0.0 && (kind == 0 || t4 <= dt)) {
      kind = 4;
      dt = t4;
    }
    if (t5 >= 0.0 && (kind == 0 || t5 <= dt)) {
      kind = 5;
      dt = t5;
    }
    if (kind == 0) {
      found = 0;
      tstep = tc - t0;
      return tstep;
    }

    advance(nmem, dt, tc);

    double b = 0, w1 = 1, w2 = 1;
    switch (kind) {
      case 1: {
        const NucleonPair& c = cand1;
        s = c.i;
        j = c.j;
        b = c.b;
        for (int w = 1; w <= 9; ++w) {
          rec1(w) = c.r1(w);
          rec2(w) = c.r2(w);
        }
        for (int w = 1; w <= 5; ++w) {
          irec1(w) = c.q1(w);
          irec2(w) = c.q2(w);
        }
        for (int k = 1; k <= 2; ++k) {
          holrec.th(k) = c.th[k - 1];
          holrec.vh(k) = c.vh[k - 1];
          for (int w = 1; w <= 3; ++w) {
            holrec.xh(w, k) = c.xh[k - 1][w - 1];
            holrec.ph(w, k) = c.ph[k - 1][w - 1];
          }
        }
        ipair(1) = nucleon_code(irec1(1));
        ipair(2) = nucleon_code(irec2(1));
        break;
      }
      case 2:
      case 3: {
        const EntryNucleon& c = cand23[kind - 2];
        s = c.s;
        j = c.j;
        b = c.b;
        entry_meets_nucleon(kind - 1, rec1, rec2, irec1, irec2);
        w1 = g.clider(s);
        break;
      }
      case 4:
        s = cand4;
        j = 0;
        reuse = {1, kind, s, j, t1, t2, t3, t5, dt};
        found = 1;
        tstep = tc - t0;
        return tstep;
      default:
        s = cand5s;
        j = cand5j;
        copy_entry(s, rec1, irec1);
        copy_entry(j, rec2, irec2);
        ipair(1) = g.idpme(s);
        ipair(2) = g.idpme(j);
        w1 = g.clider(s);
        w2 = g.clider(j);
        break;
    }

    crosec(1, ipair(1), ipair(2), rec1(4), rec1(5), rec1(6), rec1(9), rec2(4), rec2(5), rec2(6),
           rec2(9), sig, 0);
    int l, st, bs, ich, q;
    slqek(l, st, bs, ich, q, irec1, irec2);
    tinvu(rec1, rec2, sqrts, vpair, tlab);
    sigabs = 0.0;
    const int kn = kind - 1;
    if ((kind == 2 || kind == 3) && resnuc.A(kn) >= 2.1f && resnuc.Z(kn) >= 1.1f &&
        is_pion(ipair(1)))
      sigabs = croseg(l, st, bs, ich, 3, tlab, rec1(9), irec1(5)) * agtmod.PIDABS;

    reuse = {1, kind, s, j, t1, t2, t3, t5, dt};

    double sg = sig;
    if (ksrch != 0) sg *= w1 * w2;
    bool accepted;
    if (agtmod.kaccpt == 2) accepted = bim2(rec1, rec2) <= sg / 31.41592f;
    else if (kind == 5) accepted = true;
    else accepted = rndmd(0) >= 1.0 - sg / (31.41592f * b * b);
    if (accepted) {
      found = 1;
      tstep = tc - t0;
      return tstep;
    }
  }
}

}  // namespace kv
