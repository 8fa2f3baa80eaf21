/*
 * Turns a list of fragments into momenta in the rest frame of the breaking nucleus. culimp copies
 * the fragments into the global expansion, where place sets positions and culon integrates the
 * motion; disnet supplies the thermal start. Positions and starting velocities must both be ready
 * before culon runs. disnet can also serve a part of a fragment list by itself, through its offset
 * k0.
 */
#include "nexum08/deexcitation/deex_freeze.h"

#include <cmath>

#include "nexum08/deexcitation/deex_fermi.h"
#include "nexum08/genserv.h"
#include "random/ranshi.h"

namespace kv {

namespace {

constexpr float kCubeRoot = 0.3333333f;

}  // namespace

float ueva(float A, float T) {
  const MfState& s = mfstate;
  const int IA = static_cast<int>(A + 0.5f);
  float H = 0.f;
  // The surface term is left out for mass 4 and when dbeta is zero. The e11 entry for IA must be
  // filled beforehand.
  if (s.dbeta != 0.f && IA != 4) H = 2.5f * std::pow(A, 2.f / 3.f) * (T * T) * s.B0 / (s.Tc * s.Tc);
  return 0.001f * (A * (T * T) / s.e11(IA) + H);
}

void culimp(int& n, float A, const FrMass& m, const FrMass& Zf, FrMom& P, float T, float EC) {
  Expansion& e = expansion;
  mfstate.dt = 2.f;
  const float r0 = 1.17f;
  // Twice r0 A^(1/3), so the sphere has eight times the volume of the nucleus at radius constant
  // r0.
  const float Rf = 2.34f * std::pow(A, 0.333333f);
  e.n = n;
  for (int i = 1; i <= n; ++i) {
    e.m(i) = m(i);
    e.A(i) = m(i) / 0.94f;
    e.Z(i) = Zf(i);
  }
  place(Rf, r0);
  // T is in MeV, Eth in GeV: four fragments at T = 5 share 0.03 GeV.
  const float Eth = 1.5f * static_cast<float>(n) * T * 0.001f;
  disnet(n, 0, m, P, T, Eth);
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) e.v0(c, i) = P(c, i) / m(i);
  culon(Eth, EC);
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) P(c, i) = m(i) * e.v(c, i);
}

void place(float Rf, float r0) {
  Expansion& e = expansion;
  const int n = e.n;
  for (int i = 1; i <= n; ++i) e.r(i) = r0 * std::pow(e.A(i), kCubeRoot);
  // A fragment that finds no free spot in 1000 draws means the earlier ones block it, so the whole
  // layout is dropped and begun again. The loop ends only with a complete layout, so the fragments
  // must be able to fit into the sphere.
  for (;;) {
    bool placed = true;
    for (int i = 1; i <= n && placed; ++i) {
      const float R = Rf - e.r(i);
      for (int tries = 0;; ++tries) {
        if (tries == 1000) {
          placed = false;  // start again from fragment 1
          break;
        }
        // The cube root makes the points uniform in volume instead of crowded at the centre.
        const float d = R * std::pow(grn(ixseed), kCubeRoot);
        const float ct = 1.f - 2.f * grn(ixseed);
        const float phi = 6.28318f * grn(ixseed);
        const float st = std::sqrt(1.f - ct * ct);
        const float x = d * st * std::cos(phi), y = d * st * std::sin(phi), z = d * ct;
        bool free = true;
        for (int k = 1; k < i && free; ++k) {
          const float dx = x - e.x(1, k), dy = y - e.x(2, k), dz = z - e.x(3, k);
          free = std::sqrt(dx * dx + dy * dy + dz * dz) >= e.r(i) + e.r(k);
        }
        if (!free) continue;
        e.x(1, i) = x;
        e.x(2, i) = y;
        e.x(3, i) = z;
        break;
      }
    }
    if (placed) return;
  }
}

