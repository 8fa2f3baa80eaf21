// Quantile of the Vavilov distribution from fitted closed forms.
#pragma once

namespace kv {

// Vavilov lambda for kappa, beta (speed over c) and the uniform deviate u,
// in the normalisation in which the energy-loss deviation from the mean is
// xi*(lambda + 1 + beta^2 - 0.577216 + ln kappa).  Computed in single
// precision; meant for 0.01 <= kappa <= 10 (outside, the outermost band).
double vavinv(const double& kappa, const double& beta, const double& u);

}  // namespace kv
