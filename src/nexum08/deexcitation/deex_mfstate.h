// The shared state of statistical multifragmentation: the liquid-drop
// constants and surface term, the tables per fragment mass number, the
// results of the microcanonical and grand-canonical ensembles, the error
// words, and the partition cache of the dispatch. Single precision; MeV and
// fm.
#pragma once

#include "common/array.h"

namespace kv {

// Mass numbers of the tables, and fragments of one partition.
inline constexpr int kMfMass = 500;
// Stored partitions of two, three and four fragments.
inline constexpr int kMfList2 = 250;
inline constexpr int kMfList3 = 25000;
inline constexpr int kMfList4 = 10000;

// The error words: failed temperature searches of the microcanonical
// ensemble (ERRMI, from one framik to the next), of the grand-canonical one
// (ERRMA, from one fragte to the next) and of the freeze-out (ERRFR, from
// one findt to the next). The dispatch reports them at the end of a call.
struct MfErr {
  float ERRMI = 0;
  float ERRMA = 0;
  float ERRFR = 0;
};

// The last nucleus (A, Z, excitation per nucleon eps in MeV) for which a
// valid partition was drawn, with its temperature, charge chemical
// potential, mean multiplicity and three-fragment probability; the
// ensemble results of mfstate belong to it. It lasts for the run.
struct MfCache {
  bool valid = false;
  float A = 0, Z = 0, eps = 0;
  float T = 0, nu = 0, M = 0, x = 0;
};

struct MfState {
  // Liquid-drop constants, and the surface term beta(T), beta'(T), as the
  // last param call left them.
  float W0 = 16, B0 = 18, Tc = 18, r0 = 1.17f, gam = 25;
  float beta = 18, dbeta = 0;
  // The current temperature: set by framik, then what the searches of
  // scompa and calcwe found.
  float temp = 0;

  // The nucleus of the last ensemble calculation: mass number, charge, Z/A,
  // int(A + 0.5), normal volume (fm^3), volume factor f_V, fragment Coulomb
  // coefficient c_C, compound ground-state energy and excitation (MeV).
  float A = 0, Z = 0, za = 0, V0 = 0, fV = 0, cC = 0, Ecn = 0, Estar = 0;
  int IA = 0;
  // Per fragment mass number k: inverse level-density parameter, charge to
  // mass ratio, internal degeneracy, and the mean multiplicity of the last
  // ensemble (microcanonical or grand-canonical).
  Arr<"e11", float, kMfMass> e11;
  Arr<"xz", float, kMfMass> xz;
  Arr<"ga", float, kMfMass> ga;
  Arr<"srw", float, kMfMass> srw;

  // Microcanonical results, normalised by the total weight: class
  // probabilities of one (compound), two, three and four fragments, and the
  // stored partitions of each class with their weights and codes
  // (1000 j1 + j2, 1000000 j1 + 1000 j2 + j3, 10000000 j1 + 100000 j2 +
  // 1000 j3 + j4 with j1 <= j2 <= j3 <= j4).
  float P1 = 0, P2 = 0, P3 = 0, P4 = 0;
  int n2 = 0, n3 = 0, n4 = 0;
  Arr<"w2", float, kMfList2> w2;
  Arr<"iaf2", int, kMfList2> iaf2;
  Arr<"w3", float, kMfList3> w3;
  Arr<"iaf3", int, kMfList3> iaf3;
  Arr<"w4", float, kMfList4> w4;
  Arr<"iaf4", int, kMfList4> iaf4;

  // The partition of the enumeration, and whether the partitions of the
  // current multiplicity are exhausted.
  Arr<"j", int, 20> j;
  bool exhausted = false;

  // Grand-canonical evaluation at the last temperature: yields of neutrons,
  // protons and masses 2, 3, 4, the chemical potentials, the thermal
  // wavelength (fm), the energy per fragment of mass k, and the entropy
  // (kept, read by nothing).
  float Yn = 0, Yp = 0, Y2 = 0, Y3 = 0, Y4 = 0;
  float mu = 0, nu = 0, lambda = 0, S = 0;
  Arr<"ek", float, kMfMass> ek;

  MfErr err;

  // The dispatch: its cache, the mean multiplicities of both ensembles with
  // their sums, and the mixed multiplicities of the last grand-canonical
  // route. They last for the run.
  MfCache cache;
  float Mmc = 0, Mgc = 0;
  Arr<"nmc", float, kMfMass> nmc;
  Arr<"ngc", float, kMfMass> ngc;
  Arr<"nmix", float, kMfMass> nmix;

  // Time step (fm/c) of the Coulomb expansion: 2 before it, 10 after it.
  float dt = 2;
};
inline MfState mfstate;

}  // namespace kv
