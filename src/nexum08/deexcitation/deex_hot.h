// The nuclei left by evaporation from a hot nucleus, which the dispatch
// hands one by one to the evaporation chain or to Fermi break-up.
#pragma once

#include "common/array.h"

namespace kv {

// Entries 1 to n-1 are the ejectiles in the order of emission, entry n the
// remaining nucleus: A, Z, excitation (GeV), momentum (GeV/c).
struct Smpe {
  Arr<"smpea", float, 100> A;
  Arr<"smpez", float, 100> Z;
  Arr<"smpeu", float, 100> U;
  Arr<"smpepx", float, 100> px;
  Arr<"smpepy", float, 100> py;
  Arr<"smpepz", float, 100> pz;
};
inline Smpe smpe;

}  // namespace kv
