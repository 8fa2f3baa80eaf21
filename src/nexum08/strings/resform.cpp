/*
 * Decides at random whether two colliding hadrons merge into a single resonance. Both entry points
 * take the invariant mass from pair_s, pick a resonance from the pair's charges (and, for mesons,
 * strangeness) and compare a draw with a Breit-Wigner weight that is 1 at the pole. Success goes
 * through formed, which writes the summed momentum, the mass and iform = 1. On failure only iform
 * is written, so a caller must test it before reading the other outputs.
 */
#include "nexum08/strings/resform.h"

#include <cmath>
#include <cstdlib>

#include "nexum08/genserv.h"
#include "nexum08/strings/codes.h"
#include "nexum08/strings/frames.h"
#include "nexum08/strings/leindex.h"
#include "nexum08/strings/masses.h"

namespace kv {

namespace {

// (M G)^2 of the Delta, and its squared mass 1.23^2 in single precision.
constexpr double kDeltaMg2 = 0.02440156641430286;
constexpr double kDeltaM2 = static_cast<double>(1.5129f);

double pair_s(const double* p1, double m1, const double* p2, double m2) {
  const double e1 = std::sqrt(m1 * m1 + sp(p1, p1)), e2 = std::sqrt(m2 * m2 + sp(p2, p2));
  return m1 * m1 + m2 * m2 + 2 * e1 * e2 - 2 * sp(p1, p2);
}

void formed(const double* p1, const double* p2, double w, double& px, double& py, double& pz,
            double& ww, int& iform) {
  iform = 1;
  px = p1[0] + p2[0];
  py = p1[1] + p2[1];
  pz = p1[2] + p2[2];
  ww = w;
}

constexpr int kKplus = 130, kKstarPlus = 131;  // K+ and K*+; qc::k0, qc::k_star0 the neutral ones

// The vector partner of a kaon code, with the kaon's sign.
int vector_of(int kaon) { return kaon > 0 ? kaon + 1 : kaon - 1; }

}  // namespace

void fisob(const int& k1, const double* p1, const double& m1, const int& k2, const double* p2,
           const double& m2, const double& sig, int& kout, double& px, double& py, double& pz,
           double& w, int& iform) {
  iform = 0;
  const double s = pair_s(p1, m1, p2, m2);
  const double ww = std::sqrt(s);
  const int meson = ible(k1) ? k2 : k1, baryon = ible(k1) ? k1 : k2;
  const int q = iqle(meson) + iqle(baryon);
  const int k = q == 2 ? 45 : q == 1 ? 46 : q == 0 ? 48 : 47;
  const double d = ww * ww - kDeltaM2;
  if (rndmd() < kDeltaMg2 / (d * d + kDeltaMg2)) {
    kout = k;
    formed(p1, p2, ww, px, py, pz, w, iform);
  }
}

void forom(const int& id1, const double* p1, const double& m1, const int& id2, const double* p2,
           const double& m2, const double& sig, int& kout, double& px, double& py, double& pz,
           double& w, int& iform) {
  iform = 0;
  const double s = pair_s(p1, m1, p2, m2);
  const double ww = std::sqrt(s);
  const double x = s - m1 * m1 - m2 * m2;
  // The momentum of either meson in the pair's rest frame, times 5.067 to turn GeV into inverse
  // fm. The fmax keeps rounding at threshold from putting a negative number under the root.
  const double q = 5.067 * std::sqrt(std::fmax(x * x - 4 * m1 * m1 * m2 * m2, 0.0)) / (2 * ww);
  const double c1 = charge(id1), c2 = charge(id2);
  const int s1 = is(id1), s2 = is(id2);
  int k;
  if (s1 == 0 && s2 == 0) {
    if (c1 == 0 && c2 == 0) return;
    if (c1 + c2 > 0) {
      k = qc::rho_plus;
    } else if (c1 + c2 < 0) {
      k = -qc::rho_plus;
    } else {
      // Opposite charges can make either neutral state; the one with the larger weight at this
      // mass is tried, and a tie goes to the rho.
      const double wr = sgro(qc::rho0, sig, ww, q), wo = sgro(qc::omega, sig, ww, q);
      k = wo > wr ? qc::omega : qc::rho0;
    }
  } else if (s1 != 0 && s2 != 0) {
    // Codes of a particle and its antiparticle cancel, so K+ K- passes and K+ with -qc::k0 does
    // not.
    if (id1 + id2 != 0) return;
    k = qc::phi;
  } else {
    // The kaon and the other meson, the first particle examined first.
    const int kaon = s1 != 0 ? id1 : id2;
    const double c = s1 != 0 ? c2 : c1;
    if (c == 0) {
      k = vector_of(kaon);
    } else if (c > 0) {
      // This pair has more charge than a vector kaon of its strangeness can carry. The choice
      // below takes every kaon other than qc::k0 as a K-, so the total charge must be below 2 in
      // size, as elast ensures.
      if (kaon == -qc::k0) return;
      k = kaon == qc::k0 ? kKstarPlus : -qc::k_star0;
    } else {
      if (kaon == qc::k0) return;
      k = kaon == kKplus ? qc::k_star0 : -kKstarPlus;
    }
  }
  // sig cancels in the ratio, which leaves the pure line shape: 1 at w = M and 1/2 where |w^2 -
  // M^2| = M G.
  if (rndmd() < sgro(k, sig, ww, q) / sig) {
    kout = k;
    formed(p1, p2, ww, px, py, pz, w, iform);
  }
}

double sgro(const int& id, const double& sig, const double& w, const double&) {
  const double m = amass(id), g = gamhe(id);
  const double mg2 = (m * g) * (m * g), d = w * w - m * m;
  return sig * mg2 / (d * d + mg2);
}

double sgr(const double& w, const double& sig, const double&) {
  const double d = w * w - kDeltaM2;
  return sig * kDeltaMg2 / (d * d + kDeltaMg2);
}

}  // namespace kv
