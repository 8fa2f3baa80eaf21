// The flight of one particle: from its start line in the tree, zone by zone
// and step by step, to its end-of-flight state (collision point, left the
// geometry, stopped, decay, cut-off), with the end line, the step record and
// the scoring of every step. Charged steps lose energy from the range tables
// with straggling and scattering; neutral hadrons fly to the next collision
// drawn from the macroscopic cross sections; photons fly straight.
#pragma once

namespace kv {

// Run-wide items of the flight: particles found in an undefined zone (the
// 102nd ends the run) and whether the photon-transport notice was printed.
struct RangeRun {
  int nlost = 0;
  int photon_notice = 0;
};
inline RangeRun rangerun;

// Steps in a row without distance and without energy loss after which a
// flight is abandoned (it would never end).
inline constexpr int kStallSteps = 100;

// Flies the particle of tree line LINE2 and writes its end line LINE2+1;
// restart 1 when the flight needed more step lines than the step record
// holds, or made no progress over kStallSteps steps (the history is then
// started again).
void range(int& restart);

// One charged step from the tables: the energy TOUT and path R to the
// boundary at sprim, to the collision point drawn as the optical depth
// optrem, or to the cut-off tcut; kstate 3, 0 or 4.
void passz(float& optrem, const int& jpart, const double& t, const float& tcut, const int& med,
           const double& sprim, double& tout, double& r, int& kstate);
// One neutral-hadron step: to the boundary (kstate 3) or the collision (0).
void passn(float& optrem, const int& jpart, const double& t, const int& med, const double& sprim,
           double& tout, double& r, int& kstate);
// One photon step: straight to the boundary.
void passphot(float& optrem, const int& jpart, const double& t, const float& tcut, const int& med,
              const double& sprim, double& tout, double& r, int& kstate);

}  // namespace kv
