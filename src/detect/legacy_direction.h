// Direction helpers of the legacy detectors.
#pragma once

namespace kv {

// Direction cosines of a direction given as cos(theta), sin(phi), cos(phi).
void vectfly(const double& ctheta, const double& sphi, const double& cphi, double& x, double& y, double& z);

}  // namespace kv
