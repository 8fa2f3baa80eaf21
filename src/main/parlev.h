// The parameters of the event generator and the cross sections
// (control/params.h): defaults, overrides from a parameter file, the log
// block.
#pragma once

#include <string_view>

#include "control/params.h"

namespace kv {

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
