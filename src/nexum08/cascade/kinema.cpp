/*
 * Boosts momenta and points between moving frames and advances the two residues under recoil and
 * Coulomb repulsion. Recoils gather in resnuc.P and resnuc.L through recul until dissip, after an
 * accepted event, boosts P by the residue's velocity, writes the new velocity to nucmot.vnuc and
 * clears P. Before that, dissip may call cotran, which reads the centres and tstep and changes the
 * velocities by energy conservation with potnu. The momentum boosts share one formula, while
 * cinema and cinema_gamma also guard null and axial momenta.
 */
#include "nexum08/cascade/kinema.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>

#include "common/messages.h"
#include "common/printf_writer.h"
#include "nexum08/agtset.h"
#include "nexum08/cascade/cascrec.h"
#include "nexum08/cascmem.h"

namespace kv {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// p' of both boosts, g the gamma of v.
void boost(const double* p, const double* v, const double g, const double& e, double* pp) {
  // The product p.v is taken before pp is written, so pp may be p. For p = 0 the factor f is g e,
  // which leaves p' = g m v.
  const double pv = dot(p, v);
  const double f = g * (g / (g + 1.0) * pv + e);
  for (int i = 0; i < 3; ++i) pp[i] = p[i] + v[i] * f;
}

// Equivalent sharp radius of residue k, 0 when it is gone. The residues
// change only at collisions while the radius is asked at every cascade step,
// so the last radius of each is kept with the bits of what it came from.
double sharp_radius(int k) {
  const double a = resnuc.A(k);
  if (a <= 0.1f) return 0.0;
  struct Last {
    std::uint64_t a = 0, r0 = 0, d = 0;
    double r = -1.0;
  };
  // The inputs are compared bit by bit, so the slightest change of A, r0 or diffuseness recomputes
  // the radius; r = -1 marks a slot not yet filled.
  static Last last[2];
  Last& m = last[k - 1];
  const std::uint64_t ba = std::bit_cast<std::uint64_t>(a), br0 = std::bit_cast<std::uint64_t>(nucagt.r0(k)),
                      bd = std::bit_cast<std::uint64_t>(nucagt.a(k));
  if (m.r >= 0.0 && m.a == ba && m.r0 == br0 && m.d == bd) return m.r;
  const double r = nucagt.r0(k) * std::cbrt(a);
  const double x = std::numbers::pi * nucagt.a(k) / r;
  // A diffuse edge widens the sphere of radius r by the cube root of 1 + (pi a / r)^2; with zero
  // diffuseness the result is r itself.
  const double rs = r * std::cbrt(1.0 + x * x);
  m = {ba, br0, bd, rs};
  return rs;
}

// Direction words of p' (length pa) from its cos theta; along the axis sin
// theta 0, cos phi 1, sin phi 0.
void direction(const double* pp, double pa, const double& ct, double& st, double& cf, double& sf) {
  const double s2 = 1.0 - ct * ct;
  // Rounding can push ct slightly past 1 in size, so a negative value is treated like zero before
  // the root and the divisions by st.
  if (s2 <= 0.0) {
    st = 0.0;
    cf = 1.0;
    sf = 0.0;
    return;
  }
  st = std::sqrt(s2);
  cf = pp[0] / (pa * st);
  sf = pp[1] / (pa * st);
}

}  // namespace

double lorentz_gamma(const double* v) { return 1.0 / std::sqrt(1.0 - dot(v, v)); }

void kinema(const double* p, const double* v, double* pp, double& ct, double& st, double& cf,
            double& sf, double& tp, const double& m) {
  const double e = std::sqrt(dot(p, p) + m * m);
  const double g = lorentz_gamma(v);
  // The energy is transformed directly here, whereas cinema takes it from the boosted momentum;
  // the two agree up to rounding.
  tp = g * (e + dot(p, v)) - m;
  boost(p, v, g, e, pp);
  const double pa = std::sqrt(dot(pp, pp));
  ct = pa > 0.0 ? pp[2] / pa : 1.0;
  direction(pp, pa, ct, st, cf, sf);
}

void cinema(const double* p, const double* v, double* pp, double& ct, double& st, double& cf,
            double& sf, double& tp, const double& m) {
  cinema_gamma(p, v, lorentz_gamma(v), pp, ct, st, cf, sf, tp, m);
}

