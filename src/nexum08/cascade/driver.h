// The event-generator driver: one inelastic interaction described by agtinp,
// as a single hadron-hadron collision when both partners are at most one
// nucleon, otherwise as the intranuclear cascade followed by pre-equilibrium
// emission and de-excitation of the residues. The products are left in spt
// (laboratory direction, kinetic energy in MeV, type, weight 1) and the
// residual nuclei in snu.
#pragma once

namespace kv {

// ierr 1 when a list overflowed or the cascade gave up (the event is to be
// abandoned), else 0.
void genagt(int& ierr);

// Completes a cascade event whose mv particles stand in memagt and whose
// residues stand in resnuc: the product rows, pre-equilibrium emission and
// de-excitation of the target residue (and of a projectile nucleus), the
// target in snu row 1, the turn into the laboratory frame and the types.
void agtfin(int mv, int& ierr);

// The memory entries 1..mv become product rows from row 1 (direction,
// kinetic energy, charge code and mass); kf is the next free row. Entries
// that transport does not take (type 0, leptons, neutrinos, a coalesced
// nucleus that is no light ion) use no row.
void agtcon(const int& mv, int& kf);

// The pre-equilibrium emissions in memory rows k0..k1-1 become product rows
// from row kf, which advances. When they do not fit below row 399, nothing
// is written, ierr becomes 1 and kf 399. px, py, pz (the residue's momentum) are
// not read.
void prespt(const int& k0, const int& k1, int& kf, int& ierr, const float& px, const float& py,
            const float& pz);

}  // namespace kv
