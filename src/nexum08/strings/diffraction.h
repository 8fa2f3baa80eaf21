// The high-energy diffraction diagrams (see cylinders.h for their contract).
#pragma once

namespace kv {

// Lower limit of the first-parton fraction of xdist in the diagrams (0 in a
// run; each diffraction diagram sets it and puts it back).
inline double XMIN = 0;

// Single diffraction to a high mass (triple-pomeron graph).
void diftri(int& iret);
// Single diffraction to a small mass.
void difsma(int& iret);
// Double diffraction.
void doubdi(int& iret);

}  // namespace kv
