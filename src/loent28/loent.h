// Low-energy neutron transport: after each primary history every neutron
// below 14.5 MeV that the history stored is followed, with the neutrons it
// produces, in the 28-group model until it is absorbed, leaves the geometry
// or falls to the NEUTRLCUT energy. This header holds the run's tallies and
// the records of one low-energy history.
#pragma once

#include "common/array.h"
#include "loent28/groups.h"

namespace kv {

inline constexpr int kLnZones = 5000;  // tallied zones
inline constexpr int kLnBank = 50;     // neutrons waiting in the bank of a history
inline constexpr int kLnSteps = 500;   // steps of one flight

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

// The words of a neutron record (the store's first nine words and two times).
enum LnWord : int {
  kLnX = 1, kLnY = 2, kLnZ = 3,  // position (cm)
  kLnCt = 4,                     // cos theta of the flight direction
  kLnSp = 5, kLnCp = 6,          // sin phi, cos phi
  kLnE = 7,                      // kinetic energy (MeV)
  kLnW = 8,                      // statistical weight
  kLnZone = 9,                   // zone, held as a real
  kLnT0 = 10,                    // time at the start of the neutron (us)
  kLnT = 11,                     // running time (us)
};
inline constexpr int kLnWords = 11;

// One low-energy history: the neutron being flown, its copy at the end of
// the last flight (the collision point, the energy before the collision, the
// zone), the group of its energy at the start of the flight and the bank of
// neutrons produced and not yet flown (last in, first out).
struct LnHist {
  Arr<"neutln", float, kLnWords> neut;
  Arr<"aftln", float, kLnWords> after;
  int group = 0;
  Arr<"remln", float, kLnWords, kLnBank> remln;
  int nrem = 0;
};
inline LnHist lnhist;

// The result of a flight, and what the collision drew there.
inline constexpr int kLnCollision = 0;  // LNSTAT: a collision point was reached
inline constexpr int kLnLeft = 3;       // LNSTAT: left the geometry or entered a zone of medium 0
enum LnReaction : int { kLnFission = 1, kLnCapture = 2, kLnInelastic = 3, kLnElastic = 4 };
struct LnFlight {
  int LNSTAT = 0;
  int LNMED = 0;  // medium where the flight ended
  int LNZON = 0;  // zone where it ended (0 once the neutron left)
  int row = 0;    // element-table row of the struck nucleus
  int set = 0;    // its data set
  int type = 0;   // LnReaction
  int nfisn = 0;  // neutrons of the fission
  int nsecn = 0;  // neutrons out of the inelastic reaction (1 or 2)
};
inline LnFlight lnflight;

// The steps of the last flight: stepln energy, total cross section (1/cm),
// distance to the zone boundary, step length, start point x, y, z, end point
// x, y, z; itepln step number, group, medium, zone, the body that limits the
// step and its surface word.
struct LnSteps {
  Arr<"stepln", float, 10, kLnSteps> stepln;
  Arr<"itepln", int, 6, kLnSteps> itepln;
  int nstep = 0;
};
inline LnSteps lnsteps;

void clerln();  // clears the tallies
// Transports the neutrons the history stored, each with its own generation
// in the scored particle record.
void neutlo();
// One history from the current neutron: labnor 0 when it ended normally, 1
// when a flight had more than 500 steps, 2 when the bank would overflow.
void loent(int& labnor);
// Adds the current neutron to the tallies: 1 dropped at the cut, 2 nothing,
// 3 left the geometry, 4 fission, 5 capture, 6 inelastic reaction (the new
// neutrons are the last bank entries), 7 elastic collision, 8 source.
void histln(int code);
// Logs the tallies of the run (no routine of the run calls it).
void prinln();

}  // namespace kv
