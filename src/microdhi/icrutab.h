// The built-in ICRU materials: the elements 1-98, the compounds and mixtures
// 99-278 (mass fractions, densities, phases) and graphite 906.
#pragma once

#include "common/array.h"

namespace kv {

inline constexpr int kIcruGraphite = 906;

struct IcruTab {
  Arr<"icru_frac", float, 634> icru_frac;   // mass fractions of the compounds, one after the other
  Arr<"icru_nucl", int, 634> icru_nucl;     // Z of each entry
  Arr<"icru_offset", int, 180> icru_offset; // first entry of compound 98 + k
  Arr<"icru_nel", int, 180> icru_nel;       // number of elements of compound 98 + k
  Arr<"icru_rrrho", float, 278> icru_rrrho; // density of material 1-278, g/cm^3
  float graphite_rho = 1.7f;                // density of material 906
  Arr<"icru_gas", int, 29> gas;             // the ids that are gases
};

// Built from the compiled-in data (icrutab_data.cpp).
IcruTab make_icrutab();
inline const IcruTab icrutab = make_icrutab();

// Each stops the program with status 78 on an id outside 1-278 and not 906,
// or on an element position above 1 for a one-element material.
int icru_nelem(const int& id);
int icru_elz(const int& i, const int& id);
float icru_elfrac(const int& i, const int& id);
float icru_rho(const int& id);
int icru_state(const int& id);   // 0 element, 1 gas, 2 condensed
float icru_ival(const int& id);  // not implemented: warns and returns -1

}  // namespace kv
