// Kinematic helpers of the de-excitation models: kinetic energy and
// direction of a momentum, the Lorentz boost, isotropic directions and
// normal deviates. Single precision; any consistent unit.
#pragma once

namespace kv {

// From the momentum p and the mass: T = sqrt(m^2 + p^2) - m and the angles.
// A null momentum gives T = 0 and the direction +z; a momentum along the
// z axis gets sin theta = 0, cos phi = 1, sin phi = 0.
void pint(const float& mass, float& T, float& sf, float& cf, float& st, float& ct, const float* p);

// Boost of the momentum p with energy E from the frame that moves with the
// velocity beta: P = p + beta*gamma*(gamma*(beta.p)/(1 + gamma) + E).
void clpv(const float* p, const float* beta, float* P, const float& E);

// The velocity beta = p / sqrt(p^2 + m^2) of a body of mass m and momentum p.
void velocity(const float* p, float m, float* beta);

// The direction that isangl drew last.
struct Angles {
  float ct = 1, sf = 0, cf = 1, st = 0;
};
inline Angles angles;
// An isotropic direction into angles (two draws: cos theta, then phi).
void isangl();

// Two independent standard normal deviates (two draws).
void rannor(float& x1, float& x2);

}  // namespace kv
