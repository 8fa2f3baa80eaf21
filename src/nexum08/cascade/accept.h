// The commit step of collisions in the cascade: the storing of a tentative
// final state's products as memory entries, and the acceptance of a
// collision between a projectile and a target nucleon (both still in their
// nuclei) and of a collision between two cascade particles, each with its
// Pauli test. A blocked collision changes nothing but the scratch slots.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Completes product slot s of a collision with np products above the m
// entries, made at cascade time tc, its momentum already in the common
// frame: formation time, bookkeeping words and its place at `at`.
// Bookkeeping: birth time, event count, parents' codes (ipair), collision
// energy, pairing flags (none for a photon or lepton) and, for a resonance,
// its rest-frame lifetime dilated by its Lorentz factor plus its formation
// time. With two products, a product of the code of colliding memory entry
// in1 or in2 (0: none) inherits that entry's parents, one more unchanged
// passage and its collision energy; in2 wins. The place takes three draws
// of a random displacement whose radius is 0.
void complete_product(const int& s, const int& np, const int& m, const double& tc, const int& in1,
                      const int& in2, const double* at);

// Nucleon j leaves the list of nucleus k: nucleon l (the last) takes its
// place, with its flag of the nucleon-nucleon search in nucleus 1.
void nucleon_out(const int& k, const int& j, const int& l);

// Event kind 1: projectile nucleon j1 of nucleus 1 meets target nucleon j2
// of nucleus 2 (records r1, r2 with positions in the cascade frame, quantum
// numbers i1, i2), with np products in slots m+1.. in the pair frame moving
// with vp. Blocked (iacc 0) when a stable non-strange leading product,
// weighed as a nucleon, would sit below the Fermi level of either nucleus.
// Accepted (iacc 1): both nucleons leave their nuclei, which take the hole
// energies and recoils, and m grows by np.
void pauli1(CRec r1, CRec r2, CIrec i1, CIrec i2, const int& j1, const int& j2, const double* vp,
            const int& np, int& m, const double& tc, int& iacc);

// Event kind 5: memory entries k1 and k2 (records r1, r2, quantum numbers
// i1, i2) meet, with np products in slots m+1.. in the pair frame moving
// with vp. When a baryon collides and np >= 2, blocked (iacc 0) when a
// leading nucleon would sit below the local Fermi energy at the pair's
// midpoint in the projectile nucleus (not for a hadron projectile) or the
// target. Accepted (iacc 1): the last two products take the entries' slots
// (a single product the slot of k1, the last entry moving into the other),
// their candidate pairs go, and m changes by np - 2.
void pauli4(CRec r1, CRec r2, CIrec i1, CIrec i2, const int& k1, const int& k2, const double* vp,
            const int& np, int& m, const double& tc, int& iacc);

}  // namespace kv
