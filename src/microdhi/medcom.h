// The media of a run: elemental compositions, densities and the per-medium
// settings that mat.dat fills at set-up and everything else reads.
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kMaxMed = 100;   // media of mat.dat (tissue media included)
inline constexpr int kMaxElem = 100;  // elements of one medium
inline constexpr int kNoMaterial = 1000;  // medium number of a zone without material

// The quantities of elmix(i, j, m), element j of medium m.
enum ElmixWord : int {
  kElNcl = 1,   // row of the element table, held as a real
  kElConc = 2,  // concentration, 10^27 atoms/cm^3
  kElRho = 3,   // partial density, g/cm^3
  kElZ = 4,     // atomic number
  kElA = 5,     // atomic mass, g/mol
  kElRhoEl = 6, // density of the element as a pure substance, g/cm^3
  kElI = 7,     // mean excitation energy, eV
  kElX0 = 8,    // radiation length, g/cm^2
};

struct MedCom {
  Arr<"elmix", float, 8, kMaxElem, kMaxMed> elmix;
  Arr<"rhomed", float, kMaxMed> rhomed;
  Arr<"nelemd", int, 2, kMaxMed> nelemd;  // row 2: number of elements; row 1: 0
  int NUMMED = 0;                          // media defined
  int nvoxoff = 0;                         // tissue row r is medium nvoxoff + r
  int ivoxmed = 0;                         // 1 when mat.dat held VOXMED
};
inline MedCom medcom;
// The media as the per-step code reads them (filled by mat.dat at set-up).
inline const MedCom& media() { return medcom; }

// Density of medium m (1..100), g/cm^3.
inline double f_rhomed(int m) { return medcom.rhomed(m); }

// Derived per-medium data: 1 mean Z, 2 mean A (atom-weighted), 3 mean
// excitation energy (eV, Bragg rule), 4 radiation length (cm).
inline Arr<"medpar", float, 4, kMaxMed> medpar;

// Per-medium settings kept beside the media.
struct MedSet {
  Arr<"istate", int, kMaxMed> istate;           // -1 unset, 0 element, 1 gas, 2 condensed
  Arr<"title", FText<70>, kMaxMed> title;       // "(no title given)" by default
  Arr<"icru_dedx", int, kMaxMed> icru_dedx;     // ICRU id of an external stopping table, 0 none
  Arr<"icru_no", int, kMaxMed> icru_no;         // ICRU id of the medium, 0 none
  Arr<"m2", double, kMaxElem, kMaxMed> m2;      // NUCLID fractions as read
};
inline MedSet medset;

}  // namespace kv
