// The inelastic final states of the cascade's own collision model: pion
// production with momenta from parametrised distributions, Delta(1232)
// isobars formed from a pion-nucleon pair or from a single-pion final state,
// and the absorption of a pion by a nucleon pair. Final states are written
// into the memory slots above entry m, in the pair's c.m. frame; masses in
// GeV, momenta in GeV/c, lifetimes in fm/c.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Whether the current pion production makes exactly one pion (1) or more (0).
inline int ionepi = 0;

// A momentum magnitude drawn from distribution j (1-8) of pion production at
// kinetic energy t of the colliding pair: 0 at the lowest draw, the end
// momentum of the distribution at the highest.
double pmom(const int& j, const double& t);

// Masses, momentum magnitudes (word 8) and quantum numbers other than the
// charge of the np products of pion production in slots m+1..m+np: a nucleon
// first, the leading particle (particle 1, a Delta leaving as a nucleon) in
// m+3, pions elsewhere, their energies adding up to sqrts. ionepi 1 gives
// np = 3, otherwise np >= 4. fail 2 when 100 attempts found no magnitudes
// that close; np 0 when a slot would lie beyond the memory.
void vmnsp(CRec r1, CIrec i1, const double& sqrts, const int& m, int& np, const int& ionepi,
           const int& b, const double& t, int& fail);

// A Delta of mass dm: a random lifetime tau, the Breit-Wigner weight w
// relative to the peak, and as the value the weight's denominator
// (dm - 1.232)^2 + width^2/4.
double wmd(const double& dm, double& tau, double& w);

// A Delta at rest in the pair frame formed by a pion-nucleon pair of charges
// q1 and q2 (t at most 0.5 GeV, sqrts above 1.082 GeV, accepted by its
// weight) in slot m+1: np 1 and flag 1; otherwise flag 0 and nothing
// written.
void pindel(const double& t, const double& sqrts, const int& m, const int& q1, const int& q2,
            int& np, int& flag);

// Lets two of the three single-pion products (nucleon m+1, pion m+2, leading
// particle m+3; b the pair's baryon sum) form a Delta: on success the Delta
// and the remaining product stand in m+1 and m+3, np drops by one and isorow
// is the Delta's slot; otherwise isorow is 0 (two slots may have been
// exchanged).
void disob(const int& m, const double& sqrts, int& isorow, int& np, const int& b);

// Absorption of particle 1 on the nucleon r2 and the second nucleon r3: two
// nucleons of charges qa (slot m+1) and qb (slot m+3), np 2; np 0 when fewer
// than three slots are left. vp and sqrts become those of particle 1 with
// the nucleon pair; a baryon resonance as particle 1 keeps the ones given.
void absorp(CRec r1, CIrec i1, CRec r2, CRec r3, const int& qa, const int& qb, const int& m,
            int& np, double* vp, double& sqrts);

}  // namespace kv
