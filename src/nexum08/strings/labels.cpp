/*
 * Turns a signed particle code into its printed name by table lookup. The code is first split into
 * flavours, a spin word and an index. Its form then picks the table: diquarks, names without quark
 * pairs, mesons or baryons, and from the flavours or the index comes a position counted from 1.
 * The antibaryon and antidiquark tables are not written out but built once at start-up from the
 * particle tables, so a name changed there changes its antiparticle too.
 */
#include "nexum08/strings/labels.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/array.h"
#include "nexum08/strings/codes.h"

namespace kv {

namespace {
// Mesons by k = max(-b - 1, a - 1)^2 + a + max(a + b, 0) of their larger (a)
// and smaller (b) signed flavour; baryons by their baryon table index;
// diquarks by f1 + f2 (f2 - 1) / 2; codes below 100 at 2 index (particle) and
// 2 index + 1 (antiparticle).
const auto lmes0 = array_of<Arr<"lmes0", const char*, 64>>({
     "PI0", "PI+", "ETA", "PI-", "K+", "K0", "ETAP", "AK0", "K-", "AD0",
     "D-", "F-", "ETAC", "F+", "D+", "D0", "UB.", "DB.", "SB.", "CB.",
     "BB.", "BC.", "BS.", "BD.", "BU.", "UT.", "DT.", "ST.", "CT.", "BT.",
     "TT.", "TB.", "TC.", "TS.", "TD.", "TU.", "UY.", "DY.", "SY.", "CY.",
     "BY.", "TY.", "YY.", "YT.", "YB.", "YC.", "YS.", "YD.", "YU.", "UX.",
     "DX.", "SX.", "CX.", "BX.", "TX.", "YX.", "XX.", "XY.", "XT.", "XB.",
     "XC.", "XS.", "XD.", "XU."});
// The slots match those of lmes0, so one k serves both spins: k = 5 gives K+ there and K*+ here.
const auto lmes1 = array_of<Arr<"lmes1", const char*, 64>>({
     "RHO0", "RHO+", "OMEG", "RHO-", "K*+", "K*0", "PHI", "AK*0", "K*-", "AD*0",
     "D*-", "F*-", "JPSI", "F*+", "D*+", "D*0", "UB*", "DB*", "SB*", "CB*",
     "UPSL", "BC*", "BS*", "BD*", "BU*", "UT*", "DT*", "ST*", "CT*", "BT*",
     "TT*", "TB*", "TC*", "TS*", "TD*", "TU*", "UY*", "DY*", "SY*", "CY*",
     "BY*", "TY*", "YY*", "YT*", "YB*", "YC*", "YS*", "YD*", "YU*", "UX*",
     "DX*", "SX*", "CX*", "BX*", "TX*", "YX*", "XX*", "XY*", "XT*", "XB*",
     "XC*", "XS*", "XD*", "XU*"});
const auto lbar0 = array_of<Arr<"lbar0", const char*, 109>>({
     "ERR", "P", "N", "ERR", "ERR", "S+", "S0", "S-", "L", "XI0",
     "XI-", "ERR", "ERR", "ERR", "SC++", "SC+", "SC0", "LC+", "USC.", "DSC.",
     "SSC.", "SDC.", "SUC.", "UCC.", "DCC.", "SCC.", "ERR", "ERR", "ERR", "ERR",
     "UUB.", "UDB.", "DDB.", "DUB.", "USB.", "DSB.", "SSB.", "SDB.", "SUB.", "UCB.",
     "DCB.", "SCB.", "CCB.", "CSB.", "CDB.", "CUB.", "UBB.", "DBB.", "SBB.", "CBB.",
     "ERR", "ERR", "ERR", "ERR", "ERR", "UUT.", "UDT.", "DDT.", "DUT.", "UST.",
     "DST.", "SST.", "SDT.", "SUT.", "UCT.", "DCT.", "SCT.", "CCT.", "CST.", "CDT.",
     "CUT.", "UBT.", "DBT.", "SBT.", "CBT.", "BBT.", "BCT.", "BST.", "BDT.", "BUT.",
     "UTT.", "DTT.", "STT.", "CTT.", "BTT.", "ERR", "ERR", "ERR", "ERR", "ERR",
     "ERR", "UUY.", "UDY.", "DDY.", "DUY.", "USY.", "DSY.", "SSY.", "SDY.", "SUY.",
     "UUX.", "UDX.", "DDX.", "DUX.", "USX.", "DSX.", "SSX.", "SDX.", "SUX."});
// Slot for slot the flavours of lbar0: slot 2 is P there and DL+ here. ERR fills a slot that has a
// name for only one of the spins, as slot 1 (DL++) and slot 9 (L), or for neither, and keeps the
// later slots in step.
const auto lbar1 = array_of<Arr<"lbar1", const char*, 109>>({
     "DL++", "DL+", "DL0", "DL-", "ERR", "S*+", "S*0", "S*-", "ERR", "XI*0",
     "XI*-", "OM-", "ERR", "ERR", "UUC*", "UDC*", "DDC*", "ERR", "USC*", "DSC*",
     "SSC*", "ERR", "ERR", "UCC*", "DCC*", "SCC*", "CCC*", "ERR", "ERR", "ERR",
     "UUB*", "UDB*", "DDB*", "ERR", "USB*", "DSB*", "SSB*", "ERR", "ERR", "UCB*",
     "DCB*", "SCB*", "CCB*", "ERR", "ERR", "ERR", "UBB*", "DBB*", "SBB*", "CBB*",
     "BBB*", "ERR", "ERR", "ERR", "ERR", "UUT*", "UDT*", "DDT*", "ERR", "UST*",
     "DST*", "SST*", "ERR", "ERR", "UCT*", "DCT*", "SCT*", "CCT*", "ERR", "ERR",
     "ERR", "UBT*", "DBT*", "SBT*", "CBT*", "BBT*", "ERR", "ERR", "ERR", "ERR",
     "UTT*", "DTT*", "STT*", "CTT*", "BTT*", "TTT*", "ERR", "ERR", "ERR", "ERR",
     "ERR", "UUY*", "UDY*", "DDY*", "ERR", "USY*", "DSY*", "SSY*", "ERR", "ERR",
     "UUX*", "UDX*", "DDX*", "ERR", "USX*", "DSX*", "SSX*", "ERR", "ERR"});
// Flavours 1 and 2 give 1 + 2 * 1 / 2 = 2, UD0.; flavours 3 and 3 give 3 + 3 = 6, SS0.
const auto lqq = array_of<Arr<"lqq", const char*, 21>>({
     "UU0.", "UD0.", "DD0.", "US0.", "DS0.", "SS0.", "UC0.", "DC0.", "SC0.", "CC0.",
     "UB0.", "DB0.", "SB0.", "CB0.", "BB0.", "UT0.", "DT0.", "ST0.", "CT0.", "BT0.",
     "TT0."});
// Index 12 gives entry 24, E-, and for the antiparticle entry 25, E+. An entry added or removed
// would shift the pairs behind it, so gaps are held by ERR.
const auto llep = array_of<Arr<"llep", const char*, 104>>({
     " ", "UP", "UB", "DN", "DB", "ST", "SB", "CH", "CB", "BT",
     "BB", "TP", "TB", "Y", "YB", "X", "XB", "GL", "ERR", "GM",
     "ERR", "NUE", "ANUE", "E-", "E+", "NUM", "ANUM", "MU-", "MU+", "NUT",
     "ANUT", "TAU-", "TAU+", "ERR", "ERR", "ERR", "ERR", "ERR", "ERR", "KS",
     "ERR", "ERR", "KL", "UPSS", "UBSS", "DNSS", "DBSS", "STSS", "SBSS", "CHSS",
     "CBSS", "BTSS", "BBSS", "TPSS", "TBSS", "ERR", "ERR", "ERR", "ERR", "GLSS",
     "ERR", "GMSS", "ERR", "NESS", "ANESS", "E-SS", "E+SS", "NMSS", "ANMSS", "MU-SS",
     "MU+SS", "NTSS", "ANTSS", "T-SS", "T+SS", "ERR", "ERR", "ERR", "ERR", "W+SS",
     "W-SS", "Z0SS", "ERR", "W+", "W-", "H10", "AH10", "H20", "AH20", "H30",
     "AH30", "H4+", "H4-", "H5+", "H5-", "H6+", "H6-", "H7++", "H7--", "H8++",
     "H8--", "H9++", "H9--", "Z0"});

// The antibaryon names: "A" before the baryon's name, with the charge signs
// of the antiparticle ("AS-" for the anti-Sigma+); "ERR" stays. The
// antidiquark names: "A" before the diquark's.
template <class A, std::size_t N>
A anti_names(const A& names, std::string (&store)[N]) {
  A out;
  for (std::size_t k = 1; k <= N; ++k) {
    std::string n = names(k);
    if (n != "ERR") {
      // Both signs are swapped in a single pass; two replacements in a row would turn the first
      // result back. SC++ becomes ASC--.
      for (char& c : n) c = c == '+' ? '-' : c == '-' ? '+' : c;
      n = "A" + n;
    }
    store[k - 1] = n;
    // The table holds only pointers into store, so the strings must outlive it and must not be
    // changed afterwards.
    out(k) = store[k - 1].c_str();
  }
  return out;
}
// These texts stand before the tables built from them because objects in one source file are
// initialised in the order they are written.
std::string labar0_text[109], labar1_text[109], laqq_text[21];
const auto labar0 = anti_names(lbar0, labar0_text);
const auto labar1 = anti_names(lbar1, labar1_text);
const auto laqq = anti_names(lqq, laqq_text);
}  // namespace

// The order of the tests matters: diquarks and codes without a second flavour are named before the
// spin word is looked at, so a spin word above 1 blanks only mesons and baryons.
FText<8> label(const int& id) {
  int f1, f2, f3, js, idx;
  flavor_nominal(id, f1, f2, f3, js, idx);
  const int a = std::abs(id);
  // Zero is also divisible by 100, so it is kept out of the diquark branch explicitly.
  if (id != 0 && id % 100 == 0) {  // diquark
    const int k = std::abs(f1) + std::abs(f2) * (std::abs(f2) - 1) / 2;
    return FText<8>(id >= 1 ? lqq(k) : laqq(k));
  }
  if (f2 == 0) return FText<8>(llep(id < 1 ? 2 * idx + 1 : 2 * idx));
  if (js > 1) return FText<8>();
  if (a < 1000) {  // meson
    // Sorting makes the result independent of the order in which the two flavours come.
    const int hi = std::max(f2, f3), lo = std::min(f2, f3);
    const int b = std::max(-lo - 1, hi - 1);
    // Flavours 1 and -2 give b = 1 and k = 1 + 1 + 0 = 2, PI+. Flavours 2 and -1 give b = 1 and k
    // = 1 + 2 + 1 = 4, PI-.
    const int k = b * b + hi + std::max(hi + lo, 0);
    return FText<8>(js == 0 ? lmes0(k) : lmes1(k));
  }
  // The spin-1 block lies 109 places behind the spin-0 block, so taking off 109 * js brings both
  // to the same slot numbers.
  const int k = idx - kIdxBar - 109 * js;
  if (id >= 1) return FText<8>(js == 0 ? lbar0(k) : lbar1(k));
  return FText<8>(js == 0 ? labar0(k) : labar1(k));
}

}  // namespace kv
