// Hadron-hadron cross sections (mb) of two hadrons given by quark-content
// codes and four-momenta: measured tables on energy grids, Regge fits of pp
// and pbar-p scattering at high energy, fits of kaon-nucleon scattering and
// scaling rules for the other pairs.
#pragma once

#include "common/array.h"

namespace kv {

// The class of the last pair smark looked at.
struct Xspair {
  int cls = 0;      // 1-5; 5 an antibaryon on a nucleon
  int kind = 0;     // first particle: 0 antibaryon, 1 meson, 2 baryon
  int charge = 0;   // total charge after normalisation
  int strange = 0;  // total strangeness after normalisation
};
inline Xspair xspair;

// The ratio of real to imaginary forward amplitude of the last ppcrse call.
inline double pprho = 0;

// Three points for sinter: the values, then their abscissae.
inline Arr<"sintwk", double, 6> sintwk;

// The order of a pair: true when the second particle comes first, that is
// when id1 is a nucleon and id2 is not, or id1 is a baryon and id2 is not, or
// id1 is an antibaryon and id2 a meson. Pairs without a baryon keep their
// order.
bool hh_swapped(const int& id1, const int& id2);

// Cross section sig of the pair for mode 0 elastic, 1 total, 2 charge
// exchange, 3 annihilation. iopt 0 in a run; 1 turns the total into the
// inelastic cross section, 2 keeps the plain constants of the threshold
// rules instead of the channel tables.
void crosec(const int& mode, const int& id1, const int& id2, const double& px1, const double& py1,
            const double& pz1, const double& am1, const double& px2, const double& py2,
            const double& pz2, const double& am2, double& sig, const int& iopt);

// Classifies the ordered pair (a, b) into xspair.
void smark(int a, int b);
// The channel value of the classified pair with first particle ida at lab
// kinetic energy t: request 1 total, 2 elastic, 3 charge exchange, 4
// annihilation, 5-7 partial sums.
double sigmat(const double& t, const int& request, const int& ida);
// Channel 1-21 of the measured table at lab kinetic energy t.
double crint(const double& t, const int& channel);
// The Lagrange parabola through the three points of sintwk at x.
double sinter(const double& x);
// Total pp (sign +1) or pbar-p (sign -1) cross section at x = 2T; the ratio
// of real to imaginary amplitude goes to pprho.
double ppcrse(const double& x, const int& sign);
// Elastic pp or pbar-p cross section at x = 2T.
double ppelse(const double& x, const int& sign);
// Strange meson on a nucleon (the kaon fits).
double scrik(const double& t, const int& request);
// Strange baryon on a nucleon (the nucleon channels scaled by strangeness).
double sbcri(const double& t, const int& request);
// Phi meson on a nucleon.
double sficri(const double& t, const int& request);
// Antibaryon on a nucleon.
double appcri(const double& t, const int& request);
// Partial cross section i = 1-4 of pair family j = 1-6 at lab momentum p.
double cross(const double& p, const int& i, const int& j);
// N Delta -> N N at squared energy s for total charge n.
double crndnn(const double& s, const int& n);

}  // namespace kv
