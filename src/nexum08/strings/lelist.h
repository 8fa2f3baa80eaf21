// The particle list of the low-energy diagrams: every low-energy diagram
// appends its hadrons here, in the pair's rest frame, and the collision copies
// the list into the particle list of the collision afterwards.
#pragma once

#include "common/array.h"

namespace kv {

// pr per entry: 1-3 momentum (GeV/c), 4 energy (GeV), 5-7 production point
// (fm), 8 production time (fm/c); ipr the row of the collision model's hadron
// table (1-18 mesons, 37-54 baryons).
struct LeList {
  Arr<"pr", double, 8, 50> pr;
  Arr<"ipr", int, 50> ipr;
  int NPR = 0;  // entries in use
};
inline LeList lelist;
// True when n more entries fit the list; a diagram that would pass its 50
// entries fails its try instead.
inline bool le_room(int n) { return lelist.NPR + n <= static_cast<int>(decltype(LeList::ipr)::count); }
// Leading-particle weight of each entry: 1 for a hadron of a two-body final
// state, 0 to 1 for string and cluster hadrons.
inline Arr<"plder", double, 50> plder;
// Mass of each entry (GeV).
inline Arr<"prmas", double, 50> prmas;
// Which incoming particle of the collision (1 or 2) an entry descends from, 0
// for one made of both.
inline Arr<"iord", int, 50> iord;

}  // namespace kv
