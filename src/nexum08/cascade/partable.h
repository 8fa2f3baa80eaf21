// The cascade's particle table of 65 rows (the collision model's 54 hadrons,
// then KS, KL, the gamma, the leptons and the neutrinos) with its lookups,
// the storing of one string-model product into the cascade memory, the
// random life time of a resonance and the rapidity of a memory entry.
#pragma once

#include "common/array.h"
#include "common/ftext.h"
#include "nexum08/cascmem.h"

namespace kv {

inline constexpr int kPanRows = 65;

// pname: names, identp: quark-content codes. Rows 1-18 mesons, 19-36
// antibaryons, 37-54 baryons, 55-65 KS, KL, gamma, leptons, neutrinos.
struct PanTable {
  Arr<"pname", FText<8>, kPanRows> pname;
  Arr<"identp", int, kPanRows> identp;
};
// Built on first use from the collision model's hadron table.
const PanTable& pantable();

// The row of a code (0 when it is not in the table; the name is then left
// as it was) and its name.
void panuid(const int& code, int& row, FText<8>& name);
// The code and name of row 1-65.
void panrow(int& code, const int& row, FText<8>& name);
// The row and code of a name (row 0 and the code unchanged when none).
void pannam(int& code, int& row, const FText<8>& name);

// The row of a particle record: by its lepton or gamma code (word 2) when
// there is one, else by charge, strangeness, baryon number and whether it is
// a resonance (life-time word not 0); a neutral non-strange meson resonance
// by its mass (word 9). 0 when no row fits.
void panun(CRec p, CIrec i, int& row);

// Stores one product (code and row of the table, mass in GeV, momentum p(3)
// GeV/c, production point and time x(4) fm, fm/c) as memory entry
// nbase + kl + 1, and advances kl. Nothing is stored for a row outside 1-65
// or an entry beyond the memory. Word 8 (kinetic energy) is left for the
// caller.
void raspan(const int& code, const int& row, const double& mass, const double* p, const double* x,
            int& kl, const int& nbase);

// A random life time (fm/c) of the hadron of row 1-54: exponential with mean
// 0.197/width, limited to 0.0011-1000; 1e10 for a hadron without a width.
double taun(const int& row);

// Rapidity of memory entry m.
double ymem(const int& m);

}  // namespace kv
