/*
 * Adds up what transport reports to the scoring hooks in one global record. Counts and sums grow
 * with each call, while the argument tables fill only with `keep` set and stop at kKeep columns.
 * None of the record functions tests `active`, so that test is the caller's.
 */
#include "scoring/score_recorder.h"

namespace kv {

void score_recorder_reset(bool keep) {
  ScoreRecorder& r = score_recorder;
  r.active = true;
  r.nprep = r.nstep = r.npoint = 0;
  r.edep = r.path = r.epoint = 0;
  r.medium = r.jpart = 0;
  r.x = r.y = r.z = 0;
  r.keep = keep;
  // Only the fill counts are cleared: the tables keep their old contents, so columns 1 to the
  // count are the valid ones.
  r.nkept = r.npkept = r.nptkept = 0;
}

void score_recorder_stop() { score_recorder.active = false; }

void score_record_prep(int medium, double x, double y, double z, int jpart) {
  ScoreRecorder& r = score_recorder;
  ++r.nprep;
  r.medium = medium;
  r.jpart = jpart;
  r.x = x;
  r.y = y;
  r.z = z;
  if (r.keep && r.npkept < ScoreRecorder::kKeep) {
    const int k = ++r.npkept;
    r.preps(1, k) = medium;
    r.preps(2, k) = x;
    r.preps(3, k) = y;
    r.preps(4, k) = z;
    r.preps(5, k) = jpart;
  }
}

void score_record_step(const double a[8]) {
  ScoreRecorder& r = score_recorder;
  ++r.nstep;
  r.edep += a[0] * a[1];
  r.path += a[3];
  if (r.keep && r.nkept < ScoreRecorder::kKeep) {
    const int k = ++r.nkept;
    for (int i = 1; i <= 8; ++i) r.steps(i, k) = a[i - 1];
    // Ties the step to its run: 1 after the first prep, 0 before it.
    r.steps(9, k) = static_cast<double>(r.nprep);
  }
}

void score_record_point(double x, double y, double z, double e, int jpart, int zone) {
  ScoreRecorder& r = score_recorder;
  ++r.npoint;
  r.epoint += e;
  if (r.keep && r.nptkept < ScoreRecorder::kKeep) {
    const int k = ++r.nptkept;
    const double v[7] = {x, y, z, e, static_cast<double>(jpart), static_cast<double>(zone),
                         static_cast<double>(r.nprep)};
    for (int i = 1; i <= 7; ++i) r.points(i, k) = v[i - 1];
  }
}

}  // namespace kv
