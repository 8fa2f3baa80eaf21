// The flight of a low-energy neutron through the geometry to its next
// collision point or out of it, every straight step reported to the scorers.
#pragma once

namespace kv {

// Flies the current neutron (lnhist.neut) in the group lnhist.group: on a
// collision point its position, zone and running time are updated and
// lnflight says where; rc 1 when the flight had more than 500 steps.
void rangln(int& rc);

// Logs the step record of the last flight (no routine of the run calls it).
void strggln();

}  // namespace kv
