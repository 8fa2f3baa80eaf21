// Vector helpers of the string model: the pair kinematics of a collision,
// polar angles of a vector, rotations onto and off a collision axis, and the
// Lorentz boosts of single vectors and of ranges of entries of the two
// particle lists. Three-vectors are passed as pointers to three doubles (a
// column of a list may be passed directly).
#pragma once

namespace kv {

// Kinematics of the pair A, B (momenta and masses in any frame): s, the
// velocity beta of the pair's total momentum and pstar, A's momentum in the
// pair's rest frame.
void kinem(const double& pxa, const double& pya, const double& pza, const double& ama,
           const double& pxb, const double& pyb, const double& pzb, const double& amb,
           double* beta, double& s, double* pstar);
// cos and sin of the polar angle and of the azimuth of v; a vector along the
// z axis has azimuth 0, and so has the zero vector, whose polar angle is 0.
void angle(const double* v, double& cost, double& sint, double& cosf, double& sinf);
// a . b
double sp(const double* a, const double* b);
// Rotation of v into w: dir != 0 turns the axis (theta, phi) into the z axis,
// dir = 0 turns the z axis back onto it. w may be v.
void rotr(const double& cost, const double& sint, const double& cosf, const double& sinf,
          const double* v, double* w, const int& dir);

// Boosts of the collision's particle list by the velocity beta, entries first
// to last (nothing for last < first): dir != 0 from the frame moving with beta
// into the frame in which beta was measured, dir = 0 the other way. lortr
// boosts momenta and takes the energy from the mass, lorco the production
// points and times.
void lortr(const double* beta, const int& first, const int& last, const int& dir);
void lorco(const double* beta, const int& first, const int& last, const int& dir);
// The same boost of one momentum p of energy e (e is not changed); returns the
// new z component.
double lorlc(const double* beta, double* p, const double& e, const int& dir);

// Boosts by isign * v of the low-energy list (isign +1 into the frame moving
// with v, -1 back): lorple of the four-momenta of entries i1 to i2, lorcle of
// their production points and times (nothing for i2 < i1).
void lorple(const double* v, const int& i1, const int& i2, const int& isign);
void lorcle(const double* v, const int& i1, const int& i2, const int& isign);
// The same boost of one momentum p (in place) of energy e, which is not
// changed; returns the step t of p' = p + t v.
double lorlle(const double* v, double* p, const double& e, const int& isign);
// Rotation of p into pout by the polar angle (ct, st) and azimuth (cf, sf):
// idir != 0 turns the z axis onto the direction (st cf, st sf, ct), idir = 0
// is the inverse turn. pout may be p.
void rotam(const double& ct, const double& st, const double& cf, const double& sf,
           const double* p, double* pout, const int& idir);

}  // namespace kv
