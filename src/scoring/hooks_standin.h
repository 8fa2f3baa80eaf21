// STAND-IN, to be deleted when the scoring hooks land (their declarations
// then replace this header where it is included): kv_score_prep and
// kv_score_step with their final signatures, recording what transport
// reports so that tests can read it.
#pragma once

#include "common/array.h"

namespace kv {

// Starts a run of steps: medium, position and type of the particle.
void kv_score_prep(const int& medium, const double& x, const double& y, const double& z,
                   const int& jpart);
// One scored step: nucleon number, energy lost per nucleon, energy per
// nucleon at the start, path, advance from the start of the run, and the
// displacement from that start in the frame of the flight direction.
void kv_score_step(const double& a1, const double& a2, const double& a3, const double& a4,
                   const double& a5, const double& a6, const double& a7, const double& a8);

// What the hooks were given: counts and sums always; with `keep` set, the
// arguments of the first kKeep steps (words 1-8) and the number of the run
// they belong to (word 9).
struct ScoreRecorder {
  static constexpr int kKeep = 20000;
  long nprep = 0, nstep = 0;
  double edep = 0;  // sum of a1 * a2 (MeV)
  double path = 0;  // sum of a4 (cm)
  int medium = 0, jpart = 0;  // of the last run
  double x = 0, y = 0, z = 0;
  bool keep = false;
  int nkept = 0;
  Arr<"steps", double, 9, kKeep> steps;
};
inline ScoreRecorder score_recorder;

// Clears the recorder; `keep` as given.
void score_recorder_reset(bool keep = false);

}  // namespace kv
