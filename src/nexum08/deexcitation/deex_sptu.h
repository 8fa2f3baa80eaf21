// The product list of one de-excitation call, shared by every model of the
// call and copied by deex into the transport's lists.
#pragma once

#include "common/array.h"

namespace kv {

// 500 records of 10 words, filled in order from record 1 by each deex call;
// every record is written whole and the models only ever advance the next
// free record, so the call reads records 1..kst-1 alone and those beyond may
// be left from an earlier call. A record whose word 9 is <= 0 ends the list:
//  1 1.0 on the residual record that ends an evaporation chain, else 0
//  2 channel number of an evaporated particle, else 0
//  3 on a residual record, the chain's fission flag (1.0 for the residue of
//    a fission fragment)
//  4 cos theta, 5 sin phi, 6 cos phi of the momentum
//  7 kinetic energy (GeV), 8 charge Z, 9 mass (GeV; 0.94 per nucleon)
// 10 excitation (MeV) of a residual record, else 0
inline Arr<"sptu", float, 10, 500> sptu;
inline constexpr int kSptuRecords = 500;

// What happened in the current deex call: a nucleus was split by fission
// (the residues are labelled with it), or a model found sptu full and
// products were lost.
struct DeexCall {
  bool fission = false;
  bool overflow = false;
};
inline DeexCall deexcall;

}  // namespace kv
