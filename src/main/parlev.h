// The tunable parameters of the nuclear event generator and the nuclear
// cross sections: defaults, overrides from a parameter file, the log block.
#pragma once

#include <string_view>

#include "common/array.h"

namespace kv {

// Words 1-21 the cascade, 22 pre-equilibrium, 23-34 de-excitation (23, 24
// and 32 hold whole numbers), 35-38 reserved, 39-40 the cross sections.
inline Arr<"parlev", float, 40> parlev;
// The defaults as inlevr set them.
inline Arr<"dflt", float, 40> dflt;

// parlev and dflt take the defaults.
void inlevr();
// Applies the overrides of the parameter file (an existing file; the name
// may be NUL-terminated): lines "index value", "*" or a blank in column 1
// skip the line.
void readparams(std::string_view filename);
// Refuses (status 78, naming the file, the index and the value) settings of
// pre-equilibrium and de-excitation that the models cannot work with.
void check_deex_params(std::string_view filename);
// Logs the parameters, each marked " (default)" or " *USER OVERRIDE*".
void prtlevr();

}  // namespace kv
