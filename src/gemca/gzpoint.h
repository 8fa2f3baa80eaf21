// Medium and density at a point of a known zone, and the voxel of the CT
// cube that holds a point. Inside the CT cube of the VOX zone every voxel has
// its own medium (from its tissue row) and density (from its Hounsfield
// value); elsewhere both come from the zone's medium.
#pragma once

namespace kv {

// Position (1..n) among zone nzone's entries of its last positive VOX body
// entry; -1 when there is none.
int indvoxinzone(const int& nzone);
// Medium at the point in zone nzone.
int gzmedxyz(const double& x, const double& y, const double& z, const int& nzone);
// gzmedxyz at the position of gtrack.
int gzmedcurpos(const int& nzone);
// Density (g/cm^3) at the point in zone nzone; 0 in a zone of medium 1000 or
// below 1.
float gzrhoxyz(const double& x, const double& y, const double& z, const int& nzone);
// gzrhoxyz at the position and in the current zone of gtrack.
float gzrhocurpos();
// 1-based voxel indices of the point in the CT cube; 0, 0, 0 outside it or
// without a VOX body.
void gvoxindex(const double& x, const double& y, const double& z, int& i, int& j, int& k);

}  // namespace kv
