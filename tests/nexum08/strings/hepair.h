// Test support of the high-energy diagrams: the pair record of a collision.
#pragma once

#include <cmath>

#include "nexum08/hhstate.h"
#include "nexum08/strings/masses.h"

namespace kvtest {

// The pair record of A (ida) on B (idb) at sqrt(s) = w, with their table
// masses and momentum in the pair's rest frame.
inline void set_pair(int ida, int idb, double w) {
  kv::HhPair& hp = kv::hhpair;
  hp.IDA = ida;
  hp.IDB = idb;
  hp.AMA = kv::amassf(ida);
  hp.AMB = kv::amassf(idb);
  hp.ECM = w;
  hp.HECM = w / 2;
  hp.SCM = w * w;
  const double x = hp.SCM - hp.AMA * hp.AMA - hp.AMB * hp.AMB;
  hp.PCM = std::sqrt(std::fmax(x * x - 4 * hp.AMA * hp.AMA * hp.AMB * hp.AMB, 0.0)) / (2 * w);
}

}  // namespace kvtest
