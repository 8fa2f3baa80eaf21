// The set-up of the transport cut-offs (control/cutoffs.h).
#pragma once

#include "control/cutoffs.h"

namespace kv {

// Sets the defaults (0.025 for charged types and neutral kaons, 0 for the
// others), makes every cut-off at least its default and logs the table.
void cutoff();

}  // namespace kv
