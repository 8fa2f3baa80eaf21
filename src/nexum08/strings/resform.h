// Formation of one resonance from a two-body collision, with the
// Breit-Wigner weights of the formation probability. Momenta are 3-vectors
// (three doubles) in any common frame, masses in GeV, cross sections in mb.
#pragma once

namespace kv {

// Delta formation in a pion-nucleon pair given by rows of the collision
// model's table: with probability 0.0244/((W^2 - 1.5129)^2 + 0.0244) at the
// invariant mass w, iform := 1, kout the Delta row of the pair's charge and
// (px, py, pz) = p1 + p2; otherwise iform := 0 and the outputs stay.
void fisob(const int& k1, const double* p1, const double& m1, const int& k2, const double* p2,
           const double& m2, const double& sig, int& kout, double& px, double& py, double& pz,
           double& w, int& iform);
// The same for two mesons given by codes: a rho, omega, phi or K* of the
// pair's flavours, formed with probability sgro(kout)/sig, sig the pair's
// elastic cross section; kout is a code.
void forom(const int& id1, const double* p1, const double& m1, const int& id2, const double* p2,
           const double& m2, const double& sig, int& kout, double& px, double& py, double& pz,
           double& w, int& iform);
// sig (M G)^2 / ((w^2 - M^2)^2 + (M G)^2) for the resonance id (M amass, a
// drawn mass for a rho when ireswd is 1; G gamhe); q is not read.
double sgro(const int& id, const double& sig, const double& w, const double& q);
// The same shape for the Delta with fixed constants.
double sgr(const double& w, const double& sig, const double& q);

}  // namespace kv
