/*
 * Converts momenta to energies, angles and velocities, boosts them, and draws random directions
 * and normal deviates. The draws advance the shared seed ixseed, so the number and order of calls
 * fix the random sequence; isangl overwrites the shared angles.
 */
#include "nexum08/deexcitation/deex_kin.h"

#include <cmath>

#include "random/ranshi.h"

namespace kv {

void pint(const float& mass, float& T, float& sf, float& cf, float& st, float& ct, const float* p) {
  const float p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  if (p2 <= 0.f) {
    T = 0.f;
    ct = 1.f;
    st = 0.f;
    cf = 1.f;
    sf = 0.f;
    return;
  }
  const float pm = std::sqrt(p2);
  T = std::sqrt(mass * mass + p2) - mass;
  ct = p[2] / pm;
  // Rounding can bring ct to 1 for a momentum almost along z; returning here avoids dividing by st
  // = 0.
  if (ct * ct >= 1.f) {
    ct = ct > 0.f ? 1.f : -1.f;
    st = 0.f;
    cf = 1.f;
    sf = 0.f;
    return;
  }
  st = std::sqrt(1.f - ct * ct);
  cf = p[0] / (pm * st);
  sf = p[1] / (pm * st);
}

void clpv(const float* p, const float* beta, float* P, const float& E) {
  const float b2 = beta[0] * beta[0] + beta[1] * beta[1] + beta[2] * beta[2];
  const float g = 1.f / std::sqrt(1.f - b2);
  const float bp = beta[0] * p[0] + beta[1] * p[1] + beta[2] * p[2];
  // Dividing by 1 + g instead of the squared velocity keeps a zero boost regular: g = 1, f = E and
  // P = p.
  const float f = g * bp / (1.f + g) + E;
  for (int i = 0; i < 3; ++i) P[i] = p[i] + beta[i] * g * f;
}

void velocity(const float* p, float m, float* beta) {
  const float d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + m * m);
  for (int i = 0; i < 3; ++i) beta[i] = p[i] / d;
}

void isangl() {
  angles.ct = 1.f - 2.f * grn(ixseed);
  angles.st = std::sqrt(1.f - angles.ct * angles.ct);
  const float phi = 6.2831855f * grn(ixseed);
  angles.sf = std::sin(phi);
  angles.cf = std::cos(phi);
}

void rannor(float& x1, float& x2) {
  const float rho = std::sqrt(-2.f * std::log(grn(ixseed)));
  const float phi = 6.283185f * grn(ixseed);
  x1 = rho * std::sin(phi);
  x2 = rho * std::cos(phi);
}

}  // namespace kv
