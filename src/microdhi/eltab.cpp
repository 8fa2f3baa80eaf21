/*
 * Picks the mean excitation energy of an element by the phase of the medium, and logs the element
 * table.
 */
#include "microdhi/eltab.h"

#include "common/fio.h"
#include "common/messages.h"

namespace kv {

// Phases 1 and 2 have their own columns; every other istate, not just 0, falls back to the element
// value.
float eltab_ival(int k, int istate) {
  if (istate == 1) return eltab.ivalgas(k);
  if (istate == 2) return eltab.ivalcon(k);
  return eltab.ival(k);
}

void bdprin() {
  kv_log("DEFAULT ATOMIC NUMBERS, SYMBOLS, WEIGHTS, DENSITIES");
  kv_log("AND MEAN EXCITATION ENERGIES FOR ELEMENTS IN KV07T.");
  kv_log(fmt("(' NUCLID',4X,'Z   SYMBOL  ATWEIGHT   DENSITY','   I(eV)  RL(g/cm^2)')"));
  for (int k = 1; k <= kNElTab; ++k)
    kv_log(fmt("(I7,F6.0,4X,A2,2X,F10.5,F10.4,F8.1,F10.4)",
               {k, eltab.znuc(k), eltab.symb(k), eltab.atwei(k), eltab.rhoel(k), eltab.ival(k),
                eltab.radlen(k)}));
}

}  // namespace kv
