// STAND-IN, to be deleted when the macroscopic cross sections of the media
// land: macros and calmhi with their final signatures. macros gives 0 (no
// nuclear interactions, so every optical depth is 0), calmhi does nothing.
#pragma once

namespace kv {

// Macroscopic total cross section (1/cm) of type jpart at kinetic energy t
// (MeV, the whole ion's for ions) in medium m.
float macros(const int& jpart, const float& t, const int& m);
// Macroscopic cross sections of the current ion (APROJ, ZPROJ).
void calmhi(const int& iprint);

}  // namespace kv
