// The history driver: one primary history from the sampling of the primary
// until no particle is left waiting.
#pragma once

namespace kv {

void gentre(const int& ntree);

// Restarts of one history in a row before the run gives up.
inline constexpr int kMaxRestarts = 1000;

// The flight routine that gentre calls (range unless replaced); tests script
// flights through it. nullptr restores range.
using FlightFn = void (*)(int& status);
void set_gentre_flight(FlightFn fn);

}  // namespace kv
