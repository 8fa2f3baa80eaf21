// Response helpers of the legacy detectors: the relative response of alanine
// dosimeters to ions, and the table of positron emitters.
#pragma once

namespace kv {

// Relative response of alanine to a particle of type jpart at kinetic energy
// e per nucleon (MeV). The first call of a run prints a notice.
double realanine(const double& e, const int& jpart);
// The notice is printed again at the next call (a new run).
void realanine_reset();

// 1 when the nuclide (A, Z) emits positrons (the nuclides of B-8 to Ca-39
// that PET detectors count), else 0.
int petiso(const int& a, const int& z);

}  // namespace kv
