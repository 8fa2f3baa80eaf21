// The main routine: set-up of every subsystem and the loop over histories.
#pragma once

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

}  // namespace kv