void disnet(int n, int k0, const FrMass& m, FrMom& P, float T, float E) {
  float u[3];
  if (n <= 0) return;
  if (n == 1) {
    const float q = std::sqrt(2.f * m(k0 + 1) * E);
    isotr(u);
    for (int c = 1; c <= 3; ++c) P(c, k0 + 1) = q * u[c - 1];
    return;
  }
  if (n == 2) {
    const float m1 = m(k0 + 1), m2 = m(k0 + 2);
    const float mu = m1 * m2 / (m1 + m2);
    const float q = std::sqrt(2.f * mu * E);
    isotr(u);
    for (int c = 1; c <= 3; ++c) {
      P(c, k0 + 1) = q * u[c - 1];
      P(c, k0 + 2) = -(q * u[c - 1]);
    }
    return;
  }
  // Maximum of sqrt(eps) exp(-eps/T), reached at eps = T/2; it is the ceiling for the rejection
  // below.
  const float emax = std::sqrt(T / 2.f) * 0.60653067f;
  for (;;) {
    float S[3] = {0.f, 0.f, 0.f}, Es = 0.f;
    // All but the last two fragments draw free thermal energies, cut off at 9 T. The last pair
    // then absorbs the remaining energy and balances the momentum sum S.
    for (int i = k0 + 1; i <= k0 + n - 2; ++i) {
      float eps;
      for (;;) {
        eps = 9.f * T * grn(ixseed);
        if (grn(ixseed) * emax <= std::sqrt(eps) * std::exp(-eps / T)) break;
      }
      const float p = std::sqrt(2.f * 0.001f * eps * m(i));
      isotr(u);
      for (int c = 1; c <= 3; ++c) {
        P(c, i) = p * u[c - 1];
        S[c - 1] = S[c - 1] + P(c, i);
      }
      Es = Es + 0.001f * eps;
    }
    const float ma = m(k0 + n - 1), mb = m(k0 + n);
    const float Er = E - Es;
    const float d2 = S[0] * S[0] + S[1] * S[1] + S[2] * S[2];
    const float d = std::sqrt(d2);
    // The pair must at least carry the recoil -S as a whole, which costs d2 / (2 (ma + mb)). If
    // less is left, all fragments are drawn again. A zero sum is refused too, since disnet_pair
    // divides by it.
    if (d <= 0.f || Er <= d2 / (2.f * (ma + mb))) continue;
    float pa[3], pb[3];
    disnet_pair(S, Er, ma, mb, pa, pb);
    for (int c = 1; c <= 3; ++c) {
      P(c, k0 + n - 1) = pa[c - 1];
      P(c, k0 + n) = pb[c - 1];
    }
    return;
  }
}

void disnet_pair(const float* S, float Er, float ma, float mb, float* pa, float* pb) {
  const float d2 = S[0] * S[0] + S[1] * S[1] + S[2] * S[2];
  const float d = std::sqrt(d2);
  const float k = mb / ma + 1.f;
  // The momentum w of the first fragment at cosine t to -S solves k w^2 - 2 d t w + d2 - 2 mb Er =
  // 0, with real roots when t^2 > o. A negative o leaves one positive root for any t; otherwise t
  // must be positive and either root is taken with equal chance. The required minimum of Er keeps
  // o below 1, so the draw of t can succeed.
  const float o = (1.f - 2.f * mb * Er / d2) * k;
  float t;
  do t = 1.f - 2.f * grn(ixseed);
  while (!(t * t > o && (o < 0.f || t >= 0.f)));
  float v = 1.f;
  if (o >= 0.f && grn(ixseed) <= 0.5f) v = -1.f;
  const float w = (t * d + v * std::sqrt(d2 * (t * t) - o * d2)) / k;
  const float phi = 6.28318f * grn(ixseed);
  const float D = std::sqrt(d2 + w * w - 2.f * w * d * t);
  const float I = D > 0.f ? (D * D + d2 - w * w) / (2.f * d * D) : 1.f;
  const float sa = std::sqrt(std::fabs(1.f - t * t));
  const float sb = I > -1.f && I < 1.f ? std::sqrt(1.f - I * I) : 0.f;
  const float cp = std::cos(phi), sp = std::sin(phi);
  const float qa[3] = {w * sa * cp, w * sa * sp, w * t};
  const float qb[3] = {-(D * sb * cp), -(D * sb * sp), D * I};
  // The frame: z along -S, x in the plane of -S and the x axis (the y axis
  // when -S lies along the x axis).
  const float z[3] = {-S[0], -S[1], -S[2]};
  float b[3] = {1.f, 0.f, 0.f};
  {
    const double a0 = z[0], a1 = z[1], a2 = z[2];
    const double amod = std::sqrt(a0 * a0 + a1 * a1 + a2 * a2), alpha = a0 / amod;
    // The helper axis must not be parallel to -S, or the frame would be undefined.
    if (1.0 - alpha * alpha <= 0.0) {
      b[0] = 0.f;
      b[1] = 1.f;
    }
  }
  rotord(z, b, qa, pa);
  rotord(z, b, qb, pb);
}

