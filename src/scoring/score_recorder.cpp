#include "scoring/score_recorder.h"

namespace kv {

void score_recorder_reset(bool keep) {
  ScoreRecorder& r = score_recorder;
  r.active = true;
  r.nprep = r.nstep = 0;
  r.edep = r.path = 0;
  r.medium = r.jpart = 0;
  r.x = r.y = r.z = 0;
  r.keep = keep;
  r.nkept = 0;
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
}

void score_record_step(const double a[8]) {
  ScoreRecorder& r = score_recorder;
  ++r.nstep;
  r.edep += a[0] * a[1];
  r.path += a[3];
  if (r.keep && r.nkept < ScoreRecorder::kKeep) {
    const int k = ++r.nkept;
    for (int i = 1; i <= 8; ++i) r.steps(i, k) = a[i - 1];
    r.steps(9, k) = static_cast<double>(r.nprep);
  }
}

}  // namespace kv
