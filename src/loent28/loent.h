// Low-energy neutron transport: the run's tallies and the services the main
// routine calls after the set-up of the group constants.
#pragma once

#include "common/array.h"
#include "loent28/groups.h"

namespace kv {

inline constexpr int kLnZones = 5000;  // tallied zones

// A group spectrum: words -1..26 the weight by group, 27 the total weight,
// 28 the total of weight times energy (MeV).
inline constexpr int kSpecWeight = kLnGroupHi + 1;
inline constexpr int kSpecEnergy = kLnGroupHi + 2;
template <Name Nm>
using LnSpectrum = Array<Nm, float, Dim<kLnGroupLo, kSpecEnergy>>;

// Tallies kept over the whole run, cleared once at set-up.
struct LnTally {
  LnSpectrum<"spsour"> spsour;  // stored (source) neutrons
  LnSpectrum<"spleak"> spleak;  // neutrons that leave the geometry
  LnSpectrum<"spcut"> spcut;    // neutrons dropped at or below NEUTRLCUT
  // Per zone: 1-2 unused (0), 3 weight and 4 weight x energy of the source
  // neutrons starting there, 5 weight of fissions, 6 weight and 7 weight x
  // energy of captures, 8 weight and 9 energy loss x weight of one-neutron
  // inelastic reactions, 10 and 11 the same of (n,2n) reactions, 12 and 13
  // of elastic collisions.
  Arr<"estim", float, 13, kLnZones> estim;
  Arr<"capt_b10", double, kLnZones> capt_b10;  // boron-10 captures (weight)
  Arr<"dose_b10", double, kLnZones> dose_b10;  // boron-10 capture energy x weight (MeV)
};
inline LnTally lntally;

void clerln();  // clears the tallies
void neutlo();  // transports the neutrons the history stored

}  // namespace kv
