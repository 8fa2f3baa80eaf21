// Quantile of the Landau distribution from four fixed rational fits.
#pragma once

namespace kv {

// Landau lambda for the uniform deviate u, computed in single precision.
double laninv(const double& u);

}  // namespace kv
