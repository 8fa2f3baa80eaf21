// The kinematics of a multifragmentation partition in the rest frame of the
// breaking nucleus: the fragments are placed without overlap in the
// freeze-out sphere, given thermal momenta and driven apart by their mutual
// Coulomb repulsion; fragments that take no part in the expansion get
// thermal momenta alone. Also the excitation of a hot fragment. Single
// precision; masses and momenta in GeV and GeV/c, positions in fm,
// velocities in units of c, time in fm/c, T in MeV.
#pragma once

#include "common/array.h"
#include "nexum08/deexcitation/deex_mfstate.h"

namespace kv {

// Fragments of one break-up, entries 1..n (at most 500): masses, charges,
// momenta.
using FrMass = Arr<"frmass", float, kMfMass>;
using FrMom = Arr<"frmom", float, 3, kMfMass>;

// The expansion: mass numbers, positions, velocities at the start and now.
struct Expansion {
  Arr<"fra", float, kMfMass> A;
  Arr<"frz", float, kMfMass> Z;
  Arr<"frm", float, kMfMass> m;
  Arr<"frx", float, 3, kMfMass> x;
  Arr<"frv0", float, 3, kMfMass> v0;
  Arr<"frv", float, 3, kMfMass> v;
  Arr<"frf", float, 3, kMfMass> F;  // Coulomb force (MeV/fm)
  Arr<"frr", float, kMfMass> r;     // radius (fm)
  int n = 0;
};
inline Expansion expansion;

// Places fragments 1..n (masses m, charges Zf) in the freeze-out sphere of
// the nucleus of mass number A, gives them thermal momenta of 1.5 T each
// and follows their Coulomb expansion, whose energy EC (GeV) ends as kinetic
// energy. P receives their momenta; n is left as it is.
void culimp(int& n, float A, const FrMass& m, const FrMass& Zf, FrMom& P, float T, float EC);
// Positions of the expansion's fragments: uniform in the sphere of radius
// Rf less their own radius r0 A_i^(1/3), without overlaps.
void place(float Rf, float r0);
// Momenta of fragments k0+1..k0+n with the total kinetic energy E (GeV,
// non-relativistic) and no total momentum; the others are not touched.
void disnet(int n, int k0, const FrMass& m, FrMom& P, float T, float E);
// The last two fragments of disnet (masses ma, mb): momenta pa and pb that
// add up to -S and share the kinetic energy Er, which must exceed
// |S|^2 / (2 (ma + mb)); built in the frame whose z axis is -S.
void disnet_pair(const float* S, float Er, float ma, float mb, float* pa, float* pb);
// The Coulomb expansion of the fragments from their positions and initial
// velocities; the final velocities carry the kinetic energy Eth + EC (GeV).
void culon(float Eth, float EC);
// Excitation energy (GeV) of a hot fragment of mass number A at T.
float ueva(float A, float T);

}  // namespace kv
