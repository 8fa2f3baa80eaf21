// A record of what transport reported to the scoring hooks, for tests of the
// flights, the straggling walk and the low-energy neutron histories. It is filled only after
// score_recorder_reset() switched it on, so runs pay one test per call.
#pragma once

#include "common/array.h"

namespace kv {

// Counts and sums always; with `keep` set, the arguments of the first kKeep
// steps (words 1-8) and the number of the run they belong to (word 9), of
// the first kKeep runs (medium, x, y, z, particle type) and of the first
// kKeep points (x, y, z, energy, particle type, zone, and the number of runs
// begun before it).
struct ScoreRecorder {
  static constexpr int kKeep = 20000;
  bool active = false;
  long nprep = 0, nstep = 0, npoint = 0;
  double edep = 0;  // sum of a1 * a2 (MeV)
  double path = 0;  // sum of a4 (cm)
  double epoint = 0;  // sum of the point energies (MeV)
  int medium = 0, jpart = 0;  // of the last run
  double x = 0, y = 0, z = 0;
  bool keep = false;
  int nkept = 0;
  Arr<"steps", double, 9, kKeep> steps;
  int npkept = 0;
  Arr<"preps", double, 5, kKeep> preps;
  int nptkept = 0;
  Arr<"points", double, 7, kKeep> points;
};
inline ScoreRecorder score_recorder;

// Clears the recorder and switches it on; `keep` as given.
void score_recorder_reset(bool keep = false);
// Switches it off.
void score_recorder_stop();

void score_record_prep(int medium, double x, double y, double z, int jpart);
void score_record_step(const double a[8]);
void score_record_point(double x, double y, double z, double e, int jpart, int zone);

}  // namespace kv
