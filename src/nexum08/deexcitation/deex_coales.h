// Coalescence of cascade nucleons that are close in momentum space into
// deuterons, tritons or helium-3 and alpha particles: each cluster replaces
// its first member in the cascade memory. A stage on its own; the event
// generator does not call it. Double precision; GeV and GeV/c, 0.94 GeV per
// nucleon.
#pragma once

namespace kv {

// Coalesces the nucleons among the memory entries 1..n (nothing for n <= 1).
// Lists of one call: 200 pairs, 50 four-nucleon and 50 three-nucleon
// clusters; what does not fit is reported on standard output and left.
void coales(int n);
// Entry ind[0] becomes the cluster of the n <= 4 entries ind[0..n-1]: their
// summed momentum, mass 0.94 n and its kinetic energy.
void codir(const int* ind, int n);
// Lorentz boost of the momentum p of mass m with the velocity beta: the
// momentum P, its direction and the kinetic energy T in the new frame (1e-6
// when not positive).
void cinemc(const double* p, const double* beta, double* P, double& ct, double& st, double& cf, double& sf,
            double& T, double m);

}  // namespace kv
