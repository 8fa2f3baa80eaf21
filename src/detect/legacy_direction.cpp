#include "detect/legacy_direction.h"

#include <cmath>

namespace kv {

void vectfly(const double& ctheta, const double& sphi, const double& cphi, double& x, double& y, double& z) {
  const double stheta = std::sqrt(1.0 - ctheta * ctheta);
  x = cphi * stheta;
  y = sphi * stheta;
  z = ctheta;
}

}  // namespace kv
