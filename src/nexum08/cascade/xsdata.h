// The cascade's own columns of its elementary cross sections and their
// energy grids (the other columns and grids are the string model's).
#pragma once

#include "common/array.h"

namespace kv {

struct XsOwn {
  Arr<"sigma", double, 30> absorb;                              // column 10, mb
  Array<"sigma", double, Dim<1, 30>, Dim<20, 37>> rare;         // columns 20-37, mb
  Array<"sigma grid", double, Dim<1, 30>, Dim<4, 5>> grid;       // grid 4 GeV, grid 5 GeV/c
};
extern const XsOwn xsown;

}  // namespace kv
