// Printed names of quark-content codes.
#pragma once

#include "common/ftext.h"

namespace kv {

// The 8-character name of a code ("PI+", "P", "AL", "UD0.", "E-", "KS"); the
// mixed neutral mesons are named by their nominal flavours. A spin word
// above 1 gives a blank name.
FText<8> label(const int& id);

}  // namespace kv
