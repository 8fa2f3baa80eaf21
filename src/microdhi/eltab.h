// The built-in element table: Z 1-100 by row, then the isotopes D, T, U-235,
// He-3, Li-6, B-10, Pu-240 (rows 101-107) and three placeholders (108-110).
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

inline constexpr int kNElTab = 110;

struct ElTab {
  Arr<"znuc", float, kNElTab> znuc;        // atomic number
  Arr<"atwei", float, kNElTab> atwei;      // atomic mass, g/mol
  Arr<"symb", FText<2>, kNElTab> symb;     // right-aligned symbol (" H", "He")
  Arr<"rhoel", float, kNElTab> rhoel;      // density of the pure substance, g/cm^3
  Arr<"ival", float, kNElTab> ival;        // I for phase 0 (element), eV
  Arr<"ivalgas", float, kNElTab> ivalgas;  // I in a gas (phase 1), eV
  Arr<"ivalcon", float, kNElTab> ivalcon;  // I in a condensed medium (phase 2), eV
  Arr<"radlen", float, kNElTab> radlen;    // radiation length, g/cm^2
};

// Built from the compiled-in rows (eltab_data.cpp).
ElTab make_eltab();
inline const ElTab eltab = make_eltab();

// Mean excitation energy of row k for a medium of phase istate (0, 1, 2).
float eltab_ival(int k, int istate);

// Prints the element table into the log.
void bdprin();

}  // namespace kv
