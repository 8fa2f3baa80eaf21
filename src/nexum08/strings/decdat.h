// The initialised decay data from which setdky builds the decay table.
#pragma once

#include "common/array.h"

namespace kv {

// 600 rows of parent code, cumulative branching ratio (single-precision
// values) and five product codes; the rows of a parent follow each other, and
// a row of parent 0 ends the data (row 460).
struct DecDat {
  Arr<"idkpar", int, 600> parent;
  Arr<"cbrdat", double, 600> cbr;
  Arr<"mdkdat", int, 5, 600> mode;
};
DecDat make_decdat();
inline const DecDat decdat = make_decdat();

}  // namespace kv
