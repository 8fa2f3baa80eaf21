// Direction helpers of the legacy detectors.
#pragma once

namespace kv {

// Direction cosines of a direction given as cos(theta), sin(phi), cos(phi).
void vectfly(const double& ctheta, const double& sphi, const double& cphi, double& x, double& y, double& z);

// The flight direction of the run of steps as cos(theta), sin(phi),
// cos(phi).
void flight_angles(double& ctheta, double& sphi, double& cphi);

// The unit vector in the laboratory frame of the direction (u, v, w), given
// in the frame whose third axis is the flight direction of the run of steps;
// a null vector stands for the flight direction itself.
void muldi3(const double& u, const double& v, const double& w, double& x, double& y, double& z);

}  // namespace kv
