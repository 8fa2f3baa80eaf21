// The high-energy cylinder diagrams. Like every high-energy diagram they work
// on the pair record (A along +z in the pair's rest frame), append their
// hadrons to the collision's particle list and return iret 1 when the
// collision is to try again.
#pragma once

namespace kv {

// Several cut pomerons, each giving two chains.
void chains(int& iret);
// One cut pomeron: two chains between the valence partons.
void cylin(int& iret);

}  // namespace kv
