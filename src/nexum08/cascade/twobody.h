// Pair invariants and quantum numbers of a colliding pair, two-body final
// states, and the directions of the products of pion production, all in the
// pair's c.m. frame.
#pragma once

#include "nexum08/cascmem.h"

namespace kv {

// c.m. energy, c.m. velocity vp and kinetic energy t of particle 1 in the
// rest frame of particle 2.
void tinvu(CRec r1, CRec r2, double& sqrts, double* vp, double& t);

// Sums of the lepton codes l, strangeness s, baryon numbers b and charges q
// of the pair, and its channel index ich (0 for a combination that has none).
void slqek(int& l, int& s, int& b, int& ich, int& q, CIrec i1, CIrec i2);

// Two-body final state of masses ma and mb at polar angle ct and azimuth phi
// about particle 1's c.m. direction (the azimuth counted from the plane of
// that direction and vp): c.m. momenta pa and pb = -pa.
void abel(CRec r1, const double* vp, const double& sqrts, double* pa, double* pb, const double& ct,
          const double& phi, const double& ma, const double& mb);

// A product of a final state in memory slot s: at the pair's centre, formed,
// with momentum p, mass m, charge q, no lepton code, strangeness st, baryon
// number b and lifetime word life. Word 8 is left as it is.
void store_product(const int& s, const double* p, const double& m, const int& q, const int& st,
                   const int& b, const int& life);

// Distribution numbers of product i of a pion-production final state with
// baryon sum b (ionepi 1 for a single pion): angular (14-21) and momentum
// (1-8).
int jtypa(const int& ionepi, const int& b, const int& i);
int jtypb(const int& ionepi, const int& b, const int& i);

// Directions of the np products in memory slots m+1..m+np, whose momentum
// magnitudes stand in word 8 and masses in word 9: all but two from their
// angular distributions, the last two closing the momentum balance. fail 2
// when 100 attempts found no arrangement, else 0.
void direct(const double* vp, const double& t, const int& b, const int& m, const int& np, CRec r1,
            int& fail, const int& ionepi);

}  // namespace kv
