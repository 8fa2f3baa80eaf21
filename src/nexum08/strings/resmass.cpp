#include "nexum08/strings/resmass.h"

#include <cmath>

#include "common/fio.h"
#include "nexum08/genserv.h"
#include "nexum08/hhstate.h"

namespace kv {

namespace {
// The constants of the line shapes are single-precision numbers.
constexpr double f(float v) { return v; }
}  // namespace

double gdm(const double& m) {
  const double e = (m * m + f(0.8836f) - f(0.0196f)) / (2 * m);  // nucleon energy, N 0.94, pi 0.14
  double q2 = e * e - f(0.8836f);
  if (q2 < 0) {
    qgsprint(fmt_free({"GDM: QX,AMD=", q2, m}));
    q2 = std::fabs(q2);
  }
  const double q = std::sqrt(q2);
  // q and the form factor 0.09 / (q^2 + 0.09) at the pole 1.232 GeV
  const double r = q / 0.225412877106676;
  const double ff = (f(0.09f) / (q2 + f(0.09f))) / 0.6391547879469471;
  return f(0.11f) * (r * r * r) * (f(1.232f) / m) * (ff * ff);
}

void mdelta(double& m, double& width) {
  for (;;) {
    m = f(1.081f) + f(0.6190001f) * rndmd();
    width = gdm(m);
    const double g2 = width * width / 4;
    const double b = g2 / ((m - f(1.232f)) * (m - f(1.232f)) + g2);
    if (b >= rndmd()) return;
  }
}

void mrho(double& m, double& width) {
  for (;;) {
    m = f(0.281f) + f(0.919f) * rndmd();
    const double q = 0.5 * std::sqrt(m * m - f(0.0784f));  // pion momentum in the rest frame
    const double x = (q / f(0.14f)) / (1 + (q / f(0.77f)) * (q / f(0.77f)));
    width = f(0.095f) * q * (x * x);
    const double g2 = width * width / 4;
    const double b = g2 / ((m - f(0.77f)) * (m - f(0.77f)) + g2);
    if (rndmd() <= b) return;
  }
}

}  // namespace kv
