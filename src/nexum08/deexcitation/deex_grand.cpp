/*
 * Finds the temperature, potentials and mean fragment yields at which a breaking nucleus has a
 * given excitation per nucleon. Three searches are nested: fragte varies T for the energy, xza
 * varies nu for the charge, and calcmu varies mu for the mass, with multia computing the yields at
 * the bottom. Results pass through the global mfstate, so energa and entrop are valid only after
 * xza has settled the yields for the same T. A search that fails at any level adds 1 to ERRMA.
 */
#include "nexum08/deexcitation/deex_grand.h"

#include <algorithm>
#include <cmath>

#include "nexum08/deexcitation/deex_mfstate.h"
#include "nexum08/deexcitation/deex_micro.h"

namespace kv {

namespace {

constexpr float kCoul = 0.8640001f;
constexpr float kThird = 0.33333334f;

}  // namespace

float breakup_volume(float A, float eps) {
  const float d = ((eps - 3.5f) * 2.31f + 1.f) * A / 100.f;
  // The constant is the other branch at d = 2, so the volume is continuous there. For A = 100 and
  // eps = 3.5, d is 1 and the result is about 0.221.
  const float e = d < 2.f ? 0.37428585f : 1.44f * (std::pow(d, 0.333333f) - 1.f);
  const float c = e / (1.17f * std::pow(A, 0.333333f)) + 1.f;
  return c * c * c - 1.f;
}

void fragte(float A, float Z, float eps, float& kgc, float kappa, float eps0, float& T, float& mu, float& nu,
            float& M) {
  MfState& s = mfstate;
  s.err.ERRMA = 0.f;
  s.A = A;
  s.Z = Z;
  s.IA = static_cast<int>(A + 0.5f);
  kgc = breakup_volume(A, eps);
  // Mass 5 is read by the start of the baryon potential also for lighter
  // nuclei.
  fill_e11(std::max(s.IA, 5), eps0);
  // Start from eps = 0.12 T^2, so eps = 3 begins at T = 5. The residual below divides by eps,
  // which must not be zero.
  T = std::max(0.0012f, std::sqrt(eps / 0.12f));
  const bool ok = halving_search(T, kGrandSearch, [&](float t) {
    float EA;
    frag(A, Z, t, kgc, kappa, eps0, mu, nu, EA, M);
    return (eps - EA) / eps;
  });
  if (!ok) s.err.ERRMA = s.err.ERRMA + 1.f;
}

void frag(float A, float Z, float T, float kgc, float kappa, float eps0, float& mu, float& nu, float& EA, float& M) {
  MfState& s = mfstate;
  param(T, kgc, kappa, eps0);
  const float R = s.r0 * std::pow(A, kThird);
  s.V0 = 4.18879f * (R * R * R);
  s.fV = std::pow(1.f + kappa, -kThird);
  s.za = Z / A;
  const float d = 1.f - 2.f * s.za;
  // Energy of the unbroken nucleus, subtracted below so that EA counts excitation per nucleon.
  s.Ecn = (s.gam * (d * d) - s.W0) * A + s.B0 * std::pow(A, 2.f / 3.f) + kCoul * (Z * Z) / R;
  // Fragments carry only the share 1 - fV of the Coulomb energy; the share fV belongs to the
  // nucleus as a whole and is added in EA.
  s.cC = (1.f - s.fV) * kCoul / s.r0;
  s.lambda = 16.15f / std::sqrt(T);
  xza(T, kgc, mu, nu);
  energa(T);
  entrop(T, kgc, s.S);
  float E = 0.f;
  M = 0.f;
  for (int k = 1; k <= s.IA; ++k) {
    E = E + s.srw(k) * s.ek(k);
    M = M + s.srw(k);
  }
  EA = (E + kCoul * (Z * Z) * s.fV / R - s.Ecn) / A;
  s.mu = mu;
  s.nu = nu;
}

void xza(float T, float kgc, float& mu, float& nu) {
  MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const int IA = s.IA, kmax = std::max(IA, 5);
  const float g4 = 4.f * s.gam, g8 = 8.f * s.gam;
  // Inverts the formula for xz(k) below at k = A and xz = Z/A, so the search starts where a
  // fragment of full size has the charge share of the nucleus.
  nu = (2.f * s.cC * std::pow(s.A, 2.f / 3.f) + g8) * s.Z / s.A - g4;
  const bool ok = halving_search(nu, kNuSearch, [&](float v) {
    s.xz(2) = s.xz(3) = s.xz(4) = 0.5f;
    for (int k = 5; k <= kmax; ++k) s.xz(k) = (g4 + v) / (2.f * s.cC * pw.k23(k) + g8);
    calcmu(T, kgc, mu, v);
    // Known only after calcmu has fixed the nucleon yields. It makes mass 1 contribute exactly Yp
    // to the charge sum.
    s.xz(1) = s.Yp / (s.Yn + s.Yp);
    float Zbar = 0.f;
    for (int k = 1; k <= IA; ++k) Zbar = Zbar + static_cast<float>(k) * s.xz(k) * s.srw(k);
    return (s.Z - Zbar) / s.Z;
  });
  if (!ok) s.err.ERRMA = s.err.ERRMA + 1.f;
}

void calcmu(float T, float kgc, float& mu, float nu) {
  MfState& s = mfstate;
  const float x5 = s.xz(5), y5 = 1.f - 2.f * x5;
  // Start value at which the mass-5 yield of multia is stationary in the mass number at fixed
  // xz(5); 1.71 and 2.92 are 5^(1/3) and 5^(2/3).
  mu = 0.6666667f * s.beta / 1.71f - s.W0 - T * T / s.e11(5) - nu * x5 + s.gam * (y5 * y5) +
       5.f * s.cC * (x5 * x5) * 2.92f / 3.f - 1.5f * T / 5.f;
  const bool ok = halving_search(mu, kMuSearch, [&](float m) {
    multia(T, kgc, m, nu);
    float Abar = 0.f;
    for (int k = 1; k <= s.IA; ++k) Abar = Abar + static_cast<float>(k) * s.srw(k);
    return (s.A - Abar) / s.A;
  });
  if (!ok) s.err.ERRMA = s.err.ERRMA + 1.f;
}

void multia(float T, float kgc, float mu, float nu) {
  MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const float l = s.lambda;
  const float V = kgc * s.V0 / (l * l * l);
  const float x2 = s.xz(2), x3 = s.xz(3), x4 = s.xz(4);
  s.Yn = 2.f * V * std::exp(mu / T);
  s.Yp = 2.f * V * std::exp((mu + nu - s.cC) / T);
  // The prefactors for masses 2 to 4 are a state count of 3, 4 and 1 times k^(3/2); entrop repeats
  // them and must stay in step.
  s.Y2 = 8.485281f * V * std::exp((2.f * (nu * x2 + mu) + 2.796f - 3.174802f * s.cC * (x2 * x2)) / T);
  s.Y3 = 20.784609f * V * std::exp((3.f * (nu * x3 + mu) + 9.224f - 6.240251f * s.cC * (x3 * x3)) / T);
  s.Y4 = 8.f * V *
         std::exp((4.f * (nu * x4 + mu + T * T / s.e11(4)) + 30.11f - 10.079368f * s.cC * (x4 * x4)) / T);
  s.srw(1) = s.Yn + s.Yp;
  s.srw(2) = s.Y2;
  s.srw(3) = s.Y3;
  s.srw(4) = s.Y4;
  for (int k = 5; k <= s.IA; ++k) {
    const float x = s.xz(k), y = 1.f - 2.f * x, a = static_cast<float>(k);
    const float e =
        (a * (nu * x + mu + s.W0 + T * T / s.e11(k) - s.gam * (y * y)) - s.beta * pw.k23(k) - s.cC * (x * x) * pw.k53(k)) /
        T;
    // Stops the exponential from growing without bound. A count of 999 at mass 5 already adds 4995
    // to the mass sum, which tells the search in calcmu that mu is too high.
    if (e > 30.f) {
      s.srw(k) = 999.f;
      continue;
    }
    const float n = V * pw.k32(k) * std::exp(e);
    // Tiny yields become exactly zero, and entrop then skips them before dividing and taking a
    // logarithm.
    s.srw(k) = n < 1e-30f ? 0.f : n;
  }
}

void energa(float T) {
  MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const float t15 = 1.5f * T, x2 = s.xz(2), x3 = s.xz(3), x4 = s.xz(4);
  s.ek(1) = s.cC * s.xz(1) + t15;
  s.ek(2) = 3.174802f * s.cC * (x2 * x2) - 2.796f + t15;
  s.ek(3) = 6.240251f * s.cC * (x3 * x3) - 9.224f + t15;
  s.ek(4) = 10.079368f * s.cC * (x4 * x4) - 30.11f + t15 + 4.f * T * T / s.e11(4);
  for (int k = 5; k <= s.IA; ++k) {
    const float x = s.xz(k), y = 1.f - 2.f * x;
    // Energies matching the free energies in multia: the T^2/e11 term changes sign and the surface
    // term becomes beta - T dbeta. Each fragment also carries 1.5 T of motion.
    s.ek(k) = (s.gam * (y * y) + T * T / s.e11(k) - s.W0) * static_cast<float>(k) +
              (s.beta - T * s.dbeta) * pw.k23(k) + s.cC * (x * x) * pw.k53(k) + t15;
  }
}

void entrop(float T, float kgc, float& S) {
  const MfState& s = mfstate;
  const MassPowers& pw = mass_powers();
  const float l3 = s.lambda * s.lambda * s.lambda;
  const float vol = kgc * s.V0;
  S = 0.f;
  const auto term = [&](float Y, float g, float extra) {
    // Entropy of an ideal gas of Y fragments, with extra for internal excitation. For masses from
    // 5 up the loop below adds the surface part, -k^(2/3) dbeta.
    if (Y > 0.f) S = S + Y * (std::log(g * vol / (l3 * Y)) + 2.5f + extra);
  };
  term(s.Yn, 2.f, 0.f);
  term(s.Yp, 2.f, 0.f);
  term(s.Y2, 3.f * 2.f * 1.4142135f, 0.f);
  term(s.Y3, 4.f * 3.f * 1.7320508f, 0.f);
  term(s.Y4, 8.f, 8.f * T / s.e11(4));
  for (int k = 5; k <= s.IA; ++k) {
    const float n = s.srw(k);
    if (n <= 0.f) continue;
    const float a = static_cast<float>(k);
    S = S + n * (2.f * a * T / s.e11(k) - pw.k23(k) * s.dbeta + std::log(vol * pw.k32(k) / (l3 * n)) + 2.5f);
  }
}

}  // namespace kv
