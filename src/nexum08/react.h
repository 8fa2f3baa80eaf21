// The nuclear-interaction services that transport and the main routine call;
// react and the event flag are declared with transport (transport/nuclear.h).
#pragma once

#include "transport/nuclear.h"

namespace kv {

// The event generator's printout level and its alternative-cascade switch,
// both 0 for the whole run.
struct AgtSwitch {
  int printout = 0;
  int casevp = 0;
};
inline AgtSwitch agtswitch;

// 1 while react runs an event in inverse kinematics (a light or heavy ion on
// hydrogen as a proton on the ion at rest), else 0.
inline int invkin = 0;

// Start values of the event generator and the string model, their constants
// and decay table, once per run. Generator parameters that would give
// undefined radii or formation times end the set-up (status 78).
void initam();

// The products of the inverse-kinematics event in spt and snu, given in the
// rest frame of the ion, turned into the laboratory frame, the rest frame of
// the proton that agtinp (still inverted) describes.
void labant();

// Total energy, momentum and its vector of a particle of direction (cth, sph,
// cph), kinetic energy t and mass m.
void momsfe(const float& cth, const float& sph, const float& cph, const float& t, const float& m, float& e,
            float& p, float& px, float& py, float& pz);

// The four-momentum (e1, p1) in the rest frame of the four-momentum (e, P).
void lorenz(const float& e, const float& px, const float& py, const float& pz, const float& e1,
            const float& p1x, const float& p1y, const float& p1z, float& e2, float& p2x, float& p2y,
            float& p2z);

}  // namespace kv
