/*
 * Picks one fitted function by two band searches, kappa giving the index kb and u the table, and
 * calls it with the three arguments in single precision.
 */
#include "stragldp/libvav/vavinv.h"

#include "stragldp/libvav/vavfit.h"

namespace kv {

double vavinv(const double& kappa, const double& beta, const double& u) {
  const float k = static_cast<float>(kappa);
  const float b = static_cast<float>(beta);
  const float x = static_cast<float>(u);
  // Bands: lower bounds included, upper bounds excluded.
  int kb = k < 0.11f ? 0 : k < 0.3f ? 1 : k < 1.0f ? 2 : k < 3.5f ? 3 : 4;
  float r;
  if (x < 0.05f) {
    // Entries must stay in the order of kb: kappa = 0.3 is not below 0.3f, so kb is 2 and v05_3010
    // is called.
    constexpr float (*f[])(const float&, const float&, const float&) = {
        v05_0111, v05_1130, v05_3010, v05_1035, v05_3510};
    r = f[kb](k, b, x);
  } else if (x < 0.6f) {
    constexpr float (*f[])(const float&, const float&, const float&) = {
        v0560_0111, v0560_1130, v0560_3010, v0560_1035, v0560_3510};
    r = f[kb](k, b, x);
  } else if (x < 0.9f) {
    constexpr float (*f[])(const float&, const float&, const float&) = {
        v6090_0111, v6090_1130, v6090_3010, v6090_1035, v6090_3510};
    r = f[kb](k, b, x);
  } else if (kb == 0) {
    // Only for these high deviates is the lowest kappa band split again, at 0.04.
    r = k < 0.04f ? v9099_0104(k, b, x) : v90995_0411(k, b, x);
  } else {
    // Index 0 is never used, as kb == 0 is handled above; the null entry keeps the other positions
    // equal to kb.
    constexpr float (*f[])(const float&, const float&, const float&) = {
        nullptr, v90995_1130, v90995_3010, v90995_1035, v90995_3510};
    r = f[kb](k, b, x);
  }
  return r;
}

}  // namespace kv
