// The high-energy cylinder diagrams. Like every high-energy diagram they work
// on the pair record (A along +z in the pair's rest frame), append their
// hadrons to the collision's particle list and return iret 1 when the
// collision is to try again.
#pragma once

namespace kv {

// Probability of u and of d for a sea flavour (s takes the rest).
inline double PUDHE = 0.492;
// A sea flavour: 1 + int(r / PUDHE).
int sea_flavour();

// NCYL cut pomerons (the chain records): two valence chains, three in
// annihilation mode, and two sea chains for every further pomeron. The
// hadrons get origin 10 NCYL + 7 (annihilation mode 10 NCYL + 25). Starts
// from an empty list.
void chains(int& iret);
// One cut pomeron: two chains between the valence partons, origin 7.
// Appends behind the entries already in the list.
void cylin(int& iret);

}  // namespace kv
