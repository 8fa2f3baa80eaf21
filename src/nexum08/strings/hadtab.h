// The collision model's table of 54 hadrons: rows 1-18 mesons, 19-36
// antibaryons, 37-54 baryons, each with its code and name.
#pragma once

#include "common/array.h"
#include "common/ftext.h"

namespace kv {

struct HadTable {
  Arr<"hadcod", int, 54> hadcod;
  Arr<"hadnam", FText<8>, 54> hadnam;
};
HadTable make_hadtable();
inline const HadTable hadtable = make_hadtable();

// The code of row k (1-54).
void forid(const int& k, int& id);
// The row whose name is the code's label (the last of several), 0 when none;
// 0 for every antibaryon, whose names differ between the two tables.
void backid(const int& id, int& k);

}  // namespace kv
