// The main routine: set-up of every subsystem and the loop over histories.
#pragma once

#include <string>
#include <vector>

namespace kv {

void ventra();

// Writes the stored low-energy neutrons of history h to the source file.
void writln(const int& h);

// Table sizes are fixed at compile time; kept as the set-up step it is.
void dimar();

// The calendar clock in whole seconds; tests replace it to run the progress
// lines and the time limit without waiting.
using ClockFn = long (*)();
void set_clock(ClockFn fn);
long kv_now();

// Names of the set-up steps in the order ventra ran them (for tests).
const std::vector<std::string>& ventra_setup_steps();

}  // namespace kv
