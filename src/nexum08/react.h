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

// Start values, constants and decay table of the event generator.
void initam();

}  // namespace kv
