// Nuclear cross sections of media: the hadron-nucleus table and the
// macroscopic tables of every medium on a fixed energy grid. The routines are
// declared beside their sources and included here: the microscopic cross
// sections on one nuclide (microd.h), the nucleus-nucleus formula (sigion.h)
// and the macroscopic tables and their lookup (macros.h).
#pragma once

#include "common/array.h"
#include "microdhi/macros.h"
#include "microdhi/microd.h"
#include "microdhi/sigion.h"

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
// The macroscopic tables as the per-step code reads them (built at set-up,
// the heavy-ion slot also when transport meets another ion).
inline const SigTab& sig_tables() { return sigtab; }

}  // namespace kv