void cinema_gamma(const double* p, const double* v, const double g, double* pp, double& ct,
                  double& st, double& cf, double& sf, double& tp, const double& m) {
  const double e = std::sqrt(dot(p, p) + m * m);
  boost(p, v, g, e, pp);
  const double p2 = dot(pp, pp);
  tp = std::sqrt(p2 + m * m) - m;
  const double pa = std::sqrt(p2);
  // A null p' points along +z; along the axis the direction keeps its sense.
  ct = pa < 1e-30f ? 1.0 : pp[2] / pa;
  // Snapping ct to exactly 1 or -1 makes direction take its axial branch, so it never divides by a
  // vanishing pa * st.
  if (1.0 - ct * ct < 1e-30f) ct = ct < 0.0 ? -1.0 : 1.0;
  direction(pp, pa, ct, st, cf, sf);
}

void rpts(const double& x, const double& y, const double& z, double& xp, double& yp, double& zp,
          const int& k) {
  const int n = k == 2 ? 2 : 1;
  const double* v = &nucmot.vnuc(1, n);
  const double d[3] = {x - nucmot.xnuc(1, n), y - nucmot.xnuc(2, n), z - nucmot.xnuc(3, n)};
  const double g = lorentz_gamma(v);
  // Stretches the part of d along v by g and leaves the rest alone. For v = 0.6, g = 1.25 and d
  // along v, f v is 0.25 d, so the result is 1.25 d.
  const double f = g * g / (g + 1.0) * dot(v, d);
  xp = d[0] + f * v[0];
  yp = d[1] + f * v[1];
  zp = d[2] + f * v[2];
}

RotorFrame::RotorFrame(const double* a, const double* h) {
  const double al = std::sqrt(dot(a, a));
  if (al < 1e-30f) return;
  for (int i = 0; i < 3; ++i) u[i] = a[i] / al;
  const double hu = dot(h, u);
  const double h2 = dot(h, h);
  // For h parallel to a, rounding can make hu^2 exceed h^2; the root is then skipped and the frame
  // stays the identity.
  const double hp = hu * hu > h2 ? 0.0 : std::sqrt(h2 - hu * hu);
  if (hu * hu > h2 || hp < 1e-30f) return;
  for (int i = 0; i < 3; ++i) e1[i] = (h[i] - hu * u[i]) / hp;
  e2[0] = u[1] * e1[2] - u[2] * e1[1];
  e2[1] = u[2] * e1[0] - u[0] * e1[2];
  e2[2] = u[0] * e1[1] - u[1] * e1[0];
  identity = false;
}

void RotorFrame::turn(const double* q, double* r) const {
  const double q0[3] = {q[0], q[1], q[2]};
  if (identity) {
    for (int i = 0; i < 3; ++i) r[i] = q0[i];
    return;
  }
  for (int i = 0; i < 3; ++i) r[i] = q0[0] * e1[i] + q0[1] * e2[i] + q0[2] * u[i];
}

void rotor(const double* a, const double* h, const double* q, double* r) { RotorFrame(a, h).turn(q, r); }

void recul(const int& k, const double& px, const double& py, const double& pz, const double& x,
           const double& y, const double& z) {
  const int n = k < 2 ? 1 : 2;
  resnuc.P(1, n) += px;
  resnuc.P(2, n) += py;
  resnuc.P(3, n) += pz;
  // The product is p cross x, opposite in sign to x cross p, so code that combines L with other
  // angular momenta must follow this convention.
  resnuc.L(1, n) += py * z - pz * y;
  resnuc.L(2, n) += pz * x - px * z;
  resnuc.L(3, n) += px * y - py * x;
}

double potnu(const double& r) {
  const double r1 = sharp_radius(1), r2 = sharp_radius(2);
  const double b = std::max(r1, r2), c = std::min(r1, r2);
  // A vanished residue has radius 0 and gives no repulsion; returning here also keeps b / c
  // finite.
  if (r1 + r2 <= 0.0 || c <= 0.0) return 0.0;
  const double x = r / (b + c);
  const double f = b / c;
  const double e = 0.00144f * resnuc.Z(1) * resnuc.Z(2) / (b + c);
  // This bound is r <= b - c, the smaller sphere lying wholly inside the larger, where w equals r
  // / b. Equal radii make the bound 0, so r = 0 is handled here and the last formula never divides
  // by x = 0.
  if (x <= (f - 1.0) / (f + 1.0)) {
    const double w = x * (1.0 + 1.0 / f);
    return (3.0 - 0.6f / (f * f) - w * w) * e * (1.0 + 1.0 / f) / 2.0;
  }
  if (x > 1.0) return e / x;
  // Partial overlap: the correction carries y^4 and fades as the spheres part, joining the
  // point-charge value e / x at x = 1.
  const double g = (f + 2.0 + 1.0 / f) / 4.0;
  const double y = 1.0 - x;
  const double y4 = y * y * y * y;
  return (1.0 - 3.0 * g * g * y4 * (1.0 - 0.13333334f * g * y * (5.0 + x))) * e / x;
}

