// Test support: what records 1 to kst-1 of sptu add up to.
#pragma once

#include <cmath>

#include "nexum08/deexcitation/deex_sptu.h"

namespace kvtest {

struct SptuTally {
  float a = 0, z = 0;  // nucleons (mass / 0.94) and charge
  int residues = 0;    // residual records
  int flagged = 0;     // residual records with the fission flag
};

inline SptuTally sptu_tally(int kst) {
  SptuTally t;
  for (int r = 1; r < kst; ++r) {
    t.a += std::round(kv::sptu(9, r) / 0.94f);
    t.z += kv::sptu(8, r);
    if (kv::sptu(1, r) == 1.f) {
      ++t.residues;
      t.flagged += kv::sptu(3, r) == 1.f;
    }
  }
  return t;
}

}  // namespace kvtest
