// The walk of one charged step in sub-steps: each sub-step loses a bounded
// fraction of the energy, with straggling, and turns the direction by a
// multiple-scattering angle with its lateral displacement. The flight walks
// every charged step twice with the same random numbers: a trial run that
// gives the chord to the end point, and a real run over the distance the
// geometry allows along that chord, which scores every sub-step.
#pragma once

#include "common/array.h"
#include "microdhi/stptab.h"
#include "random/ranshi.h"

namespace kv {

// Directions shared by the flight, the walk and the scorers (laboratory
// direction cosines): 1-3 the flight direction at the start of a step
// (written by the flight before every step), 4-6 the chord of the trial run
// (muldi1), 7-9 the direction after the real run (muldi2). `rho` is the
// density at the start point of a charged step (g/cm^3), which the flight
// stores before prepstr.
struct MsDir {
  float rho = 0.f;
  Arr<"msdir", double, 9> dir;
};
inline MsDir msdir;

// The particle and medium of the step being walked (filled by prepstr).
struct StrPar {
  double Abar = 0, Zbar = 0;  // atom-weighted mean A and Z of the medium
  double rho = 0;             // density at the start point (g/cm^3)
  double X0 = 0;              // radiation length at that density (cm)
  Arr<"er", double, kNTr> er;          // energy grid (MeV per nucleon)
  Arr<"ranstr", double, kNTr> ranstr;  // range column at the local density (cm)
  int N = kNTr;
  int JPART = 0;
  double T = 0;  // kinetic energy at the start (per nucleon for types 21-25)
  double M = 0;  // rest mass (MeV)
  double z = 0;  // charge number
  int MED = 0;
  // Factors of the sub-step formulae that stay the same over the step.
  double A = 1;    // nucleon count (nucleons)
  double h = 0;    // electron over particle mass, 0.511006 / M
  double zoa = 0;  // rho * (Zbar / Abar)
  double f20 = 0;  // 20 / M, of Highland's angle
};
inline StrPar strpar;

// Results of the last walk.
struct StrOut {
  double TOUT = 0;             // kinetic energy at the end
  double xp = 0, yp = 0, zp = 0;  // displacement in the frame whose third axis is the flight direction
  double ct = 1, sp = 0, cp = 1;  // final direction relative to the flight direction
  int MSTATE = 0;              // 3 the requested advance was reached, 4 stopped
};
inline StrOut strout;

// Loads the particle and medium for one walk; reads msdir.rho.
void prepstr(const int& jpart, const double& t, const int& med);
// Walks until the advance s along the flight direction is reached or the
// particle stops at tcut; score 1 reports every sub-step to the scorers.
void stragl(const double& tcut, const double& s, const int& score);
// The real run of the walk just tried with stragl(tcut, ., 0) while the
// generator recorded its draws (ran_record after ranout(saved)): the same as
// ranin(saved) followed by stragl(tcut, s, 1), and leaves the generator in
// the same state, but takes over the trial's sub-steps that it would repeat.
void stragl_real(const double& tcut, const double& s, const RanSave& saved);
// Chord direction (msdir 4-6) and new direction (msdir 7-9) in the
// laboratory frame from the last walk.
void muldi1();
void muldi2();

}  // namespace kv
