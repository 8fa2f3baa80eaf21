// Motion of the two residues (momentum and angular momentum from collisions,
// their Coulomb repulsion) and the cascade's small kinematics routines:
// boosts, the point transformation into a nucleus frame, the frame rotation.
// Vectors are three doubles.
#pragma once

namespace kv {

// Boosts momentum p of a particle of mass m by velocity v: p' = p + g v
// (g/(g + 1) p.v + E), kinetic energy t' = g (E + p.v) - m, and the direction
// of p' (cos theta, sin theta, cos phi, sin phi; sin theta 0, cos phi 1, sin
// phi 0 along the z axis, cos theta 1 for a null p').
void kinema(const double* p, const double* v, double* pp, double& ct, double& st, double& cf,
            double& sf, double& tp, const double& m);
// The same boost with t' = sqrt(p'^2 + m^2) - m; a p' shorter than 1e-30 or
// within sin^2 theta < 1e-30 of the z axis has sin theta 0, cos phi 1, sin phi
// 0, and cos theta the sign of its z component (1 for a null p').
void cinema(const double* p, const double* v, double* pp, double& ct, double& st, double& cf,
            double& sf, double& tp, const double& m);
// 1/sqrt(1 - v.v), the gamma of velocity v.
double lorentz_gamma(const double* v);
// cinema with the boost's gamma g = lorentz_gamma(v) given (one velocity for
// many momenta).
void cinema_gamma(const double* p, const double* v, const double g, double* pp, double& ct,
                  double& st, double& cf, double& sf, double& tp, const double& m);

// The cascade-frame point (x, y, z) in the rest frame of nucleus k (2 the
// target, any other value the projectile), at the same cascade time.
void rpts(const double& x, const double& y, const double& z, double& xp, double& yp, double& zp,
          const int& k);

// r = q1 e1 + q2 e2 + q3 a^: e1 the unit part of h perpendicular to a, e2 =
// a^ x e1. r = q when a is shorter than 1e-30 or h has no part perpendicular
// to it. r may be q.
void rotor(const double* a, const double* h, const double* q, double* r);

// The frame of rotor for one pair (a, h), to turn many vectors alike.
struct RotorFrame {
  bool identity = true;
  double e1[3] = {}, e2[3] = {}, u[3] = {};
  RotorFrame(const double* a, const double* h);
  // rotor(a, h, q, r); r may be q.
  void turn(const double* q, double* r) const;
};

// Adds momentum p at position x to residue k (k < 2 the projectile, else the
// target): to its momentum, and p x x to its angular momentum.
void recul(const int& k, const double& px, const double& py, const double& pz, const double& x,
           const double& y, const double& z);

// Coulomb potential (GeV) of the two residues at centre distance r (fm),
// between uniformly charged spheres of their equivalent sharp radii.
double potnu(const double& r);

// One step of the Coulomb motion of the residues over the last search step.
void cotran();

// Folds the residues' collected momenta into their velocities after an
// accepted event (iacc > 0), moves them under their Coulomb repulsion below
// 5 GeV per nucleon, and refreshes the relative Lorentz factor. iacc = -1 (the
// first step of an attempt) only refreshes the factor.
void dissip(const int& iacc, const double& t0);

// Ends the run: the snapshot buffer overflowed.
[[noreturn]] void wtap10();

}  // namespace kv
