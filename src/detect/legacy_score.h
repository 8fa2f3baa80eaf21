// The legacy step and point scorers that the scoring hooks hand their
// arguments to when detect.dat is in the legacy format. Until the legacy
// detectors are built they only record the last call of each kind.
#pragma once

namespace kv {

struct LegacyCalls {
  long prep = 0, line = 0, point = 0;  // calls so far
  int med = 0, jpart = 0;
  double x = 0, y = 0, z = 0;
  double a[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double px = 0, py = 0, pz = 0, pe = 0;
  int pjpart = 0, pzone = 0;
};
inline LegacyCalls legacy_calls;

void prepscr(const int& med, const double& x, const double& y, const double& z, const int& jpart);
void scoreline(const double& a1, const double& a2, const double& a3, const double& a4,
               const double& a5, const double& a6, const double& a7, const double& a8);
void scorepoint(const double& x, const double& y, const double& z, const double& e,
                const int& jpart, const int& zone);

}  // namespace kv
