// Fission of a nucleus that the evaporation chain sent to its fission
// channel: mass yield with symmetric and asymmetric modes, charge division,
// total kinetic energy, the energy balance, the back-to-back split and the
// evaporation of both fragments. Energies in MeV.
#pragma once

namespace kv {

// The fission modes of the current nucleus, set by afis.
struct FisMode {
  float as = 0;     // symmetric peak A/2
  float a1 = 134;   // asymmetric peaks
  float a2 = 141;
  float ss = 0;     // symmetric width
  float sa = 0;     // asymmetric width (the narrow one is sa/2)
  float F = 0;      // symmetric weight; above 1000 symmetric only
  float R = 0;      // asymmetric-to-symmetric ratio
};
inline FisMode fismode;

// Splits the nucleus (U in MeV, momentum in MeV/c) and evaporates both
// fragments into sptu from record KST on. When no split meets the energy
// balance in 100 tries, it prints a diagnostic and the nucleus evaporates
// whole with fission closed.
void fision(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
            int& KST);

// Mass of the first fragment (a whole number); sets fismode.
float afis(const float& U, const float& A, const float& Z, const float& bf);
// Relative yield of fragment mass x.
float yieldf(float A, float x, float F, float as, float a1, float a2, float ss, float sa2, float sa);
// Charge of the first fragment (a whole number, 1 to Z-1 and at most A1).
float zfis(const float& A, const float& Z, const float& A1);
// Total kinetic energy of the two fragments.
float fiskin(const float& U, const float& A, const float& Z, const float& A1, const float& A2);
// Energy factor of fragment mass x, mode 1 symmetric, 0 asymmetric.
float eefis(float A, float x, int mode);

}  // namespace kv
