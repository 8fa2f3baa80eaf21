/*
 * Sets the constants in qgcons, which stay zero until setcon has run.
 */
#include "nexum08/strings/qgcons.h"

#include <numbers>

namespace kv {

void setcon() {
  qgcons.PI = std::numbers::pi;
  qgcons.SQRT2 = std::numbers::sqrt2;
  qgcons.ALFA = 0.007297353f;   // single-precision values
  qgcons.GF = 1.1657e-5;
  qgcons.UNITS = 0.38938534f;
}

}  // namespace kv
