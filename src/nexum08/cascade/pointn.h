// The next-event search of the time-ordered cascade: the earliest of five
// kinds of event (1 a projectile nucleon meets a target nucleon, 2 and 3 a
// cascade particle meets a nucleon of the projectile or of the target, 4 a
// resonance decays, 5 two cascade particles meet), the advance of every
// particle and of both nuclei to it, and the acceptance of a collision
// candidate by its cross section. A rejected candidate leaves the cascade at
// its moment and the search goes on from there, reusing what it knows.
#pragma once

#include <cstdint>

#include "common/array.h"
#include "nexum08/cascmem.h"

namespace kv {

// What the search of one call remembers between its passes.
struct SearchReuse {
  int flag = 0;  // 1 once a candidate of the call was examined
  int kind = 0;  // the last candidate examined: its kind and partners
  int s = 0;
  int j = 0;
  double t1 = -0.1, t2 = -0.1, t3 = -0.1, t5 = -0.1;  // candidate times of the last pass
  double dt = 0;                                      // the step of the last pass
};
inline SearchReuse reuse;

// Per memory entry, the nucleon of nucleus 1 (2) last chosen as its partner.
inline Arr<"kpartn", std::int32_t, kMemagt, 2> kpartn;

// The next event: found 1 (0 none; the attempt ends), its kind and partners
// s and j, their records (kinds 2 and 3 in the rest frame of the struck
// nucleus, the incident particle with the potential energy vinc gained), the
// pair's c.m. velocity vpair, invariant mass sqrts, the first partner's
// kinetic energy tlab in the second's rest frame, its total cross section
// sig and pion-absorption cross section sigabs (mb). a1, a2 the nucleons
// left in each residue; (x0, y0, z0) the starting separation of the
// centres. tcasc advances; the result is the time advanced (fm/c).
double pointn(int& found, Rec rec1, Rec rec2, Irec irec1, Irec irec2, double* vpair, double& sqrts,
              double& tlab, double& sig, double& sigabs, double& tc, int& kind, int& s, int& j,
              const int& a1, const int& a2, const int& nmem, const double& dbmax, const double& x0,
              const double& y0, const double& z0);

// The earliest candidate of kind 1: projectile nucleon i meets target
// nucleon j after t fm/c (t = -0.1 when none), within the collision radius
// bmax; both records in the cascade frame at the collision.
void rapid1(const int& a1, const int& a2, const double& dbmax, Rec rec1, Irec irec1, Rec rec2,
            Irec irec2, int& i, int& j, double& t, double& bmax);
// The earliest candidate of kind 2 (rapid2, nucleus 1) or 3 (rapid3,
// nucleus 2): memory entry s reaches nucleon j after t fm/c (cascade frame;
// -0.1 when none); rec1 is the entry at the collision point in the rest
// frame of the nucleus, bmax its collision radius.
void rapid2(const int& nmem, const int& a1, const double& dbmax, Rec rec1, Irec irec1, int& s,
            int& j, double& t, double& bmax);
void rapid3(const int& nmem, const int& a2, const double& dbmax, Rec rec1, Irec irec1, int& s,
            int& j, double& t, double& bmax);
// The earliest decay: entry s after t fm/c (-0.1 when none).
void rapidd(const int& nmem, double& t, int& s);
// Extends the pair list by the pairs of new entries (first pass of a call,
// after an accepted event) and gives its earliest valid pair s, j after t
// fm/c (-0.1 when none), a single baryon second.
void rapid4(const int& nmem, int& s, int& j, double& t);

// Squared impact parameter (fm^2) of memory entries i and j, resp. of two
// records at the same time, in their c.m. frame.
void b2ij(const int& i, const int& j, double& b2);
double bim2(CRec rec1, CRec rec2);
// Total cross section (mb) of memory entries i and j.
void sgij(const int& i, const int& j, double& sig);

}  // namespace kv
