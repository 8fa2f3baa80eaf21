// Evaporation from a hot nucleus: while the excitation per nucleon exceeds
// 1.7 MeV and the nucleus is heavier than the Fermi break-up limit, it emits
// one of 68 ejectiles (n up to Ca-42), the heavier ones taking a share of
// the energy as their own excitation. The nuclei it leaves are listed in
// smpe, which the dispatch hands one by one to the evaporation chain or to
// Fermi break-up. Energies in MeV inside.
#pragma once

#include "common/array.h"

namespace kv {

// Entries 1 to n-1 are the ejectiles in the order of emission, entry n the
// remaining nucleus: A, Z, excitation (GeV), momentum (GeV/c).
struct Smpe {
  Arr<"smpea", float, 100> A;
  Arr<"smpez", float, 100> Z;
  Arr<"smpeu", float, 100> U;
  Arr<"smpepx", float, 100> px;
  Arr<"smpepy", float, 100> py;
  Arr<"smpepz", float, 100> pz;
};
inline Smpe smpe;

inline constexpr int kHotChannels = 68;

// The ejectiles: charge, mass number, 2J+1.
struct HotChannel {
  float zj, aj, spin;
};
extern const HotChannel kHotChannel[kHotChannels + 1];  // 1-based; row 0 unused

// The arrays of the current step, one entry per channel.
struct HotStep {
  Arr<"arh", float, kHotChannels> ar;    // residual mass number
  Arr<"zrh", float, kHotChannels> zr;    // residual charge
  Arr<"vjh", float, kHotChannels> vj;    // Coulomb barrier
  Arr<"qjh", float, kHotChannels> qj;    // separation energy
  Arr<"exh", float, kHotChannels> ex;    // excitation carried by the ejectile
  Arr<"ejh", float, kHotChannels> ej;    // energy available, -1000 when closed
  Arr<"gjh", float, kHotChannels> gj;    // width
};
inline HotStep hotstep;

// The fixed parameters of this stage: level density per nucleon (1/MeV)
// and Coulomb radius.
inline constexpr float kHotLevel = 0.125f;
inline constexpr float kHotR0 = 1.5f;

// Cools the nucleus (U in GeV, momentum in GeV/c) and lists in smpe the
// ejectiles and the remaining nucleus, whose values the arguments receive;
// n is the number of entries. After 99 ejectiles the emission stops with a
// diagnostic, and entry 100 holds the remaining nucleus.
void evahot(float& U, float& A, float& Z, float& px, float& py, float& pz, int& n);

// The channels of one emission step of the nucleus (U in MeV): residues,
// barriers, separation energies, excitations, energies and widths.
void hot_channels(float U, float A, float Z);
// Coulomb barrier of channel j, width of channel j for the emitting nucleus
// (A, U), kinetic energy of the relative motion drawn for channel j (MeV);
// all three read hotstep.
float colhot(int j, float r0);
float gamhot(int j, float A, float U, float a);
float tkihot(int j, float a);

}  // namespace kv
