// One sub-step of the walk: energy-loss straggling and multiple scattering,
// and the normal and azimuth deviates they draw.
#pragma once

namespace kv {

// Sub-step from energy e over the path ds (cm) with mean loss de: the energy
// after it (ep), the lateral displacement (dx, dy, cm) and the deflection
// relative to the current direction. Reads strpar and the STRAGG and MSCAT
// switches.
void scat(const double& e, const double& ds, const double& de, double& ep, double& dx, double& dy,
          double& cts, double& sps, double& cps);

// Two independent standard normal deviates.
void norgen(double& g1, double& g2);
// Sine and cosine of a uniform azimuth.
void azigen(double& s, double& c);

}  // namespace kv
