// Moliere's multiple-scattering angle of one straggling sub-step: the number
// of collisions and the characteristic angle from the medium's elements,
// and the polar angle sampled from Bethe's expansion of the distribution in
// powers of 1/B through a table of cumulative distributions.
#pragma once

#include "common/array.h"
#include "microdhi/medcom.h"

namespace kv {

// The medium and particle of the current charged step (initmol) and the
// words of the current sub-step (moliere) that gmolie reads.
struct MolPar {
  int nel = 0;                         // elements of the medium
  Arr<"ac", double, kMaxElem> ac;      // Z of element j
  Arr<"amol", double, kMaxElem> amol;  // atomic mass of element j (g/mol)
  Arr<"wmat", double, kMaxElem> wmat;  // mass fraction of element j
  Arr<"zmol", double, kMaxElem> zmol;  // wmat/A*Z*(Z+1) of element j
  double s1 = 0, s2 = 0;               // sum of zmol, and -0.66666 * sum of zmol*ln Z
  double rho = 0;                      // density of the step's start point (g/cm^3)
  double z2 = 0;                       // square of the particle's charge
  double W = 0;                        // total energy of the particle (MeV)
  double chcfac = 0;                   // characteristic-angle factor 0.39612*sqrt(S1*rho)
  double omfac = 0;                    // 6702.33*S1*rho, of the number of collisions
  double gfac = 0;                     // 1.778595e-4*z^2, of the screening sum
  double z2ds = 0;                     // z^2 times the sub-step's path (cm)
};
inline MolPar molpar;

// Grid angles in reduced units (row 1) with the cumulative distributions F0,
// F1, F2 of Bethe's expansion at each (rows 2-4), points 0..39.
using MolTab = Array<"moltab", float, Dim<1, 4>, Dim<0, 39>>;
extern const MolTab moltab;

// Loads the medium's elements and the particle's charge (from strpar, which
// prepstr has filled) for the charged step in medium med.
void initmol(const int& med);
// Polar angle of one sub-step: e the kinetic energy at its start (per
// nucleon for types 21-25), ds its path (cm); ct the sampled cos(theta).
void moliere(const double& e, const double& ds, double& ct);

// The same cos(theta) (and draws) in two parts, for a sub-step whose
// log10(ds / X0) at the radiation length strpar.X0 is at hand (lg10): the
// setup draws nothing (it fills the words of molpar that moliere fills and
// finds B and the characteristic angle), so that it can be formed ahead of
// the sub-step's other draws; the draw part then samples cos(theta) with
// moliere's draws.
struct MolAngle {
  bool none = true;  // cos(theta) is 1 without a draw
  float bb = 0;      // B
  float chic = 0;    // characteristic angle (rad)
  float rb = 0;      // 1/B
};
MolAngle moliere_setup(const double& e, const double& ds, const double& lg10);
float moliere_draw(const MolAngle& a);
// Samples the angle for omega collisions at beta^2 beta2 with the
// characteristic angle of molpar: out = (sin t cos p, sin t sin p, cos t).
// Draws its uniform numbers three at a time with ran.
void gmolie(const double& omega, const double& beta2, Arr<"out", double, 3>& out);
// Rational (Thiele) interpolation through up to four points (xs, ys) at u,
// stopping once two estimates differ by at most tol; flag 0 converged or no
// point left, 1 four points used, 2 a repeated point.
void gmol4(float& y, const float& u, const float (&ys)[4], const float (&xs)[4], const float& tol,
           int& flag);

}  // namespace kv
