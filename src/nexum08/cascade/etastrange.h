// Eta and strangeness production in pion-nucleon collisions (pi N -> eta N,
// pi N -> Y K with a Lambda or Sigma and a kaon or K*(892)), the cross
// sections they rest on (eta production, 28 strangeness-production channels
// of pion-nucleon and nucleon-nucleon pairs, their sums and draws), and the
// final state of a strange-particle exchange. Cross sections in mb, energies
// in GeV.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// Eta production, then strangeness production, for the pair of codes id1 and
// id2 in records r1 and r2, each happening by its cross section against the
// pair's total: flag 1 and the two products in slots m+1 (the baryon) and
// m+3, np 2; otherwise flag 0 and np untouched. pinsex leaves its
// strangeness cross section in SIGSPR (0 when it has none).
void pineta(const int& id1, const int& id2, const double* vp, const double& sqrts, CRec r1,
            CIrec i1, CRec r2, CIrec i2, const int& m, int& np, int& flag);
void pinsex(const int& id1, const int& id2, const double* vp, const double& sqrts, CRec r1,
            CIrec i1, CRec r2, CIrec i2, const int& m, int& np, int& flag);

// Eta production by a pion of kinetic energy t on a nucleon at rest.
double spinet(const double& t);
// Strangeness-production channel ch (1-28; any other number channel 1) at
// kinetic energy t of particle 1 in the rest frame of particle 2.
double sig(const double& t, const int& ch);
// The channels of one kind (0, 1, below 0 or above 7 those with a K+, 2 with
// a K0, 3 a Lambda, 4 a Sigma+, 5 a Sigma-, 6 a Sigma0, 7 none) for a pair of
// baryon numbers b1, b2 and charges q1, q2 (b1 + b2 = 1 a pion-nucleon pair,
// the pion first): mode 1 the cross section of one channel drawn by its
// share, any other mode their sum.
double sst(const int& b1, const int& b2, const int& q1, const int& q2, const int& kind,
           const double& t, const int& mode);
// a x^b (c^2 + x^2)^d, 0 for x <= 0.
double far(const double& a, const double& b, const double& c, const double& d, const double& x);

// The two products of an exchange reaction of a strange particle 1
// (strangeness s1) on a nucleon: the meson A replacing particle 1 and the
// baryon B replacing particle 2, their masses, strangeness and charges. qa is
// also read for an antikaon of a charge other than 0 or -1 on a neutral pair.
void strex(const int& s1, CIrec i1, CIrec i2, double& ma, double& mb, int& sa, int& sb, int& qa,
           int& qb);

}  // namespace kv
