// The tunable parameters of the nuclear event generator and the nuclear
// cross sections, with their defaults; set by the set-up (defaults, then the
// overrides of a parameter file) and read by the physics.
#pragma once

#include "common/array.h"

namespace kv {

// Words 1-21 the cascade, 22 pre-equilibrium, 23-34 de-excitation (23, 24
// and 32 hold whole numbers), 35-38 reserved, 39-40 the cross sections.
inline Arr<"parlev", float, 40> parlev;
// The defaults as inlevr set them.
inline Arr<"dflt", float, 40> dflt;

// The name of word i as the log block prints it ("AGT parameter D1,D2:",
// blank-padded to 31 characters); nullptr for the reserved words 35-38 and
// outside 1-40.
const char* parlev_label(int i);

}  // namespace kv
