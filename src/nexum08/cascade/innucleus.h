// The commit step of a collision of a cascade particle with a nucleon of one
// nucleus: the Pauli test, the removal of the struck nucleon (and, after a
// pion absorption, of the second nucleon), and product by product the
// capture of slow products against the potential and the Coulomb barrier,
// the annihilation of antinucleons, or their leaving as new cascade
// particles.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Event kind 2 (pauli2, nucleus 1) or 3 (pauli3, nucleus 2): memory entry q
// (record rin after it gained the potential energy vinc, quantum numbers
// iin) meets nucleon j of the nucleus (rnu, inu); after a pion absorption
// the second nucleon s2 (r2n, i2n) takes part too. The np products stand in
// slots m+1.. in the pair frame moving with vp, which, like the three
// records, is measured in the rest frame of the nucleus; vc is the
// nucleus's Coulomb energy per unit charge at its outer radius.
//
// Blocked (iacc 0) when np >= 2 and a leading nucleon would not rise above
// the Fermi level. Accepted (iacc 1): the products that leave are stored in
// the common frame with their energy outside the potential (resonances and
// strange hadrons too), the last of them in entry q (which, when every product stays, takes the last entry),
// and m changes by their number minus 1; the residue takes the holes,
// captures and annihilations, and the potential energy the products were
// charged beyond what the incident particle and the struck nucleon brought
// (a meson made or absorbed).
void pauli2(CRec rin, CRec rnu, CRec r2n, CIrec iin, CIrec inu, CIrec i2n, const int& q,
            const int& j, const int& s2, const double* vp, const int& np, int& m, const double& tc,
            int& iacc, const double& vc);
void pauli3(CRec rin, CRec rnu, CRec r2n, CIrec iin, CIrec inu, CIrec i2n, const int& q,
            const int& j, const int& s2, const double* vp, const int& np, int& m, const double& tc,
            int& iacc, const double& vc);

}  // namespace kv
