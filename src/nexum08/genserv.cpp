/*
 * Feeds scripted numbers to rndmd in place of the generator, and turns a vector given in the frame
 * built on two directions a and b into the coordinates those directions are given in.
 */
#include "nexum08/genserv.h"

#include <cmath>

#include "common/fio.h"
#include "common/messages.h"

namespace kv {

double rndmd_scripted() {
  RndmdScript& s = rndmd_script;
  if (s.used >= s.n) [[unlikely]]
    kv_err("RNDMD: the scripted draws ran out", 70);
  return s.values[s.used++];
}

void rotord(const float* a, const float* b, const float* v, float* out) {
  const double ax = a[0], ay = a[1], az = a[2];
  double bx = b[0], by = b[1], bz = b[2];
  const double amod = std::sqrt(ax * ax + ay * ay + az * az);
  const double bmod2 = bx * bx + by * by + bz * bz;
  double alpha = amod > 0 ? (ax * bx + ay * by + az * bz) / amod : 0.0;
  double q = bmod2 - alpha * alpha;
  const double v1 = v[0], v2 = v[1], v3 = v[2];
  // q is the squared length of the part of b across a. Rounding can leave it at or below 0, and
  // the negated tests catch NaN as well.
  if (!(q > 0) || !(amod > 0)) {
    logmsg.set(fmt_free({"ROTORD: AR,BR,AMOD,BMOD2,ALPHA1,ALPHA1**2,BMAL", a[0], a[1], a[2], b[0], b[1], b[2],
                         amod, bmod2, alpha, alpha * alpha, q}));
    kv_info(logmsg.view());
    if (!(amod > 0)) {
      out[0] = v[0];
      out[1] = v[1];
      out[2] = v[2];
      return;
    }
    // b becomes the coordinate axis least aligned with a.
    const double u[3] = {std::fabs(ax), std::fabs(ay), std::fabs(az)};
    // The smallest component is at most amod / sqrt(3), so the new q is at least 2/3 and t stays
    // well away from 0.
    const int k = u[0] <= u[1] && u[0] <= u[2] ? 0 : (u[1] <= u[2] ? 1 : 2);
    bx = k == 0 ? 1.0 : 0.0;
    by = k == 1 ? 1.0 : 0.0;
    bz = k == 2 ? 1.0 : 0.0;
    alpha = (k == 0 ? ax : k == 1 ? ay : az) / amod;
    q = 1.0 - alpha * alpha;
  }
  const double t = std::sqrt(q);
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  // Folds the a part of x^ into the z term: a = (0,0,2), b = (3,0,4), v = (1,0,0) give alpha 4, t
  // 3, f -4/3 and out (1,0,0).
  const double f = v3 - alpha * v1 / t;
  const double d = amod * t;
  const double r0 = v1 * bx / t + f * ax / amod + v2 * cx / d;
  const double r1 = v1 * by / t + f * ay / amod + v2 * cy / d;
  const double r2 = v1 * bz / t + f * az / amod + v2 * cz / d;
  out[0] = static_cast<float>(r0);
  out[1] = static_cast<float>(r1);
  out[2] = static_cast<float>(r2);
}

}  // namespace kv
