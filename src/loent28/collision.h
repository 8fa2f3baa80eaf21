// What happens where a low-energy neutron's flight ends at a collision
// point: the struck nucleus, the reaction, the outgoing neutrons (into the
// bank) or the new direction and energy, the tallies and the energy left at
// the point.
#pragma once

#include "common/array.h"

namespace kv {

// The working tables of the last fission and inelastic reaction: the
// cumulative fission spectrum over the groups -1..13 and the cumulative
// inelastic transfer row over the transfers 1..12.
struct LnWork {
  Array<"cumfis", float, Dim<-1, 13>> cumfis;
  Arr<"cumin", float, 12> cumin;
};
inline LnWork lnwork;

// How a collision ended the current neutron.
enum LnFate : int {
  kLnAbsorbed = 0,   // captured, or replaced by the neutrons of a fission or an inelastic reaction
  kLnScattered = 1,  // scattered elastically: it flies on
  kLnOverflow = 2,   // the bank would overflow: the history ends (nothing tallied or scored)
};
// The collision of the current neutron at the end of its flight.
LnFate lncoll();

// The struck nucleus of the flight's medium, into lnflight (row, set).
void prepln();
// The reaction on it at the current group, into lnflight.type.
void typeln();
// Elastic scattering: the laboratory cosine mu, the azimuth (sin, cos) and
// the new energy.
void elscln(float& mu, float& sinpsi, float& cospsi, float& enew);
// A random azimuth as its sine and cosine.
void unifi(float& s, float& c);
// The cumulative fission spectrum for the mean neutron number nu.
void prepfi(float nu);
// The cumulative inelastic transfer row of the current group and data set.
void prepin();
// The energy (MeV) of an outgoing neutron: kind 1 from the fission
// spectrum, kind 3 from the inelastic transfer row.
float tneut(int kind);
// A boron-10 capture in the group at energy e (MeV) of a neutron of the
// weight in the zone: its tallies, and (Q + e) x weight.
double boron10(int group, float e, float weight, int zone);

}  // namespace kv
