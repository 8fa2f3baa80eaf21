// Nuclear mass excesses, shell-and-pairing corrections and fission barriers
// for the de-excitation models. All energies in MeV, single precision.
#pragma once

namespace kv {

// Mass excess dm, shell-and-pairing correction dw (negative: bound more than
// the smooth liquid drop) and fission barrier bf of the nucleus (A, Z),
// chosen by region: light-nucleus values and tabulated shell corrections up
// to A = 64 (faded into the liquid drop between 55 and 65), the liquid drop
// with a deformation-dependent shell term above. bf is 1001 where no barrier
// is computed. A nucleus with a negative charge or neutron number prints an
// error line and leaves the three results as they were.
void delam(const float& A, const float& Z, float& dm, float& dw, float& bf);

// Light-nucleus mass excess or liquid drop plus S(Z) + S(N).
void dela1(const float& A, const float& Z, float& dm, float& dw);
// Plain liquid-drop mass excess (1001 for iA <= 1, iZ <= 0 or iN <= 0); w = 0.
void dela8(const float& A, const float& Z, float& dm, float& w);
// The liquid-drop mass excess of the two routines above.
float dmld(float A, float Z);

// Liquid drop with a deformation-dependent shell term: mass excess dm,
// barrier bf and fail (1 when the deformation search failed: bf = 0, and the
// shell term is then 0). Z = 0 counts as a failed search. A nucleon number
// above the last magic number ends the run with status 70.
struct LyMas {
  float W = 0;    // shell term of the last successful call
  float bld = 0;  // liquid-drop barrier of the last call
};
inline LyMas lymas;
void lymasm(const int& Z, const int& A, float& dm, float& bf, int& fail);

// Liquid-drop barrier factor of the fissility x (0 from x = 1.02 on).
float xi(const float& x);
// Z^2/A barrier formula with pairing and shell corrections, never negative.
float barie1(const float& A, const float& Z);

}  // namespace kv
