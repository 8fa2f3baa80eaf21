// Collisions of the cascade that its own channels do not cover, realised by
// one collision of the string model: the products are stored in the memory
// above entry nb, in the pair's c.m. frame, and ordered into the slot
// convention of a tentative final state.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// The collision of records p1 and p2 (codes in ipair) with its kl products
// in slots nb+1..nb+kl, the two leading ones (baryons first) in nb+1 and
// nb+3 and a two-product state in nb+1 and nb+3. iret is 0. Nothing is
// stored (kl 0) when fewer than three slots are left above nb. When the
// string model raises ierrev the event is to be abandoned.
void heinen(CRec p1, CIrec i1, CRec p2, CIrec i2, const int& nb, int& kl, int& iret);

// The collision itself: every product of the string model stored in order
// from slot nb+1. A list that does not fit into the memory is not stored (kl
// 0). When the string model gives no product in 11 collisions, ierrev is set
// and nothing is stored.
void actnam(CRec p1, CRec p2, const int& nb, int& kl, int& iret);

// The leading-particle order of the kl products above nb of a collision
// whose particles have baryon numbers b1 and b2: nothing for kl below 2, for
// a pair without baryons, or when the order is switched off.
void lead_order(const int& b1, const int& b2, const int& nb, const int& kl);

}  // namespace kv
