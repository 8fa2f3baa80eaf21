// Microscopic nuclear cross sections of a particle on one nuclide of the
// element table: hadrons from the tabulated records, ions from the
// nucleus-nucleus formula.
#pragma once

namespace kv {

// Total and inelastic cross section (mb) of a particle of kinetic energy t
// (MeV; for ions the whole ion's) on element-table row nuclide (1-107).
void microd(const int& jpart, const float& t, const int& nuclide, float& sigtot, float& siginel);
// The same from one record of the hadron table.
void miclin(const int& slot, const float& t, const int& record, float& sigtot, float& siginel);
void serch4(const float& t, const int& n, const int& record, const int& slot, int& lo, int& hi);

}  // namespace kv
