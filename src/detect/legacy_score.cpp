#include "detect/legacy_score.h"

namespace kv {

void prepscr(const int& med, const double& x, const double& y, const double& z, const int& jpart) {
  LegacyCalls& c = legacy_calls;
  ++c.prep;
  c.med = med;
  c.jpart = jpart;
  c.x = x;
  c.y = y;
  c.z = z;
}

void scoreline(const double& a1, const double& a2, const double& a3, const double& a4,
               const double& a5, const double& a6, const double& a7, const double& a8) {
  LegacyCalls& c = legacy_calls;
  ++c.line;
  const double a[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  for (int i = 0; i < 8; ++i) c.a[i] = a[i];
}

void scorepoint(const double& x, const double& y, const double& z, const double& e,
                const int& jpart, const int& zone) {
  LegacyCalls& c = legacy_calls;
  ++c.point;
  c.px = x;
  c.py = y;
  c.pz = z;
  c.pe = e;
  c.pjpart = jpart;
  c.pzone = zone;
}

}  // namespace kv
