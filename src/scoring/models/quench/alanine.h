// Relative efficiency of alanine dosimeters in ion beams.
#pragma once

#include "control/particles.h"

namespace kv {

// Efficiency (at most 1) for a particle of kinetic energy e (MeV).
double alanine_response(const ScrParticle& p, double e);
// Forgets that the model announced itself (tests).
void alanine_reset();

}  // namespace kv
