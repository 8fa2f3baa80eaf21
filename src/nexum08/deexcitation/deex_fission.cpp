/*
 * Splits one nucleus in two and hands both fragments to evapin. fision draws the first fragment's
 * mass, then its charge, then the total kinetic energy, and draws all three again when the energy
 * balance fails. The order matters: afis leaves the mode widths and the symmetric weight in the
 * global fismode, and fiskin reads them from there. Energies stay in MeV up to the split, while
 * evapin is given GeV and GeV/c.
 */
#include "nexum08/deexcitation/deex_fission.h"

#include <algorithm>
#include <cmath>

#include "common/reentry.h"
#include "nexum08/deexcitation/deex_evap.h"
#include "nexum08/deexcitation/deex_kin.h"
#include "nexum08/deexcitation/deex_mass.h"
#include "nexum08/deexcitation/deex_print.h"
#include "nexum08/deexcitation/deex_sptu.h"
#include "random/ranshi.h"

namespace kv {

namespace {

bool busy_fision = false;

float gauss(float d, float s) { return std::exp(-(d * d) / (2.f * (s * s))); }

}  // namespace

// Ten mass units above x0 the parabola passes into its own tangent, so value and slope stay
// continuous. With A = 236 the symmetric mode gives 1 at x = 118 and about 0.990 at x = 128.
// Masses below A/2 give 0, so callers pass the heavier fragment.
float eefis(float A, float x, int mode) {
  const float xf = mode == 0 ? 144.f : A / 2.f + 10.f;
  const float e = mode == 0 ? 23.5f : 5.32f;
  const float x0 = mode == 0 ? 134.f : A / 2.f;
  if (x < A / 2.f) return 0.f;
  if (x <= xf) {
    const float r = (x - x0) / A;
    return 1.f - e * (r * r);
  }
  const float r = 10.f / A;
  return 1.f - e * (r * r) - 2.f * e * (10.f / A) * (x - xf) / A;
}

float yieldf(float A, float x, float F, float as, float a1, float a2, float ss, float sa2, float sa) {
  const float ys = gauss(x - as, ss);
  const float ya = gauss(x - a2, sa) + gauss(x - (A - a2), sa) + 0.5f * gauss(x - a1, sa2) +
                   0.5f * gauss(x - (A - a1), sa2);
  if (F > 1000.f) return ys;
  if (F < 0.001f) return ya;
  return F * ys + ya;
}

float afis(const float& U, const float& A, const float& Z, const float& bf) {
  FisMode& m = fismode;
  m.as = A / 2.f;
  m.a1 = 134.f;
  m.a2 = 141.f;
  m.sa = A >= 235.f ? 5.6f : 5.6f + 0.096f * (A - 235.f);
  m.ss = std::min(std::exp(0.5f * (0.01106f * U + 4.2772f)), 20.f);
  const float sa2 = m.sa / 2.f;
  const float yaref = 2.f * gauss(141.f - A / 2.f, m.sa) + gauss(134.f - A / 2.f, sa2);
  const float ysref = gauss(A / 2.f - 137.5f, m.ss);

  const int iz = static_cast<int>(Z + 0.5f);
  if (iz >= 82) {
    if (iz >= 90) {
      // Both exponentials give about 0.299 at U = 16.25, so R does not jump there.
      m.R = U <= 16.25f ? std::exp(0.5385f * U - 9.9564f) : std::exp(0.09197f * U - 2.7003f);
    } else if (iz == 89) {
      m.R = std::exp(0.09197f * U - 1.0808f);
    } else {
      const float ex = std::max(bf - 7.5f, 0.f);
      m.R = std::exp(0.09197f * (U - ex) - 1.0808f);
    }
    // F solves (F + yaref) / (F ysref + 1.03) = R: the yield at A/2 over the yield at 137.5, where
    // the asymmetric part counts as 1.03. The floors of 1e-4 keep F positive.
    m.F = std::max(1.03f * m.R - yaref, 1e-4f) / std::max(1.f - m.R * ysref, 1e-4f);
    if (iz <= 88 && A < 227.f) m.F = m.F * std::exp(0.3f * (227.f - A));
  } else {
    m.F = 1001.f;
  }

  // The window ends 3.72 widths beyond the outermost peak in use, and l is its mirror image.
  // Raising l to 30 moves h as well, so the two limits still add up to A.
  float h = A / 2.f + 3.72f * m.ss;
  if (iz >= 82 && m.F < 0.001f) h = 141.f + 3.72f * m.sa;
  if (iz >= 82 && m.F >= 0.001f && m.F <= 1000.f) h = std::max(A / 2.f + 3.72f * m.ss, 141.f + 3.72f * m.sa);
  float l = A - h;
  if (l < 30.f) {
    l = 30.f;
    h = A - 30.f;
  }

  auto y = [&](float x) { return yieldf(A, x, m.F, m.as, m.a1, m.a2, m.ss, sa2, m.sa); };
  // Ceiling for the rejection below. Points in the heavy half are enough because yieldf does not
  // change when x becomes A - x.
  const float ymax = std::max({y(A / 2.f), y((A / 2.f + 134.f) / 2.f), y(134.f), y(137.5f), y(141.f)});
  float x;
  do {
    x = l + grn(ixseed) * (h - l);
  } while (grn(ixseed) > y(x) / ymax);
  return static_cast<float>(static_cast<int>(x + 0.5f));
}

float zfis(const float& A, const float& Z, const float& A1) {
  float c;
  if (A1 <= A - 134.f) c = 0.45f;
  else if (A1 < 134.f) c = -(A1 - A / 2.f) * 0.45f / (134.f - A / 2.f);
  else c = -0.45f;
  // The charge follows the mass share plus a shift towards the light fragment. For A = 236, Z = 92
  // and A1 = 102 this is 39.76 + 0.45 = 40.21.
  const float zp = A1 * Z / A + c;
  auto fits = [&](float z) { return z >= 1.f && z <= Z - 1.f && z <= A1; };
  for (;;) {
    float x1, x2;
    rannor(x1, x2);
    float z1 = zp + 0.6f * x1;
    if (!fits(z1)) z1 = zp + 0.6f * x2;
    if (fits(z1)) return static_cast<float>(static_cast<int>(z1 + 0.5f));
  }
}

float fiskin(const float& U, const float& A, const float& Z, const float& A1, const float& A2) {
  const FisMode& m = fismode;
  const float ah = std::max(A1, A2);
  const float em = 0.1071f * (Z * Z) / std::pow(A, 0.33333f) + 22.2f;
  const float sa2 = m.sa / 2.f;
  const float ya = m.F <= 1000.f ? gauss(ah - 141.f, m.sa) + 0.5f * gauss(ah - 134.f, sa2) : 0.f;
  const float ys = m.F >= 0.001f ? m.F * gauss(ah - A / 2.f, m.ss) : 0.f;
  const int mode = grn(ixseed) <= ys / (ya + ys) ? 1 : 0;

  // b and d are the areas of the asymmetric and symmetric yields without their common factor.
  // Weighted with them, the shifts -12.5 b/(b+d) and +12.5 d/(b+d) cancel, so the mean over both
  // modes stays em. Dividing by eefis at 0.7979 widths, the mean distance from a Gaussian peak,
  // offsets the mass factor applied afterwards.
  const float b = 2.f * m.sa + sa2;
  const float d = m.F * m.ss;
  float g, h;
  if (mode == 1) {
    g = (em - 12.5f * b / (b + d)) / eefis(A, A / 2.f + 0.7979f * m.ss, 1);
    h = 8.f;
  } else {
    const float e1 = eefis(A, 134.f - 0.7979f * sa2, 0), e2 = eefis(A, 134.f + 0.7979f * sa2, 0);
    const float e3 = eefis(A, 141.f - 0.7979f * m.sa, 0), e4 = eefis(A, 141.f + 0.7979f * m.sa, 0);
    g = (em + 12.5f * d / (b + d)) * b / ((m.sa / 4.f) * (e1 + e2) + m.sa * (e3 + e4));
    h = 10.f;
  }
  g = g * eefis(A, ah, mode);

  const float lo = em - 3.72f * h, hi = em + 3.72f * h;
  for (int pair = 0; pair < 100; ++pair) {
    float x1, x2;
    rannor(x1, x2);
    float e = g + h * x1;
    if (e < lo || e > hi) e = g + h * x2;
    if (e >= lo && e <= hi) return e;
  }
  return em;
}

void fision(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
            int& KST) {
  NoReentry guard(busy_fision, "FISION");
  float dm = 0, dw = 0, bf = 0;
  delam(A, Z, dm, dw, bf);
  // Taken from the evaporation step, because the delam calls below reuse bf as an output for each
  // fragment.
  const float bff = evastep.bf;
  float et = 0.f, ekf = 0.f;
  int jj = 1;
  for (; jj <= 100; ++jj) {
    const float a1 = static_cast<float>(static_cast<int>(afis(U, A, Z, bff) + 0.5f));
    const float z1 = static_cast<float>(static_cast<int>(zfis(A, Z, a1) + 0.5f));
    const float a2 = A - a1, z2 = Z - z1;
    ekf = fiskin(U, A, Z, a1, a2);
    float dm1 = 0, dm2 = 0;
    delam(a1, z1, dm1, dw, bf);
    delam(a2, z2, dm2, dw, bf);
    et = U + dm - dm1 - dm2;
    if (ekf > et) continue;

    const float es = (et - ekf) / 1000.f;
    float u1 = es * a1 / A, u2 = es * a2 / A;
    const float m1 = 940.f * a1, m2 = 940.f * a2, M = 940.f * A;
    const float beta[3] = {px / M, py / M, pz / M};
    isangl();
    const float n[3] = {angles.st * angles.cf, angles.st * angles.sf, angles.ct};
    // With this velocity, and the recoil m1/m2 times as large for the second fragment, the kinetic
    // energies add up to ekf and the momenta to the nucleus's own.
    const float w1 = std::sqrt(2.f * ekf * (a2 / A) / m1);
    float p1[3], p2[3];
    for (int i = 0; i < 3; ++i) {
      p1[i] = m1 * (beta[i] + w1 * n[i]) / 1000.f;
      p2[i] = m2 * (beta[i] - (m1 / m2) * w1 * n[i]) / 1000.f;
    }
    deexcall.fission = true;
    float fa1 = a1, fz1 = z1, fa2 = a2, fz2 = z2;
    evapin(u1, fa1, fz1, p1[0], p1[1], p1[2], KST);
    evapin(u2, fa2, fz2, p2[0], p2[1], p2[2], KST);
    return;
  }
  deex_print("(2X,'ERROR IN FISION: ET=',F6.1,'.LT.EKF=',F6.1,            ' JJ=',I4,' UT,AT,ZT=',3F6.1)",
             {et, ekf, jj, U, A, Z});
  // No split fits: the nucleus evaporates whole, with fission closed.
  float u = U / 1000.f, a = A, z = Z, qx = px / 1000.f, qy = py / 1000.f, qz = pz / 1000.f;
  evapin(u, a, z, qx, qy, qz, KST);
}

}  // namespace kv
