// The built-in ICRU materials: the elements 1-98, the compounds and mixtures
// 99-278 (mass fractions, densities, phases) and graphite 906.
#pragma once

namespace kv {

// Each stops the program with status 78 on an id outside 1-278 and not 906,
// or on an element position above 1 for a one-element material.
int icru_nelem(const int& id);
int icru_elz(const int& i, const int& id);
float icru_elfrac(const int& i, const int& id);
float icru_rho(const int& id);
int icru_state(const int& id);  // 0 element, 1 gas, 2 condensed
float icru_ival(const int& id); // not implemented: warns and returns -1

}  // namespace kv
