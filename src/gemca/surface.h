// Bounding surfaces of the bodies: the signed surface function, the small
// vector routines that build planes and body frames, the ray-quadric root,
// and the writing of each body's record into bodydb.
#pragma once

#include "common/array.h"

namespace kv {

// The parameters of one body card set, 1-based, and the six ARB face codes.
using BodyPar = Arr<"rtmp", double, 30>;
using FaceCodes = Arr<"iarb", int, 6>;

// Orientation factor times the surface function of the surface whose first
// parameter is at bodydb(pos), at the body-frame point (x, y, z); positive
// inside the body.
double gssign(const int& kind, const int& pos, const double& x, const double& y, const double& z);

// A vector o orthogonal to a and b (mode 1); mode 2 first replaces b by a
// vector orthogonal to a.
void gvec90(const int& mode, const double* a, double* b, double* o);

// u = v / |v|, t = u . P, len = |v|, len2 = |v|^2.
void gcosax(const double* P, const double* v, double* u, double& t, double& len, double& len2);

// The plane through P with normal n, normalised: d = 1 and coeff = n / (n . P),
// or d = 0 and coeff = n when n . P is 0.
void geqpln(const double* P, const double* n, double* coeff, double& d);

// Root of A t^2 + 2 B t + C = 0 along a flight (A, B, C negated when A < 0):
// n 0 no crossing, 1 tangent, 2 crossings with t the nearer non-negative one.
void gsqrts(double& A, double& B, double& C, int& n, double& t);

// The ROT card (not provided).
[[noreturn]] void gbrot();

// Writes the record of body nb of the given type at bodydb(p) from its card
// parameters (VOX takes the cube and angles of voxcard); returns its length.
// ARB faces whose fourth vertex is off their plane end the run (78).
int gbuild(int type, int nb, const BodyPar& r, const FaceCodes& faces, int p);

}  // namespace kv
