// Transport cut-off energies per particle type.
#pragma once

#include "common/array.h"
#include "control/particle_codes.h"

namespace kv {

// Cut-off kinetic energy by JPART (MeV, per nucleon for the ions, JPART
// 21-25) and the default of each type; a cut-off above its default is a user
// cut-off.
inline Arr<"tminus", float, kNTypes> tminus;
inline Arr<"tminus_default", float, kNTypes> tminus_default;

}  // namespace kv
