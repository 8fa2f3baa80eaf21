// The ion for which every heavy-ion quantity is computed (stopping powers,
// cross sections, the heavy-ion slot of the tables): set by the set-up for
// the beam's ion and by transport for the particle being flown.
#pragma once

#include "control/particle_codes.h"

namespace kv {

// Mass and charge number.
inline float APROJ = 0.f;
inline float ZPROJ = 0.f;

// Nucleon count that turns an energy per nucleon into the particle's kinetic
// energy: the light ions' nucleon numbers, APROJ for a heavy ion, 1 otherwise.
inline double nucleons(int jpart) {
  if (is_light_ion(jpart)) return particle_az(jpart).a;
  if (jpart == kHeavyIon) return APROJ;
  return 1.0;
}

}  // namespace kv
