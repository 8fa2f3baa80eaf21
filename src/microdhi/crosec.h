// Nuclear cross sections of media: the hadron-nucleus table, the
// nucleus-nucleus formula, the microscopic cross sections on one nuclide and
// the macroscopic tables of every medium on a fixed energy grid.
#pragma once

#include "common/array.h"

namespace kv {

inline constexpr int kNEnet = 100;
inline constexpr int kNXsSlots = 15;  // slot 15: the heavy ion being transported

// The hadron-nucleus table. crosec(i, row, record, slot): row 1 kinetic
// energies (MeV, ascending), row 2 total and row 3 inelastic cross sections
// (mb) at points i = 1..n; crosec(51, 1, record, slot) holds n. Slots 1-10:
// n, p, pi-, pi+, anti-n, anti-p, K-, K+, K0, anti-K0.
struct HadTab {
  Arr<"crosec", float, 51, 3, 20, 10> crosec;
  Arr<"invern", int, 20> invern;   // element-table row of each record
  Arr<"nrec", int, 110> nrec;      // record of a tabulated row, negative otherwise
  Arr<"nuc12", int, 2, 110> nuc12; // records between which a row is interpolated
};
HadTab make_hadtab();
inline const HadTab hadtab = make_hadtab();
// The generated values (crosec_data.cpp).
void fill_crosec(Arr<"crosec", float, 51, 3, 20, 10>& t);

// The macroscopic tables.
struct SigTab {
  Arr<"enet", float, kNEnet> enet;  // MeV per nucleon
  Arr<"sigmac", float, kNEnet, kNXsSlots, 100> sigmac;  // total, 1/cm
  SigTab();
};
inline SigTab sigtab;

// Total and inelastic cross section (mb) of a particle of kinetic energy t
// (MeV; for ions the whole ion's) on element-table row nuclide (1-107).
void microd(const int& jpart, const float& t, const int& nuclide, float& sigtot, float& siginel);
// The same from one record of the hadron table.
void miclin(const int& slot, const float& t, const int& record, float& sigtot, float& siginel);
void serch4(const float& t, const int& n, const int& record, const int& slot, int& lo, int& hi);

// Nucleus-nucleus cross section (mb): mode 1 total, 2 inelastic; 0 outside
// the range of the formula.
float sigion(const int& mode, const float& ap, const float& zp, const float& at, const float& zt,
             const float& e);
float fhs(const int& weight, const float& e, const float& c);
float fc(const float& e, const float& b);

// Macroscopic tables of the types 1-24, and of the current ion (APROJ,
// ZPROJ) in slot 15; printed into the log when iprint > 0.
void calmac(const int& iprint);
void calmhi(const int& iprint);
// Macroscopic total cross section (1/cm) at kinetic energy t (MeV; for ions
// the whole ion's) in medium m.
float macros(const int& jpart, const float& t, const int& m);

}  // namespace kv
