/*
 * Gives the log label of each tunable parameter word from a constant table, with null for words
 * that have none.
 */
#include "control/params.h"

namespace kv {

// The pointer refers to a string literal, so it stays valid for the whole run and must not be
// freed. Callers must test for null before printing.
const char* parlev_label(int i) {
  // The position in the table is the word number less one: word 1 is PIDABS and word 39 is the
  // fifth from last place plus three, SIGION. The four nullptr entries hold the places of words
  // 35-38; removing them would shift the last two labels.
  static constexpr const char* kLabels[40] = {
      "AGT parameter PIDABS:          ",
      "AGT parameter TLIMIT:          ",
      "AGT parameter MMES:            ",
      "AGT parameter MBAR:            ",
      "AGT parameter EPS1,EPS2:       ",
      "AGT parameter VPI:             ",
      "AGT parameter C1,C2:           ",
      "AGT parameter D1,D2:           ",
      "AGT parameter R0N1,R0N2:       ",
      "AGT parameter R0N for H(2,1):  ",
      "AGT parameter R0N for H(3,1):  ",
      "AGT parameter R0N for He(3,2): ",
      "AGT parameter R0N for He(4,2): ",
      "AGT parameter R0N for Li(6,3): ",
      "AGT parameter R0N for Li(7,3): ",
      "AGT parameter R0N for Be(4,9): ",
      "AGT parameter R0N for B(10,5): ",
      "AGT parameter R0N for B(11,5): ",
      "AGT parameter R0N for C(Nat,6):",
      "AGT parameter R0N for N(Nat,7):",
      "AGT parameter R0N for O(Nat,8):",
      "PRECO parameter PRECOM:        ",
      "DEEX parameter ICAN:           ",
      "DEEX parameter IMA:            ",
      "DEEX parameter EPSIL0:         ",
      "DEEX parameter FKACOL:         ",
      "DEEX parameter RNCL:           ",
      "DEEX parameter AMS:            ",
      "DEEX parameter AMFS:           ",
      "DEEX parameter Amax for Fermi: ",
      "DEEX parameter Min(Umulf/A):   ",
      "DEEX parameter ILEVRA:         ",
      "DEEX parameter FKAP1-Coulomb:  ",
      "DEEX parameter FKAP2-Volume:   ",
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      "SIGION AA-Renorm parameter:    ",
      "MICROD hA-Renorm parameter:    ",
  };
  return i >= 1 && i <= 40 ? kLabels[i - 1] : nullptr;
}

}  // namespace kv
