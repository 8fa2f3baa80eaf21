// The cascade's own records: the two nuclei in motion and their nucleons,
// the cascade clock and counters, the struck nucleon, the colliding pair and
// the slot convention of a tentative final state.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/array.h"

namespace kv {

// Nucleons per nucleus at most.
inline constexpr int kNucleons = 240;

// The cascade's single-precision 2 pi and pi.
inline constexpr double kTwoPiF = 6.283185f;
inline constexpr double kPiF = 3.1415927f;

// nucmot: velocity (units of c) and centre (fm, cascade frame) of each
// nucleus, 1 projectile and 2 target, and the Lorentz factor of their
// relative motion.
struct Nucmot {
  Arr<"vnuc", double, 3, 2> vnuc;
  Arr<"xnuc", double, 3, 2> xnuc;
  double gamrel = 1;
};
inline Nucmot nucmot;

// Nucleon i of nucleus k: position relative to the centre in the nucleus
// rest frame (fm), and 1 for a proton, 0 for a neutron.
inline Arr<"xc", double, 2, kNucleons, 3> xc;
inline Arr<"iz", std::int32_t, 2, kNucleons> iz;

// The places of nucleons 1..n of nucleus k for a loop over them, read by
// pointer: the bounds are checked once, so that past the table the first
// nucleon beyond it fails as a checked access would.
class NucleonPlaces {
 public:
  NucleonPlaces(const int k, const int n) : p_(&xc(k, 1, 1)) {
    if (n >= 1) (void)xc(k, std::min(n, kNucleons + 1), 1);
  }
  // xc(k, i, 1..3).
  [[gnu::always_inline]] void get(const int i, double* x) const {
    const double* q = p_ + kNucleon * (i - 1);
    x[0] = q[0];
    x[1] = q[kAxis];
    x[2] = q[2 * kAxis];
  }

 private:
  // xc's layout: the nucleus turns fastest, then the nucleon, then the axis.
  static constexpr int kNucleon = 2, kAxis = 2 * kNucleons;
  const double* p_;
};

// Cascade time of the attempt and the step of the last event search, fm/c.
inline double tcasc = 0;
inline double tstep = 0;

// Accepted events of the cascade call; per projectile nucleon, 1 while it
// takes part in the nucleon-nucleon search.
inline std::int32_t ncoll = 0;
inline Arr<"mpa", std::int32_t, kNucleons> mpa;
// The accept flag: -1 at the start of an attempt, then 1 accepted, 0 blocked.
inline std::int32_t iaccpt = -1;
// Tries and acceptances of kinds 1, 2, 3, tries and acceptances of kind 5.
inline Arr<"nevcnt", std::int32_t, 8> nevcnt;
// Coulomb energy per unit charge at the outer radius of each nucleus, GeV.
inline Arr<"vcoul", double, 2> vcoul;

// holrec: the struck nucleon of each nucleus: hole momentum (GeV/c), its
// position in its nucleus (fm), its kinetic energy and the potential depth
// there (GeV).
struct Holrec {
  Arr<"ph", double, 3, 2> ph;
  Arr<"xh", double, 3, 2> xh;
  Arr<"th", double, 2> th;
  Arr<"vh", double, 2> vh;
};
inline Holrec holrec;
// Potential energy the incident particle gained on entering the struck
// nucleus, GeV.
inline double vinc = 0;

// The colliding pair: quark-content codes and the velocity of its c.m. frame.
inline Arr<"ipair", std::int32_t, 2> ipair;
inline Arr<"vpair", double, 3> vpair;
// c.m. energy (GeV) of the current collision, which the channel choice
// stores and its products keep as their ecmbir.
inline double ecmcol = 0;

// Channel of the last collision: 1 pion absorption, 2 two-body, eta or
// strangeness production, 3 own-model pion production, 4 string model.
inline std::int32_t ichtyp = 0;

// A tentative final state of np products above the m memory entries holds
// its leading particles in slots m+1 and m+3 (a two-body state in m+1 and
// m+3). This brings them to m+1 and m+2: np >= 3 exchanges m+2 and m+3,
// np = 2 copies m+3 into m+2; the products are then m+1..m+np.
void gather_leading(const int& m, const int& np);

}  // namespace kv