void culon(float Eth, float EC) {
  Expansion& e = expansion;
  const int n = e.n;
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) e.v(c, i) = e.v0(c, i);
  if (EC <= 0.f) return;
  for (int step = 1; step <= 101; ++step) {
    // Steps lengthen as the fragments separate: 51 of 2, 25 of 4 and 25 of 10 fm/c, 452 fm/c in
    // all.
    const float dt = step <= 51 ? 2.f : step <= 76 ? 4.f : 10.f;
    mfstate.dt = dt;
    for (int i = 1; i <= n; ++i)
      for (int c = 1; c <= 3; ++c) e.F(c, i) = 0.f;
    for (int i = 1; i <= n; ++i) {
      if (e.Z(i) == 0.f) continue;
      for (int j = i + 1; j <= n; ++j) {
        if (e.Z(j) == 0.f) continue;
        const float dx[3] = {e.x(1, i) - e.x(1, j), e.x(2, i) - e.x(2, j), e.x(3, i) - e.x(3, j)};
        const float r2 = dx[0] * dx[0] + dx[1] * dx[1] + dx[2] * dx[2];
        const float r = std::sqrt(r2);
        const float f = 1.44f * e.Z(i) * e.Z(j) / r2;
        for (int c = 1; c <= 3; ++c) {
          const float fc = f * (dx[c - 1] / r);
          // Equal and opposite forces keep the total momentum unchanged. All forces are summed
          // before any fragment moves.
          e.F(c, i) = e.F(c, i) + fc;
          e.F(c, j) = e.F(c, j) - fc;
        }
      }
    }
    for (int i = 1; i <= n; ++i) {
      const float mm = 1000.f * e.m(i);
      for (int c = 1; c <= 3; ++c) {
        const float vn = e.v(c, i) + e.F(c, i) / mm * dt;
        // The position advances with the mean of the old and new velocity, so v may be overwritten
        // only afterwards.
        e.x(c, i) = e.x(c, i) + 0.5f * (vn + e.v(c, i)) * dt;
        e.v(c, i) = vn;
      }
    }
  }
  float K = 0.f;
  for (int i = 1; i <= n; ++i)
    K = K + 0.5f * e.m(i) * (e.v(1, i) * e.v(1, i) + e.v(2, i) * e.v(2, i) + e.v(3, i) * e.v(3, i));
  // At the end some Coulomb energy is still potential, so a common factor brings the kinetic
  // energy to exactly EC + Eth. Scaling every velocity alike keeps a zero total momentum at zero.
  const float h = std::sqrt((EC + Eth) / K);
  for (int i = 1; i <= n; ++i)
    for (int c = 1; c <= 3; ++c) e.v(c, i) = h * e.v(c, i);
}

}  // namespace kv
