// The choice of the high-energy diagram of one try of a collision, from the
// pair record and the cross sections the collision copied.
#pragma once

namespace kv {

// Switches off the diagram words that the pair and its energy do not allow
// and lists the cross sections of the others.
void sigin();
// Draws one listed diagram and leaves only its word switched on.
void reactl();

}  // namespace kv
