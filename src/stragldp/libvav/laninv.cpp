/*
 * Narrows u to single precision and evaluates the rational fit of its band by Horner's rule, after
 * mapping u to a variable suited to that band; beyond the fits two constants take over.
 */
#include "stragldp/libvav/laninv.h"

#include <cmath>

namespace kv {

double laninv(const double& u) {
  const float x = static_cast<float>(u);
  float r;
  if (x >= 0.05f && x < 0.6f) {
    r = ((((-352.37216f * x + 653.8618f) * x + 106.604675f) * x - 67.73865f) * x - 2.3862092f) /
        ((((6.4531136f * x - 195.7358f) * x + 149.12497f) * x + 45.47827f) * x + 1.0f);
  } else if (x >= 0.6f && x < 0.95f) {
    const float v = 1.0f - x;
    r = ((((674261.1f * v - 7004874.0f) * v + 2627743.8f) * v + 1363715.9f) * v + 63753.434f) /
        ((((-1071679.9f * v + 1389800.3f) * v + 1126056.3f) * v + 62951.688f) * v + 1.0f);
  } else if (x >= 1e-6f && x < 0.05f) {
    // w runs from about 3.0 at x = 0.05 to 13.8 at x = 1e-6.
    const float w = -std::log(x);
    r = (((-0.12457409f * w - 3.3332026f) * w - 3.4061701f) * w + 9.668272f) /
        (((0.019406576f * w + 0.9428789f) * w + 4.19762f) * w + 1.0f);
  } else if (x >= 0.95f && x < 0.999f) {
    const float v = 1.0f / (1.0f - x);
    r = v *
        ((((1.9736113e-7f * v + 6.279957e-5f) * v + 1.945776e-4f) * v + 0.044594675f) * v +
         1.2733357f) /
        ((((1.9726494e-7f * v + 6.1448605e-5f) * v - 3.933731e-5f) * v + 0.048325785f) * v + 1.0f);
  } else if (x >= 0.999f) {
    // Close to the last fit at v = 1000, about 1006.48. This branch also catches deviates that
    // round to 1.0f, where 1 / (1 - x) would divide by zero.
    r = 1006.4895f;
  } else {
    // Takes x below 1e-6, with 0 and negatives, and also NaN; the value is that of the logarithmic
    // fit at x = 1e-6.
    r = -3.453907f;
  }
  return r;
}

}  // namespace kv
