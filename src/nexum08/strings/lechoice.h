// The low-energy reaction choice and its two-body channels. Hadrons are named
// by their row of the collision model's table (1-18 mesons, 37-54 baryons);
// the first moves along +z in the pair's rest frame with momentum p (three
// doubles), the second with -p. The channels append their final state to the
// low-energy list.
#pragma once

namespace kv {

// Chooses the reaction of the pair at energy ecm: exactly one of iel
// (elastic), idif (diffraction), iunc (undeveloped cylinder), iplan
// (planar), ibin (binary) becomes 1, or none (cylinder). sigtot and sigel
// are the pair's total and elastic cross sections (mb), which the choice may
// rewrite.
void typre(const int& k1, const double& am1, const int& k2, const double& am2, const double& ecm,
           int& iel, int& idif, int& iunc, int& iplan, int& ibin, double& sigtot, double& sigel);
// Elastic scattering, or the formation of one resonance.
void elasle(const double* p, const double& am1, const double& am2, const int& k1, const int& k2);
// A binary reaction; iret (in and out) 1 when the pair has none or none is
// found, and with iret 1 on entry nothing is done.
void binale(const double* p, const double& am1, const double& am2, const int& k1, const int& k2,
            int& iret);

}  // namespace kv
