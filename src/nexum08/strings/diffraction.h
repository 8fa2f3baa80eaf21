// The high-energy diffraction diagrams (see cylinders.h for their contract).
#pragma once

namespace kv {

// Single diffraction to a high mass (triple-pomeron graph).
void diftri(int& iret);
// Single diffraction to a small mass.
void difsma(int& iret);
// Double diffraction.
void doubdi(int& iret);

}  // namespace kv
