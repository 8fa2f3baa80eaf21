// The annihilation diagrams of a baryon-antibaryon pair (see cylinders.h for
// their contract).
#pragma once

namespace kv {

// Annihilation mode: set while an annihilation diagram runs (the choice of
// each try clears it); the parton samplers and the planar diagram read it.
inline int ANNFLG = 0;

void annih(int& iret);

}  // namespace kv
