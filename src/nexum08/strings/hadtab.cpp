/*
 * Fills the hadron table from two parallel lists, where the same position holds a hadron's code
 * and its name, and looks rows up in both directions. forid indexes by row, while backid goes from
 * a code through its label to the row of that name, so it depends on label and the table spelling
 * a name alike.
 */
#include "nexum08/strings/hadtab.h"

#include "nexum08/strings/codes.h"
#include "nexum08/strings/labels.h"

namespace kv {

HadTable make_hadtable() {
  constexpr int codes[54] = {
      120,   -120,  130,   -130,  230,   -230,  110,   220,   330,   121,   -121,
      131,   -131,  231,   -231,  111,   221,   331,   -1120, -1220, -1130, -2230,
      -1230, -2330, -1330, -2130, -1111, -1121, -2221, -1221, -1131, -2231, -1231,
      -2331, -1331, -3331, 1120,  1220,  1130,  2230,  1230,  2330,  1330,  2130,
      1111,  1121,  2221,  1221,  1131,  2231,  1231,  2331,  1331,  3331};
  constexpr const char* names[54] = {
      "PI+",  "PI-",  "K+",   "K-",   "K0",    "AK0",   "PI0",   "ETA",   "ETAP",
      "RHO+", "RHO-", "K*+",  "K*-",  "K*0",   "AK*0",  "RHO0",  "OMEG",  "PHI",
      "AP",   "AN",   "AS+",  "AS-",  "AS0",   "AXI-",  "AXI0",  "AL",    "ADL++",
      "ADL+", "ADL-", "ADL0", "AS*+", "AS*-",  "AS*0",  "AXI*-", "AXI*0", "AOM-",
      "P",    "N",    "S+",   "S-",   "S0",    "XI-",   "XI0",   "L",     "DL++",
      "DL+",  "DL-",  "DL0",  "S*+",  "S*-",   "S*0",   "XI*-",  "XI*0",  "OM-"};
  HadTable t;
  // Rows count from 1 and the lists from 0: row 37 takes element 36, code 1120 and name P.
  for (int k = 1; k <= 54; ++k) {
    t.hadcod(k) = codes[k - 1];
    t.hadnam(k) = names[k - 1];
  }
  return t;
}

void forid(const int& k, int& id) { id = hadtable.hadcod(k); }

void backid(const int& id, int& k) {
  const FText<8> name = label(id);
  k = 0;
  if (ib(id) < 0) return;
  for (int row = 1; row <= 54; ++row)
    if (hadtable.hadnam(row).view() == name.view()) k = row;
}

}  // namespace kv