void cotran() {
  const double a1 = resnuc.A(1), a2 = resnuc.A(2);
  if (a1 + a2 == 0.0) return;
  const double mu = 0.94f * a1 * a2 / (a1 + a2);
  if (mu <= 0.0 || tstep < 0.0) return;
  double* v1 = &nucmot.vnuc(1, 1);
  double* v2 = &nucmot.vnuc(1, 2);
  const double g1 = lorentz_gamma(v1), g2 = lorentz_gamma(v2);
  double h[3], mh[3], p1[3], d[3], d0[3];
  for (int i = 0; i < 3; ++i) {
    // h is the velocity of the frame in which the two residue momenta cancel, each velocity
    // weighted by mass times gamma.
    h[i] = (a1 * g1 * v1[i] + a2 * g2 * v2[i]) / (a1 * g1 + a2 * g2);
    mh[i] = -h[i];
    p1[i] = 0.94f * a1 * g1 * v1[i];
    d[i] = nucmot.xnuc(i + 1, 1) - nucmot.xnuc(i + 1, 2);
    // Steps the separation back by tstep, so that potnu(f) - potnu(f0) is the potential change
    // over the last step.
    d0[i] = d[i] - (v1[i] - v2[i]) * tstep;
  }
  const double f = std::sqrt(dot(d, d));
  const double f0 = std::sqrt(dot(d0, d0));
  // Coinciding centres give no radial direction.
  if (f <= 0.0) return;
  const double m1 = 0.94f * a1, m2 = 0.94f * a2;
  double ps[3], ct, st, cf, sf, t;
  cinema(p1, mh, ps, ct, st, cf, sf, t, m1);
  const double pr = dot(ps, d) / f;
  // Conserves pr^2 / (2 mu) + V along the line of centres. At a turning point k can fall below
  // zero; it is then clamped and the radial momentum becomes 0, while the transverse part is
  // untouched.
  const double k = pr * pr - 2.0 * mu * (potnu(f) - potnu(f0));
  const double prn = std::copysign(std::sqrt(std::max(k, 0.0)), dot(ps, d));
  for (int i = 0; i < 3; ++i) ps[i] += (prn - pr) * d[i] / f;
  double p[3];
  cinema(ps, h, p, ct, st, cf, sf, t, m1);
  for (int i = 0; i < 3; ++i) v1[i] = p[i] / (m1 + t);
  const double mps[3] = {-ps[0], -ps[1], -ps[2]};
  cinema(mps, h, p, ct, st, cf, sf, t, m2);
  for (int i = 0; i < 3; ++i) v2[i] = p[i] / (m2 + t);
}

void dissip(const int& iacc, const double& t0) {
  if (iacc != -1) {
    // Runs before the recoil is folded in, because cotran extrapolates the centres back with the
    // velocities in force during the step.
    if (t0 < 5.f && resnuc.A(1) > 1.1f) cotran();
    if (iacc > 0) {
      for (int k = 1; k <= 2; ++k) {
        if (resnuc.A(k) < 0.5f) continue;
        const double m = 0.94f * resnuc.A(k);
        double p[3], ct, st, cf, sf, t;
        // With P zero the boost returns the old velocity. Clearing P afterwards keeps a recoil
        // from being counted again at the next accepted event.
        cinema(&resnuc.P(1, k), &nucmot.vnuc(1, k), p, ct, st, cf, sf, t, m);
        for (int i = 1; i <= 3; ++i) {
          nucmot.vnuc(i, k) = p[i - 1] / (t + m);
          resnuc.P(i, k) = 0.0;
        }
      }
    }
  }
  const double* v1 = &nucmot.vnuc(1, 1);
  const double* v2 = &nucmot.vnuc(1, 2);
  const double g2 = lorentz_gamma(v2);
  const double d = dot(v1, v2);
  double u[3];
  // This is v1 seen from the rest frame of v2. For 0.6 and -0.6 along one axis, d = -0.36 and u =
  // 1.2 / 1.36 = 0.882, so gamrel is 2.125.
  for (int i = 0; i < 3; ++i) u[i] = (v1[i] + (g2 * d / (g2 + 1.0) - 1.0) * g2 * v2[i]) / (g2 * (1.0 - d));
  nucmot.gamrel = 1.0 / std::sqrt(1.0 - dot(u, u));
}

void wtap10() {
  kv_out("Error: WTAP10 called. Shoudn't happen.\n");
  kv_exit(70);
}

}  // namespace kv
