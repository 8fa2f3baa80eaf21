// Direction and particle helpers. A direction is carried as (cos theta,
// sin phi, cos phi), theta from +z, phi from +x in the x-y plane.
//
// Two conventions coexist and must not be mixed: the double-precision
// helpers of transport and scoring (subrotdp, decarsdp) return sin phi 0,
// cos phi 1 for a direction along z; the single-precision ones of the event
// generator (subrot, decars) return sin phi = cos phi = 0.70710677 there, and
// decars draws a random direction for a null vector.
#pragma once

#include <cmath>

// fquint, which the table readers of transport use, is in common/interp.h.
#include "common/interp.h"

namespace kv {

// Direction 1, given in the frame of direction 0, in the laboratory frame
// (inline: every sub-step of a walk turns its direction).
inline void subrotdp(const double& ct0, const double& sp0, const double& cp0, const double& ct1,
                     const double& sp1, const double& cp1, double& ct, double& sp, double& cp,
                     double& st) {
  const double s0 = std::sqrt(1.0 - ct0 * ct0);
  const double s1 = std::sqrt(1.0 - ct1 * ct1);
  // Inputs first into locals: the outputs may alias the inputs.
  const double a0 = ct0, b0 = sp0, c0 = cp0, a1 = ct1, b1 = sp1, c1 = cp1;
  const double c = a0 * a1 - s1 * c1 * s0;
  if (1.0 - c * c <= 0.0) {
    ct = c < 0 ? -1.0 : 1.0;
    sp = 0.0;
    cp = 1.0;
    st = 0.0;
    return;
  }
  const double s = std::sqrt(1.0 - c * c);
  ct = c;
  st = s;
  sp = (s1 * c1 * a0 * b0 + s1 * b1 * c0 + s0 * a1 * b0) / s;
  cp = (s1 * c1 * a0 * c0 - s1 * b1 * b0 + s0 * a1 * c0) / s;
}

// A vector to its length and direction words.
void decarsdp(const double& x, const double& y, const double& z, double& r, double& ct, double& sp,
              double& cp);

// Rest mass (MeV, rounded values) and charge number by particle type; type 25
// takes the ion being transported (APROJ, ZPROJ).
double rmass(const int& jpart);
double rcharge(const int& jpart);

// Single-precision twins of the event generator.
void subrot(const float& ct0, const float& sp0, const float& cp0, const float& ct1, const float& sp1,
            const float& cp1, float& ct, float& sp, float& cp, float& st);
void decars(const float& x, const float& y, const float& z, float& p, float& ct, float& sp, float& cp);

}  // namespace kv
