// The channel choice of a colliding pair and the cascade's own collision
// model: pion absorption on a nucleon pair, elastic scattering and charge
// exchange, one- and two-pion production up to 1 GeV, eta and strangeness
// production, and the string model for everything else. The tentative final
// state goes into the memory slots above entry m, in the pair's c.m. frame,
// its leading particles (baryons first) in m+1 and m+3.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// The final state of the pair r1, r2 (codes in ipair; c.m. velocity vp and
// energy sqrts, kinetic energy t of particle 1 in the rest frame of particle
// 2, sigabs its absorption cross section, mb): np products above entry m,
// their codes in idpme, the channel in ichtyp. After an absorption iabs is 1
// and r3, i3 are the second nucleon, k3 its index in nucleus knuc (which
// holds a1 or a2 nucleons; jstruck is the struck nucleon), and vp and sqrts
// are those of the pion with the nucleon pair. np 0 drops the collision
// (also after 1000 restarts of the choice); with ierrev set the event is to
// be abandoned.
void typnew(CRec r1, CIrec i1, CRec r2, CIrec i2, double* vp, double& sqrts, const double& t,
            const double& sigabs, const int& m, int& np, int& iabs, Rec r3, Irec i3, int& k3,
            const int& knuc, const int& jstruck, const int& a1, const int& a2);

// Elastic scattering or charge exchange of particle 1 (record r1) on the
// nucleon i2: particle 2's successor in slot m+1, particle 1's in m+3, np 2;
// a Delta formed instead in m+1, np 1; np 0 when fewer than three slots are
// left. l, s, b, ich, q: the pair's sums and channel index.
void elex(const double* vp, const double& sqrts, const double& t, CRec r1, CIrec i1, CIrec i2,
          const int& m, int& np, const int& l, const int& s, const int& b, const int& ich,
          const int& q);

// Pion production of the own model: one or two pions by their cross
// sections, momenta, directions, charges and a possible Delta. irep 2 when
// the pair is below threshold or no final state was found (the choice is
// then made again); np 0 without irep when the memory is full.
void binel(CRec r1, CIrec i1, CIrec i2, const int& l, const int& s, const int& b, const int& ich,
           const int& q, const double* vp, const double& sqrts, const double& t, const int& m,
           int& np, int& irep);

// The charges of the np pion-production products above m: by the partial
// cross sections for one pion, drawn at random until they add up to the
// charge sum q for more. q2 the charge of particle 2, m1 the mass of
// particle 1.
void chinel(CIrec i1, const int& l, const int& s, const int& b, const int& ich, const int& np,
            const int& m, const double& t, const int& q, const int& q2, const double& m1);

}  // namespace kv
