// The legacy step and point scorers: the scoring hooks hand them their
// arguments when detect.dat is in the legacy format. For every step or point
// they walk the detectors in slot order, decide whether a detector takes the
// particle, form its score value and differential bin, and hand value, flags
// and the detector's bins to the scorer of its geometry.
#pragma once

namespace kv {

// The state of the current run of steps, written by prepscr and scoreline
// and read by the geometry scorers.
struct LgStep {
  int med = 0;    // medium of the run (1000: no material; 0: no run yet); a
                  // point's DLET or Q detector overwrites it
  int jpart = 0;  // particle type of the run
  double ctheta = 1, sphi = 0, cphi = 1;  // flight direction
  double xb = 0, yb = 0, zb = 0;          // start of the current step (cm)
  double xe = 0, ye = 0, ze = 0;          // its end
  double xo = 0, yo = 0, zo = 0;          // origin of the run
};
inline LgStep lgstep;

// A particle of type jpart starts a run of steps at (x, y, z) in medium med.
void prepscr(const int& med, const double& x, const double& y, const double& z, const int& jpart);
// One step, with the arguments of the step hook: a1 the nucleon count, a2
// the energy lost and a3 the energy at the start (per nucleon), a4 the path
// length, a5 the distance of the end point from the run origin, a6-a8 the end
// direction in the frame of the flight direction.
void scoreline(const double& a1, const double& a2, const double& a3, const double& a4,
               const double& a5, const double& a6, const double& a7, const double& a8);
// A point event of energy e (MeV, the whole particle) in a zone.
void scorepoint(const double& x, const double& y, const double& z, const double& e,
                const int& jpart, const int& zone);

// Forgets what the scorers worked out of the detector slots (a new detector
// set). They also check the slots at the start of every run of steps.
void legacy_score_reset();

}  // namespace kv
