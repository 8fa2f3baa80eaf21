/*
 * Samples the primary particle of one history from the shared beam record. The work words wp and
 * iwp first take the nominal position and energy, then a beamlet's offset, the spot and
 * divergence, the energy spread and the start zone. The finished words are copied to the tree line
 * at NSCAN, or moved on to the low-energy neutron store. Random numbers are drawn through u() on
 * the shared ixseed, so changing the order or number of draws changes the histories that follow.
 */
#include "main/inspar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/messages.h"
#include "control/particle_codes.h"
#include "control/particles.h"
#include "gemca/gtrack.h"
#include "main/beamdat.h"
#include "random/ranshi.h"
#include "transport/direction.h"
#include "transport/partree.h"

namespace kv {

namespace {

constexpr int kMaxEnergyDraws = 100000;  // draws of a primary energy from its spread

float u() { return grn(ixseed); }

// A pair of standard normal numbers by the polar method (single precision).
void normal_pair(float& g1, float& g2) {
  float v, w, s;
  do {
    v = 2.f * u() - 1.f;
    w = 2.f * u() - 1.f;
    s = v * v + w * w;
  } while (s >= 1.f);
  const float f = std::sqrt(-2.f * std::log(s) / s);
  g1 = v * f;
  g2 = w * f;
}

// The second number of the pair is dropped, so a call uses up at least two uniform draws.
float normal() {
  float g1, g2;
  normal_pair(g1, g2);
  return g1;
}

// The beamlet whose cumulative interval [bweight(m), bweight(m + 1)) holds
// l = u * W, by bisection from a proportional first guess. A beamlet of count
// 0 has an empty interval and is never drawn; a draw of exactly W gives the
// last beamlet that has particles.
int draw_beamlet() {
  BeamSrc& b = beamsrc;
  const int nb = b.nbeam;
  const float W = b.bweight(nb + 1);
  const float l = u() * W;
  if (l >= W) {
    // Empty beamlets at the end are stepped over. With bounds 0, 3, 8, 8 and l = 8, m starts at 3,
    // whose interval is empty, and ends at 2.
    int m = nb;
    while (m > 1 && !(b.bweight(m + 1) > b.bweight(m))) --m;
    return m;
  }
  int lo = 1, hi = nb;
  // With 4 beamlets, W = 10 and l = 2.5 the guess is 1 + 1 = 2. The clamp keeps m a valid index
  // when the division rounds up to nb.
  int m = std::clamp(static_cast<int>(static_cast<float>(nb) * l / W) + 1, 1, nb);
  while (!(b.bweight(m) <= l && l < b.bweight(m + 1)) && lo < hi) {
    if (b.bweight(m) > l) hi = m;
    else lo = m + 1;
    m = lo + (hi - lo) / 2;
  }
  return m;
}

}  // namespace

// For a point uniform in the unit disc s is uniform, hence z = 1 - 2s is too, as a sphere needs.
// The length is 1 because 4s(1 - s) + (1 - 2s)^2 = 1.
void sphpic(double& x, double& y, double& z) {
  double v, w, s;
  do {
    v = 2.0 * u() - 1.0;
    w = 2.0 * u() - 1.0;
    s = v * v + w * w;
  } while (s >= 1.0);
  x = 2.0 * v * std::sqrt(1.0 - s);
  y = 2.0 * w * std::sqrt(1.0 - s);
  z = 1.0 - 2.0 * s;
}

// The cosine is drawn uniformly, not the angle itself, which would crowd directions around the
// poles.
void sphpica(float& phi, float& theta) {
  phi = static_cast<float>(2.0 * std::numbers::pi) * u();
  theta = std::acos(2.f * u() - 1.f);
}

// The signs choose the shape: both non-negative is Gaussian, both non-positive a uniform rectangle
// with half-widths |sx| and |sy|, and opposite signs a uniform disc of radius |sy|, where the size
// of sx is not used.
void prepsigma() {
  const float sx = beamsrc.sigmax, sy = beamsrc.sigmay;
  if (sx >= 0 && sy >= 0) {
    float g1, g2;
    normal_pair(g1, g2);
    wp(1) += g1 * sx;
    wp(2) += g2 * sy;
  } else if (sx <= 0 && sy <= 0) {
    const float u1 = u(), u2 = u();
    wp(1) += std::fabs(sx) * (2.f * u1 - 1.f);
    wp(2) += std::fabs(sy) * (2.f * u2 - 1.f);
  } else {
    const float u1 = u(), u2 = u();
    // The root makes the density uniform over the area: u1 = 0.25 gives half the radius, whose
    // circle holds a quarter of the disc.
    const float r = std::fabs(sy) * std::sqrt(u1);
    const float ang = static_cast<float>(2.0 * std::numbers::pi) * u2;
    wp(1) += r * std::cos(ang);
    wp(2) += r * std::sin(ang);
  }
}

void prepdiv() {
  const BeamSrc& b = beamsrc;
  const float dx = b.divx, dy = b.divy;
  float a = 0.f, c = 0.f;
  if (dx > 0 || dy > 0) normal_pair(a, c);
  // Each negative divergence replaces its Gaussian number by a uniform one in -1 to 1, so the two
  // axes may have different shapes.
  if (dx < 0) a = 2.f * u() - 1.f;
  if (dy < 0) c = 2.f * u() - 1.f;
  a *= std::fabs(dx);
  c *= std::fabs(dy);
  // Large angles are taken as sines; the test looks at the magnitudes so
  // that the spread does not depend on the sign of the draw.
  const bool wide = std::fabs(a) > 0.2f || std::fabs(c) > 0.2f;
  if (wide) {
    a = std::sin(a);
    c = std::sin(c);
  }
  // The same draws shift the start point and tilt the direction, which keeps position and angle
  // correlated.
  if (b.focus != 0) {
    wp(1) += b.focus * a;
    wp(2) += b.focus * c;
  }
  double thd = std::sqrt(static_cast<double>(a) * a + static_cast<double>(c) * c);
  // Two large sines can combine to more than 1, for example 0.9 and 0.9 to 1.27; the limit keeps
  // asin defined and gives a right angle.
  if (wide) thd = std::asin(std::min(thd, 1.0));
  if (dx == 0 && dy == 0) {
    if (b.theta == 0) {
      wp(4) = 1.f;
      wp(5) = 0.f;
      wp(6) = 1.f;
    } else {
      wp(4) = std::cos(b.theta);
      wp(5) = std::sin(b.phi);
      wp(6) = std::cos(b.phi);
    }
    return;
  }
  const double phd = std::atan2(static_cast<double>(c), static_cast<double>(a));
  double ct, sp, cp, st;
  subrotdp(std::cos(static_cast<double>(b.theta)), std::sin(static_cast<double>(b.phi)),
           std::cos(static_cast<double>(b.phi)), std::cos(thd), std::sin(phd), std::cos(phd), ct, sp, cp, st);
  wp(4) = static_cast<float>(ct);
  wp(5) = static_cast<float>(sp);
  wp(6) = static_cast<float>(cp);
}

// The start point lies on a sphere of radius focus about the origin and replaces the position set
// before. The direction is drawn independently of that point.
void isotropic() {
  double x, y, z;
  sphpic(x, y, z);
  const double f = beamsrc.focus;
  wp(1) = static_cast<float>(f * x);
  wp(2) = static_cast<float>(f * y);
  wp(3) = static_cast<float>(f * z);
  float phi, theta;
  sphpica(phi, theta);
  wp(4) = std::cos(theta);
  wp(5) = std::sin(phi);
  wp(6) = std::cos(phi);
}

void inspar() {
  BeamSrc& b = beamsrc;
  const int iz = static_cast<int>(b.Z), ia = static_cast<int>(b.A);
  const float M = static_cast<float>(kv_particle_mass_mev_f(b.JPART0, iz, ia));
  const float n = static_cast<float>(kv_particle_a_f(b.JPART0, iz, ia));

  wp(1) = b.x;
  wp(2) = b.y;
  wp(3) = b.z;
  wp(7) = b.TMAX0;
  wp(8) = 1.f;

  if (b.bformat == 1 || b.bformat == 2) {
    const int m = draw_beamlet();
    wp(1) += b.beam(m, 2);
    wp(2) += b.beam(m, 3);
    wp(7) = b.beam(m, 1);
    if (b.beam(m, 4) > 0 && b.beam(m, 5) > 0) {
      // For a Gaussian, 2.35482 is the ratio of full width at half maximum to standard deviation.
      b.sigmax = b.beam(m, 4) / 2.35482f;
      b.sigmay = b.beam(m, 5) / 2.35482f;
    }
    if (b.bformat == 2) b.sigmaT = 1000.f * b.beam(m, 7);
  }

  if (static_cast<double>(b.divx) > std::numbers::pi) {
    isotropic();
  } else {
    prepsigma();
    prepdiv();
  }

  // A negative value is a total momentum in MeV/c. ventra has already converted TMAX0, so this
  // serves beamlet energies. With M = 938.272, -1000 becomes about 433 MeV.
  if (wp(7) < 0) {
    const double p = std::fabs(wp(7));
    const double e = std::sqrt(p * p + static_cast<double>(M) * M);
    double t = e - M;
    if (n > 1) t /= n;
    wp(7) = static_cast<float>(t);
  }

  const float tnom = wp(7);
  const float sigma = b.sigmaT;
  // Energies are drawn until one is positive and finite. An energy so small
  // that the spread can never give one (its momentum below the resolution
  // of the rest mass) is refused instead of drawn for ever.
  int draws = 0;
  auto count_draw = [&] {
    if (++draws > kMaxEnergyDraws)
      kv_printf_err(78, "Source sampling: the beam energy %g MeV with the spread %g gave no positive energy in %d draws.",
                    static_cast<double>(tnom), static_cast<double>(sigma), kMaxEnergyDraws);
  };
  // A positive sigma spreads the energy as given, per nucleon for nuclei; a negative one spreads
  // the momentum of the whole projectile, hence the steps through tnom * n and back.
  if (sigma > 0) {
    float t;
    do {
      count_draw();
      t = tnom + sigma * normal();
    } while (!(t > 0 && std::isfinite(t)));
    wp(7) = t;
  } else if (sigma < 0) {
    float tp;
    do {
      count_draw();
      const float g = normal();
      const float ttot = n > 1 ? tnom * n : tnom;
      const double p = std::sqrt((static_cast<double>(ttot) + M) * (static_cast<double>(ttot) + M) -
                                 static_cast<double>(M) * M);
      const float pp = static_cast<float>(p) - sigma * g;
      tp = std::sqrt(pp * pp + M * M) - M;
    } while (!(tp > 0 && std::isfinite(tp)));
    wp(7) = n > 1 ? tp / n : tp;
  }

  iwp(1) = b.JPART0;
  if (b.JPART0 == kHeavyIon) {
    wp(14) = b.A;
    wp(15) = b.Z;
  }

  gtrack.X = wp(1);
  gtrack.Y = wp(2);
  gtrack.Z = wp(3);
  const double ct = wp(4);
  // The limit at 0 guards the root against a cosine rounded past 1.
  const double st = std::sqrt(std::max(0.0, 1.0 - ct * ct));
  gtrack.CX = static_cast<double>(wp(6)) * st;
  gtrack.CY = static_cast<double>(wp(5)) * st;
  gtrack.CZ = ct;
  int zone = 0;
  gnextz(zone);
  wp(9) = static_cast<float>(zone);

  iwp(2) = treectl.NTREE;
  iwp(3) = 0;
  iwp(4) = 0;
  iwp(5) = 0;
  iwp(6) = -1;
  iwp(7) = -1;
  if (is_neutral_kaon(b.JPART0)) wp(10) = 1.f;

  const int L = treectl.NSCAN;
  for (int w = 1; w <= 15; ++w) tree(w, L) = wp(w);
  for (int w = 1; w <= 7; ++w) itree(w, L) = iwp(w);

  // A neutron below 14.5 MeV leaves the tree for row 2 of the neutron store, the first row that
  // writln prints; one at exactly 14.5 stays.
  if (b.JPART0 == kNeutron && wp(7) < 14.5f) {
    const int e = 2;
    for (int w = 1; w <= 13; ++w) {
      sourn(w, e) = tree(w, L);
      tree(w, L) = 0.f;
    }
    for (int w = 1; w <= 7; ++w) {
      isourn(w, e) = itree(w, L);
      itree(w, L) = 0;
    }
    treectl.NNEUTR += 1;
  }
}

}  // namespace kv
