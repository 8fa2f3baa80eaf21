// The heavy-ion slot of the stopping-power tables: the tables of the ion
// about to be transported, and its range and optical depth over an interval.
#pragma once

namespace kv {

// Slot 13 for the current ion (APROJ, ZPROJ): ropthi20 from the reference
// ion of its charge (ZPROJ up to 20), ropthi by direct calculation (above
// 20). The heavy-ion cross sections must belong to the current ion. A call
// with print flag 0 for the ion whose slot was built last keeps the slot as
// it is.
void ropthi20(const int& iprint);
void ropthi(const int& iprint);

// Range (cm) and optical depth of the current ion between E1 and E2 (MeV per
// nucleon), from the stopping column w (MeV cm^2/g on tr) of medium m.
double rt1t2_qi(const int& m, const double& e1, const double& e2, const double* w);
double opt1t2_qi(const int& m, const double& e1, const double& e2, const double* w);

}  // namespace kv
