// The collision stage: a weighted calculation of rare-hadron production in
// the binary collisions of a nucleus-nucleus cascade. Nothing in the system
// gives its control words a value, so they stay 0, the cascade never calls
// an entry and the stage is kept inert: its entries do nothing.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Stage control: mode (1-2 strann, 3-4 strang, 5-6 strant), the species it
// computes (0: none, the stage is off), samples per collision; and the kind
// of the cascade event the driver offers it.
struct StageControl {
  int mode = 0;
  int species = 0;
  int samples = 0;
  int kind = 0;
};
inline StageControl stage;

// The three entries, offered one accepted binary collision: its c.m.
// energy, the two partners' records and quantum numbers with their indices,
// the struck nucleus, the collision's two cross sections (mb), the sample
// count and the species.
void strann(const double& sqrts, CRec r1, CRec r2, CIrec i1, CIrec i2, const int& k1, const int& k2,
            const int& knuc, const double& sig, const double& sigabs, const int& samples,
            const int& species);
void strang(const double& sqrts, CRec r1, CRec r2, CIrec i1, CIrec i2, const int& k1, const int& k2,
            const int& knuc, const double& sig, const double& sigabs, const int& samples,
            const int& species);
void strant(const double& sqrts, CRec r1, CRec r2, CIrec i1, CIrec i2, const int& k1, const int& k2,
            const int& knuc, const double& sig, const double& sigabs, const int& samples,
            const int& species);

}  // namespace kv
