// Transport cut-off energies per particle type.
#pragma once

#include "common/array.h"

namespace kv {

// Cut-off kinetic energy by JPART (MeV per nucleon for ions) and the default
// of each type; a cut-off above its default is a user cut-off.
inline Arr<"tminus", float, 25> tminus;
inline Arr<"tminus_default", float, 25> tminus_default;

// Sets the defaults (0.025 for charged types and neutral kaons, 0 for the
// others), makes every cut-off at least its default and logs the table.
void cutoff();

}  // namespace kv
