/*
 * Converts vectors to direction words, composes two directions and supplies masses and charges by
 * particle type. The single-precision routines compute in double and narrow only their results.
 * Only decars draws random numbers, and only for a null vector. For a heavy ion the mass and
 * charge come from APROJ and ZPROJ, which takpar sets for the particle it picks.
 */
#include "transport/direction.h"

#include <cmath>

#include "common/array.h"
#include "common/fio.h"
#include "common/messages.h"
#include "control/particle_codes.h"
#include "random/ranshi.h"
#include "transport/partree.h"

namespace kv {

namespace {

// Sine and cosine of 45 degrees, so the pair stays normalised.
constexpr float kInvSqrt2 = 0.70710677f;

}  // namespace

void decarsdp(const double& x, const double& y, const double& z, double& r, double& ct, double& sp,
              double& cp) {
  const double vx = x, vy = y, vz = z;
  const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
  // A null vector gives the fixed direction +x and leaves the generator untouched.
  if (len <= 0.0) {
    r = 0.0;
    ct = 0.0;
    sp = 0.0;
    cp = 1.0;
    return;
  }
  r = len;
  const double c = vz / len;
  // Along the axis the transverse length would be zero and the divisions below would fail.
  if (1.0 - c * c <= 0.0) {
    ct = c < 0 ? -1.0 : 1.0;
    sp = 0.0;
    cp = 1.0;
    return;
  }
  // For (0, 3, 4) the length is 5, c is 0.8 and rho is 3, which gives sp = 1 and cp = 0.
  const double rho = len * std::sqrt(1.0 - c * c);
  ct = c;
  sp = vy / rho;
  cp = vx / rho;
}

double rmass(const int& jpart) {
  switch (jpart) {
    case kNeutron: case kAntineutron: return 939.566;
    case kProton: case kAntiproton: return 938.272;
    case kPiMinus: case kPiPlus: return 139.57;
    case kPi0: return 134.977;
    case kKMinus: case kKPlus: return 493.667;
    case kK0: case kAntiK0: return 497.614;
    case kMuMinus: case kMuPlus: return 105.658;
    case kDeuteron: return 1880.0;
    case kTriton: case kHelium3: return 2820.0;
    case kAlpha: return 3760.0;
    // The mass of the whole ion, not per nucleon: APROJ = 12 gives 11280 MeV.
    case kHeavyIon: return 940.0 * APROJ;
    default: break;
  }
  fmt_into(logmsg, "(' RMASS: Unrecognized type of projectile, JPART=',I3)", {jpart});
  kv_err(logmsg.view(), 1);
}

double rcharge(const int& jpart) {
  if (jpart == kHeavyIon) return ZPROJ;
  // Unlike rmass, an unknown type does not end the run but counts as neutral; the test also keeps
  // the table lookup in range.
  if (jpart < kNoParticle || jpart > kNTypes) return 0.0;
  return particle_az(jpart).z;
}

void subrot(const float& ct0, const float& sp0, const float& cp0, const float& ct1, const float& sp1,
            const float& cp1, float& ct, float& sp, float& cp, float& st) {
  const double a0 = ct0, b0 = sp0, c0 = cp0, a1 = ct1, b1 = sp1, c1 = cp1;
  const double s0 = std::sqrt(1.0 - a0 * a0);
  const double s1 = std::sqrt(1.0 - a1 * a1);
  // Cosine of the composed polar angle. If direction 0 lies along +z, s0 vanishes and the azimuths
  // simply add, so its conventional 45 degrees turns direction 1 by that much.
  const double c = a0 * a1 - s1 * c1 * s0;
  if (1.0 - c * c <= 0.0) {
    ct = c < 0 ? -1.0f : 1.0f;
    sp = kInvSqrt2;
    cp = kInvSqrt2;
    st = 0.0f;
    return;
  }
  const double s = std::sqrt(1.0 - c * c);
  ct = static_cast<float>(c);
  st = static_cast<float>(s);
  sp = static_cast<float>((s1 * c1 * a0 * b0 + s1 * b1 * c0 + s0 * a1 * b0) / s);
  cp = static_cast<float>((s1 * c1 * a0 * c0 - s1 * b1 * b0 + s0 * a1 * c0) / s);
}

void decars(const float& x, const float& y, const float& z, float& p, float& ct, float& sp, float& cp) {
  const double vx = x, vy = y, vz = z;
  const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
  // This happens when a decay product comes out at rest; the two draws shift the random sequence.
  if (len <= 0.0) {
    // A null vector: an isotropic direction.
    const double c = 1.0 - 2.0 * grn(ixseed);
    const double phi = 2.0 * M_PI * grn(ixseed);
    p = 0.0f;
    ct = static_cast<float>(c);
    sp = static_cast<float>(std::sin(phi));
    cp = static_cast<float>(std::cos(phi));
    return;
  }
  const double c = vz / len;
  p = static_cast<float>(len);
  if (1.0 - c * c <= 0.0) {
    ct = vz < 0 ? -1.0f : 1.0f;
    sp = kInvSqrt2;
    cp = kInvSqrt2;
    return;
  }
  const double s = std::sqrt(1.0 - c * c);
  ct = static_cast<float>(c);
  sp = static_cast<float>(vy / (len * s));
  cp = static_cast<float>(vx / (len * s));
}

}  // namespace kv
