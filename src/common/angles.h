// Angle conversions, a single-precision arc tangent and the rotations of a
// point's coordinates about the y and z axes.
#pragma once

namespace kv {

double rad(double degrees);
double deg(double radians);
// Angle in (-pi, pi] from a normalised sine and cosine, by a polynomial arc
// sine in single precision.
float fatan2(float s, float c);

// Coordinates in a frame turned by +angle about y / about z.
void roty(double angle, double& x, double& y, double& z);
void rotz(double angle, double& x, double& y, double& z);

}  // namespace kv
