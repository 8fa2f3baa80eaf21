// The hadron-hadron branch of the event generator: a hadron on a single
// nucleon is one collision of the string model, whose products, after their
// decays, become product rows.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Sets the string model's switches for a single collision and builds the
// pair: the projectile of agtinp along +z, a proton at rest. An invalid
// projectile type ends the run (status 70).
void cnagth(Rec p1, Irec i1, Rec p2, Irec i2);

// Clears spt and snu and runs the collision of the pair with its cross
// sections.
void agth1(CRec p1, CIrec i1, CRec p2, CIrec i2);

// Decays the unstable products (at most 10 passes, none when NODCAY is set)
// and writes the rest as product rows (direction, kinetic energy, charge
// code and mass) from row 1; kf is the next free row. iret 1 when the
// collision left no product; 2 when more than 399 rows were needed (the rows
// that fit are written, the overflow is logged); else 0.
void agtcnh(int& kf, int& iret);

// Logs the overflow of the product list: mv rows were needed.
void agt_overflow_line(int mv);

// One pass of decays over the entries of the collision's list hhlist present
// at its start, each decayed entry replaced by the last one; entries whose
// code `held` accepts (none when it is null) are not decayed. True when an
// entry decayed.
bool hh_decay_pass(bool (*held)(int code));

}  // namespace kv
