// Molecule data of the hydrogenous media, for the choice of the element that
// captures a stopped negative hadron: atoms of each element per molecule,
// the bonds each element is estimated to hold to hydrogen, and per medium the
// bonds weighted by 1/Z^2 and the electrons per molecule.
#pragma once

#include "common/array.h"
#include "microdhi/medcom.h"

namespace kv {

// Largest molecule the valence balance is run for (atoms per molecule). A
// composition whose smallest whole-number formula is larger (mass fractions
// of a mixture such as A-150 tissue) gets no molecule data, and captures at
// rest in it use the atomic Z law.
inline constexpr long long kMolMaxAtoms = 10000;

struct MolVal {
  Arr<"m1", int, kMaxElem, kMaxMed> m1;  // atoms of element l per molecule of medium m
  Arr<"ihyd", int, kMaxMed> ihyd;        // position of hydrogen in the medium, 0 none
  Arr<"v1", int, kMaxElem, kMaxMed> v1;  // bonds to hydrogen; -2 marks hydrogen
  Arr<"x", double, kMaxMed> x;           // sum of v1/Z^2 over the other elements
  Arr<"nelec", int, kMaxMed> nelec;      // electrons per molecule
};
inline MolVal molval;
// The molecule data as the collision code reads them (built at set-up).
inline const MolVal& molecules() { return molval; }

// All of molval back to 0.
void molclear();

// Builds the molecule data of medium m from medcom and the NUCLID fractions
// of medset (run at set-up for every medium when APCORR is 1).
void molecule(const int& m);

// Lowers v(k) (the bonds of element position k of medium m, v being the
// column of v1 with n entries) from a valence its element cannot take to the
// next allowed one, and total by the same amount.
void forbidden_valency(int* v, long long& total, const int& k, const int& n, const int& m);

}  // namespace kv
