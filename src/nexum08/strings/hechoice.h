// The choice of the high-energy diagram of one try of a collision, from the
// pair record and the cross sections the collision copied.
#pragma once

#include "common/array.h"

namespace kv {

// The chain records of the cylinder with several cut pomerons: NCYL, the
// number of cut pomerons drawn (0 when none), and per record k the eight
// words nac(1-8, k): participation number, code and participation flag of
// A, a spare word, then the same three of B and a spare word. A
// participation flag of 1 makes the hadron give only a sea quark-antiquark
// pair to a pomeron it alone takes part in.
struct ChainRecs {
  int NCYL = 0;
  Arr<"nac", int, 8, 100> nac;
};
inline ChainRecs chainrecs;

// Switches off the diagram words that the pair and its energy do not allow
// and lists the cross sections of the others.
void sigin();
// Draws one listed diagram and leaves only its word switched on.
void reactl();

}  // namespace kv
