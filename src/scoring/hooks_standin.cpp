// STAND-IN, to be deleted when the scoring hooks land.
#include "scoring/hooks_standin.h"

namespace kv {

void kv_score_prep(const int& medium, const double& x, const double& y, const double& z,
                   const int& jpart) {
  ScoreRecorder& r = score_recorder;
  ++r.nprep;
  r.medium = medium;
  r.jpart = jpart;
  r.x = x;
  r.y = y;
  r.z = z;
}

// The edep and path sums grow on every call, kept or not. With keep set, the column is raised
// before use because steps counts from 1, and the ninth word is nprep at that moment, so steps
// reported before the first kv_score_prep carry run 0.
void kv_score_step(const double& a1, const double& a2, const double& a3, const double& a4,
                   const double& a5, const double& a6, const double& a7, const double& a8) {
  ScoreRecorder& r = score_recorder;
  ++r.nstep;
  r.edep += a1 * a2;
  r.path += a4;
  if (r.keep && r.nkept < ScoreRecorder::kKeep) {
    const int k = ++r.nkept;
    const double v[9] = {a1, a2, a3, a4, a5, a6, a7, a8, static_cast<double>(r.nprep)};
    for (int i = 1; i <= 9; ++i) r.steps(i, k) = v[i - 1];
  }
}

// The steps array keeps its old contents; nkept alone says how many columns are valid.
void score_recorder_reset(bool keep) {
  ScoreRecorder& r = score_recorder;
  r.nprep = r.nstep = 0;
  r.edep = r.path = 0;
  r.medium = r.jpart = 0;
  r.x = r.y = r.z = 0;
  r.keep = keep;
  r.nkept = 0;
}

}  // namespace kv
