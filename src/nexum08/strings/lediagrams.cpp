#include "nexum08/strings/lediagrams.h"

#include <cmath>
#include <cstdlib>

#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"
#include "nexum08/strings/decay.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/lelist.h"
#include "nexum08/strings/lestrings.h"
#include "nexum08/strings/letables.h"
#include "nexum08/strings/qgcons.h"
#include "nexum08/strings/xsamplers.h"

namespace kv {

namespace {

// Constants of the diagrams (single-precision values).
constexpr double kGate = static_cast<double>(0.3f);           // kinetic energy a diagram needs
constexpr double kLightMargin = static_cast<double>(0.001f);  // over the lightest hadron of a system
constexpr double kChainMargin = static_cast<double>(0.2f);    // the same for the cylinder chains
constexpr double kDiffOffset = static_cast<double>(0.15f);    // over the diffracted hadron's mass
// Low-mass suppression of diffraction scattering: threshold by the excited
// hadron of the system, and width.
constexpr double kLowBaryon = static_cast<double>(1.47f);
constexpr double kLowStrange = static_cast<double>(1.1f);
constexpr double kLowMeson = static_cast<double>(1.3f);
constexpr double kLowWidth = static_cast<double>(0.032f);
constexpr double kExpCut = 30;
// Scales of the transverse momenta.
constexpr double kPtDiff = static_cast<double>(0.3f);
constexpr double kPtCyl = static_cast<double>(0.4f);
constexpr double kPtTransfer = static_cast<double>(0.23f);

double lambda(double x, double y, double z) { return (x - y - z) * (x - y - z) - 4 * y * z; }

double lightest(int f1, int f2, int isp) { return amas(ki2(f1, f2, isp, 2)); }
double excited(int f1, int f2, int isp) { return amas(ki2(f1, f2, isp, 1)); }

// The energies of the pair and the kinetic gate: true when the pair has more
// than 0.3 GeV above its masses.
struct Pair {
  double p, e1, e2, ecm;
};
Pair pair_of(const double* p, double am1, double am2) {
  Pair r;
  r.p = std::sqrt(sp(p, p));
  r.e1 = std::sqrt(am1 * am1 + r.p * r.p);
  r.e2 = std::sqrt(am2 * am2 + r.p * r.p);
  r.ecm = r.e1 + r.e2;
  return r;
}
bool gate(const Pair& r, double am1, double am2) { return r.ecm - am1 - am2 > kGate; }
void store_energy(const Pair& r) {
  hhpair.ECM = r.ecm;
  hhpair.SCM = r.ecm * r.ecm;
}

// A transverse momentum t with a uniform azimuth.
void with_azimuth(double t, double* v) {
  const double phi = 2 * qgcons.PI * rndmd();
  v[0] = t * std::cos(phi);
  v[1] = t * std::sin(phi);
}

// A power-law transverse momentum of scale a with a uniform azimuth.
void draw_pt(double a, double* t) {
  double pt;
  getpt(pt, a);
  with_azimuth(pt, t);
}

// The flavours (a1, b1) and (a2, b2) of the two hadrons, and the spins of
// what is left of each when a1 and a2 are taken out.
struct Split {
  int a1, b1, a2, b2, isp1 = 0, isp2 = 0;
};
Split split(int ik1, int ib1, int ik2, int ib2) {
  Split f;
  flavo(ib1, ik1, ib2, ik2, f.a1, f.b1, f.a2, f.b2);
  kspin(f.a2, f.isp2, ik2, ib2);
  kspin(f.a1, f.isp1, ik1, ib1);
  return f;
}

// A quark system of mass m with the excited hadron mass mx of its ends: a
// string above mx + DMCLU (at or above with `at`), else a cluster with its
// production points; appended behind the list, true when it was made.
bool form(int f1, int f2, int isp, double m, double mx, bool at, bool& string) {
  string = at ? m >= mx + DMCLU : m > mx + DMCLU;
  const int first = lelist.NPR + 1;
  if (string) {
    lesystems.strile(f1, f2, isp, m);
  } else {
    lesystems.clusle(f1, f2, isp, m);
    if (IERRHH == 0) tifile(first, lelist.NPR, m);
  }
  return IERRHH == 0;
}

// The same when one more entry must follow the system: a system that leaves
// no room for it is taken back and counts as not made.
bool form_with_room(int f1, int f2, int isp, double m, double mx, bool& string) {
  const int n0 = lelist.NPR;
  if (!form(f1, f2, isp, m, mx, false, string)) return false;
  if (le_room(1)) return true;
  lelist.NPR = n0;
  IERRHH = 1;
  return false;
}

// Places the entries first..last of a system moving with beta, whose axis is
// the direction of the reference parton k (energy e): turned from the z axis
// onto that direction in the system's frame (momenta too with `momenta`) and
// boosted into the pair's frame.
void place(const double* beta, const double* k, double e, int first, int last, bool momenta) {
  double kk[3] = {k[0], k[1], k[2]};
  lorlle(beta, kk, e, 1);
  double ct, st, cf, sf;
  angle(kk, ct, st, cf, sf);
  LeList& le = lelist;
  for (int i = first; i <= last; ++i) {
    if (momenta) rotam(ct, st, cf, sf, &le.pr(1, i), &le.pr(1, i), 1);
    rotam(ct, st, cf, sf, &le.pr(5, i), &le.pr(5, i), 1);
  }
  lorple(beta, first, last, -1);
  lorcle(beta, first, last, -1);
}

// Appends a hadron of row k, mass m, momentum p and energy e produced at the
// collision point.
void append(int k, double m, const double* p, double e, double lead, int from) {
  LeList& le = lelist;
  const int n = ++le.NPR;
  for (int c = 1; c <= 3; ++c) le.pr(c, n) = p[c - 1];
  le.pr(4, n) = e;
  for (int c = 5; c <= 8; ++c) le.pr(c, n) = 0;
  le.ipr(n) = k;
  prmas(n) = m;
  plder(n) = lead;
  iord(n) = from;
}

void set_iord(int first, int last, int from) {
  for (int i = first; i <= last; ++i) iord(i) = from;
}

// Which hadron of the pair is diffracted (the other recoils): hadron 1 above
// 0.5.
struct Diffracted {
  int fa, fb, isp, k, from;  // flavours, spin, row and origin of the diffracted hadron
  double m, e;               // its mass and energy
  int kr, from_r;            // row and origin of the recoil
  double mr;                 // its mass
  double s;                  // -1 when hadron 1 is diffracted (the recoil moves along -z), else +1
};
Diffracted choose(const int& ifl1, const int& ifl2, const int& isp1, const int& ik1,
                  const double& am1, const int& ifl3, const int& ifl4, const int& isp2,
                  const int& ik2, const double& am2, const Pair& r) {
  if (rndmd() > 0.5) return {ifl1, ifl2, isp1, ik1, iordab(1), am1, r.e1, ik2, iordab(2), am2, -1};
  return {ifl3, ifl4, isp2, ik2, iordab(2), am2, r.e2, ik1, iordab(1), am1, 1};
}

// The two partons of a hadron of mass m and longitudinal momentum q share
// its energy e: the first, with fraction x, gets x e + (1 - 2x) m^2 / (2e).
double first_parton_energy(double x, double m, double e) { return x * e + (1 - 2 * x) * m * m / (2 * e); }
// Their common mass term.
double mass_term(double x, double m, double q, double e, const double* t) {
  return m * m * (m * m + 4 * x * (1 - x) * q * q) / (4 * e * e) - (t[0] * t[0] + t[1] * t[1]);
}

// Up to n tries of a diagram, the list taken back to where it was after
// each failed one; true when one succeeded.
template <class Try>
bool repeat_tries(int n, Try&& one_try) {
  const int n0 = lelist.NPR;
  for (int j = 1; j <= n; ++j) {
    if (one_try()) return true;
    lelist.NPR = n0;
  }
  return false;
}

// One try of the cylinder; true when both chains were made.
bool cylle_try(int ik1, int ib1, double am1, int ik2, int ib2, double am2, double q) {
  const Split f = split(ik1, ib1, ik2, ib2);
  const int a1 = f.a1, b1 = f.b1, a2 = f.a2, b2 = f.b2, isp1 = f.isp1, isp2 = f.isp2;
  const int q1 = a1 > 0 ? a1 : b1, r1 = a1 > 0 ? b1 : a1;
  const bool swap2 = ib2 != 1 && a2 < 1;
  const int q2 = swap2 ? b2 : a2, r2 = swap2 ? a2 : b2;
  const double mxa = excited(q1, r2, isp2), mxb = excited(r1, q2, isp1);
  const double x1 = xdist(0, ib1, isle(ik1), q1);
  const double x2 = xdist(0, ib2, isle(ik2), q2);
  double t1[2], t2[2];
  draw_pt(kPtCyl, t1);
  draw_pt(kPtCyl, t2);
  const double e1 = std::sqrt(am1 * am1 + q * q), e2 = std::sqrt(am2 * am2 + q * q);
  const double eq1 = first_parton_energy(x1, am1, e1), er1 = e1 - eq1;
  const double eq2 = first_parton_energy(x2, am2, e2), er2 = e2 - eq2;

  // Chain B of r1 and q2, chain A of q1 and r2.
  const double eb = er1 + eq2;
  const double pb[3] = {t2[0] - t1[0], t2[1] - t1[1], (1 - x1) * q - x2 * q};
  const double mb2 = eb * eb - sp(pb, pb);
  const double lb = lightest(r1, q2, isp1) + kChainMargin;
  if (mb2 < lb * lb) return false;
  const double ea = eq1 + er2;
  const double pa[3] = {t1[0] - t2[0], t1[1] - t2[1], x1 * q - (1 - x2) * q};
  const double ma2 = ea * ea - sp(pa, pa);
  const double la = lightest(r2, q1, isp2) + kChainMargin;
  if (ma2 < la * la) return false;

  LeList& le = lelist;
  const int n0 = le.NPR;
  bool string;
  if (!form(q1, r2, isp2, std::sqrt(ma2), mxa, false, string)) return false;
  const double va[3] = {pa[0] / ea, pa[1] / ea, pa[2] / ea};
  const double ka[3] = {t1[0], t1[1], x1 * q};
  place(va, ka, eq1, n0 + 1, le.NPR, true);
  const int nb = le.NPR;
  if (!form(r1, q2, isp1, std::sqrt(mb2), mxb, false, string)) return false;
  const double vb[3] = {pb[0] / eb, pb[1] / eb, pb[2] / eb};
  const double kb[3] = {-t1[0], -t1[1], (1 - x1) * q};
  place(vb, kb, er1, nb + 1, le.NPR, true);
  set_iord(n0 + 1, le.NPR, 0);
  return true;
}

// One try of the undeveloped cylinder; true when the chain and the hadron
// were made.
bool uncyle_try(int ik1, int ib1, double am1, int ik2, int ib2, double am2, const Pair& r) {
  const Split f = split(ik1, ib1, ik2, ib2);
  const int a1 = f.a1, b1 = f.b1, a2 = f.a2, b2 = f.b2, isp1 = f.isp1, isp2 = f.isp2;
  const double w = rndmd();
  const double x1 = xdist(0, ib1, isle(ik1), a1);
  const double x2 = xdist(0, ib2, isle(ik2), a2);
  double t1[2], t2[2];
  draw_pt(kPtCyl, t1);
  draw_pt(kPtCyl, t2);
  const double q = r.p;
  const double mu1 = mass_term(x1, am1, q, r.e1, t1);
  const double mu2 = mass_term(x2, am2, q, r.e2, t2);

  // A parton: flavour, fraction, transverse momentum.
  struct Parton {
    int f;
    double x, t[2];
  };
  const Parton p1a = {a1, x1, {t1[0], t1[1]}}, p1b = {b1, 1 - x1, {-t1[0], -t1[1]}};
  const Parton p2a = {a2, x2, {t2[0], t2[1]}}, p2b = {b2, 1 - x2, {-t2[0], -t2[1]}};
  const Parton& q1 = a1 < 1 ? p1b : p1a;
  const Parton& r1 = a1 < 1 ? p1a : p1b;
  const bool plain2 = ib2 == 1 || a2 > 0;
  const Parton& q2 = plain2 ? p2a : p2b;
  const Parton& r2 = plain2 ? p2b : p2a;
  int kh, isp;
  const Parton *a, *b;
  if (w >= 0.5) {
    kh = ki2(q1.f, r2.f, isp2, 0);
    a = &r1;
    b = &q2;
    isp = isp1;
  } else {
    kh = ki2(r1.f, q2.f, isp1, 0);
    a = &q1;
    b = &r2;
    isp = isp2;
  }
  const double mh = amas(kh);
  const double za = a->x * q, zb = b->x * q;
  const double ta2 = a->t[0] * a->t[0] + a->t[1] * a->t[1];
  const double tb2 = b->t[0] * b->t[0] + b->t[1] * b->t[1];
  const double ea = std::sqrt(za * za + ta2 + mu1), eb = std::sqrt(zb * zb + tb2 + mu2);
  const double v = za - zb;
  const double tt[2] = {a->t[0] + b->t[0], a->t[1] + b->t[1]};
  const double tt2 = tt[0] * tt[0] + tt[1] * tt[1];
  const double m2 = (ea + eb) * (ea + eb) - v * v - tt2;
  const double ml = lightest(a->f, b->f, isp) + kLightMargin;
  if (m2 <= ml * ml) return false;
  const double m = std::sqrt(m2);
  if (r.ecm <= m + mh) return false;
  const double s = r.ecm * r.ecm;
  const double q2s = lambda(s, m2, mh * mh) / (4 * s);
  if (q2s < tt2) return false;

  const double ps[3] = {tt[0], tt[1], (v >= 0 ? 1 : -1) * std::sqrt(q2s - tt2)};
  const double es = std::sqrt(m2 + q2s);
  const double beta[3] = {ps[0] / es, ps[1] / es, ps[2] / es};
  LeList& le = lelist;
  const int n0 = le.NPR;
  bool string;
  if (!form_with_room(a->f, b->f, isp, m, excited(a->f, b->f, isp), string)) return false;
  const double k[3] = {a->t[0], a->t[1], za};
  place(beta, k, ea, n0 + 1, le.NPR, string);
  set_iord(n0 + 1, le.NPR, 0);
  const double ph[3] = {-ps[0], -ps[1], -ps[2]};
  append(kh, mh, ph, std::sqrt(mh * mh + q2s), 1, 0);
  return true;
}

}  // namespace

void getpt(double& pt, const double& a) {
  pt = static_cast<double>(1.6976527f) * a * std::sqrt(std::pow(rndmd(), -1.0 / 3) - 1);
}

void getexp(double& pt, const double& a) { pt = a * std::sqrt(-std::log(rndmd())); }

double xsee(const double& b) { return std::pow(b, rndmd()); }

void difsca(const int& ifl1, const int& ifl2, const int& isp1, const int& ik1, const double& am1,
            const int& ifl3, const int& ifl4, const int& isp2, const int& ik2, const double& am2,
            const double* p, int& iret) {
  IERRHH = 0;
  const Pair r = pair_of(p, am1, am2);
  store_energy(r);
  if (!gate(r, am1, am2)) {
    iret = 1;
    return;
  }
  if (NTRIES < 1) {
    IERRHH = 1;
    return;
  }
  const double ekin = r.ecm - am1 - am2;
  const double s = r.ecm * r.ecm;
  const int limit = pass_limit();
  for (int n = 1;;) {
    const Diffracted d = choose(ifl1, ifl2, isp1, ik1, am1, ifl3, ifl4, isp2, ik2, am2, r);
    const bool baryon = ible(d.k);
    const double x = xdist(0, baryon ? 1 : 0, isle(d.k), d.fa);
    const double z1 = x * r.p, z2 = (1 - x) * r.p;

    // The transverse momenta of the first parton and of the system.
    double t1[2], tt[2], m = 0, qs = 0, tt2 = 0;
    bool accepted = false;
    for (int pass = 1; pass <= limit && !accepted; ++pass) {
      draw_pt(kPtDiff, t1);
      double pt;
      getexp(pt, kPtTransfer);
      with_azimuth(pt, tt);
      const double d2[2] = {tt[0] - t1[0], tt[1] - t1[1]};
      tt2 = tt[0] * tt[0] + tt[1] * tt[1];
      const double e = std::sqrt(z1 * z1 + t1[0] * t1[0] + t1[1] * t1[1]) +
                       std::sqrt(z2 * z2 + d2[0] * d2[0] + d2[1] * d2[1]);
      const double m2 = e * e - r.p * r.p - tt2;
      const double ml = lightest(d.fa, d.fb, d.isp) + kLightMargin;
      if (m2 < ml * ml) continue;
      m = std::sqrt(m2);
      if (m + d.mr >= r.ecm) continue;
      const int kx = ki2(d.fa, d.fb, d.isp, 1);
      const double dlow = kx > 36 ? kLowBaryon : isle(kx) != 0 ? kLowStrange : kLowMeson;
      if (m <= dlow && (ekin >= 1 || baryon)) {
        const double ex = (m - dlow) * (m - dlow) / kLowWidth;
        if (rndmd() > std::exp(ex >= kExpCut ? -kExpCut : -ex)) continue;
      }
      qs = std::sqrt(lambda(s, m2, d.mr * d.mr)) / (2 * r.ecm);
      if (qs * qs < tt2) continue;
      accepted = true;
    }
    if (!accepted) {  // no acceptable transverse momenta: the diagram gives up
      IERRHH = 1;
      return;
    }

    const double ps[3] = {tt[0], tt[1], -d.s * std::sqrt(qs * qs - tt2)};
    const double es = std::sqrt(m * m + qs * qs);
    const double beta[3] = {ps[0] / es, ps[1] / es, ps[2] / es};
    LeList& le = lelist;
    const int n0 = le.NPR;
    bool string;
    if (!form_with_room(d.fa, d.fb, d.isp, m, excited(d.fa, d.fb, d.isp), string)) {
      if (++n > NTRIES) {
        IERRHH = 1;
        return;
      }
      continue;
    }
    const double k[3] = {t1[0], t1[1], -d.s * z1};
    place(beta, k, std::sqrt(z1 * z1 + t1[0] * t1[0] + t1[1] * t1[1]), n0 + 1, le.NPR, string);
    set_iord(n0 + 1, le.NPR, d.from);
    const double pr[3] = {-ps[0], -ps[1], -ps[2]};
    append(d.kr, d.mr, pr, std::sqrt(d.mr * d.mr + sp(pr, pr)), 1, d.from_r);
    return;
  }
}

void diftle(const int& ifl1, const int& ifl2, const int& isp1, const int& ik1, const double& am1,
            const int& ifl3, const int& ifl4, const int& isp2, const int& ik2, const double& am2,
            const double* p, int& iret) {
  DIFFLG = 1;
  IERRHH = 0;
  const Pair r = pair_of(p, am1, am2);
  HhPair& hp = hhpair;
  hp.PCM = r.p;
  store_energy(r);
  if (!gate(r, am1, am2)) {
    IERRHH = 1;
    iret = 1;
    return;
  }
  const double s = hp.SCM;
  const int limit = pass_limit();
  LeList& le = lelist;
  int i = 0;
  for (;;) {
    const Diffracted d = choose(ifl1, ifl2, isp1, ik1, am1, ifl3, ifl4, isp2, ik2, am2, r);
    ++i;
    hp.PCM = r.p;
    const double b = (d.m + kDiffOffset) * (d.m + kDiffOffset) / s;
    // The soft exchange: fraction x of the other side's momentum, and the
    // transverse momentum t of the recoil.
    double m, qs2, t[2], t2;
    for (;;) {
      if (i >= NTRIES) {
        IERRHH = 1;
        iret = 1;
        return;
      }
      const double x = std::pow(b, rndmd());
      double pt;
      getpt(pt, PTSTR);
      with_azimuth(pt, t);
      t2 = pt * pt;
      const double m2 = (d.e + x * r.p) * (d.e + x * r.p) - (1 - x) * r.p * (1 - x) * r.p;
      m = std::sqrt(m2);
      qs2 = lambda(s, m2, d.mr * d.mr) / (4 * s);
      if (r.ecm <= m + d.mr || qs2 < t2) {
        ++i;
        continue;
      }
      break;
    }
    const double prec[3] = {t[0], t[1], d.s * std::sqrt(qs2 - t2)};
    const double erec = std::sqrt(d.mr * d.mr + qs2);
    const double es = std::sqrt(m * m + qs2);
    const double beta[3] = {-prec[0] / es, -prec[1] / es, -prec[2] / es};

    // Two chains of the diffracted hadron's partons with a sea pair, in the
    // system's rest frame.
    const bool baryon = ible(d.k);
    const int qa = d.fa, qb = d.fb;
    bool chains = false;
    for (int pass = 1; pass <= limit && !chains; ++pass) {
      const int f = static_cast<int>(rndmd() / PUD) + 1;
      const double x1 = xdist(0, baryon ? 1 : 0, isle(d.k), qa);
      double y, y2;
      xdist2(y, y2);
      int sa, sb;
      double ya, yb;
      if (qb < 1) {
        sa = -f;
        sb = f;
        ya = y;
        yb = 1 - y;
      } else {
        sa = qa > 0 ? -f : f;
        sb = qb < 4 ? -f : f;
        ya = 1 - y;
        yb = y;
      }
      const bool first = d.s < 0;
      const int c1a = first ? qa : sa, c1b = first ? sa : qa;
      const int c2a = first ? qb : sb, c2b = first ? sb : qb;
      const double x1a = first ? x1 : ya, x1b = first ? ya : x1;
      const double x2a = first ? 1 - x1 : yb, x2b = first ? yb : 1 - x1;
      const int spin1 = std::abs(c1a) > 3 || std::abs(c1b) > 3 ? d.isp : 0;
      const int spin2 = std::abs(c2a) > 3 || std::abs(c2b) > 3 ? d.isp : 0;
      hp.PCM = m / 2;
      const double zero = 0, dir = -1;
      int n1, n2, ierr;
      lesystems.xcorle(c1a, c1b, spin1, zero, zero, zero, zero, x1a, x1b, dir, n1, ierr);
      if (ierr != 0) continue;
      lesystems.xcorle(c2a, c2b, spin2, zero, zero, zero, zero, x2a, x2b, dir, n2, ierr);
      if (ierr != 0) {
        le.NPR -= n1 + n2;
        continue;
      }
      chains = true;
    }
    hp.PCM = r.p;
    if (!chains || !le_room(1)) {  // the chains cannot be made: the diagram gives up
      IERRHH = 1;
      iret = 1;
      return;
    }
    lorple(beta, 1, le.NPR, -1);
    lorcle(beta, 1, le.NPR, -1);
    set_iord(1, le.NPR, 0);
    append(d.kr, d.mr, prec, erec, 1, d.from_r);

    // Energies to sqrt(s) exactly.
    HhList& hh = hhlist;
    for (int n = 1; n <= le.NPR; ++n) {
      for (int c = 1; c <= 4; ++c) hh.pptcl(c, n) = le.pr(c, n);
      hh.pptcl(5, n) = prmas(n);
    }
    hh.NPTCL = le.NPR;
    const double psum[5] = {0, 0, 0, r.ecm, r.ecm};
    int ifail;
    rescal(1, le.NPR, psum, ifail);
    if (ifail != 0) {
      le.NPR = 0;
      continue;
    }
    for (int n = 1; n <= le.NPR; ++n) {
      for (int c = 1; c <= 4; ++c) le.pr(c, n) = hh.pptcl(c, n);
      prmas(n) = hh.pptcl(5, n);
    }
    return;
  }
}

void cylle(const int& ik1, const int& ib1, const double& am1, const int& ik2, const int& ib2,
           const double& am2, const double* p, int& iret) {
  IERRHH = 0;
  const Pair r = pair_of(p, am1, am2);
  if (!gate(r, am1, am2) || NTRIES <= 1) {
    IERRHH = 1;
    iret = 1;
    return;
  }
  const int k1 = ik1, b1 = ib1, k2 = ik2, b2 = ib2;
  const double m1 = am1, m2 = am2, q = p[2];
  if (repeat_tries(NTRIES - 1, [&] { return cylle_try(k1, b1, m1, k2, b2, m2, q); })) return;
  IERRHH = 1;
  iret = 1;
}

void uncyle(const int& ik1, const int& ib1, const double& am1, const int& ik2, const int& ib2,
            const double& am2, const double* p, int& iret) {
  IERRHH = 0;
  const Pair r = pair_of(p, am1, am2);
  store_energy(r);
  if (!gate(r, am1, am2) || NTRIES < 1) {
    IERRHH = 1;
    iret = 1;
    return;
  }
  const int k1 = ik1, b1 = ib1, k2 = ik2, b2 = ib2;
  const double m1 = am1, m2 = am2;
  if (repeat_tries(NTRIES, [&] { return uncyle_try(k1, b1, m1, k2, b2, m2, r); })) return;
  IERRHH = 1;
  iret = 1;
}

void planle(const int& ik1, const int& ib1, const int& ik2, const int& ib2, const double& s,
            int& iback) {
  IERRHH = 0;
  const int kb = ib1 == 1 ? ik1 : ik2, km = ib1 == 1 ? ik2 : ik1;
  const LeTables& t = letables;
  if (kb <= 36 || km > 36) {  // not a meson and a baryon
    IERRHH = 1;
    return;
  }
  // The meson's antiquark annihilates the last quark of its flavour in the
  // baryon; the other two form the diquark.
  const int qm = t.iflm(km, 1), c = std::abs(t.iflm(km, 2));
  const int f1 = t.iflb(kb - 36, 1), f2 = t.iflb(kb - 36, 2), f3 = t.iflb(kb - 36, 3);
  double dq;
  if (c == f3)
    dq = t.dqq(f1, f2);
  else if (c == f2)
    dq = t.dqq(f1, f3);
  else if (c == f1)
    dq = t.dqq(f2, f3);
  else {
    IERRHH = 1;
    return;
  }
  const int idq = static_cast<int>(dq);
  int isp = 0;
  kspin(c, isp, kb, 1);
  const double m = std::sqrt(s);
  if (!(m > lightest(idq, qm, isp))) {
    iback = 1;
    IERRHH = 1;
    return;
  }
  const int first = lelist.NPR + 1;
  bool string;
  if (!form(qm, idq, isp, m, excited(qm, idq, isp), true, string)) return;
  set_iord(first, lelist.NPR, 0);
}

}  // namespace kv
