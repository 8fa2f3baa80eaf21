// Test support of the high-energy diagrams: the pair record of a collision
// and the sums over the particle list.
#pragma once

#include <cmath>

#include "nexum08/hhstate.h"
#include "nexum08/strings/codes.h"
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

// Four-momentum and quantum numbers summed over entries first..last of the
// particle list (undecayed_only: the entries not decayed).
struct Totals {
  double p[4] = {0, 0, 0, 0};
  double q = 0;
  int b = 0, s = 0;
};
inline Totals totals(int first, int last, bool undecayed_only = false) {
  Totals t;
  const kv::HhList& hh = kv::hhlist;
  for (int i = first; i <= last; ++i) {
    if (undecayed_only && hh.idcay(i) != 0) continue;
    for (int c = 0; c < 4; ++c) t.p[c] += hh.pptcl(c + 1, i);
    t.q += kv::charge(hh.ident(i));
    t.b += kv::ib(hh.ident(i));
    t.s += kv::is(hh.ident(i));
  }
  return t;
}

}  // namespace kvtest
