// The nuclear-interaction services that transport and the main routine call.
#pragma once

namespace kv {

// The event flag: 0 after react starts, 1 when the event generator abandoned
// the event.
inline int ierrev = 0;

// The event generator's printout level and its alternative-cascade switch,
// both 0 for the whole run.
struct AgtSwitch {
  int printout = 0;
  int casevp = 0;
};
inline AgtSwitch agtswitch;

// Start values, constants and decay table of the event generator.
void initam();
// The nuclear interaction or capture at rest that agtinp describes; status 1
// when the event failed.
void react(int& status);

}  // namespace kv
