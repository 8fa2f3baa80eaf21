// The low-energy diffraction, cylinder and planar diagrams. Hadron 1 (row
// ik1, mass am1) moves along +z in the pair's rest frame with momentum p
// (three doubles), hadron 2 with -p; their flavours and diquark spins come
// from flavo and kspin. Each diagram appends its hadrons to the low-energy
// list; iret 1 asks for the binary reaction instead, and a diagram that gives
// up sets the collision's error flag.
#pragma once

namespace kv {

// Diffraction scattering: one hadron excited into a string or cluster, the
// other recoiling.
void difsca(const int& ifl1, const int& ifl2, const int& isp1, const int& ik1, const double& am1,
            const int& ifl3, const int& ifl4, const int& isp2, const int& ik2, const double& am2,
            const double* p, int& iret);
// High-mass diffraction: one hadron becomes two chains, the other recoils.
void diftle(const int& ifl1, const int& ifl2, const int& isp1, const int& ik1, const double& am1,
            const int& ifl3, const int& ifl4, const int& isp2, const int& ik2, const double& am2,
            const double* p, int& iret);
// The cylinder: two chains between the hadrons' partons (ib1, ib2 their baryon
// numbers).
void cylle(const int& ik1, const int& ib1, const double& am1, const int& ik2, const int& ib2,
           const double& am2, const double* p, int& iret);
// The undeveloped cylinder: one chain and one hadron.
void uncyle(const int& ik1, const int& ib1, const double& am1, const int& ik2, const int& ib2,
            const double& am2, const double* p, int& iret);
// The planar diagram of a meson and a baryon (ib1 = 1 when hadron 1 is the
// baryon) at squared energy s: one string or cluster at rest; iback 1 when the
// energy is below the lightest final hadron (elastic scattering instead).
void planle(const int& ik1, const int& ib1, const int& ik2, const int& ib2, const double& s,
            int& iback);

// Samplers of the diagrams: a power-law transverse momentum of mean a,
// P(pt > t) = (1 + (t / (1.6977 a))^2)^-3; a Gaussian one, pt^2 exponential
// with mean a^2; a fraction distributed as dx/x between b and 1.
void getpt(double& pt, const double& a);
void getexp(double& pt, const double& a);
double xsee(const double& b);

}  // namespace kv
